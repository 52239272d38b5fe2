/*
 * Moves layers, shapes, texts and groups, either step by step during a drag or by a given
 * distance, and draws the outlines and gathers the bounds that accompany a drag. Both kinds of
 * move end in one routine that shifts the item's rectangle and then whatever its kind carries
 * along. The routines used as callbacks take only an item, so offsets and results pass through the
 * globals at the top, which must be set before a walk over the selection starts.
 */
#include "selection/layer_moves.h"

#include "document/tree/text_cruiser.h"
#include "text/text_hit_test.h"

#include "commands/menu_table.h"
#include "direzazida.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "effects/shape_point_offsets.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/selected_layers.h"
#include "document/undo/undo_notes.h"
#include "document/tree/LayerTreeIterator.h"
#include "selection/floating/layer_adjuster.h"
#include "selection/friskets/frisket_feedback.h"
#include "selection/layer_masks.h"
#include "selection/selection_drag.h"
#include "selection/selection_readouts.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "transform/transform_mapping.h"
#include "TbxCGrafPort.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

// Only shifts where outlines are drawn; the distance a drag step adds to the items themselves is
// layer_move_offset.
int16_t drag_offset_h = 0;
int16_t drag_offset_v = 0;
int16_t layer_move_offset[2] = {0, 0};
int16_t undo_move_offset[2] = {0, 0};
ShortRect selected_layers_canvas_bounds{};
ShortRect selected_layers_window_bounds{};
// Set to 1 when a bounds walk begins and cleared by the first layer visited, so that rectangles
// left from an earlier walk are replaced instead of joined.
uint8_t first_layer_pending = 0;
uint8_t record_layer_drags = 0;
// While null, outlines go to the current edit area.
BrslEditArea* drag_edit_area = nullptr;

