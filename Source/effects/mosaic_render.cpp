/*
 * Repaints part or all of a canvas's colour plane from its tile list, and empties the tile and
 * style lists. A repaint turns the 16.16 rectangle into clipped pixel bounds, lays one background
 * colour over them, paints the tiles on top in list order and then reports the area as updated.
 * One row buffer serves every paint of a call.
 */
#include "effects/mosaic_render.h"

#include <algorithm>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/MosaicTile.h"
#include "PicDB/picture_database.h"
#include "effects/tile_outlines/tile_outline.h"
#include "effects/vlr/vlr_pool.h"

namespace {

constexpr uint32_t kSelectionByte = 0xFF000000u;
// Only these bits take the new colour; the top byte of a pixel is carried over from what was
// there.
constexpr uint32_t kColourBits = 0x00FFFFFFu;

struct PixelRect {
  int32_t top, left, bottom, right;
  bool empty() const { return bottom <= top || right <= left; }
};

int32_t floor_pixel(int32_t v) { return v >> 16; }
int32_t ceil_pixel(int32_t v) { return static_cast<int32_t>((static_cast<int64_t>(v) + 0xFFFF) >> 16); }

// The pixels a 16.16 rectangle touches, clipped to the picture.
PixelRect pixels_of(int32_t left, int32_t top, int32_t right, int32_t bottom, const picture& p) {
  return PixelRect{std::max(0, floor_pixel(top)), std::max(0, floor_pixel(left)),
                   std::min<int32_t>(p.height, ceil_pixel(bottom)),
                   std::min<int32_t>(p.width, ceil_pixel(right))};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  return PixelRect{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                   std::min(a.right, b.right)};
}

// Each row is read before it is written, because the selection byte must survive. Right and bottom
// are exclusive, and an empty intersection paints nothing.
void paint(IPictureDatabase* db, const PixelRect& r, uint32_t colour, std::vector<uint32_t>& row) {
  if (r.empty()) return;
  const auto count = static_cast<int16_t>(r.right - r.left);
  row.resize(static_cast<size_t>(count));
  for (int32_t y = r.top; y < r.bottom; ++y) {
    db->pb_get(static_cast<int16_t>(y), static_cast<int16_t>(r.left), count, row.data());
    for (uint32_t& v : row) v = (v & kSelectionByte) | (colour & kColourBits);
    db->pb_put(static_cast<int16_t>(y), static_cast<int16_t>(r.left), count, row.data());
  }
}

}  // namespace

void render_mosaic_rect(picture* target, const int32_t rect[4], bool whole) {
  if (!target || !target->is_canvas) return;
  auto* c = static_cast<canvas*>(target);
  IPictureDatabase* db = c->planes[plane_colour].database();
  if (!db || !db->IsValid()) return;
  // The incoming rectangle runs left, top, right, bottom, whereas PixelRect is top, left, bottom,
  // right.
  const PixelRect area = whole ? PixelRect{0, 0, c->height, c->width}
                               : pixels_of(rect[0], rect[1], rect[2], rect[3], *c);
  if (area.empty() || list_head_empty(c->mosaic_tiles)) return;
  std::vector<uint32_t> row;
  paint(db, area, c->paper_colour, row);
  // List order is laying order: a later tile covers an earlier one where they overlap.
  for (ListNode* n = c->mosaic_tiles.next; n != &c->mosaic_tiles; n = n->next) {
    const MosaicTile* t = mosaic_tile_from_link(n);
    // A tile without an outline has no bounds here and is passed over; the others are filled as
    // their whole bounding rectangle.
    if (!t->outline) continue;
    const LongRect& b = t->outline->bounds;
    paint(db, intersect(area, pixels_of(b.left, b.top, b.right, b.bottom, *c)), t->colour, row);
  }
  update_canvas_area(c, ShortRect{static_cast<int16_t>(area.top), static_cast<int16_t>(area.left),
                                  static_cast<int16_t>(area.bottom),
                                  static_cast<int16_t>(area.right)});
}

// A null head, or one whose next is still null, is skipped. Each node is unlinked before it is
// freed, so the head never points at released memory.
void free_mosaic_lists(ListHead* tiles, ListHead* styles) {
  if (tiles && tiles->next) {
    while (!list_head_empty(*tiles)) {
      ListNode* n = tiles->next;
      list_unlink(*n);
      free_mosaic_tile(mosaic_tile_from_link(n));
    }
    list_head_init(*tiles);
  }
  if (styles && styles->next) {
    while (!list_head_empty(*styles)) {
      ListNode* n = styles->next;
      list_unlink(*n);
      vlr_free(n);
    }
    list_head_init(*styles);
  }
}
