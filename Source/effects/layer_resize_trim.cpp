#include "effects/layer_resize_trim.h"

#include "document/layers/layer_bounds.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pictures.h"
#include "effects/canvas_resize.h"
#include "PicDB/picture_database.h"
#include "selection/selection_commands.h"

namespace {

// A row or column is empty when no pixel of it has any opacity.
constexpr uint32_t kTransparencyByte = 0xFF000000;

}  // namespace

void trim_layer(BrslEditArea* area, cruiser* item) {
  if (!item) return;
  canvas* c = current_canvas;
  if (item->kind == kind_group) {
    auto* group = static_cast<cruiser_group*>(item);
    const bool was_current = c && c->current_layer == item;  // members become current in turn
    for (ListNode* n = group->children.next; n && n != &group->children; n = n->next)
      trim_layer(area, cruiser::from_link(n));
    recompute_group_bounds(item);
    if (was_current) make_layer_current(c, item);
    return;
  }
  if (item->kind != kind_image_layer) return;
  auto* l = dynamic_cast<layer*>(item);
  // A reference's planes belong to its placement; wet paint lives in planes sized with its
  // engine, which a trim cannot move.
  if (!l || l->transform_state != transform_none || l->wet_layer) return;
  if (c) make_layer_current(c, l);
  ShortRect content{0, 0, l->height, l->width};
  if (!exact_content_bounds(l->plane_database(plane_colour), kTransparencyByte, content)) return;
  // Planes with margins round the canvas are grown back to them whenever the layer moves; a
  // trimmed layer has none, and its undo step gives them back.
  const uint8_t framed = l->framed;
  const int16_t frame_h = l->frame_h, frame_v = l->frame_v;
  l->framed = 0;
  l->frame_h = 0;
  l->frame_v = 0;
  const int16_t height = l->height, width = l->width;
  UndoRecord* record = c ? newest_undo_record(c) : nullptr;
  resize_layer(area, l, static_cast<int16_t>(-content.top), static_cast<int16_t>(-content.left),
               static_cast<int16_t>(content.bottom - height), static_cast<int16_t>(content.right - width));
  UndoPictureNode* node = newest_picture_node(record, l);
  if (!node) {
    // Nothing was changed: the layer keeps its margins.
    l->framed = framed;
    l->frame_h = frame_h;
    l->frame_v = frame_v;
    return;
  }
  node->framed = framed;
  node->frame_h = frame_h;
  node->frame_v = frame_v;
}
