/*
 * Reports the current layer's masking state and applies a new feather value to a layer's friskets,
 * with an undo record on request.
 */
#include "document/layers/layer_attributes.h"

#include "app/dialogs/alerts.h"
#include "commands/control_binding.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "document/undo/undo_checkpoint.h"
#include "selection/selection_mask.h"

namespace {
constexpr int16_t kOpFloatingFeather = 97;
constexpr int16_t kErrorCannotUndo = 249;
}  // namespace

int16_t get_layer_masking_mode() {
  canvas* c = current_canvas;
  const cruiser* item = c ? c->current_layer : nullptr;
  if (!item || item->kind == kind_group || item->kind == kind_shape || item->kind == kind_text)
    return 0;
  const LayerAttributes& a = item->attributes;
  // The canvas's copies are refreshed even when the mask is off and the result is 0. For the kinds
  // refused above they keep their earlier values.
  c->current_mask_enabled = a.mask_enabled;
  c->current_mask_inverted = a.mask_inverted;
  if (!a.mask_enabled) return 0;
  return a.mask_inverted ? 1 : 2;
}

bool apply_layer_feather(picture* target, int32_t feather, bool make_undo) {
  canvas* c = current_canvas;
  if (!target) return false;
  if (list_head_empty(target->frisket_list) || (c && c->selection_state.mask_selection)) {
    // Nothing to feather: the control goes back to the value it showed before.
    error_alert(kNoPathToFeatherAlert);
    feather_choice = previous_feather_choice;
    set_bound_controls_long(kControlFeather, feather_choice, true);
    return false;
  }
  if (make_undo && c) {
    // Read before the new value is stored below, because undo needs the old one.
    const int32_t before = target->attributes.feather;
    // A record that cannot be opened is reported, but the feather is still applied and the result
    // is true.
    if (!begin_undo_record(c, undo_layer_feather, kOpFloatingFeather, false)) {
      error_alert(kErrorCannotUndo);
    } else if (UndoRecord* r = newest_undo_record(c)) {
      r->second_object = target;
      r->long_value = before;
    }
  }
  target->attributes.feather = feather;
  // The friskets take the new feather before the mask is rendered from them; the other way round
  // the mask would show the old one.
  feather_friskets(target, feather);
  rasterize_selection(target);
  return true;
}