namespace {

// One canvas pixel in 16.16 fixed point.
constexpr int32_t kOne = 0x10000;

void fit_mask(cruiser* item, bool force) {
  auto* l = dynamic_cast<layer*>(item);
  if (l && current_canvas) fit_layer_mask_to_layer(l, current_canvas->bounds, force);
}

void offset_bounds(cruiser* item, int16_t dh, int16_t dv) {
  // Origin and bounds shift together, since the origin is what ties database rows and columns to
  // canvas positions.
  item->origin_h = static_cast<int16_t>(item->origin_h + dh);
  item->origin_v = static_cast<int16_t>(item->origin_v + dv);
  tbx_offset_rect(&item->bounds, dh, dv);
}

// A move of one item; the drag moves the wet paint too and leaves floating selections where
// they are.
void move_item(cruiser* item, int16_t dh, int16_t dv, bool by_drag) {
  // Brings the mask up to date with the layer where it still lies. The later fit then sees a pure
  // shift and carries the mask along; a size change still outstanding would make it look like a
  // resize and leave the mask behind.
  fit_mask(item, true);
  offset_bounds(item, dh, dv);
  switch (item->kind) {
    case kind_image_layer:
    case kind_watercolour_layer:
    case kind_liquid_ink_layer: {
      auto* p = static_cast<picture*>(item);
      if (by_drag && item->kind == kind_image_layer && p->wet_layer) p->wet_layer->Translate(dh, dv);
      fit_picture_to_canvas(p);
      // A reference layer is drawn again from its transform at its next edit: the transform goes
      // with it, or the picture jumps back.
      if (auto* l = dynamic_cast<layer*>(item); l && l->transform_state != transform_none) {
        // The destination is kept in fixed point, so a move by 5 pixels adds 0x50000.
        set_transform_value(l->transform_values, kDestX, transform_value(l->transform_values, kDestX) + dh * kOne);
        set_transform_value(l->transform_values, kDestY, transform_value(l->transform_values, kDestY) + dv * kOne);
      }
      // Comes after the picture has been fitted to the canvas, so it works from the bounds that
      // step leaves.
      fit_mask(item, false);
      if (!by_drag && item->kind == kind_image_layer)
        for (ListNode* n = p->children.next; n && n != &p->children; n = n->next)
          move_item(cruiser::from_link(n), dh, dv, false);
      break;
    }
    case kind_shape:
      offset_shape_points(item, dh * kOne, dv * kOne);
      break;
    case kind_text:
      // The text goes with its layer; the layer's rectangle follows the text.
      translate_text_layer(static_cast<text_cruiser*>(item), dh * kOne, dv * kOne);
      break;
    case kind_group: {
      auto* g = dynamic_cast<cruiser_group*>(item);
      for (ListNode* n = g ? g->children.next : nullptr; n && n != &g->children; n = n->next) {
        // In a drag each member goes through the full drag step, which takes its distance from
        // layer_move_offset and refreshes the member's own area.
        if (by_drag)
          translate_layer_by_drag(cruiser::from_link(n));
        else
          move_item(cruiser::from_link(n), dh, dv, false);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

void translate_layer_by_drag(cruiser* item) {
  canvas* c = current_canvas;
  if (!item || !c) return;
  // A null item stands for the canvas as a whole in the area updates.
  cruiser* from = item == c ? nullptr : item;
  // Updated once before the move and once after, so that both the place left behind and the new
  // one are redrawn.
  update_canvas_rect(c, from, nullptr, true, true);
  move_item(item, layer_move_offset[0], layer_move_offset[1], true);
  update_canvas_rect(c, from, nullptr, true, true);
  // Marked even when already changed: a recovery copy taken before this move no longer holds it.
  const bool was_changed = c->document_changed.changed != 0;
  set_document_changed(c->document_changed, true);
  if (!was_changed) update_menu_state();
  // Limited to the current layer, so the other items moved in the same step do not record the
  // distance again.
  if (record_layer_drags && item == c->current_layer) {
    record_float_move_delta(layer_move_offset[0], layer_move_offset[1]);
    update_selected_layers_bounds(false);
  }
}

// Unlike the drag step, this neither refreshes the view nor marks the document changed; a caller
// can use update_layer_area before and after for the first.
void move_layer_by(cruiser* item, int16_t dh, int16_t dv) {
  if (item) move_item(item, dh, dv, false);
}

void update_layer_area(canvas* c, cruiser* item) {
  if (c) update_canvas_rect(c, item == c ? nullptr : item, nullptr, true, true);
}

void get_drag_edit_area(BrslEditArea** out) {
  if (out) *out = drag_edit_area;
}

void accumulate_layer_bounds(cruiser* item) {
  BrslEditArea* view = current_edit_area();
  if (!item || !view) return;
  // Wet paint may reach past the layer: the walk takes it in, the layer keeps its own bounds.
  const ShortRect own = item->bounds;
  auto* p = item->kind == kind_image_layer ? static_cast<picture*>(item) : nullptr;
  if (p && p->wet_layer) {
    const Rect w = p->wet_layer->GetWetRect();
    const ShortRect wet{w.top, w.left, w.bottom, w.right};
    if (!tbx_empty_rect(wet)) tbx_union_rect(&item->bounds, &wet, &item->bounds);
  }
  const ShortRect canvas_rect = item->bounds;
  // The window rectangle is asked for by item, so the widened bounds must still be in place here;
  // they are put back right after, before either way out.
  const ShortRect window_rect = layer_outline_view_rect(view, item);
  item->bounds = own;
  if (first_layer_pending) {
    first_layer_pending = 0;
    selected_layers_canvas_bounds = canvas_rect;
    selected_layers_window_bounds = window_rect;
    return;
  }
  tbx_union_rect(&selected_layers_canvas_bounds, &canvas_rect, &selected_layers_canvas_bounds);
  tbx_union_rect(&selected_layers_window_bounds, &window_rect, &selected_layers_window_bounds);
}

// False when no layer was counted, either because none is selected or because there is no edit
// area; the two rectangles then keep their earlier values.
bool walk_selected_layers_bounds() {
  first_layer_pending = 1;
  for_each_selected_layer(accumulate_layer_bounds);
  return !first_layer_pending;
}

// The offset must be in undo_move_offset before the walk that calls this.
void record_layer_move_offset(cruiser* item) { note_layer_offset(item, undo_move_offset[0], undo_move_offset[1]); }

void recompute_parent_group_bounds(cruiser* item) {
  if (!current_canvas || !item) return;
  if (cruiser* group = find_group_of_layer(*current_canvas, item)) recompute_group_bounds(group);
}

void draw_layer_drag_outline(cruiser* item) {
  BrslEditArea* view = drag_edit_area ? drag_edit_area : current_edit_area();
  if (!view || !item) return;
  // The compositor shows the dragged layers at the drag's offset: the outline frames them there.
  const int32_t dh = drag_offset_h, dv = drag_offset_v;
  switch (item->kind) {
    case kind_group:
    case kind_shape:
    case kind_dynamic_layer:
      invert_rect_outline(view, item->bounds, dh * kOne, dv * kOne);
      return;
    case kind_image_layer:
    case kind_watercolour_layer:
    case kind_liquid_ink_layer: {
      const auto* p = static_cast<const picture*>(item);
      // With its mask enabled, a layer that has friskets shows their outlines instead of its
      // rectangle. Their points are placed from the layer's origin, hence the origin plus the drag
      // offset.
      if (!list_head_empty(p->frisket_list) && item->attributes.mask_enabled) {
        invert_active_frisket_outlines(view, p->frisket_list, (item->origin_h + dh) * kOne, (item->origin_v + dv) * kOne);
        return;
      }
      // The right and bottom edges lie one screen pixel inside, on the layer's last pixels.
      const int32_t d = view->InverseZoom();
      const int32_t left = (item->bounds.left + dh) * kOne, top = (item->bounds.top + dv) * kOne;
      const int32_t right = (item->bounds.right + dh) * kOne - d, bottom = (item->bounds.bottom + dv) * kOne - d;
      const FixedPoint corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
      FeedbackPort port(view);
      if (!port.ready()) return;
      // Drawing with exclusive-or a second time at the same place erases the outline, so the
      // offsets and zoom must not change between the two calls.
      tbx_set_pen_mode(kTbxPatXor);
      ShortPoint w{};
      view->DocFixedToWindowPoint(corners[0], w);
      tbx_move_pen_to(w.h, w.v);
      // The index wraps round, so the fourth line returns to corner 0 and closes the frame.
      for (int i = 1; i <= 4; ++i) {
        view->DocFixedToWindowPoint(corners[i % 4], w);
        tbx_draw_line_to(w.h, w.v);
      }
      return;
    }
    default:
      return;
  }
}
