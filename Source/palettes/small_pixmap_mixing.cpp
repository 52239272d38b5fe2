/*
 * Combines small pixmaps pixel by pixel, draws them through masks and lends out one shared scratch
 * block. The rectangle operations first check that their rectangles fit and match in size, and
 * only then touch pixels. The blending ones run through each_pair, which hands matching pixels to
 * a small function, and mix_towards does the channel arithmetic with weights out of 32768. Drawing
 * borrows a pixel map header through WrappedPixmap, which keeps the block locked meanwhile. The
 * scratch block must be released before it can be borrowed again.
 */
#include "palettes/small_pixmap_mixing.h"

#include <algorithm>
#include <cstring>

#include "Tiles/tile_manager.h"
#include "app/graphics/pixmaps.h"
#include "document/tree/document_changes.h"
#include "palettes/small_pixmap.h"
#include "shapes/raster/scan_bitmap.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "TbxCGrafPort.h"

namespace {

constexpr int32_t kHeaderBytes = static_cast<int32_t>(sizeof(SmallPixmapHeader));
// Below this the scratch pixmap is not worth keeping: borrowing gives up.
constexpr int32_t kLeastScratchCapacity = 10000;
// Half of 32768, added before a shift by 15 so that the result is rounded to nearest.
constexpr int32_t kHalf = 16384;
constexpr int32_t kOne = 32768;

// The capacity belongs to the block once there is one; while there is none, it is the size the
// next borrowing tries first.
struct ScratchPixmap {
  int32_t capacity = kScratchPixmapCapacity;
  TbxHandle block = nullptr;
  bool lent = false;
};

ScratchPixmap& scratch() {
  static ScratchPixmap s;
  return s;
}

bool make_room(int64_t bytes) { return ITileManager::instance().memory_prep(static_cast<uint64_t>(bytes)); }

// Empty rectangles pass, and the loops that follow then do nothing.
bool inside(const ShortRect& r, TbxHandle pixmap) {
  return r.top >= 0 && r.left >= 0 && r.bottom <= small_pixmap_rows(pixmap) && r.right <= small_pixmap_columns(pixmap) &&
         r.top <= r.bottom && r.left <= r.right;
}

bool same_size(const ShortRect& a, const ShortRect& b) {
  return a.bottom - a.top == b.bottom - b.top && a.right - a.left == b.right - b.left;
}

// Each destination pixel of `to` with its source pixel of `from`, for two pixmaps whose
// rectangles pass the rules.
template <typename Mix>
void each_pair(TbxHandle source, const ShortRect& from, TbxHandle target, const ShortRect& to, Mix mix) {
  if (!source || !target || !*source || !*target) return;
  if (!inside(from, source) || !inside(to, target) || !same_size(from, to)) return;
  const int32_t source_columns = small_pixmap_columns(source), target_columns = small_pixmap_columns(target);
  const uint32_t* s = small_pixmap_pixels(source);
  uint32_t* d = small_pixmap_pixels(target);
  for (int32_t y = 0; y < to.bottom - to.top; ++y)
    for (int32_t x = 0; x < to.right - to.left; ++x)
      mix(s[(from.top + y) * source_columns + from.left + x], d[(to.top + y) * target_columns + to.left + x]);
}

// Each channel moves from d towards s by w / 32768, rounded; the top byte becomes 0.
uint32_t mix_towards(uint32_t s, uint32_t d, int32_t w) {
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const int32_t sc = static_cast<int32_t>((s >> shift) & 0xFF), dc = static_cast<int32_t>((d >> shift) & 0xFF);
    // From 100 towards 200 with w 16384: (100 x 16384 + 16384) >> 15 = 50, giving 150. A weight of
    // 32767 still reaches the source exactly, because the missing 1/32768 of at most 255 is lost
    // in the rounding.
    const int32_t c = dc + static_cast<int32_t>(((static_cast<int64_t>(sc - dc) * w + kHalf)) >> 15);
    out |= static_cast<uint32_t>(std::clamp(c, 0, 255)) << shift;
  }
  return out;
}

// The opacity of a pixel (255 - its transparency byte) as a weight out of 32767.
int32_t opacity_weight(uint32_t pixel) { return 257 * (255 - static_cast<int32_t>(pixel >> 24)) / 2; }

// A pixmap's pixels under a 32-bit map header borrowed for one drawing; the pixels stay the
// pixmap's.
struct WrappedPixmap {
  explicit WrappedPixmap(TbxHandle pixmap) : pixmap_(pixmap) {
    const int16_t rows = small_pixmap_rows(pixmap), columns = small_pixmap_columns(pixmap);
    if (rows <= 0 || columns <= 0) return;
    map = new_pixmap32_header();
    if (!map) return;
    // Locked only once a header exists, which is why the destructor can take a null map to mean
    // there is nothing to unlock.
    tbx_lock_handle(pixmap_);
    set_pixmap32_bits(map, rows, columns, small_pixmap_pixels(pixmap_));
    bounds = ShortRect{0, 0, rows, columns};
  }
  ~WrappedPixmap() {
    if (!map) return;
    (*map)->baseAddr = nullptr;
    dispose_pixmap32(map);
    tbx_unlock_handle(pixmap_);
  }
  WrappedPixmap(const WrappedPixmap&) = delete;
  WrappedPixmap& operator=(const WrappedPixmap&) = delete;
  // To be called only when map is not null.
  const TbxBitMap* bits() const { return reinterpret_cast<const TbxBitMap*>(*map); }

