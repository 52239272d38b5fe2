/*
 * Turns shapes into pixel layers or into a selection, and on success the shape is used up.
 * convert_selected_shapes_to_layers gathers the shapes, opens one undo step and runs
 * convert_shape_to_layers on each, which puts the new layers beside the shape before removing it.
 * shape_to_selection goes through a frisket instead and opens no undo step itself. The conversion
 * works on current_canvas, whereas shape_to_selection is given its canvas.
 */
#include "shapes/shape_layer_conversion.h"

#include <vector>

#include "commands/menu_state.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_conversion.h"
#include "document/layers/layer_search.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "scripts/keyword_commands.h"
#include "selection/channel_list.h"
#include "selection/commands/select_all.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_selection_records.h"
#include "selection/layer_masks.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_friskets.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_rasterising.h"
#include "shapes/shape_rendering.h"

namespace {

// The group that holds the item, null at the top level of the canvas.
cruiser* owner_of(canvas* c, cruiser* item) {
  // The search can give the canvas itself as the parent; the undo calls below are handed null in
  // that case.
  cruiser* parent = c ? find_layer_parent_group(*c, item) : nullptr;
  return parent == c ? nullptr : parent;
}

bool has_pass(const shape& s) {
  return (s.flags & SHAPE_FILL) || ((s.flags & SHAPE_STROKE) && static_cast<int32_t>(s.stroke_width) > 0);
}

// Placed right after the anchor item in its list, at its depth.
void insert_after(cruiser* anchor, cruiser* item) {
  // With the anchor's own link in the place of the list head, prepending lands directly behind it.
  list_prepend(anchor->link, item->link);
  item->tree_level = anchor->tree_level;
}

}  // namespace

bool convert_shape_to_layers(shape* s) {
  canvas* c = current_canvas;
  if (!s || !c || !has_pass(*s) || s->point_count < 2) return false;
  cruiser* owner = owner_of(c, s);
  const bool was_selected = s->selected != 0;
  const std::string name = s->name;
  refresh_layer_object_view(s);
  layer* fill = nullptr;
  layer* stroke = nullptr;
  if (!rasterize_shape_to_layers(s, &fill, &stroke)) return false;
  cruiser_group* group = nullptr;
  if (fill && stroke) {
    group = create_layer_group();
    if (!group) {
      // The layers are in no list yet, so they are released here, and the shape stays in its
      // place.
      release_cruiser(fill);
      release_cruiser(stroke);
      return false;
    }
    group->name = name;
  }
  // The shape's layer mask goes to what replaces it; its raster copy ends here.
  s->drop_linked_item();
  LayerMask* kept_mask = s->layer_mask;
  // Detached before the shape is removed, so the mask does not leave with it. Further down it goes
  // to the new layer or the group's parts, or back to the shape if no part took it.
  s->layer_mask = nullptr;
  std::vector<layer*> made;
  for (layer* l : {fill, stroke})
    if (l) made.push_back(l);
  if (group) {
    insert_after(s, group);
    note_layer_inserted_undo(group, owner, c);
    for (layer* l : made) {
      list_append(group->children, l->link);
      l->tree_level = static_cast<int16_t>(group->tree_level + 1);
    }
  } else {
    // Relies on a successful rasterising having made at least one layer.
    insert_after(s, made[0]);
    note_layer_inserted_undo(made[0], owner, c);
  }
  for (layer* l : made) {
    update_canvas_rect(c, l, nullptr, true, true);
    if (!was_selected) continue;
    c->set_current_layer(l);
    l->selected = 1;
  }
  // Removed only now, since the shape was the anchor for the insertion above; owner was looked up
  // while it was still in its list.
  remove_layer_with_undo(s, owner);
  if (group) {
    recompute_group_bounds(group);
    if (was_selected) {
      group->selected = 1;
      // Set after the loop over the layers, so the group ends up as the current layer and not the
      // stroke.
      c->set_current_layer(group);
    }
  }
  if (kept_mask) {
    // A group shows nothing of its own: the fill and the stroke each hide where the shape did.
    cruiser* holder = made[0];
    if (group) holder = give_layer_mask_to_parts(group, kept_mask, c->bounds);
    else holder->layer_mask = kept_mask;
    if (holder) note_layer_mask_moved(c, s, holder);
    else s->layer_mask = kept_mask;
  }
  if (c->current_layer && was_selected) {
    c->current_layer->name = name;
    c->current_layer->mark_changed(1);
  }
  set_document_changed(c->document_changed, true);
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
  return true;
}

bool shape_to_selection(canvas* c, shape* s, int16_t mode, uint8_t remove, uint8_t record) {
  if (!c || !s) return false;
  Frisket* f = shape_to_frisket(s, kFillPass);
  if (!f) return false;
  if (record) record_incremental_frisket_selection(f, mode, antialias_enabled() ? 1 : 0, false);
  const bool linked = s->link.next && s->link.prev;
  if (linked) refresh_layer_object_view(s);
  if (remove && linked) {
    remove_layer_with_undo(s, owner_of(c, s));
  } else {
    // This branch leaves no undo note, and a shape in no list has nothing to unlink. After a true
    // result the caller must not use s again.
    if (linked) list_unlink(s->link);
    release_cruiser(s);
  }
  combine_frisket_with_selection(c, f, mode);
  // What the frisket made is no rectangle selection.
  c->has_sel_rect = 0;
  update_menu_state();
  return true;
}

bool convert_selected_shapes_to_layers() {
  canvas* c = current_canvas;
  if (!c) return false;
  // Collected before anything is converted, since each conversion changes the lists being walked.
  std::vector<shape*> shapes;
  auto gather = [&shapes](cruiser* item) {
    if (item->kind != kind_shape) return;
    auto* s = dynamic_cast<shape*>(item);
    // A shape reached twice, say by itself and through its group, is kept once, as its first
    // conversion removes it.
    for (shape* known : shapes)
      if (known == s) return;
    if (s) shapes.push_back(s);
  };
  for (cruiser* item : selected_layer_units(*c)) {
    if (item->kind == kind_group)
      for_each_layer_deep(dynamic_cast<cruiser_group*>(item), gather);
    else
      gather(item);
  }
  if (shapes.empty()) return false;
  begin_layer_list_undo(kOpConvertShape, c);
  bool any = false;
  // The call stands before any, so a first success does not short-circuit the remaining shapes.
  for (shape* s : shapes) any = convert_shape_to_layers(s) || any;
  end_undo_checkpoint();
  if (any) record_opcode(kOpConvertShape);
  return any;
}
