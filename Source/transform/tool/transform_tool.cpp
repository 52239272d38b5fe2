/*
 * Runs a transformation from lifting the pixels to committing or returning them. Activate and
 * Resume bind the tool to the current view, convert the target if they must, and let
 * InitialiseHandles lift the area into the preview. The first change goes through
 * StartTransformation, which sets started; Commit, Cancel and GetReady choose their course by that
 * flag. Commit and Cancel end with a fresh lift, so the tool stays ready for another round. The
 * busy and undo_flag members keep Suspend and Resume from tearing the state down while the tool's
 * own work is under way.
 */
#include "transform/tool/transform_tool.h"

#include "app/dialogs/dialog_services.h"
#include "app/dialogs/message_boxes.h"
#include "commands/control_groups.h"
#include "commands/menu_conditions.h"
#include "document/compositing/redraw.h"
#include "document/layers/layer_commit.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/wet_layer_drying.h"
#include "selection/marquee.h"
#include "selection/operation_rect.h"
#include "selection/selection_clearing.h"
#include "selection/selection_outline.h"
#include "selection/selection_state.h"
#include "tbx_rect.h"
#include "TbxEventRecord.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "transform/tool/layer_mask_carry.h"
#include "transform/tool/transform_distort.h"
#include "transform/tool/transform_script.h"
#include "transform/transform_tool_state.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kTransformUndo = 185;
constexpr int16_t kWetPaintCondition = 81;
constexpr const char* kCommitQuestion = "Message Boxes|Commit Transformation Box";

// Set while Transform Duplicate selects the tool, so that it lifts a copy.
bool duplicate_request = false;

// An image layer counts only while its transform_state is set; a null item or one that is no layer
// fails the cast and gives false.
bool is_reference_layer(const cruiser* item) {
  const auto* l = dynamic_cast<const layer*>(item);
  return l && item->kind == kind_image_layer && l->transform_state != transform_none;
}

bool wet_paint_pending() { return query_menu_condition(kWetPaintCondition) == 1; }

// Falls back to the canvas itself when no layer is current, so a comparison of target with doc
// tells the two cases apart throughout the tool.
cruiser* target_of(canvas* c) {
  if (!c) return nullptr;
  if (c->current_layer) return c->current_layer;
  return c;
}

}  // namespace