  TbxPixMapHandle map = nullptr;
  ShortRect bounds{};

 private:
  TbxHandle pixmap_;
};

TbxBitMap* port_bits() {
  TbxCGrafPort* port = tbx_current_port();
  return port && port->portPixMap ? reinterpret_cast<TbxBitMap*>(*port->portPixMap) : nullptr;
}

}  // namespace

TbxHandle borrow_scratch_pixmap(int16_t rows, int16_t columns) {
  ScratchPixmap& s = scratch();
  if (s.lent || rows <= 0 || columns <= 0) return nullptr;
  const int64_t need = kHeaderBytes + int64_t{4} * rows * columns;
  // Compared before anything is allocated, so an oversized request does not cause the block to be
  // made.
  if (need > s.capacity) return nullptr;
  if (!s.block) {
    prep_desired_memory();
    make_room(s.capacity);
    // The sizes tried are 314984, 157492, 78746, 39373, 19686 and 9843; when the last fails too,
    // borrowing gives up. The reduced capacity is kept, so a later attempt starts from there until
    // free_scratch_pixmap resets it.
    while (!(s.block = tbx_alloc_handle(s.capacity))) {
      if (s.capacity < kLeastScratchCapacity) return nullptr;
      s.capacity /= 2;
      make_room(s.capacity);
    }
    prep_desired_memory();
    // Halving may have left less than this request needs. The block is kept all the same and can
    // serve a smaller one later.
    if (s.capacity < need) return nullptr;
  }
  // Only the bounds are set: the pixels hold whatever the last user left, so a borrower must fill
  // them itself.
  reinterpret_cast<SmallPixmapHeader*>(*s.block)->bounds = ShortRect{0, 0, rows, columns};
  s.lent = true;
  return s.block;
}

// The block stays allocated for the next borrower; the handle must not be used by the old one from
// here on.
void release_scratch_pixmap() { scratch().lent = false; }

void free_scratch_pixmap() {
  ScratchPixmap& s = scratch();
  if (s.block) tbx_free_handle(s.block);
  // Restores the full capacity and clears the lent mark too, so a handle still on loan is dead
  // after this.
  s = ScratchPixmap{};
}

int32_t scratch_pixmap_capacity() { return scratch().capacity; }

void small_pixmap_bounds(TbxHandle pixmap, ShortRect* bounds) {
  if (!bounds) return;
  *bounds = pixmap && *pixmap ? reinterpret_cast<const SmallPixmapHeader*>(*pixmap)->bounds : ShortRect{};
}

void fill_small_pixmap_rect(TbxHandle pixmap, const ShortRect& rect, uint32_t value) {
  if (!pixmap || !*pixmap || !inside(rect, pixmap)) return;
  const int32_t columns = small_pixmap_columns(pixmap);
  uint32_t* p = small_pixmap_pixels(pixmap);
  // The value is stored whole, transparency byte included.
  for (int32_t y = rect.top; y < rect.bottom; ++y) std::fill(p + y * columns + rect.left, p + y * columns + rect.right, value);
}

void blend_small_pixmap(TbxHandle source, const ShortRect& from, TbxHandle target, const ShortRect& to,
                        int32_t strength) {
  each_pair(source, from, target, to, [strength](uint32_t s, uint32_t& d) {
    // Skipped rather than mixed with weight 0, because mixing would set the destination's top byte
    // to 0.
    if ((s >> 24) == 255) return;
    // An opaque pixel at strength 0x8000 gets 32767 x 0x8000 >> 16 = 16383, about half.
    d = mix_towards(s, d, static_cast<int32_t>((int64_t{opacity_weight(s)} * strength) >> 16));
  });
}

void composite_small_pixmap(TbxHandle source, const ShortRect& from, TbxHandle target, const ShortRect& to) {
  each_pair(source, from, target, to, [](uint32_t s, uint32_t& d) {
    const uint32_t tt = s >> 24;
    if (tt == 0) d = s;
    else if (tt != 255) d = mix_towards(s, d, opacity_weight(s));
  });
}

void crossfade_small_pixmap(TbxHandle source, const ShortRect& from, TbxHandle target, const ShortRect& to,
                            int32_t amount) {
  // Turns 16.16 into parts of 32768: 0x10000 becomes 32768, which gives the source's colour
  // exactly. The destination's top byte becomes 0 even for an amount of 0.
  const int32_t w = amount >> 1;
  each_pair(source, from, target, to, [w](uint32_t s, uint32_t& d) { d = mix_towards(s, d, w); });
}

