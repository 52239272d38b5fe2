/*
 * Keeps a canvas's mosaic as two linked lists, tiles and styles, where a tile names its style by
 * id so that tiles with equal values can share one entry. Nodes come from the vlr pool and are
 * linked in separately. The payload reader fills the lists from big-endian bytes, stopping at the
 * first failure; the writer sizes its block in one walk and fills it in a second, so reader and
 * writer must agree on the layout field by field. A list head whose next is null has not been set
 * up and counts as empty.
 */
#include "effects/mosaic/mosaic_model.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/mosaic_pool.h"
#include "effects/tile_outlines/tile_outline.h"
#include "files/native/native_records.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "Tiles/tile_manager.h"
#include "tbx_fixed.h"

namespace {

constexpr int16_t kMalformedMosaicMessage = 558;
constexpr int16_t kLayoutWithStyles = -2;
constexpr int16_t kLayoutWithInlineValues = -1;
constexpr int16_t kMostPoints = 1000;
// The top byte holds 255 minus the coverage, so 255 there means that no tile touches the pixel.
constexpr uint32_t kUncovered = 0xFF000000u;
constexpr int16_t kCoveragePlane = 4;

void ensure_style_list(canvas* c) {
  if (!c->mosaic_grout.next) list_head_init(c->mosaic_grout);
}

// The next link is read after fn returns, so fn must not unlink or free the tile it is given.
template <typename Fn>
void each_tile(const canvas& c, Fn fn) {
  if (!c.mosaic_tiles.next) return;
  for (ListNode* n = c.mosaic_tiles.next; n != &c.mosaic_tiles; n = n->next) fn(mosaic_tile_from_link(n));
}

template <typename Fn>
void each_style(const canvas& c, Fn fn) {
  if (!c.mosaic_grout.next) return;
  for (ListNode* n = c.mosaic_grout.next; n != &c.mosaic_grout; n = n->next) fn(tile_style_from_link(n));
}

// Big-endian reading that stops at the payload's end instead of reading past it.
struct PayloadReader {
  const uint8_t* at;
  const uint8_t* end;
  bool short_read = false;

  // A failed test leaves the position alone but sets short_read for good, so a caller may read
  // several fields and test the flag once. Until then the values are not to be relied on: with 3
  // bytes left, s32 gives 0 and a following s16 still reads two bytes.
  bool has(size_t n) {
    if (static_cast<size_t>(end - at) >= n) return true;
    short_read = true;
    return false;
  }
  int16_t s16() {
    if (!has(2)) return 0;
    const auto v = static_cast<int16_t>(get_be16(at));
    at += 2;
    return v;
  }
  int32_t s32() {
    if (!has(4)) return 0;
    const auto v = static_cast<int32_t>(get_be32(at));
    at += 4;
    return v;
  }
};

// Has no end to check against: the block must already have the exact size that
// write_mosaic_resource adds up.
struct PayloadWriter {
  uint8_t* at;
  void s16(int16_t v) {
    put_be16(at, static_cast<uint16_t>(v));
    at += 2;
  }
  void s32(int32_t v) {
    put_be32(at, static_cast<uint32_t>(v));
    at += 4;
  }
};

// The caller makes sure beforehand that count * 8 bytes are left. The closing point is not stored;
// it is made again here from point 0, so the outline needs room for count + 1 points.
TileOutline* read_outline(PayloadReader& in, int16_t count) {
  TileOutline* o = new_tile_outline(count);
  if (!o) return nullptr;
  for (int16_t k = 0; k < count; ++k) {
    o->points[k].h = in.s32();
    o->points[k].v = in.s32();
  }
  o->points[count] = o->points[0];
  compute_outline_bounds(o);
  return o;
}

void write_outline(PayloadWriter& out, const TileOutline* o) {
  for (int16_t k = 0; k < o->count; ++k) {
    out.s32(o->points[k].h);
    out.s32(o->points[k].v);
  }
}

// A missing outline counts as no points, which keeps the size walk and the stored counts in step
// with the writer leaving its points out.
int16_t point_count(const TileOutline* o) { return o ? o->count : 0; }

// For a tile already in the list: unlinking comes first because the link lies inside the block
// being freed.
void drop_tile(MosaicTile* t) {
  list_unlink(t->link);
  free_mosaic_tile(t);
}

}  // namespace

// Both types are built by placement new in pool blocks, which promise no more than this alignment.
static_assert(alignof(MosaicTile) <= kVlrAlignment && alignof(TileStyle) <= kVlrAlignment);

MosaicTile* new_mosaic_tile() {
  void* block = vlr_alloc(static_cast<int32_t>(sizeof(MosaicTile)));
  return block ? new (block) MosaicTile : nullptr;
}

TileStyle* new_tile_style() {
  void* block = vlr_alloc(static_cast<int32_t>(sizeof(TileStyle)));
  return block ? new (block) TileStyle : nullptr;
}