namespace Vantyr::Brisal::Tools {

// The preview gets the address of handles, which the class declares before it and so constructs
// first. Swapping the two members would hand over an object not yet constructed.
CTransformTool::CTransformTool(int16_t id) : CTool(id), preview(&handles) {}

CTransformTool* current_transform_tool() { return dynamic_cast<CTransformTool*>(tool_stack().current()); }

// The shared state is a copy and does not follow the members by itself, so a change to started has
// to be followed by this call.
void CTransformTool::PublishState() {
  TransformToolState& s = transform_tool_state();
  s.mode = static_cast<int16_t>(mode);
  s.transformation_pending = started ? 1 : 0;
  s.reference_moved = handles.centre.flag ? 1 : 0;
}

// Without a current edit area the earlier view, doc and target stay as they were.
void CTransformTool::Bind() {
  if (BrslEditArea* area = current_edit_area()) {
    view = area;
    doc = area->GetCanvas();
    target = target_of(doc);
  }
}

// The tests by kind apply to layers only; a canvas target needs just to be unlocked. Pending wet
// paint rules out both, whichever layer is the target.
bool CTransformTool::CanTransform() const {
  if (!doc || !target) return false;
  if (target->flags & kItemLocked) return false;
  if (target != static_cast<cruiser*>(doc)) {
    const int16_t kind = target->kind;
    if (kind == kind_group || kind == kind_shape || kind == kind_text) return false;
    if (is_reference_layer(target)) return false;
    if (kind == kind_watercolour_layer || kind == kind_liquid_ink_layer || kind == kind_dynamic_layer) return false;
  }
  return !wet_paint_pending();
}

// Converts the layer, or dries the wet paint, when that is what stands in the way. Only one of the
// two happens per call: a text layer with wet paint pending is committed and the paint stays wet,
// so callers must ask CanTransform again even after true.
bool CTransformTool::MakeTransformable() {
  if (!target) return false;
  const int16_t kind = target->kind;
  const bool layer_target = target != static_cast<cruiser*>(doc);
  const bool convertible =
      layer_target && (kind == kind_shape || kind == kind_text || kind == kind_watercolour_layer ||
                       kind == kind_liquid_ink_layer || kind == kind_dynamic_layer || is_reference_layer(target));
  const bool wet = wet_paint_pending();
  if (!convertible && !wet) return false;
  const bool was_busy = busy;
  // Suspend and Resume return at once while this is set, so a notification raised by the
  // conversion cannot clear target halfway. The former value is put back in case the caller was
  // already busy.
  busy = true;
  bool result = false;
  if (convertible) {
    result = confirm_commit_named_layer(target);
  } else {
    uint8_t ask = 1;
    result = dry_digital_wet_layer(dynamic_cast<picture*>(target), &ask, true);
  }
  busy = was_busy;
  // The conversion may have changed which layer is current, so the pointers are taken afresh, also
  // after a refusal.
  Bind();
  return result;
}

// The tool's own view is passed over. Suspend calls this after clearing view, and then no
// registered window is excluded.
void CTransformTool::EnableOtherWindows(bool enable) {
  for (const auto& [window, area] : edit_area_registry()) {
    if (!area || area == view) continue;
    if (canvas* c = area->GetCanvas())
      if (BrslWinDocWindow* w = c->get_doc_window()) w->Enable(enable);
  }
}

// Needs doc, target and view bound, so callers check CanTransform first. A selection takes
// precedence over the layer's bounds; if its rectangle cannot be computed, the whole canvas is
// used, for example top 0, left 0, bottom 600, right 800 for a canvas 800 wide and 600 high.
void CTransformTool::InitialiseHandles(bool keep_source_request) {
  ShortRect area{0, 0, doc->height, doc->width};
  if (canvas_has_selection(doc, nullptr)) {
    if (compute_operation_rect(doc, nullptr, nullptr, nullptr, nullptr, true)) area = doc->operation_rect;
  } else if (auto* l = dynamic_cast<layer*>(target); l && target != static_cast<cruiser*>(doc)) {
    update_layer_bounds(l, false);
    area = l->bounds;
  }
  handles.Init(ShortPoint{area.top, area.left}, ShortPoint{area.bottom, area.right});
  handles.UpdateBounds(view);
  busy = true;
  // A copy needs both the caller's leave and a cause, either Transform Duplicate or the option key
  // alone. Commit and Resume pass false, so a key still held then does not turn the next lift into
  // a copy.
  preview.keep_source = keep_source_request && (duplicate_request || current_modifier_keys() == kTbxOptionKey);
  preview.Begin(ShortPoint{handles.source_rect.top, handles.source_rect.left},
                ShortPoint{handles.source_rect.bottom, handles.source_rect.right});
  busy = false;
  if (started) EnableOtherWindows(true);
  started = false;
  PublishState();
}

void CTransformTool::StartTransformation() {
  // The marquee's state is saved on the first change only. A later call would find it already
  // hidden and save that, and the marquee would not return after the commit.
  if (!started) {
    EnableOtherWindows(false);
    marquee_flag = doc && doc->selection_state.marquee_shown != 0;
  }
  show_marquee(doc, false);
  started = true;
  PublishState();
}

void CTransformTool::Activate(int16_t) {
  // The layer's attribute controls are off while this tool is in hand: their refresh asks which
  // tool is current, and nothing else refreshes them when it comes up. Leaving turns them on.
  refresh_layer_controls(false);
  Bind();
  // When neither the check nor a conversion succeeds, the tool stays selected but nothing is
  // lifted.
  if (!CanTransform() && !(MakeTransformable() && CanTransform())) return;
  InitialiseHandles(true);
}

void CTransformTool::MouseDown(DocMousePoint& point) {
  CTool::MouseDown(point);
  if (!CanTransform()) return;
  // The base class gets its MouseUp right after TrackDrag, so press and release are both settled
  // within this call.
  TrackDrag(point);
  CTool::MouseUp(point);
}

// Renders the distortion into the document as one undo step. The source goes back before the
// checkpoint is taken, so that undo holds the untouched pixels, and is erased again only once the
// checkpoint is closed. Expects CanTransform to hold and the preview to be cleared from the view
// already.
void CTransformTool::ApplyTransformation(bool redraw) {
  busy = true;
  preview.SaveUnder();
  busy = false;
  preview.RestoreSource(false);
  undo_flag = true;
  {
    // The marquee is hidden only while the handles are up; the record keeps it as the user had
    // it, or undoing brings the selection back with no outline and paint is kept out unseen.
    uint8_t& shown = doc->selection_state.marquee_shown;
    const uint8_t hidden_for_handles = shown;
    if (started) shown = marquee_flag ? 1 : 0;
    begin_transform_undo(doc, nullptr, kTransformUndo);
    shown = hidden_for_handles;
  }
  end_undo_checkpoint();
  undo_flag = false;
  preview.EraseSource(false);
  // The rendering goes over the backup, which holds the erased source.
  preview.SaveUnder();
  // Without a current layer the canvas receives the pixels. A layer's bounds are first widened to
  // take in the result: top 10, left 10, bottom 50, right 50 joined with 30, 30, 90, 80 becomes
  // 10, 10, 90, 80.
  picture* dest = doc;
  if (auto* l = dynamic_cast<layer*>(doc->current_layer)) {
    dest = l;
    tbx_union_rect(&l->bounds, &preview.preview_bounds, &l->bounds);
  }
  // The offsets are the negated origin of the destination, so an origin_h of 20 gives a dx of -20.
  const auto dx = static_cast<int16_t>(-dest->origin_h), dy = static_cast<int16_t>(-dest->origin_v);
  layer* masked = dynamic_cast<layer*>(doc->current_layer);
  // A layer's mask goes where its pixels go; if it cannot be had it stays where it lay.
  lift_layer_mask(preview, masked);
  // Has to be asked before the selection is cleared on the next line; both ApplyDistort and the
  // step that puts the selection back in force depend on the answer.
  const bool had_selection = canvas_has_selection(doc, nullptr);
  clear_canvas_selection(doc);
  ApplyDistort(&preview, &handles, doc, dest, dx, dy, 1, had_selection, doc->current_layer == nullptr);
  rebuild_marquee_outline(nullptr);
  // The selection went where its pixels went: it is in force there, with its outline, or paint
  // would stay inside a selection the artist can no longer see.
  if (had_selection && doc->selection_state.mask_selection) {
    doc->selection_active = 1;
    doc->selection_state.pixel_mask = 1;
  }
  if (!preview.translate_only) {
    busy = true;
    preview.SmoothResult();
    busy = false;
  }
  if (masked) {
    // The bounds were widened by a union above and may be too large, so they are computed again
    // from the layer before the mask is settled.
    update_layer_bounds(masked, false);
    settle_layer_mask(preview, doc, masked);
  }
  set_document_changed(doc->document_changed, true);
  if (redraw) preview.InvalidateHandles(&preview.preview_bounds);
  preview.ReleaseUnder();
  // Recorded while the handles still stand at the committed corners; Commit sets them anew right
  // after this method returns.
  record_transform_command(handles, preview.keep_source);
}

// With nothing pending, the call leaves for the layer adjuster instead, so a second Return after a
// commit puts the tool away.
void CTransformTool::Commit() {
  if (!CanTransform()) return;
  if (!started) {
    select_tool(kLayerAdjusterTool);
    return;
  }
  // Copied because the reset and the new lift replace the preview's bounds, while the area last
  // drawn still has to be repainted at the end.
  const ShortRect kept = preview.preview_bounds;
  preview.Clear(false);
  ApplyTransformation(false);
  show_marquee(doc, marquee_flag);
  preview.Free();
  preview.Reset();
  InitialiseHandles(false);
  if (started) EnableOtherWindows(true);
  started = false;
  preview.InvalidateHandles(&kept);
  PublishState();
}

// Puts the pixels back, then lifts the same source rectangle again with the handles at its
// corners. The handles are reset before Begin, which is given their source_rect.
void CTransformTool::Cancel() {
  if (!CanTransform() || !started) return;
  const ShortRect kept = preview.preview_bounds;
  preview.Clear(false);
  preview.RestoreSource(false);
  show_marquee(doc, marquee_flag);
  preview.Free();
  preview.Reset();
  handles.ResetToSourceRect();
  handles.UpdateBounds(view);
  busy = true;
  preview.Begin(ShortPoint{handles.source_rect.top, handles.source_rect.left},
                ShortPoint{handles.source_rect.bottom, handles.source_rect.right});
  busy = false;
  if (started) EnableOtherWindows(true);
  started = false;
  preview.InvalidateHandles(&kept);
  PublishState();
}

bool CTransformTool::ReadyToLeave() { return GetReady(); }

// Tells whether the tool may be left. A pending transformation is settled by the answer: 1 commits
// it, 2 puts the pixels back, and anything else returns false and leaves it pending. The started
// flag and the disabled windows are not touched here; Deactivate sees to them.
bool CTransformTool::GetReady() {
  if (!CanTransform()) return true;
  if (!started) {
    preview.Clear(false);
    preview.RestoreSource(false);
    return true;
  }
  switch (message_box_by_key(kCommitQuestion, 5)) {
    case 1: {
      const ShortRect kept = preview.preview_bounds;
      preview.Clear(false);
      ApplyTransformation(false);
      preview.InvalidateHandles(&kept);
      show_marquee(doc, marquee_flag);
      return true;
    }
    case 2: {
      ShortRect area{};
      // Putting the pixels back changes two places, where the preview lay and where the source
      // was, so the repaint covers both.
      tbx_union_rect(&preview.preview_bounds, &preview.source_rect, &area);
      preview.Clear(false);
      preview.RestoreSource(false);
      handles.RestoreCorners();
      preview.InvalidateHandles(&area);
      show_marquee(doc, marquee_flag);
      return true;
    }
    default:
      return false;
  }
}

void CTransformTool::Suspend() {
  if (busy || undo_flag) return;
  // Asked before the pointers are cleared, since CanTransform is false once doc or target is null.
  if (CanTransform()) {
    HideFeedback(view, false);
    preview.Free();
  }
  view = nullptr;
  doc = nullptr;
  target = nullptr;
  if (started) EnableOtherWindows(true);
  started = false;
  busy = false;
  preview.Reset();
  handles.initialised = false;
  PublishState();
  select_tool(kLayerAdjusterTool);
}

void CTransformTool::Resume() {
  if (busy || undo_flag) return;
  Bind();
  if (!CanTransform() && !(MakeTransformable() && CanTransform())) return;
  InitialiseHandles(false);
}

// Unlike Suspend it keeps view, which hiding the feedback and the last redraw still need. The
// windows are enabled again here after GetReady has settled a pending transformation.
void CTransformTool::Deactivate(int16_t) {
  if (CanTransform()) preview.Free();
  if (started) EnableOtherWindows(true);
  started = false;
  handles.initialised = false;
  preview.InvalidateHandles(nullptr);
  HideFeedback(view, false);
  preview.Reset();
  if (canvas* c = current_canvas) {
    const cruiser* l = c->current_layer;
    enable_layer_controls(l != nullptr && l->kind != kind_text, false);
  }
  PublishState();
  // The handles leave the view with the tool.
  if (view && view == current_edit_area()) redraw_window_rect(view->GetView(), nullptr, nullptr);
}

// A command not listed counts as affecting the tool, so a new one that should leave the handles
// alone has to be added here. While the tool is busy, no command counts.
bool CTransformTool::IsAffectedBy(int32_t command) {
  if (busy) return false;
  switch (command) {
    case 107: case 141: case 280: case 296: case 574: case 582: case 623: case 624: case 625:
    case 843: case 844: case 845: case 846: case 847: case 851: case 852: case 853: case 854:
    case 857: case 858:
      return false;
    default:
      return true;
  }
}

bool CTransformTool::StaysActiveUnder(int16_t pushed) { return StayActiveUnder(pushed); }

// Only a pending transformation survives a pushed tool, and only under the magnifier, the hand and
// the rotate tool.
bool CTransformTool::StayActiveUnder(int16_t pushed) {
  return CanTransform() && started && (pushed == kMagnifierTool || pushed == kHandTool || pushed == kRotateTool);
}

bool CTransformTool::EnterKey() { return OnReturnKey(); }
bool CTransformTool::EscapeKey() { return OnEscapeKey(); }

// The key counts as handled even when Commit finds nothing it can transform.
bool CTransformTool::OnReturnKey() {
  Commit();
  return true;
}

bool CTransformTool::OnEscapeKey() {
  Cancel();
  return true;
}

void CTransformTool::ResetCentre() {
  if (view) handles.UpdateBounds(view);
  handles.CentreOnCorners();
  preview.InvalidateHandles(nullptr);
  // Published last because reference_moved is read from the centre's flag.
  PublishState();
}

void CTransformTool::DrawOverlay(BrslWinDocWindow* window) {
  if (window) DrawOverlay(window->GetEditArea());
}

}  // namespace Vantyr::Brisal::Tools

