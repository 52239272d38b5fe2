/*
 * Turns a channel row into an EditedMask, then uses that to place, clip and checkpoint edits in
 * canvas coordinates. The object's type steers the later steps: 2 is a canvas mask, 3 a layer's
 * mask channel, 4 a layer mask. The other functions read the channel or layer without checking it,
 * so edited_mask_of must have returned true first.
 */
#include "selection/masks/edited_mask.h"

#include <algorithm>

#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser.h"
#include "document/tree/picture.h"
#include "document/undo/undo_checkpoint.h"
#include "selection/ChannelEntry.h"

bool edited_mask_of(const ChannelEntry* row, EditedMask* out) {
  if (!row || !row->mask || !out) return false;
  *out = EditedMask{};
  // The channel is filled in before the kind is known, so after a false return the contents of out
  // mean nothing.
  out->object.channel = row->mask;
  if (row->kind == kChannelEntryCanvasMask) {
    out->object.type = 2;
  } else if (row->kind == kChannelEntryLayerMaskChannel && row->owner) {
    out->object.type = 3;
    out->object.layer = row->owner;
    // A layer's mask channel lies on its layer, so its first value sits at the layer's top left
    // corner.
    out->offset_h = row->owner->bounds.left;
    out->offset_v = row->owner->bounds.top;
  } else if (row->kind == kChannelEntryLayerMask) {
    out->object.type = 4;
    out->object.layer = row->owner;
    const ShortRect b = mask_bounds_in_canvas(*row->mask);
    out->offset_h = b.left;
    out->offset_v = b.top;
    // The cast holds only for this kind, whose record is a LayerMask; the other kinds keep empty
    // at 0.
    out->empty = static_cast<const LayerMask*>(row->mask)->fill;
  } else {
    return false;
  }
  return true;
}

bool edited_mask(const canvas* c, EditedMask* out) { return c && edited_mask_of(c->current_channel, out); }

ShortPoint edited_mask_start_in(const EditedMask& m, const picture* target) {
  const bool layer_target = target && !target->is_canvas;
  // The vertical value comes first. With offset_v 120 and a layer whose origin_v is 100, the mask
  // starts at row 20 of the layer; for a canvas or null target it stays 120.
  return ShortPoint{static_cast<int16_t>(m.offset_v - (layer_target ? target->origin_v : 0)),
                    static_cast<int16_t>(m.offset_h - (layer_target ? target->origin_h : 0))};
}

ShortRect edited_mask_area(const canvas* c, const EditedMask& m, ShortRect area) {
  const MaskChannel& channel = *m.object.channel;
  ShortRect limit = m.object.type == 2 ? c->bounds : ShortRect{0, 0, 0, 0};
  if (m.object.type == 3) limit = m.object.layer->bounds;
  if (m.object.type == 4) limit = mask_bounds_in_canvas(channel);
  area.top = std::max(area.top, limit.top);
  area.left = std::max(area.left, limit.left);
  area.bottom = std::min(area.bottom, limit.bottom);
  area.right = std::min(area.right, limit.right);
  // Clipping can cross the edges when the area misses the mask: left 50, right 60 against a limit
  // of 0 to 40 gives right 40, which is set back to 50, an empty width.
  if (area.bottom < area.top) area.bottom = area.top;
  if (area.right < area.left) area.right = area.left;
  return area;
}

void checkpoint_edited_mask(canvas* c, EditedMask& m, const ShortRect& area, int16_t operation) {
  SelectionObject* before = c->selection_state.active;
  // The object belongs to the caller, so the canvas points at it only during this call and gets
  // its former pointer back at the end.
  c->selection_state.active = &m.object;
  if (m.object.type == 2) {
    checkpoint_canvas_rect(c, area, true, operation);
  } else if (auto* target = static_cast<picture*>(m.object.layer)) {
    // Tiles are saved only if the layer's undo step could be opened.
    if (begin_layer_undo(c, target, true, operation, &m.object)) {
      ShortRect local = area;
      // From canvas to layer coordinates: row 130 over a layer whose top is 100 becomes row 30.
      local.top = static_cast<int16_t>(local.top - target->bounds.top);
      local.bottom = static_cast<int16_t>(local.bottom - target->bounds.top);
      local.left = static_cast<int16_t>(local.left - target->bounds.left);
      local.right = static_cast<int16_t>(local.right - target->bounds.left);
      // The records place a layer mask's tiles by its bounds, which do not include its origin.
      const MaskChannel& channel = *m.object.channel;
      const ShortRect relative{static_cast<int16_t>(area.top - channel.origin_v),
                               static_cast<int16_t>(area.left - channel.origin_h),
                               static_cast<int16_t>(area.bottom - channel.origin_v),
                               static_cast<int16_t>(area.right - channel.origin_h)};
      save_rect_tiles_for_undo(c, target, m.object.type == 4 ? relative : local, true);
    }
  }
  c->selection_state.active = before;
}