// Takes the two outlines with the tile but leaves the list alone, so a linked tile must be
// unlinked first. The block goes back without a destructor call.
void free_mosaic_tile(MosaicTile* t) {
  if (!t) return;
  if (t->outline) vlr_free(t->outline);
  t->outline = nullptr;
  if (t->grout_outline) vlr_free(t->grout_outline);
  t->grout_outline = nullptr;
  vlr_free(t);
}

// This order is also the order in the payload, with the length randomness before the width
// randomness. It must match set_tile_style_values, or styles change their meaning on reading.
TileStyleValues tile_style_values(const TileStyle& s) {
  return TileStyleValues{{s.width, s.length, s.pressure, s.grout, s.random_cut, s.length_random, s.width_random,
                          s.grout_random}};
}

void set_tile_style_values(TileStyle& s, const TileStyleValues& x) {
  s.width = x.v[0];
  s.length = x.v[1];
  s.pressure = x.v[2];
  s.grout = x.v[3];
  s.random_cut = x.v[4];
  s.length_random = x.v[5];
  s.width_random = x.v[6];
  s.grout_random = x.v[7];
}

// A new id is one above the greatest in use, so ids 1 and 4 lead to 5 and an empty list starts at
// 1. Gaps are not filled.
int16_t find_or_add_tile_style(canvas* c, const TileStyleValues& values) {
  if (!c) return -1;
  ensure_style_list(c);
  int16_t greatest = 0;
  int16_t found = -1;
  each_style(*c, [&](TileStyle* s) {
    greatest = std::max(greatest, s->id);
    if (found < 0 && std::equal(std::begin(values.v), std::end(values.v), tile_style_values(*s).v)) found = s->id;
  });
  if (found >= 0) return found;
  TileStyle* s = new_tile_style();
  if (!s) return -1;
  s->id = static_cast<int16_t>(greatest + 1);
  set_tile_style_values(*s, values);
  list_append(c->mosaic_grout, s->link);
  return s->id;
}

TileStyle* find_tile_style(int16_t id) {
  if (!current_canvas) return nullptr;
  TileStyle* found = nullptr;
  each_style(*current_canvas, [&](TileStyle* s) {
    if (!found && s->id == id) found = s;
  });
  return found;
}

MosaicTile* find_tile_at_point(canvas* c, LongPoint point) {
  if (!c) return nullptr;
  MosaicTile* found = nullptr;
  each_tile(*c, [&](MosaicTile* t) {
    if (!found && t->outline && outline_contains_point(point, t->outline)) found = t;
  });
  return found;
}

void scale_mosaic(canvas* c, int16_t old_height, int16_t old_width, int16_t new_height, int16_t new_width) {
  if (!c || old_height <= 0 || old_width <= 0) return;
  const Fixed sx = tbx_fixed_ratio(new_width, old_width);
  const Fixed sy = tbx_fixed_ratio(new_height, old_height);
  // A style has one number for each size, whatever way the stroke runs, so these follow the width
  // ratio alone: from 200 to 300 pixels wide, a length of 10 becomes 15. Pressure and the
  // randomness values stay as they are.
  each_style(*c, [&](TileStyle* s) {
    s->width = tbx_fixed_mul(s->width, sx);
    s->length = tbx_fixed_mul(s->length, sx);
    s->grout = tbx_fixed_mul(s->grout, sx);
  });
  each_tile(*c, [&](MosaicTile* t) {
    for (TileOutline* o : {t->outline, t->grout_outline})
      if (o) scale_outline(o, sx, sy);
  });
}

// A plane that exists is wiped as well, not just a missing one made. When the row buffer cannot be
// had, even a plane that was there before is released.
bool ensure_mosaic_coverage_plane(canvas* c) {
  if (!c) return false;
  picture_database& plane = c->planes[kCoveragePlane];
  if (!plane.in_use()) {
    plane.release();
    IPictureDatabase* db = IRIP::CreatePictureDatabase(c->width, c->height, kUncovered, tdt_pixel32, 0.0, 0.0);
    if (!db || !plane.adopt(db, c)) return false;
  }
  IPictureDatabase* db = plane.database();
  std::vector<uint32_t> row;
  try {
    row.assign(static_cast<size_t>(c->width), kUncovered);
  } catch (const std::bad_alloc&) {
    plane.release();
    return false;
  }
  for (int16_t y = 0; y < c->height; ++y) db->pb_put(y, 0, c->width, row.data());
  return true;
}