using Vantyr::Brisal::Tools::current_transform_tool;

bool transform_duplicate_requested() { return duplicate_request; }

void transform_duplicate_command() {
  // With the tool already in hand the command does nothing, so a lifted area is not lifted again
  // as a copy.
  if (current_tool_id() == Vantyr::Brisal::Tools::kTransformTool) return;
  duplicate_request = true;
  select_tool(Vantyr::Brisal::Tools::kTransformTool);
  duplicate_request = false;
}

// Does nothing unless the transform tool is current and its target can be transformed. Otherwise
// it sets the handles as a drag would and goes through the ordinary Commit, so a played
// transformation gets the same undo step and is recorded in its turn.
void play_transform_record(bool option, const HandlePoint& centre, const double xs[4], const double ys[4], bool copy) {
  auto* tool = current_transform_tool();
  if (!tool || !tool->CanTransform()) return;
  // The recorded copy was asked for as the tool was taken up (Transform Duplicate, or Alt), which
  // the played tool choice does not carry: the area is lifted again as a copy.
  if (copy && !tool->started && !tool->preview.keep_source) {
    tool->preview.Clear(false);
    tool->preview.RestoreSource(false);
    tool->preview.Free();
    tool->preview.Reset();
    // InitialiseHandles lifts a copy only if this is set or the option key is down, and playback
    // cannot count on the key.
    duplicate_request = true;
    tool->InitialiseHandles(true);
    duplicate_request = false;
  }
  for (int i = 0; i < 4; ++i) {
    tool->handles.corners[i].x = xs[i];
    tool->handles.corners[i].y = ys[i];
  }
  // Flag 1 marks a centre the user placed. Without the option the recorded centre is ignored and
  // worked out from the corners.
  if (option) {
    tool->handles.centre = HandlePoint{centre.x, centre.y, 1};
  } else {
    tool->handles.CentreOnCorners();
  }
  tool->preview.translate_only = false;
  // Commit applies only a started transformation; without this call it would switch to the layer
  // adjuster and drop the corners just set.
  tool->StartTransformation();
  // The commit renders over what lies under the preview's bounds: they must cover the corners.
  tool->handles.UpdateBounds(tool->view);
  tool->preview.Update();
  tool->Commit();
}
