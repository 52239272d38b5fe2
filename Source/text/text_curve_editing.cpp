// The shape tools on a text layer's baseline curve: each press hit-tests the curve's handles,
// changes the curve through its own operations and keeps the laid-out text, the layer's
// rectangle and the screen in step after every change; the edit is one undo step and is written
// into the session script as the whole curve.
#include <cstdlib>

#include "app/dialogs/dialog_items.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "selection/selection_commands.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"
#include "text/CTextPlacement.h"
#include "text/text_curve_editing.h"
#include "text/TextRecord.h"
#include "text/text_curve_script.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int16_t kMouseUp = 2;
// The pointer must leave this neighbourhood of the press, in window pixels, before anything moves.
constexpr int kDragThreshold = 4;
constexpr int16_t kAnchorEditOperation = 12;
constexpr int16_t kCurveDragOperation = 315;
// The window points whose document distance measures the view scale.
constexpr int16_t kScaleSpan = 500;

ShortPoint press_of(const TextPointerEvent& e) {
  return ShortPoint{static_cast<int16_t>(e.point.y), static_cast<int16_t>(e.point.x)};
}

void open_curve_undo(TextRecord& r, int16_t operation) {
  begin_layer_list_undo(operation, r.document);
  note_text_curve_undo(r.layer);
  end_undo_checkpoint();
}

void refresh(TextRecord& r) {
  if (r.document && r.layer) make_layer_current(r.document, r.layer);
  if (r.placement) {
    r.placement->UpdateBounds();
    r.placement->UnplaceAll();
  }
  r.refresh_layer();
}

// Lays the text out again after a change and redraws what it covered before and covers now.
void step_redraw(TextRecord& r, FloatRect before) {
  if (!r.placement) return;
  r.placement->UpdateBounds();
  r.placement->UnplaceAll();
  before.Union(r.placement->GetDisplayBounds());
  r.update_layer_bounds();
  r.redraw_area(before);
}

// Drags the curve's handle key until the button goes up. The undo step opens before the first
// accepted step when operation is given, else the caller opened it. True when anything moved.
bool track_handle(TextRecord& r, const TextPointerEvent& event, int32_t key, bool whole, int16_t lazy_operation) {
  if (!event.port || !event.area) return false;
  tbx_set_current_port(event.port);
  bool left_neighbourhood = false;
  bool moved = false;
  bool last_toggle = false;
  ShortPoint last = event.window_point;
  for (;;) {
    ShortPoint at{};
    int16_t result = 0;
    wait_for_mouse_change(event.port, &at, &result);
    if (result == kMouseUp) break;
    if (at.h == last.h && at.v == last.v) continue;
    last = at;
    if (!left_neighbourhood) {
      if (std::abs(at.h - event.window_point.h) < kDragThreshold && std::abs(at.v - event.window_point.v) < kDragThreshold)
        continue;
      left_neighbourhood = true;
    }
    const ShortPoint doc = event.area->WindowPointToDoc(at);
    const uint32_t keys = event.modifiers & kTbxModifierMask;
    bool mirror = keys == kTbxShiftKey;
    bool toggle = keys == kTbxCmdKey || keys == kTbxControlKey;
    if (whole) mirror = toggle = true;
    if (lazy_operation && !moved) open_curve_undo(r, lazy_operation);
    const FloatRect before = r.placement->GetDisplayBounds();
    if (r.curve.DragHandle(key, doc, mirror ? 1 : 0, toggle != last_toggle ? 1 : 0)) {
      last_toggle = toggle;
      moved = true;
      step_redraw(r, before);
    }
  }
  return moved;
}

}  // namespace

void TextRecord::begin_curve_handle_edit(const TextPointerEvent& event) {
  if (!placement) return;
  const FloatRect before = placement->GetDisplayBounds();
  const int32_t key = curve.FindHandle(press_of(event));
  if (key == -1) return;
  open_curve_undo(*this, kAnchorEditOperation);
  if (curve.DeleteAnchor(key)) refresh(*this);
  record_text_curve_change(layer);
  step_redraw(*this, before);
}

