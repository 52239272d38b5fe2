/*
 * Merges layers into the canvas's colour plane and takes them out of the layer list. Both entry
 * points gather the items and hand them to drop_items, which saves the pixels under them when undo
 * is wanted, has combine_into_canvas blend them row by row in list order, and only then unlinks
 * them. At the end it picks a new current layer and refreshes the canvas area and the palette.
 */
#include "selection/layer_drops.h"

#include <algorithm>
#include <vector>

#include "app/dialogs/alerts.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_combine.h"
#include "document/layers/layers_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_layer_stack.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/channel_list.h"
#include "tbx_rect.h"

namespace {

bool has_pixels(const cruiser* item) {
  return item->kind == kind_image_layer || item->kind == kind_dynamic_layer || item->kind == kind_watercolour_layer ||
         item->kind == kind_liquid_ink_layer;
}

// Combines one visible item (a group: its members, bottom up) into the canvas's colour plane.
void combine_into_canvas(canvas* c, cruiser* item, std::vector<uint32_t>& row, std::vector<uint32_t>& source) {
  // A hidden group hides its members too, so nothing under it is combined; drop_items still takes
  // it out of the list.
  if (item->flags & kItemHidden) return;
  if (has_pixels(item)) {
    auto* p = static_cast<picture*>(item);
    IPictureDatabase* from = p->plane_database(plane_colour);
    IPictureDatabase* to = c->plane_database(plane_colour);
    const ShortRect area = tbx_sect_rect(p->bounds, ShortRect{0, 0, c->height, c->width});
    if (from && to && !tbx_empty_rect(area)) {
      // The clip to the canvas keeps n within the canvas width, which is the size of both row
      // buffers.
      const auto n = static_cast<int16_t>(area.right - area.left);
      for (int16_t y = area.top; y < area.bottom; ++y) {
        to->pb_get(y, area.left, n, row.data());
        // The layer's database counts from its own origin: with origin_v 30, canvas row 50 is
        // layer row 20.
        from->pb_get(static_cast<int16_t>(y - p->origin_v), static_cast<int16_t>(area.left - p->origin_h), n,
                     source.data());
        setup_layer_combine_for_document(p, 0);
        IRIP::SetCombineCoordinates(area.left, y);
        if (auto combine = IRIP::GetFloatCombineProc()) combine(row.data(), source.data(), n);
        to->pb_put(y, area.left, n, row.data());
      }
    }
  }
  // Members come after the item's own pixels, so they land on top; an image layer can hold members
  // too.
  if (auto* g = dynamic_cast<cruiser_group*>(item); g && (item->kind == kind_group || item->kind == kind_image_layer))
    for (ListNode* n = g->children.next; n != &g->children; n = n->next) combine_into_canvas(c, cruiser::from_link(n), row, source);
}

bool drop_items(canvas* c, const std::vector<cruiser*>& chosen, bool with_undo, int16_t operation) {
  std::vector<cruiser*> items;
  // Shapes and text chosen directly stay where they are; if nothing else was chosen, the drop
  // returns false before any change.
  for (cruiser* item : chosen)
    if (item->kind != kind_shape && item->kind != kind_text) items.push_back(item);
  if (items.empty()) return false;
  ShortRect area{};
  for (cruiser* item : items) area = tbx_empty_rect(area) ? item->bounds : tbx_united_rect(area, item->bounds);
  area = tbx_sect_rect(area, ShortRect{0, 0, c->height, c->width});
  UndoRecord* r = nullptr;
  if (with_undo) {
    if (!begin_canvas_undo(c, false, operation, nullptr)) {
      error_alert(kUndoCannotStartAlert);
      return false;
    }
    r = newest_undo_record(c);
    r->kind = undo_drop;
    r->second_object = c->current_layer;
    // This has to come before combine_into_canvas, which overwrites these pixels.
    if (!tbx_empty_rect(area)) save_rect_tiles_for_undo(c, c, area, false);
  }
  std::vector<uint32_t> row(static_cast<size_t>(c->width)), source(static_cast<size_t>(c->width));
  for (cruiser* item : items) combine_into_canvas(c, item, row, source);
  // Each item's place is noted before any leaves, so that undo puts them back in order.
  for (cruiser* item : items)
    if (r) note_moved_item(r, item, item->link.prev, nullptr);
  for (cruiser* item : items) {
    list_unlink(item->link);
    item->selected = 0;
    // With undo the record's list takes the item over; otherwise it is released here.
    if (r) list_append(r->held_layers, item->link);
    else release_cruiser(item);
  }
  if (with_undo) end_undo_checkpoint();
  c->set_current_layer(nullptr);
  make_first_selected_layer_current();
  update_canvas_area(c, area);
  set_document_changed(c->document_changed, true);
  rebuild_channels_list();
  refresh_layers_palette();
  return true;
}

}  // namespace

bool drop_selected_into_canvas(canvas* c, bool with_undo) {
  if (!c) return false;
  return drop_items(c, selected_layer_units(*c), with_undo, kOpDropLayers);
}

bool drop_all_into_canvas(canvas* c, bool with_undo) {
  if (!c) return false;
  std::vector<cruiser*> items;
  // Collected first, because drop_items unlinks the nodes this loop follows.
  for (ListNode* n = c->children.next; n != &c->children; n = n->next) items.push_back(cruiser::from_link(n));
  return drop_items(c, items, with_undo, kOpDropAll);
}
