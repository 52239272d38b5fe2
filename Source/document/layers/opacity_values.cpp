#include "document/layers/opacity_values.h"

#include "commands/control_binding.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/selected_items.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_shapes.h"
#include "scripts/session_script.h"

namespace {

uint16_t stored_opacity(int32_t opacity) {
  if (opacity >= 0x10000) return 0xFFFF;
  return static_cast<uint16_t>(opacity < 0 ? 0 : opacity);
}

void redraw(canvas* c, cruiser* item) { update_canvas_rect(c, item, nullptr, true, true); }

}  // namespace

void apply_layer_opacity(cruiser* item, int32_t opacity) {
  canvas* c = current_canvas;
  if (!item) return;
  if (opacity != FloaterOpacity::Instance().Value()) set_layer_opacity_control(opacity);
  if (item->kind == kind_group || item->kind == kind_text) return;
  if (item->kind != kind_shape && c && begin_undo_record(c, undo_layer_opacity, kOpFloatingOpacity, false)) {
    if (UndoRecord* r = newest_undo_record(c)) {
      r->second_object = item;
      r->short_values[0] = static_cast<int16_t>(item->attributes.opacity);
    }
  }
  item->attributes.opacity = stored_opacity(opacity);
  if (c) {
    redraw(c, item);
    set_document_changed(c->document_changed, true);
  }
}

void apply_opacity_to_item(cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    auto* g = static_cast<cruiser_group*>(item);
    for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) apply_opacity_to_item(cruiser::from_link(n));
    return;
  }
  if (item->kind == kind_shape) snapshot_shape_attributes(static_cast<shape*>(item));
  apply_layer_opacity(item, FloaterOpacity::Instance().Value());
}

void apply_opacity_to_selected_layers() {
  canvas* c = current_canvas;
  if (!c) return;
  begin_undo_record(c, undo_shape_attributes, kOpOpacityChange, false);
  c->collect_selected();
  const std::vector<cruiser*> items = c->selected_items;
  for (cruiser* item : items) apply_opacity_to_item(item);
  if (any_session_recording()) {
    const ScriptRecordHeader h{kOpFloatingOpacity, 0, 12};
    record_to_all_sessions(&h, sizeof h, kScriptHeader);
    const int32_t value = FloaterOpacity::Instance().Value();
    record_to_all_sessions(&value, 4, kScriptLongs);
  }
}

void set_feather_choice(int32_t value) {
  feather_choice = value;
  set_bound_controls_long(kControlFeather, value, true);
}
