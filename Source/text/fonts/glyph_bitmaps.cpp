// The glyph bitmap cache and the drawing of one character. Small interface text is drawn glyph
// by glyph: each glyph's coverage is rendered once per size and sub-pixel position and then
// only composited. A font keeps at most a fixed number of bitmaps; past it the oldest block
// large enough is reused, or the oldest released.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "shapes/raster/budget_memory.h"
#include "document/tree/FixedPoint.h"
#include "shapes/raster/scan_bitmap.h"
#include "shapes/raster/scan_converter.h"
#include "shapes/raster/span_compositing.h"
#include "text/rendering/glyph_spans.h"
#include "text/fonts/CFont.h"
#include "text/interface_vector_font.h"

namespace {

constexpr int32_t kSpace = 32;
constexpr int32_t kReturn = 13;

struct SubPixels {
  int16_t shift;
  int32_t mask;
};

// Smaller sizes place glyphs more finely.
SubPixels sub_pixels(int32_t size) {
  if (size <= 10 << 16) return {3, 7};
  if (size <= 16 << 16) return {2, 3};
  if (size <= 22 << 16) return {1, 1};
  return {0, 0};
}

int32_t nearest(int64_t product) { return static_cast<int32_t>(std::nearbyint(static_cast<double>(product) / 65536.0)); }

bool is_empty(const IntRect& r) { return r.right < r.left || r.bottom < r.top; }

// Bitmap blocks count their bytes in 16 bits.
constexpr int32_t kLargestCachedGlyph = 0x7FF0;

// The whole-pixel rectangle of the glyph scaled (pixels per em) and moved right by tx pixels.
IntRect pixel_bounds(const GlyphEntry& entry, double scale, double tx) {
  if (is_empty(entry.bounds)) return IntRect{0, 0, 0, 0};
  const auto px = [&](int32_t fixed_em) { return static_cast<double>(fixed_em) / 65536.0 * scale; };
  return IntRect{static_cast<int32_t>(std::floor(px(entry.bounds.left) + tx)),
                 static_cast<int32_t>(std::floor(px(entry.bounds.top))),
                 static_cast<int32_t>(std::ceil(px(entry.bounds.right) + tx)),
                 static_cast<int32_t>(std::ceil(px(entry.bounds.bottom)))};
}

int64_t pixel_area(const IntRect& r) { return int64_t{r.right - r.left} * (r.bottom - r.top); }

// The glyph's contours filled straight into the destination in the colour, each top-level
// contour (with its holes) one fill, through x' = scale x + tx, y' = scale y + ty (pixels).
void draw_contours(CScanConverterBase& converter, ScanBitmap* d, const OutlineList& contours, double scale, double tx,
                   double ty, uint32_t colour, int32_t opacity, int16_t mode, const IntRect& clip) {
  for (const auto& node : contours) {
    if (!converter.Begin(true, static_cast<int16_t>(d->width), static_cast<int16_t>(d->height))) return;
    add_outline_node_edges(converter, *node, scale, 0, 0, scale, tx, ty);
    render_scan_spans(converter, [&](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
      if (row < clip.top || row >= clip.bottom) return;
      const int32_t from = std::max(x, clip.left), to = std::min(x + count, clip.right);
      if (to <= from) return;
      composite_span_colour_weight(mode, opacity, d->pixel_row(row) + from, colour, coverage + (from - x),
                                   static_cast<int16_t>(to - from));
    });
  }
}

// The font's converter, or the program's when the font was made without one.
CScanConverterBase& converter_of(CScanConverterBase* font_converter) {
  return font_converter ? *font_converter : shared_scan_converter();
}

}  // namespace

void CFont::LinkNewest(GlyphBitmap* b) {
  b->previous = bitmaps_.previous;
  b->next = &bitmaps_;
  bitmaps_.previous->next = b;
  bitmaps_.previous = b;
}

void CFont::Unlink(GlyphBitmap* b) {
  b->previous->next = b->next;
  b->next->previous = b->previous;
  b->next = b->previous = nullptr;
}

void CFont::Disown(GlyphBitmap* b) {
  if (b->owner && b->slot >= 0 && b->slot < CScaledBitmapCache::kSlots && b->owner->slots[b->slot] == b)
    b->owner->slots[b->slot] = nullptr;
  b->owner = nullptr;
}

