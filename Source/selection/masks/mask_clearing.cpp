/*
 * Fills mask values with 255 over a rectangle, or sets the top byte of a layer's colour pixels to
 * 0. Each path clips its rectangle to the plane it writes and returns without writing when nothing
 * is left. clear_channel_rect turns a channel row into a mask and a rectangle in that mask's
 * coordinates, then hands both to clear_mask_rect.
 */
#include "selection/masks/mask_clearing.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "tbx_rect.h"

namespace {

// The result can be inverted when r lies wholly outside, so the callers test for right <= left and
// bottom <= top before using a width.
ShortRect clipped_to(const ShortRect& r, int16_t height, int16_t width) {
  return ShortRect{std::max<int16_t>(r.top, 0), std::max<int16_t>(r.left, 0), std::min(r.bottom, height),
                   std::min(r.right, width)};
}

}  // namespace

void clear_mask_rect(MaskChannel* mask, const ShortRect& rect) {
  IPictureDatabase* db = mask ? mask->mask_plane.database() : nullptr;
  if (!db) return;
  const ShortRect r = clipped_to(rect, static_cast<int16_t>(mask->bounds.bottom - mask->bounds.top),
                                 static_cast<int16_t>(mask->bounds.right - mask->bounds.left));
  if (r.right <= r.left || r.bottom <= r.top) return;
  const std::vector<uint32_t> values(static_cast<size_t>(r.right - r.left), kClearedMaskValue);
  for (int16_t y = r.top; y < r.bottom; ++y)
    db->pb_put_mask(y, r.left, static_cast<int16_t>(r.right - r.left), values.data(), 0, false);
}

void clear_channel_rect(const ChannelEntry* entry, const ShortRect& rect) {
  if (!entry || !entry->mask) return;
  if (entry->kind == kChannelEntryLayerMask && entry->owner) {
    const ShortRect m = mask_bounds_in_canvas(*entry->mask);
    // With the layer's left edge at 30 and the mask's at 10, dh is 20, so layer column 5 becomes
    // mask column 25.
    const int16_t dh = static_cast<int16_t>(entry->owner->bounds.left - m.left);
    const int16_t dv = static_cast<int16_t>(entry->owner->bounds.top - m.top);
    clear_mask_rect(entry->mask, tbx_moved_rect(rect, dh, dv));
    return;
  }
  if (entry->kind == kChannelEntryCanvasMask || entry->kind == kChannelEntryLayerMaskChannel)
    clear_mask_rect(entry->mask, rect);
}

void clear_layer_mask_bytes(canvas* c, const ShortRect* rect) {
  auto* l = c ? dynamic_cast<picture*>(c->current_layer) : nullptr;
  IPictureDatabase* db = l ? l->plane_database(plane_colour) : nullptr;
  if (!db) return;
  const ShortRect r = clipped_to(rect ? *rect : ShortRect{0, 0, l->height, l->width}, l->height, l->width);
  if (r.right <= r.left || r.bottom <= r.top) return;
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(r.right - r.left));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  const auto n = static_cast<int16_t>(row.size());
  for (int16_t y = r.top; y < r.bottom; ++y) {
    db->pb_get(y, r.left, n, row.data());
    // Dropping the top byte leaves the three colour bytes as they were: 0x80112233 becomes
    // 0x00112233.
    for (uint32_t& v : row) v &= 0x00FFFFFF;
    db->pb_put(y, r.left, n, row.data());
  }
}
