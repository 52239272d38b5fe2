#include "effects/fill_command.h"

#include <algorithm>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "document/layers/layer_commit.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/fill_settings.h"
#include "effects/fill_source_rows.h"
#include "effects/gradients/gradient_ramp.h"
#include "paint/paint_target.h"
#include "selection/ChannelEntry.h"
#include "selection/fills/fill_kernels.h"
#include "selection/operation_rect.h"
#include "selection/paint_bucket.h"
#include "selection/seed_fill.h"
#include "selection/selection_commands.h"
#include "scripts/session_script.h"
#include "tbx_rect.h"

int16_t fill_with_setting = kFillWithColour;

PreserveTransparencyKept::PreserveTransparencyKept() : saved_(layer_preserve_transparency) {}
PreserveTransparencyKept::~PreserveTransparencyKept() { layer_preserve_transparency = saved_; }
double fill_opacity_setting = 1.0;

namespace {


// A layer that must become plain pixels before it can be filled: anything but an image layer
// or a group, or an image layer still held in a transformation frame.
bool needs_commit(const cruiser* l) {
  if (l->kind != kind_image_layer) return l->kind != kind_group;
  const auto* image = dynamic_cast<const layer*>(l);
  return image && image->framed && image->transform_state > 0;
}

// The current layer's part that lies over the canvas, in the layer's coordinates.
ShortRect layer_over_canvas(const canvas& c, const picture& l) {
  ShortRect r{static_cast<int16_t>(-l.origin_v), static_cast<int16_t>(-l.origin_h),
              static_cast<int16_t>(c.height - l.origin_v),
              static_cast<int16_t>(c.width - l.origin_h)};
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, l.height);
  r.right = std::min(r.right, l.width);
  return r;
}

}  // namespace

bool choose_fill_target(canvas* c) {
  uint8_t plain = 0, on_layer = 0, on_channel = 0, whole = 0;
  // A document not open in its window has no area of its own: the rectangle left from an earlier
  // command is not this fill's.
  if (!compute_operation_rect(c, &plain, &on_layer, &on_channel, &whole, false)) return false;
  FillState& s = fill_state();
  if (!on_layer) {
    s.fill_canvas = c;
    s.fill_target = c;
    s.fill_bounds = c->operation_rect;
    return true;
  }
  cruiser* l = c->current_layer;
  if (!l || l->kind == kind_group) return false;
  if (needs_commit(l)) {
    if (!confirm_commit_layer(l)) return false;
    l = c->current_layer;
    if (!l) return false;
    layer_preserve_transparency = 1;
    if (l->kind != kind_image_layer) return false;
  }
  auto* target = dynamic_cast<picture*>(l);
  if (!target) return false;
  s.fill_canvas = c;
  s.fill_target = target;
  s.fill_bounds = whole && !on_channel ? layer_over_canvas(*c, *target) : target->op_rect_local;
  return true;
}

namespace {

void record_fill() {
  const ScriptRecordHeader header{kOpacityFillOpcode, 0, kOpacityFillRecordLength};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(&fill_with_setting, sizeof fill_with_setting, kScriptWords);
  record_to_all_sessions(&fill_opacity_setting, sizeof fill_opacity_setting, kScriptExtended);
}

}  // namespace

bool run_fill(int16_t source, bool interactive) {
  canvas* c = current_canvas;
  if (!c) return false;
  PreserveTransparencyKept preserve;
  if (!choose_fill_target(c)) return false;
  const double remembered_opacity = fill_opacity_setting;
  const int16_t remembered = fill_with_setting;
  if (source != -1) {
    fill_with_setting = source;
  } else if (interactive) {
    const FillState kept = fill_state();
    if (!run_fill_dialog(remembered, remembered_opacity, preserve.saved())) return false;
    // The preview filled the previewed part through the same state.
    fill_state().fill_target = kept.fill_target;
    fill_state().fill_bounds = kept.fill_bounds;
  }
  if (!fill_source_available(fill_with_setting)) {
    if (source != -1) fill_with_setting = remembered;
    return false;
  }
  set_fill_colour_and_centre();
  picture* target = fill_state().fill_target;
  const TileLossWatch watch(c);
  bool filled = fill_area_from_setting(false);
  end_undo_checkpoint();
  if (target != c) make_layer_current(c, target);
  // A fill that lost rows is taken back whole rather than left in bands.
  const bool lost = watch.take_back_if_lost();
  if (lost) filled = false;
  if (!filled) {
    user_abort_requested = 0;
    if (!lost) error_alert(kOutOfMemoryAlert);
  } else {
    if (interactive) record_fill();
    // Without a selection a layer is filled wherever it lies over the canvas, past the bounds the
    // operation rectangle was taken from: its bounds take in what it holds now, or the stack would
    // not show it, and the window shows all of it.
    ShortRect shown = c->operation_rect;
    if (auto* l = dynamic_cast<layer*>(target); l && target != c) {
      update_layer_bounds(l, false);
      tbx_union_rect(&shown, &l->bounds, &shown);
    }
    update_canvas_area(c, shown);
    set_document_changed(c->document_changed, true);
    update_menu_state();
  }
  if (source != -1) fill_with_setting = remembered;
  if (fill_with_setting != remembered) {
    set_bucket_fill_source(fill_with_setting);
    redraw_bound_controls(kFillSourcePreviewControl, true);
  }
  return filled;
}