GlyphBitmap* CFont::RenderGlyphBitmap(uint16_t code, int32_t size, int16_t slot, int16_t shift) {
  if (!EnsureGlyph(code)) return nullptr;
  const GlyphEntry& entry = *Entry(code);
  const double scale = static_cast<double>(size) / 65536.0;
  const double tx = static_cast<double>((static_cast<int32_t>(slot) << 16) >> shift) / 65536.0;
  // An empty glyph gives an empty rectangle and a block without pixels.
  const IntRect r = pixel_bounds(entry, scale, tx);
  const int32_t width = r.right - r.left, height = r.bottom - r.top;
  if (pixel_area(r) > kLargestCachedGlyph) return nullptr;
  const int32_t n = width * height;
  GlyphBitmap* b = nullptr;
  if (bitmap_count_ >= BitmapLimit()) {
    for (GlyphBitmap* old = bitmaps_.next; old != &bitmaps_; old = old->next)
      if (old->capacity >= n) {
        b = old;
        break;
      }
    if (b) {
      Unlink(b);
      LinkNewest(b);
      Disown(b);
    } else if (bitmap_count_ > 0 && bitmaps_.next != &bitmaps_) {
      GlyphBitmap* oldest = bitmaps_.next;
      Unlink(oldest);
      Disown(oldest);
      budget_free(oldest);
      --bitmap_count_;
    }
  }
  if (!b) {
    const auto capacity = static_cast<int16_t>((n + 15) & ~15);
    void* block = budget_alloc(static_cast<int32_t>(sizeof(GlyphBitmap)) + capacity);
    if (!block) return nullptr;
    b = new (block) GlyphBitmap;
    b->capacity = capacity;
    LinkNewest(b);
    ++bitmap_count_;
  }
  b->owner = nullptr;
  b->slot = slot;
  b->bounds = r;
  uint8_t* pixels = b->pixels();
  std::fill(pixels, pixels + n, 0);
  CScanConverterBase& converter = converter_of(scan_converter_);
  for (const auto& node : entry.contours) {
    if (n == 0 || !converter.Begin(true, static_cast<int16_t>(width), static_cast<int16_t>(height))) break;
    add_outline_node_edges(converter, *node, scale, 0, 0, scale, tx - r.left, -r.top);
    render_scan_spans(converter, [&](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
      accumulate_coverage_row(0x10000, pixels + static_cast<ptrdiff_t>(row) * width + x, coverage, count);
    });
  }
  return b;
}

GlyphBitmap* CFont::CachedGlyphBitmap(uint16_t code, int32_t size, int32_t pen_x, int32_t* pixel_x) {
  if (!EnsureGlyph(code)) return nullptr;
  GlyphEntry& entry = *Entry(code);
  const SubPixels sp = sub_pixels(size);
  CScaledBitmapCache* node = nullptr;
  for (const auto& cache : entry.sizes)
    if (cache->size == size) node = cache.get();
  if (!node) {
    try {
      entry.sizes.push_back(std::make_unique<CScaledBitmapCache>(size));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    node = entry.sizes.back().get();
  }
  const int32_t t = static_cast<int32_t>((static_cast<int64_t>(pen_x) * (int64_t{1} << sp.shift) + 0x8000) >> 16);
  *pixel_x = t >> sp.shift;
  const auto slot = static_cast<int16_t>(t & sp.mask);
  if (!node->slots[slot]) {
    GlyphBitmap* b = RenderGlyphBitmap(code, size, slot, sp.shift);
    if (!b) return nullptr;
    node->slots[slot] = b;
    b->owner = node;
  }
  return node->slots[slot];
}

void CFont::DrawGlyph(ScanBitmap* d, uint16_t code, int32_t size, FixedPoint* pen, uint32_t colour, int32_t opacity,
                      int16_t mode, const IntRect* clip) {
  if (!d || !pen) return;
  IntRect limits{0, 0, d->width, d->height};
  if (clip) int_rect_intersect(limits, *clip);
  const bool skipped = code == kSpace || (double_byte_ && code == kReturn);
  if (!skipped) {
    if (!EnsureGlyph(code)) return;
    int32_t x = 0;
    GlyphBitmap* b = double_byte_ ? nullptr : CachedGlyphBitmap(code, size, pen->x, &x);
    if (b) {
      const int32_t y = static_cast<int32_t>((static_cast<int64_t>(pen->y) + 0x8000) >> 16);
      const IntRect glyph{b->bounds.left + x, b->bounds.top + y, b->bounds.right + x, b->bounds.bottom + y};
      if (!int_rect_disjoint(glyph, limits)) {
        IntRect area = glyph;
        int_rect_intersect(area, limits);
        ScanBitmap coverage, target;
        ScanBitmap glyph_pixels = coverage_bytes_bitmap(b->pixels(), glyph.right - glyph.left, glyph.bottom - glyph.top);
        scan_bitmap_view(glyph_pixels, glyph, area, coverage);
        scan_bitmap_view(*d, IntRect{0, 0, d->width, d->height}, area, target);
        composite_coverage_rows(coverage, target, colour, mode, opacity);
        release_scan_bitmap(coverage);
        release_scan_bitmap(target);
      }
    } else if (double_byte_ || pixel_area(pixel_bounds(*Entry(code), size / 65536.0, 1)) > kLargestCachedGlyph) {
      // Nothing is cached on a double-byte system, nor a glyph too large for a block.
      draw_contours(converter_of(scan_converter_), d, Entry(code)->contours, size / 65536.0, pen->x / 65536.0, pen->y / 65536.0, colour, opacity, mode,
                    limits);
    } else {
      // No memory for the bitmap: nothing drawn, the pen stays.
      return;
    }
  }
  GlyphAdvance advance;
  GetGlyphAdvance(code, &advance);
  pen->x += nearest(static_cast<int64_t>(size) * advance.advance_x);
  pen->y += nearest(static_cast<int64_t>(size) * advance.advance_y);
}
