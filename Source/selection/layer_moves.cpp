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
#include "selection/layer_masks.h"
#include "tbx_rect.h"

int16_t drag_offset_h = 0;
int16_t drag_offset_v = 0;
int16_t layer_move_offset[2] = {0, 0};

namespace {

constexpr int32_t kOne = 0x10000;

void fit_mask(cruiser* item, bool force) {
  auto* l = dynamic_cast<layer*>(item);
  if (l && current_canvas) fit_layer_mask_to_layer(l, current_canvas->bounds, force);
}

void offset_bounds(cruiser* item, int16_t dh, int16_t dv) {
  item->origin_h = static_cast<int16_t>(item->origin_h + dh);
  item->origin_v = static_cast<int16_t>(item->origin_v + dv);
  tbx_offset_rect(&item->bounds, dh, dv);
}

// Steps 2 to 4 of a move; the drag moves the wet paint too and leaves floating selections where
// they are.
void move_item(cruiser* item, int16_t dh, int16_t dv, bool by_drag) {
  fit_mask(item, true);
  offset_bounds(item, dh, dv);
  switch (item->kind) {
    case kind_image_layer:
    case kind_watercolour_layer:
    case kind_liquid_ink_layer: {
      auto* p = static_cast<picture*>(item);
      if (by_drag && item->kind == kind_image_layer && p->wet_layer) p->wet_layer->Translate(dh, dv);
      fit_picture_to_canvas(p);
      fit_mask(item, false);
      if (!by_drag && item->kind == kind_image_layer)
        for (ListNode* n = p->children.next; n && n != &p->children; n = n->next)
          move_item(cruiser::from_link(n), dh, dv, false);
      break;
    }
    case kind_shape:
      move_shape_by(item, dh * kOne, dv * kOne);
      break;
    case kind_text:
      // The text goes with its layer; the layer's rectangle follows the text.
      translate_text_layer(static_cast<text_cruiser*>(item), dh * kOne, dv * kOne);
      break;
    case kind_group: {
      auto* g = dynamic_cast<cruiser_group*>(item);
      for (ListNode* n = g ? g->children.next : nullptr; n && n != &g->children; n = n->next) {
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
  cruiser* from = item == c ? nullptr : item;
  update_canvas_rect(c, from, nullptr, true, true);
  move_item(item, layer_move_offset[0], layer_move_offset[1], true);
  update_canvas_rect(c, from, nullptr, true, true);
  if (!c->document_changed.changed) {
    set_document_changed(c->document_changed, true);
    update_menu_state();
  }
}

void move_layer_by(cruiser* item, int16_t dh, int16_t dv) {
  if (item) move_item(item, dh, dv, false);
}

void update_layer_area(canvas* c, cruiser* item) {
  if (c) update_canvas_rect(c, item == c ? nullptr : item, nullptr, true, true);
}