void apply_shadow_mask(TbxHandle mask, const ShortRect& from, TbxHandle target, const ShortRect& to,
                       int32_t strength) {
  if (!mask || !target || !*mask || !*target) return;
  const ShortRect mask_bounds = reinterpret_cast<const SmallPixmapHeader*>(*mask)->bounds;
  const bool mask_inside = from.top >= 0 && from.left >= 0 && from.bottom <= mask_bounds.bottom &&
                           from.right <= mask_bounds.right && from.top <= from.bottom && from.left <= from.right;
  if (!mask_inside || !inside(to, target) || !same_size(from, to)) return;
  // The mask has one byte a pixel after the same header, so a block shorter than rows x columns
  // would be read past its end.
  if (tbx_get_handle_size(mask) < kHeaderBytes + int32_t{mask_bounds.bottom} * mask_bounds.right) return;
  const uint8_t* m = reinterpret_cast<const uint8_t*>(*mask + kHeaderBytes);
  const int32_t target_columns = small_pixmap_columns(target);
  uint32_t* d = small_pixmap_pixels(target);
  for (int32_t y = 0; y < to.bottom - to.top; ++y)
    for (int32_t x = 0; x < to.right - to.left; ++x) {
      const int32_t cover = m[(from.top + y) * mask_bounds.right + from.left + x];
      if (cover == 255) continue;
      // With cover 0 and strength 0x8000, u = 32767 - 16383 = 16384, and a channel of 200 becomes
      // 100. At strength 0x10000 u is 0 and the pixel turns black.
      const auto u = static_cast<int32_t>(32767 - ((int64_t{257 * (255 - cover) / 2} * strength) >> 16));
      uint32_t& p = d[(to.top + y) * target_columns + to.left + x];
      uint32_t out = 0;
      for (int shift = 16; shift >= 0; shift -= 8) {
        const int64_t c = (p >> shift) & 0xFF;
        out |= static_cast<uint32_t>(std::clamp<int64_t>((c * u + kHalf) >> 15, 0, 255)) << shift;
      }
      p = out;
    }
}

void copy_small_pixmap_rect(TbxHandle source, const ShortRect& from, TbxHandle target, const ShortRect& to) {
  if (!source || !target || !*source || !*target) return;
  if (!inside(from, source) || !inside(to, target) || !same_size(from, to)) return;
  const int32_t source_columns = small_pixmap_columns(source), target_columns = small_pixmap_columns(target);
  const uint32_t* s = small_pixmap_pixels(source);
  uint32_t* d = small_pixmap_pixels(target);
  const size_t bytes = static_cast<size_t>(to.right - to.left) * 4;
  // Whole pixels move, top byte included; memmove permits the two stretches of a row to overlap.
  for (int32_t y = 0; y < to.bottom - to.top; ++y)
    std::memmove(d + (to.top + y) * target_columns + to.left, s + (from.top + y) * source_columns + from.left, bytes);
}

void draw_pixmap_masked(TbxPixMapHandle source, const ShortRect& to, TbxHandle mask, bool free_mask) {
  TbxBitMap* port = port_bits();
  if (!source || !*source || !port) {
    // With free_mask set the mask is given up on every path, drawn or not, so the caller must not
    // free it again.
    if (mask && free_mask) tbx_free_handle(mask);
    return;
  }
  const ShortRect from = (*source)->bounds;
  if (!mask) {
    tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*source), port, &from, &to, kTbxSrcCopy, nullptr);
    return;
  }
  {
    // Lives in its own scope so that the mask is unlocked and its header gone before the mask is
    // freed below. The source's bounds also select the part of the mask, so the two should share
    // coordinates.
    const WrappedPixmap wrapped(mask);
    if (wrapped.map)
      tbx_copy_mask(reinterpret_cast<const TbxBitMap*>(*source), wrapped.bits(), port, &from, &from, &to);
  }
  if (free_mask) tbx_free_handle(mask);
}

void draw_small_pixmap_masked(TbxHandle pixmap, const ShortRect& to, TbxHandle mask, bool free_mask) {
  const WrappedPixmap wrapped(pixmap);
  if (!wrapped.map) {
    if (mask && free_mask) tbx_free_handle(mask);
    return;
  }
  // The wrapper outlives this call, which keeps the pixels locked while they are drawn.
  draw_pixmap_masked(wrapped.map, to, mask, free_mask);
}

void describe_small_pixmap(TbxHandle pixmap, ScanBitmap* bitmap) {
  if (!bitmap) return;
  *bitmap = ScanBitmap{};
  // The description has been reset by now, so a missing pixmap leaves an empty one.
  if (!pixmap || !*pixmap) return;
  const int16_t rows = reinterpret_cast<const SmallPixmapHeader*>(*pixmap)->bounds.bottom;
  const int16_t columns = small_pixmap_columns(pixmap);
  // The address is that of an unlocked block, so the description holds only until the block moves
  // or is freed.
  describe_pixel_buffer(*bitmap, *pixmap + kHeaderBytes, columns, rows, int32_t{columns} * 4);
}