void TextRecord::drag_curve_handle(const TextPointerEvent& event) {
  if (!placement) return;
  open_curve_undo(*this, kAnchorEditOperation);
  const int32_t key = curve.InsertAnchorAt(press_of(event));
  if (key < 0) return;
  refresh(*this);
  if (curve.SelectAnchor(key)) refresh(*this);
  track_handle(*this, event, key, false, 0);
  record_text_curve_change(layer);
}

void TextRecord::track_curve_edit(const TextPointerEvent& event) {
  if (!placement) return;
  // The hit square keeps its size in window pixels at every zoom.
  const float kept_scale = curve.scale;
  if (event.area) {
    const ShortPoint a = event.area->WindowPointToDoc(ShortPoint{0, 0});
    const ShortPoint b = event.area->WindowPointToDoc(ShortPoint{0, kScaleSpan});
    curve.scale = static_cast<float>(b.h - a.h) / kScaleSpan;
  }
  int32_t key = curve.FindHandle(press_of(event));
  curve.scale = kept_scale;
  if (curve.SelectAnchor(key)) refresh(*this);
  curve.whole_curve = 0;
  bool whole = false;
  if (key == -1) {
    const FloatRect shown = placement->GetDisplayBounds();
    const FloatPoint p = event.point;
    const bool inside = p.x > shown.left && p.x < shown.right && p.y > shown.top && p.y < shown.bottom;
    if (!inside || !(event.modifiers & (kTbxCmdKey | kTbxControlKey))) return;
    curve.whole_curve = 1;
    whole = true;
    key = 0;
  }
  if (!tbx_mouse_still_down()) {
    curve.whole_curve = 0;
    return;
  }
  if (track_handle(*this, event, key, whole, kCurveDragOperation)) record_text_curve_change(layer);
  curve.whole_curve = 0;
}

namespace {

TextPointerEvent pointer_event(const Vantyr::Brisal::Tools::DocMousePoint& press, float offset) {
  return TextPointerEvent{FloatPoint{static_cast<float>(press.doc_h) + offset, static_cast<float>(press.doc_v) + offset},
                          press.view, press.port ? &press.port->port : nullptr, press.modifiers,
                          ShortPoint{static_cast<int16_t>(press.window_v), static_cast<int16_t>(press.window_h)}};
}

bool on_curve(const TextRecord* text) { return text && text->placement && text->curve_mode != 0; }

}  // namespace

TextRecord* current_layer_text(const Vantyr::Brisal::Tools::DocMousePoint& press) {
  canvas* c = press.doc;
  if (!c || !c->current_layer || c->current_layer->kind != kind_text) return nullptr;
  auto* layer = dynamic_cast<text_cruiser*>(c->current_layer);
  TextRecord* text = layer ? layer->text_record : nullptr;
  return text && text->placement ? text : nullptr;
}

void text_curve_remove_point_click(TextRecord* text, Vantyr::Brisal::Tools::DocMousePoint& press) {
  if (!on_curve(text)) return;
  TextPointerEvent event = pointer_event(press, 0.0f);
  text->begin_curve_handle_edit(event);
}

void text_curve_add_point_click(TextRecord* text, Vantyr::Brisal::Tools::DocMousePoint& press) {
  if (!on_curve(text)) return;
  TextPointerEvent event = pointer_event(press, 0.0f);
  text->drag_curve_handle(event);
}

void text_layer_mouse_down(TextRecord* text, Vantyr::Brisal::Tools::DocMousePoint& press) {
  if (!text) return;
  if (on_curve(text)) {
    TextPointerEvent event = pointer_event(press, 0.0f);
    text->track_curve_edit(event);
    return;
  }
  // The text's own press works on pixel centres.
  const TextPointerEvent event = pointer_event(press, 0.5f);
  text->track_mouse(event.point, event);
}