bool read_mosaic_resource(canvas* c, TbxHandle payload, int64_t position) {
  if (!c || !payload || !*payload) return false;
  if (!c->mosaic_tiles.next) list_head_init(c->mosaic_tiles);
  ensure_style_list(c);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*payload);
  PayloadReader in{bytes, bytes + tbx_get_handle_size(payload)};
  // Layout -2 has a style table and tiles that name a style by id; layout -1 has no table and puts
  // the eight values, 32 bytes, in each tile.
  const int16_t mark = in.s16();
  if (mark != kLayoutWithStyles && mark != kLayoutWithInlineValues) {
    error_alert(kMalformedMosaicMessage);
    return false;
  }
  int32_t styles = 0;
  if (mark == kLayoutWithStyles) styles = in.s16();
  const int32_t tiles = in.s32();
  bool ok = !in.short_read;
  for (int32_t i = 0; ok && i < styles; ++i) {
    TileStyle* s = new_tile_style();
    if (!s) {
      error_alert(kOutOfMemoryAlert);
      ok = false;
      break;
    }
    s->id = in.s16();
    TileStyleValues v;
    for (int32_t& x : v.v) x = in.s32();
    set_tile_style_values(*s, v);
    s->spare = 0;
    // The style is not linked yet, so it is freed directly.
    if (in.short_read) {
      vlr_free(s);
      error_alert(kMalformedMosaicMessage);
      ok = false;
      break;
    }
    list_append(c->mosaic_grout, s->link);
  }
  // The position stays the same for the whole payload; the calls in the loop serve to notice a
  // user who stops the reading.
  const uint16_t progress = static_cast<uint16_t>(std::clamp<int64_t>(position, 0, 0xFFFF));
  bool aborted = false;
  for (int32_t i = 0; ok && i < tiles; ++i) {
    if (set_progress(progress, true)) {
      aborted = true;
      break;
    }
    MosaicTile* t = new_mosaic_tile();
    if (!t) {
      error_alert(kOutOfMemoryAlert);
      break;
    }
    // Linked before it is filled, so the failures below must go through drop_tile.
    list_append(c->mosaic_tiles, t->link);
    t->colour = static_cast<uint32_t>(in.s32());
    if (mark == kLayoutWithStyles) {
      t->style_id = in.s16();
    } else {
      TileStyleValues v;
      for (int32_t& x : v.v) x = in.s32();
      // Tiles with equal values get the same id, so 500 tiles laid with one setting add one style.
      t->style_id = find_or_add_tile_style(c, v);
      if (t->style_id < 0) {
        error_alert(kOutOfMemoryAlert);
        drop_tile(t);
        break;
      }
    }
    const int16_t outline_count = in.s16();
    const int16_t grout_count = in.s16();
    // A short payload is malformed too: reading on would take points from beyond its end.
    const bool counts_fit = outline_count >= 2 && outline_count <= kMostPoints && grout_count >= 1 &&
                            grout_count <= kMostPoints &&
                            in.has(static_cast<size_t>(outline_count + grout_count) * 8);
    // A point takes 8 bytes, so 4 and 6 points need 80 more. The range tests run before the size
    // test, which keeps a negative count out of the unsigned conversion.
    if (in.short_read || !counts_fit) {
      error_alert(kMalformedMosaicMessage);
      drop_tile(t);
      break;
    }
    t->outline = read_outline(in, outline_count);
    if (t->outline) t->grout_outline = read_outline(in, grout_count);
    if (!t->outline || !t->grout_outline) {
      error_alert(kOutOfMemoryAlert);
      drop_tile(t);
      break;
    }
  }
  // Runs after a stop or a failure too, since the tiles read so far stay and need the plane for
  // painting.
  if (!list_head_empty(c->mosaic_tiles)) ensure_mosaic_coverage_plane(c);
  return !aborted;
}

TbxHandle write_mosaic_resource(const canvas& c) {
  // The sums follow the layout: 8 bytes of header (2 + 2 + 4), 34 for a style (2 + 8 * 4), 10 for
  // a tile (4 + 2 + 2 + 2) and 8 for a point. One style and one tile with 4 and 8 points give 8 +
  // 34 + 10 + 96 = 148. A field added to the second walk must be added here too.
  int64_t bytes = 8;
  int32_t tiles = 0;
  int16_t styles = 0;
  each_style(c, [&](TileStyle*) {
    ++styles;
    bytes += 34;
  });
  each_tile(c, [&](MosaicTile* t) {
    ++tiles;
    bytes += 10 + 8 * (point_count(t->outline) + point_count(t->grout_outline));
  });
  if (bytes > INT32_MAX || !IRIP::GetTileManager().memory_prep(static_cast<uint64_t>(bytes))) return nullptr;
  TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(bytes));
  if (!h) return nullptr;
  PayloadWriter out{reinterpret_cast<uint8_t*>(*h)};
  out.s16(kLayoutWithStyles);
  out.s16(styles);
  out.s32(tiles);
  each_style(c, [&](TileStyle* s) {
    out.s16(s->id);
    for (int32_t v : tile_style_values(*s).v) out.s32(v);
  });
  each_tile(c, [&](MosaicTile* t) {
    out.s32(static_cast<int32_t>(t->colour));
    out.s16(t->style_id);
    out.s16(point_count(t->outline));
    out.s16(point_count(t->grout_outline));
    if (t->outline) write_outline(out, t->outline);
    if (t->grout_outline) write_outline(out, t->grout_outline);
  });
  return h;
}
