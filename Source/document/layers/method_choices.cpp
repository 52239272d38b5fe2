/*
 * Keeps the chosen composite and depth methods and writes them into the current layer. The two
 * setters only store a choice and show it in the bound controls; the apply functions later read
 * the stored choice, so a setter has to run first for a new value to reach a layer. Image-like and
 * dynamic layers hold their methods in fields, while shapes pack the composite method into their
 * flag bits. The apply paths note undo data before they write, then redraw, mark the document
 * changed and record the setting.
 */
#include "document/layers/method_choices.h"

#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_hooks.h"
#include "document/undo/undo_shapes.h"
#include "paint/paint_target.h"
#include "scripts/session_script.h"

namespace {

// Bits 20 to 25 of a shape's flags, six bits that hold the methods 0 to 25: method 25 becomes
// 0x01900000 after the shift by 20.
constexpr uint32_t kShapeMethodBits = 0x03F00000;

void set_controls(int16_t id, int16_t value) {
  if (UndoHooks& u = undo_hooks(); u.set_bound_controls_short) u.set_bound_controls_short(id, value, 0);
}

bool is_image_like(int16_t kind) {
  return kind == kind_image_layer || kind == kind_watercolour_layer || kind == kind_liquid_ink_layer;
}

// A group whose members are all shapes or such groups.
bool group_has_only_shapes(const cruiser* item) {
  if (item->kind != kind_group) return false;
  const auto* g = static_cast<const cruiser_group*>(item);
  // The list is a ring through the group's own node, so the walk ends when it comes back there. A
  // group without members passes as shapes only.
  for (const ListNode* n = g->children.next; n && n != &g->children; n = n->next) {
    const cruiser* m = cruiser::from_link(n);
    if (m->kind != kind_shape && !group_has_only_shapes(m)) return false;
  }
  return true;
}

// The kind-20 record that restores both methods of the layer in one step.
void note_methods(canvas* c, layer* l) {
  if (!begin_undo_record(c, undo_composite_method, kOpCompositeMethod, false)) return;
  if (UndoRecord* r = newest_undo_record(c)) {
    r->second_object = l;
    r->short_values[0] = l->composite_method;
    r->short_values[1] = l->depth_method;
  }
}

void apply_shape_composite_method(canvas* c, cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    auto* g = static_cast<cruiser_group*>(item);
    for (ListNode* n = g->children.next; n && n != &g->children; n = n->next)
      apply_shape_composite_method(c, cruiser::from_link(n));
    return;
  }
  if (item->kind != kind_shape) return;
  // The snapshot has to come before the flags change, or undo would bring back the new method. The
  // mask clears the old method first, because a bare OR would mix the two: 1 over 2 would give 3.
  snapshot_shape_attributes(static_cast<shape*>(item));
  item->flags = (item->flags & ~kShapeMethodBits) | (static_cast<uint32_t>(shape_method_memo) << 20);
  update_canvas_rect(c, item, nullptr, true, true);
}

}  // namespace

void set_composite_method_choice(int16_t method) {
  if (!current_canvas || method < 0 || method > 25) return;
  composite_method_choice = method;
  // The memo for shapes follows the choice only while a shape is current; for other layers it
  // keeps its last value.
  if (cruiser* l = current_canvas->current_layer; l && l->kind == kind_shape) shape_method_memo = method;
  set_controls(kControlCompositeMethod, method);
}

void apply_composite_method_to_current_layer() {
  canvas* c = current_canvas;
  cruiser* item = c ? c->current_layer : nullptr;
  if (!item) return;
  if (is_image_like(item->kind) || item->kind == kind_dynamic_layer) {
    auto* l = static_cast<layer*>(item);
    note_methods(c, l);
    l->composite_method = composite_method_choice;
    update_canvas_rect(c, l, nullptr, true, true);
    set_document_changed(c->document_changed, true);
    record_short_setting(kSettingCompositeMethod, composite_method_choice);
    if (item->kind != kind_dynamic_layer) update_paint_layer_mismatch();
    return;
  }
  if (item->kind == kind_shape || group_has_only_shapes(item)) {
    shape_method_memo = composite_method_choice;
    begin_undo_record(c, undo_shape_attributes, kOpShapeComposite, false);
    c->collect_selected();
    // Looping over a copy keeps the iteration valid should the selection list change while the
    // shapes are redrawn.
    const std::vector<cruiser*> items = c->selected_items;
    for (cruiser* selected : items) apply_shape_composite_method(c, selected);
    set_document_changed(c->document_changed, true);
    record_short_setting(kSettingCompositeMethod, shape_method_memo);
  }
}

int16_t set_depth_method_choice(int16_t method) {
  if (!current_canvas) return method;
  if (method < 0 || method > 3) return 0;
  depth_method_choice = method;
  set_controls(kControlCompositeDepth, method);
  return method;
}

void apply_depth_method_to_current_layer() {
  canvas* c = current_canvas;
  cruiser* item = c ? c->current_layer : nullptr;
  // Unlike the composite method, depth is not applied to watercolour or liquid ink layers, nor to
  // shapes and groups.
  if (!item || (item->kind != kind_image_layer && item->kind != kind_dynamic_layer)) return;
  auto* l = static_cast<layer*>(item);
  note_methods(c, l);
  l->depth_method = depth_method_choice;
  update_canvas_rect(c, l, nullptr, true, true);
  set_document_changed(c->document_changed, true);
  record_short_setting(kSettingDepthMethod, depth_method_choice);
}
