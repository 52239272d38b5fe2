// A mask of a document: a channel of the canvas or a layer's mask. Its plane holds 8-bit mask
// values packed four to a 32-bit value, so one tile covers 960 mask columns.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "document/tree/picture_database.h"
#include "ShortRect.h"

struct MaskChannel {
  ListNode link;
  uint8_t flags = 0;   // inverted view
  uint8_t shown = 0;
  uint16_t overlay_opacity = 0;
  uint32_t overlay_colour = 0;
  unsigned char name[64] = {};  // length-prefixed, at most 63 characters
  picture_database mask_plane;
  ShortRect bounds;  // relative to the origin
  int16_t origin_h = 0;
  int16_t origin_v = 0;
};

// The channel's bounds in canvas coordinates.
inline ShortRect mask_bounds_in_canvas(const MaskChannel& m) {
  ShortRect r = m.bounds;
  r.top = static_cast<int16_t>(r.top + m.origin_v);
  r.bottom = static_cast<int16_t>(r.bottom + m.origin_v);
  r.left = static_cast<int16_t>(r.left + m.origin_h);
  r.right = static_cast<int16_t>(r.right + m.origin_h);
  return r;
}
