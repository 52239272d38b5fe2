/*
 * Creates, grows, copies and combines the 8-bit masks that hang on layers, shapes and texts. A
 * mask's bounds are stored relative to its item's top-left corner, and its origin fields remember
 * the item's rectangle they were measured from; fitting compares that rectangle with the layer's
 * present bounds to tell a move from a change of size. Pixels travel a row at a time between the
 * packed mask database and a byte buffer. Growth goes through either an in-place resize or a fresh
 * database that takes the old one's place in the plane.
 */
#include "selection/layer_masks.h"

#include <algorithm>
#include <new>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "palettes/ThumbnailCache.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/mask_channels.h"
#include "selection/masks/mask_rows.h"
#include "tbx_rect.h"
#include "Tiles/tile_constants.h"

namespace {

constexpr uint32_t kWholeMaskOpacity = 0x8000;
constexpr uint32_t kRedOverlay = 0xFFFF0000;

int16_t width_of(const ShortRect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t height_of(const ShortRect& r) { return static_cast<int16_t>(r.bottom - r.top); }

// A new database covering `to`, the old rows (the rectangle `from` of the canvas) copied into
// it where they lie; false, with the mask unchanged, when it cannot be had.
bool rebuild_mask_database(MaskChannel* m, const ShortRect& from, const ShortRect& to) {
  IPictureDatabase* old = m->mask_plane.database();
  // One 32-bit word holds four mask values, so the width is rounded up to whole words: 10 values
  // need 3.
  const int16_t words = static_cast<int16_t>((width_of(to) + 3) / 4);
  IPictureDatabase* fresh = IRIP::CreatePictureDatabase(words, height_of(to), old);
  if (!fresh) return false;
  // An invalid database is deleted directly, whereas a valid one that is no longer wanted goes
  // through dispose_database.
  if (!fresh->IsValid()) {
    delete fresh;
    return false;
  }
  const int16_t w = width_of(from);
  std::vector<uint8_t> row;
  try {
    row.resize(static_cast<size_t>(std::max<int16_t>(w, 1)));
  } catch (const std::bad_alloc&) {
    fresh->dispose_database();
    return false;
  }
  // The destination must contain the source rectangle, or these offsets fall outside the new
  // database. With from.top 0 and to.top -240, old row 0 lands in new row 240.
  for (int16_t i = 0; i < height_of(from) && w > 0; ++i) {
    old->pb_get_mask_packed(i, 0, w, row.data(), false);
    fresh->pb_put_mask_packed(static_cast<int16_t>(i + from.top - to.top),
                              static_cast<int16_t>(from.left - to.left), w, row.data());
  }
  return replace_mask_plane(m, fresh);
}

}  // namespace

IPictureDatabase* new_mask_database(int32_t width, int32_t height, uint8_t fill) {
  // The multiplication repeats the fill byte in all four values of a word: 0x80 becomes
  // 0x80808080.
  IPictureDatabase* db = IRIP::CreatePictureDatabase(static_cast<int16_t>((width + 3) / 4), static_cast<int16_t>(height),
                                                     fill * 0x01010101u, tdt_pixel32, 0.0, 0.0);
  if (db && !db->IsValid()) {
    delete db;
    return nullptr;
  }
  return db;
}

bool replace_mask_plane(MaskChannel* m, IPictureDatabase* fresh) {
  picture* owner = m->mask_plane.owner;
  // Read before adopt runs and written back after it, so the mark survives whatever adopting does
  // to the plane.
  const uint8_t created = m->mask_plane.created;
  if (!m->mask_plane.adopt(fresh, owner)) return false;
  m->mask_plane.created = created;
  return true;
}

bool create_layer_mask(cruiser* item, const ShortRect& rect, const ShortRect& canvas_rect, uint8_t fill) {
  cruiser* l = item;
  if (!l) return false;
  // These steps come before the test for an existing mask, so a call refused for that reason has
  // still dropped the linked item, marked the item changed and cleared its mask states.
  l->drop_linked_item();
  l->mark_changed(1);
  l->mask_state[0] = l->mask_state[1] = l->mask_state[2] = 0;
  if (l->layer_mask) return false;
  ShortRect u;
  tbx_union_rect(&rect, &canvas_rect, &u);
  // Widths are cut to 16 bits, so a union wider than 32767 comes out negative and is refused here
  // along with empty ones: 40000 reads as -25536.
  if (width_of(u) <= 0 || height_of(u) <= 0) return false;
  IPictureDatabase* db = new_mask_database(width_of(u), height_of(u), fill);
  if (!db) return false;
  auto* m = new (std::nothrow) LayerMask;
  if (!m) {
    db->dispose_database();
    return false;
  }
  // A shape's or a text's mask has no picture to belong to: its planes are those of its copy.
  if (!m->mask_plane.adopt(db, dynamic_cast<picture*>(l))) {
    // Only the mask object is deleted here; the database was already handed to adopt.
    delete m;
    return false;
  }
  m->flags = 1;
  m->enabled = 1;
  m->fill = fill;
  m->placement = 1;
  m->overlay_opacity = kWholeMaskOpacity;
  m->overlay_colour = kRedOverlay;
  // Records the rectangle the item has now. Later fits measure moves and size changes against it,
  // so it must be set together with the relative bounds below.
  m->origin = l->bounds;
  m->origin_h = l->bounds.left;
  m->origin_v = l->bounds.top;
  // Stored relative to the item: for an item at left 100, top 50 and a union starting at 0, 0, the
  // bounds start at left -100, top -50.
  m->bounds = tbx_moved_rect(u, -l->bounds.left, -l->bounds.top);
  l->layer_mask = m;
  return true;
}

bool grow_layer_mask_in_place(MaskChannel* m, ShortRect& wanted, const ShortRect& old) {
  IPictureDatabase* db = m ? m->mask_plane.database() : nullptr;
  if (!db || !db->IsValid()) return false;
  const int32_t rows = RIP::kTileSide, values = RIP::kMaskTileRowBytes;
  // Each side is rounded up to whole tiles on its own, and a side that needs nothing gives 0.
  // Growing the top from 0 to -100 takes (100 + 239) / 240 = 1 tile, and the covered top becomes
  // -240.
  const int32_t above = (std::max(0, old.top - wanted.top) + rows - 1) / rows;
  const int32_t left = (std::max(0, old.left - wanted.left) + values - 1) / values;
  const int32_t below = (std::max(0, wanted.bottom - old.bottom) + rows - 1) / rows;
  const int32_t right = (std::max(0, wanted.right - old.right) + values - 1) / values;
  // Set before the resize is tried, so the rectangle is to be used only when the call returns
  // true.
  wanted = ShortRect{static_cast<int16_t>(old.top - rows * above), static_cast<int16_t>(old.left - values * left),
                     static_cast<int16_t>(old.bottom + rows * below), static_cast<int16_t>(old.right + values * right)};
  return db->resize_database(static_cast<int16_t>(above), static_cast<int16_t>(left), static_cast<int16_t>(below),
                             static_cast<int16_t>(right));
}

bool rebuild_layer_mask(MaskChannel* m, ShortRect& wanted, const ShortRect& old) {
  IPictureDatabase* db = m ? m->mask_plane.database() : nullptr;
  if (!db || !db->IsValid()) return false;
  const int32_t rows = RIP::kTileSide, values = RIP::kMaskTileRowBytes;
  ShortRect v;
  tbx_union_rect(&wanted, &old, &v);
  // The top-left corner stays exactly at the union's; only the bottom and right edges are pushed
  // out to whole tiles. A union 1000 values wide becomes 1920.
  v.bottom = static_cast<int16_t>(v.top + (height_of(v) + rows - 1) / rows * rows);
  v.right = static_cast<int16_t>(v.left + (width_of(v) + values - 1) / values * values);
  if (!rebuild_mask_database(m, old, v)) {
    wanted = old;
    return false;
  }
  wanted = v;
  return true;
}

namespace {

// The bounds alone cannot tell a move from content that shifted; the caller says which it may be.
bool fit_mask(layer* l, const ShortRect& limit, bool force, bool may_have_moved) {
  LayerMask* m = l ? l->layer_mask : nullptr;
  // A layer without a mask in use reports false, which callers cannot tell from a failed growth.
  if (!m || !m->mask_plane.in_use()) return false;
  const ShortRect L = l->bounds;
  ShortRect O = m->origin;
  if (tbx_rect_is_empty(&O))  // not known: the layer kept its size
    O = ShortRect{m->origin_v, m->origin_h, static_cast<int16_t>(m->origin_v + height_of(L)),
                  static_cast<int16_t>(m->origin_h + width_of(L))};
  // Without force an unchanged layer rectangle ends the work here, and the limit is not looked at.
  // With force and a possible move allowed, the same rectangle counts as a move by zero, which
  // makes the mask take in the limit.
  if (!force && tbx_equal_rect(&O, &L)) return true;
  const ShortRect M = mask_bounds_in_canvas(*m);
  const int32_t d_top = L.top - O.top, d_left = L.left - O.left;
  ShortRect fitted;
  // Opposite edges shifted by equal amounts mean a move: 0 to 100 becoming 30 to 130. If 0 to 100
  // becomes 30 to 150, the size changed and the mask stays in place.
  if (may_have_moved && L.bottom - O.bottom == d_top && L.right - O.right == d_left) {
    // The layer moved: its mask moves with it, and takes in the limit.
    const ShortRect shifted = tbx_moved_rect(M, d_left, d_top);
    ShortRect u;
    tbx_union_rect(&shifted, &limit, &u);
    // The stored rows are the same before and after a move, only their place in the canvas
    // differs, so the shifted rectangle describes the old database. Nothing is copied when it
    // already covers the limit.
    if (!tbx_equal_rect(&u, &shifted) && !rebuild_mask_database(m, shifted, u)) return false;
    fitted = u;
    forget_mask_thumbnail(m);
  } else {
    // The layer changed its size: the mask stays and grows by whole tiles to cover it, in place
    // unless it must grow to the left.
    ShortRect u;
    tbx_union_rect(&L, &M, &u);
    if (!tbx_equal_rect(&u, &M) &&
        !(u.left < M.left ? rebuild_layer_mask(m, u, M) : grow_layer_mask_in_place(m, u, M)))
      return false;
    fitted = u;
  }
  // Reached only when growth succeeded or was not needed. Bounds and origin change together,
  // because the bounds mean nothing without the corner they are relative to.
  m->bounds = tbx_moved_rect(fitted, -L.left, -L.top);
  m->origin_h = L.left;
  m->origin_v = L.top;
  m->origin = L;
  return true;
}

}  // namespace

bool fit_layer_mask_to_layer(layer* l, const ShortRect& limit, bool force) { return fit_mask(l, limit, force, true); }

bool fit_layer_mask_to_content(layer* l, const ShortRect& limit) { return fit_mask(l, limit, false, false); }

void rest_layer_mask_on(LayerMask* m, const ShortRect& b) {
  if (!m) return;
  // Must be worked out before the origin fields change, since it depends on them. If the
  // rectangle's left goes from 100 to 120, a stored left of -100 becomes -120 and the mask still
  // starts at canvas column 0.
  const ShortRect where = mask_bounds_in_canvas(*m);
  m->bounds = tbx_moved_rect(where, -b.left, -b.top);
  m->origin_h = b.left;
  m->origin_v = b.top;
  m->origin = b;
}

bool copy_layer_mask(cruiser* source, cruiser* target, const ShortRect& limit) {
  if (!source || !target || !source->layer_mask) return false;
  // Has to come before the target's mask is freed: with a shared mask, freeing it would take away
  // the source's too.
  if (target->layer_mask == source->layer_mask) return true;
  free_layer_mask(target);
  target->drop_linked_item();
  const LayerMask& from = *source->layer_mask;
  const ShortRect r = mask_bounds_in_canvas(from);
  IPictureDatabase* old = from.mask_plane.database();
  // The new database starts out with the low byte of the old one's constant value, which is what
  // shows in the parts of the limit that the source mask did not cover. The target's former mask
  // is gone by now, even if this fails.
  if (!old || !create_layer_mask(target, r, limit, static_cast<uint8_t>(old->GetConstValue() & 0xFF))) return false;
  LayerMask* to = target->layer_mask;
  const ShortRect t = mask_bounds_in_canvas(*to);
  std::vector<uint8_t> row(static_cast<size_t>(width_of(r)));
  for (int16_t i = 0; i < height_of(r); ++i) {
    old->pb_get_mask_packed(i, 0, width_of(r), row.data(), false);
    // The new mask covers the union of the source rectangle and the limit, so both offsets are
    // zero or more: with r.top 50 and t.top 0, row i goes to row 50 + i.
    to->mask_plane.database()->pb_put_mask_packed(static_cast<int16_t>(r.top - t.top + i),
                                                  static_cast<int16_t>(r.left - t.left), width_of(r), row.data());
  }
  to->flags = from.flags;
  to->placement = from.placement;
  to->enabled = from.enabled;
  to->fill = from.fill;
  to->shown = from.shown;
  to->origin = from.origin;
  return true;
}

namespace {

void add_drawn_parts(cruiser_group* group, std::vector<cruiser*>& out) {
  // The list is circular and ends at its own head; the null test covers a head that was never
  // linked.
  for (ListNode* n = group->children.next; n && n != &group->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    // An item is added before its contents, which keeps a layer that holds items ahead of them.
    // The cast below therefore has to be tried for layers as well as for plain groups.
    if (item->kind != kind_group) out.push_back(item);
    if (auto* inner = dynamic_cast<cruiser_group*>(item)) add_drawn_parts(inner, out);
  }
}

// `own` hides besides wherever `other` hides: each value becomes their product, over the whole
// of own's rectangle and in what lies beyond it.
void hide_also_where(LayerMask* own, const LayerMask& other) {
  IPictureDatabase* db = own->mask_plane.database();
  if (!db) return;
  const ShortRect r = mask_bounds_in_canvas(*own);
  const int16_t w = width_of(r);
  std::vector<uint8_t> mine(static_cast<size_t>(std::max<int16_t>(w, 1))), theirs(mine.size());
  // A rounded product on a scale where 255 reveals fully: 255 leaves the other value unchanged, 0
  // gives 0, and 128 with 128 gives 64.
  auto product = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
  for (int16_t i = 0; i < height_of(r); ++i) {
    db->pb_get_mask_packed(i, 0, w, mine.data(), false);
    // Asked for in canvas coordinates, because the two masks may cover different rectangles.
    layer_mask_get_row(&other, r.top + i, r.left, w, theirs.data());
    for (int16_t x = 0; x < w; ++x) mine[static_cast<size_t>(x)] = product(mine[static_cast<size_t>(x)], theirs[static_cast<size_t>(x)]);
    db->pb_put_mask_packed(i, 0, w, mine.data());
  }
  own->fill = product(own->fill, other.fill);
  forget_mask_thumbnail(own);
}

}  // namespace

std::vector<cruiser*> parts_drawn_by(cruiser_group* group) {
  std::vector<cruiser*> parts;
  if (group) add_drawn_parts(group, parts);
  return parts;
}

cruiser* give_layer_mask_to_parts(cruiser_group* group, LayerMask* mask, const ShortRect& limit) {
  if (!group || !mask) return nullptr;
  const std::vector<cruiser*> parts = parts_drawn_by(group);
  cruiser* holder = nullptr;
  // The holder is found in a pass of its own, since the copies made in the next pass are taken
  // from it.
  for (cruiser* part : parts) {
    if (part->layer_mask) continue;
    part->drop_linked_item();
    part->layer_mask = mask;
    part->mark_changed(1);
    holder = part;
    break;
  }
  for (cruiser* part : parts) {
    // The holder is passed over, or the mask would be multiplied by itself.
    if (part == holder) continue;
    if (part->layer_mask) {
      hide_also_where(part->layer_mask, *mask);
      part->mark_changed(1);
    } else if (holder) {
      copy_layer_mask(holder, part, limit);
    }
  }
  return holder;
}

// The mask stays attached afterwards, so a second call would apply it again to pixels already
// thinned by it.
void fold_layer_mask_into_transparency(cruiser* item) {
  auto* l = dynamic_cast<layer*>(item);
  if (!l || !l->layer_mask || !l->layer_mask->mask_plane.in_use()) return;
  IPictureDatabase* db = l->plane_database(plane_colour);
  if (!db) return;
  const ShortRect b = l->bounds;
  const int16_t w = width_of(b);
  if (w <= 0) return;
  std::vector<uint32_t> pixels(static_cast<size_t>(w));
  std::vector<uint8_t> mask_row(static_cast<size_t>(w));
  for (int16_t v = b.top; v < b.bottom; ++v) {
    // Database rows and columns count from the layer's origin, which need not be the corner of its
    // bounds.
    const int16_t row = static_cast<int16_t>(v - l->origin_v), column = static_cast<int16_t>(b.left - l->origin_h);
    db->pb_get(row, column, w, pixels.data());
    layer_mask_get_row(l->layer_mask, v, b.left, w, mask_row.data());
    for (int16_t i = 0; i < w; ++i) {
      // The top byte is transparency, 0 for opaque and 255 for clear, so a clear pixel has no
      // coverage left to reduce.
      const uint32_t t = pixels[static_cast<size_t>(i)] >> 24;
      if (t == 255) continue;
      const uint32_t m = mask_row[static_cast<size_t>(i)];
      // m / 255 of the coverage stays, rounded: a revealing mask leaves the pixel as it was.
      const uint32_t folded = 255 - (((255 - t) * m + 127) / 255);
      pixels[static_cast<size_t>(i)] = (pixels[static_cast<size_t>(i)] & 0x00FFFFFF) | (folded << 24);
    }
    db->pb_put(row, column, w, pixels.data());
  }
}

bool layer_mask_from_pixels(cruiser* source_item, cruiser* target, bool make_opaque, const ShortRect& canvas_rect) {
  auto* source = dynamic_cast<layer*>(source_item);
  if (!source || !target) return false;
  // A layer keeps its own mask; any other target gets a new one shaped like the source.
  if (target != source || !target->layer_mask) {
    if (target->layer_mask) free_layer_mask(target);
    // Filled with 0: hidden wherever the source had nothing.
    if (!create_layer_mask(target, source->bounds, canvas_rect, 0)) return false;
  }
  LayerMask* m = target->layer_mask;
  IPictureDatabase* db = source->plane_database(plane_colour);
  IPictureDatabase* mask_db = m->mask_plane.database();
  if (!db || !mask_db) return false;
  const ShortRect r = mask_bounds_in_canvas(*m);
  ShortRect area;
  // With no overlap there is nothing to transfer, which counts as success.
  if (!tbx_intersect_rect(&source->bounds, &r, &area)) return true;
  const int16_t w = width_of(area);
  std::vector<uint32_t> pixels(static_cast<size_t>(w));
  std::vector<uint8_t> values(static_cast<size_t>(w));
  for (int16_t v = area.top; v < area.bottom; ++v) {
    const int16_t row = static_cast<int16_t>(v - source->origin_v);
    const int16_t column = static_cast<int16_t>(area.left - source->origin_h);
    db->pb_get(row, column, w, pixels.data());
    for (int16_t i = 0; i < w; ++i) {
      uint32_t& p = pixels[static_cast<size_t>(i)];
      // Taken before the pixel's top byte is cleared below, as that would lose the value.
      // Transparency 55 gives a mask value of 200. Fully clear pixels give 0 and are left clear
      // even when the rest turn opaque.
      values[static_cast<size_t>(i)] = static_cast<uint8_t>(255 - (p >> 24));
      if (make_opaque && values[static_cast<size_t>(i)] != 0) p &= 0x00FFFFFF;
    }
    if (make_opaque) db->pb_put(row, column, w, pixels.data());
    // Replaces what the mask held in this area rather than combining with it; a kept mask retains
    // its values outside the area.
    mask_db->pb_put_mask_packed(static_cast<int16_t>(v - r.top), static_cast<int16_t>(area.left - r.left), w,
                                values.data());
  }
  return true;
}

bool move_transparency_into_layer_mask(cruiser* item, const ShortRect& canvas_rect) {
  return layer_mask_from_pixels(item, item, true, canvas_rect);
}
