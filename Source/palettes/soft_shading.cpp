/*
 * Darkens pixels of a small pixmap along the edges of a rectangle or as a soft drop shadow. Both
 * entry points fetch the shared falloff table, describe the pixmap in a Target, and visit regions
 * through each_pixel, which clips to the area and the pixmap. Ramp turns a distance within a band
 * into a table weight, and scale_pixel applies it together with the strength. Rectangles are in
 * the coordinates of the area, whose top left corner is the pixmap's first pixel.
 */
#include "palettes/soft_shading.h"

#include <algorithm>

#include "palettes/small_pixmap.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_rect.h"

namespace {

// Weights and factors count in 4096ths, so this one stands for 1.
constexpr int32_t kFullWeight = 4096;

int16_t* build_falloff() {
  auto* table = reinterpret_cast<int16_t*>(tbx_alloc_block(kFalloffEntries * static_cast<int32_t>(sizeof(int16_t))));
  if (!table) return nullptr;
  for (int32_t i = 0; i < kFalloffEntries; ++i) {
    const Fixed x = i * 128;
    // With x = i / 512 this is (2x - 3) x x, and adding 1 gives the smooth curve 1 - 3x² + 2x³.
    // Entry 0 is 4096, entry 256 is 2048 and entry 512 would be 0; the shift by 4 takes 16.16 down
    // to 4096ths.
    const Fixed cubic = tbx_fixed_mul(tbx_fixed_mul(i * 256 - 0x30000, x), x);
    table[i] = static_cast<int16_t>((cubic + 0x10000) >> 4);
  }
  return table;
}

// The pixmap's pixels and how they lie under the palette.
struct Target {
  uint32_t* pixels = nullptr;
  int16_t rows = 0;
  int16_t columns = 0;
  ShortRect area{};
  bool invert = false;
  Fixed strength = 0;
};

// The factor must lie in 0 to 4096, as it is used unsigned: 4096 keeps a channel and 2048 turns
// 200 into 100. The top byte is dropped.
uint32_t scaled(uint32_t pixel, int32_t factor) {
  const uint32_t r = ((pixel >> 16 & 0xFF) * static_cast<uint32_t>(factor)) >> 12;
  const uint32_t g = ((pixel >> 8 & 0xFF) * static_cast<uint32_t>(factor)) >> 12;
  const uint32_t b = ((pixel & 0xFF) * static_cast<uint32_t>(factor)) >> 12;
  return r << 16 | g << 8 | b;
}

void scale_pixel(const Target& t, int16_t v, int16_t h, int32_t weight) {
  // Strength 0x8000 at full weight gives 4096 - 2048 = 2048, so the pixel is halved.
  const int32_t factor = kFullWeight - static_cast<int32_t>((static_cast<int64_t>(t.strength) * weight + 0x8000) >> 16);
  uint32_t& pixel = t.pixels[static_cast<size_t>(v) * static_cast<size_t>(t.columns) + static_cast<size_t>(h)];
  // Inverted pixels are complemented, darkened and complemented back, so the stored value grows:
  // 55 is seen as 200, halved to 100 and stored as 155.
  const uint32_t in = t.invert ? (pixel ^ 0xFFFFFF) & 0xFFFFFF : pixel & 0xFFFFFF;
  const uint32_t out = scaled(in, factor);
  pixel = t.invert ? (out ^ 0xFFFFFF) : out;
}

// The ramp over a band b wide: the table weight of its k-th row or column from the inner edge.
struct Ramp {
  Fixed first = 0;
  Fixed step = 0;
  int32_t weight(const int16_t* table, int32_t k) const {
    // For a band of 4 the positions are 64, 192, 320 and 448: the middles of four equal parts of
    // 512. The clamp holds distances outside the band to the table's ends.
    const int32_t index = static_cast<int32_t>((first + static_cast<int64_t>(k) * step + 0x8000) >> 16);
    return table[std::clamp(index, 0, kFalloffEntries - 1)];
  }
};

// Divides by the band, so callers must have turned away a band of 0 or less.
Ramp ramp_for(int16_t band) { return Ramp{0x2000000 / (2 * band), 0x2000000 / band}; }

bool open_target(TbxHandle pixmap, const ShortRect& area, Fixed strength, bool invert, Target* t) {
  t->pixels = small_pixmap_pixels(pixmap);
  t->rows = small_pixmap_rows(pixmap);
  t->columns = small_pixmap_columns(pixmap);
  t->area = area;
  t->strength = strength;
  t->invert = invert;
  return t->pixels && t->rows > 0 && t->columns > 0;
}

// Visits every pixel of the region that lies in the area and the pixmap, with its distance in
// rows and columns from the region's inner edges (which run from `from_v` and `from_h` in the
// directions given; 0 for a region without a ramp that way).
template <typename Visit>
void each_pixel(const Target& t, const ShortRect& region, Visit visit) {
  ShortRect cut;
  if (!tbx_intersect_rect(&region, &t.area, &cut)) return;
  for (int16_t v = cut.top; v < cut.bottom; ++v) {
    // The area and the pixmap may differ in size, so a place inside the area can still lie outside
    // the pixels and is skipped.
    const auto pv = static_cast<int16_t>(v - t.area.top);
    if (pv < 0 || pv >= t.rows) continue;
    for (int16_t h = cut.left; h < cut.right; ++h) {
      const auto ph = static_cast<int16_t>(h - t.area.left);
      if (ph < 0 || ph >= t.columns) continue;
      visit(v, h, pv, ph);
    }
  }
}

}  // namespace

const int16_t* soft_shading_falloff() {
  // Built at the first call and kept for the run. A null from a failed allocation is kept as well,
  // and the shading functions then draw nothing.
  static int16_t* table = build_falloff();
  return table;
}

ShortRect soft_shadow_bounds(const ShortRect& rect, int16_t dh, int16_t dv, int16_t softness) {
  // The blur straddles the moved edge: softness 10 on an edge at 0 starts at -5, and the band
  // reaches in to 5. An odd softness of 5 grows by 2.
  const auto grow = static_cast<int16_t>(softness / 2);
  return ShortRect{static_cast<int16_t>(rect.top + dv - grow), static_cast<int16_t>(rect.left + dh - grow),
                   static_cast<int16_t>(rect.bottom + dv + grow), static_cast<int16_t>(rect.right + dh + grow)};
}

void shade_rect_edges(const ShortRect& rect, int16_t band, Fixed strength, TbxHandle pixmap, const ShortRect& area,
                      bool invert) {
  const int16_t* table = soft_shading_falloff();
  Target t;
  if (!table || band <= 0 || !open_target(pixmap, area, strength, invert, &t)) return;
  // Here the distance counts inward from the rectangle's own edge, so the edge is darkest. Where
  // the top and left bands cross, a pixel is scaled twice.
  const Ramp ramp = ramp_for(band);
  const ShortRect top_band{rect.top, rect.left, static_cast<int16_t>(rect.top + band), rect.right};
  each_pixel(t, top_band, [&](int16_t v, int16_t, int16_t pv, int16_t ph) { scale_pixel(t, pv, ph, ramp.weight(table, v - rect.top)); });
  const ShortRect left_band{rect.top, rect.left, rect.bottom, static_cast<int16_t>(rect.left + band)};
  each_pixel(t, left_band, [&](int16_t, int16_t h, int16_t pv, int16_t ph) { scale_pixel(t, pv, ph, ramp.weight(table, h - rect.left)); });
}

void draw_soft_shadow(const ShortRect& rect, int16_t dh, int16_t dv, int16_t softness, Fixed strength,
                      TbxHandle pixmap, const ShortRect& area, bool invert) {
  const int16_t* table = soft_shading_falloff();
  Target t;
  if (!table || softness <= 0 || !open_target(pixmap, area, strength, invert, &t)) return;
  const ShortRect r = soft_shadow_bounds(rect, dh, dv, softness);
  const int16_t s = softness;
  const Ramp ramp = ramp_for(s);
  // Distances from the inner edge of each band: outward, so 0 lies next to the inside.
  const auto from_top = [&](int16_t v) { return r.top + s - 1 - v; };
  // The band's first row, bottom - s, gets distance 0 and so nearly the full weight.
  const auto from_bottom = [&](int16_t v) { return v - (r.bottom - s); };
  const auto from_left = [&](int16_t h) { return r.left + s - 1 - h; };
  const auto from_right = [&](int16_t h) { return h - (r.right - s); };
  const auto top = r.top, left = r.left, bottom = r.bottom, right = r.right;
  const auto in_top = static_cast<int16_t>(top + s), in_left = static_cast<int16_t>(left + s);
  const auto in_bottom = static_cast<int16_t>(bottom - s), in_right = static_cast<int16_t>(right - s);
  const auto corner = [&](const ShortRect& region, auto row_distance, auto column_distance) {
    each_pixel(t, region, [&](int16_t v, int16_t h, int16_t pv, int16_t ph) {
      // Both weights are multiplied and brought back to 4096ths: 2048 and 2048 give 1024, so
      // corners fade faster than the sides.
      scale_pixel(t, pv, ph, (ramp.weight(table, row_distance(v)) * ramp.weight(table, column_distance(h))) >> 12);
    });
  };
  corner(ShortRect{top, left, in_top, in_left}, from_top, from_left);
  corner(ShortRect{top, in_right, in_top, right}, from_top, from_right);
  corner(ShortRect{in_bottom, left, bottom, in_left}, from_bottom, from_left);
  corner(ShortRect{in_bottom, in_right, bottom, right}, from_bottom, from_right);
  const auto rows = [&](const ShortRect& region, auto distance) {
    each_pixel(t, region, [&](int16_t v, int16_t, int16_t pv, int16_t ph) { scale_pixel(t, pv, ph, ramp.weight(table, distance(v))); });
  };
  const auto columns = [&](const ShortRect& region, auto distance) {
    each_pixel(t, region, [&](int16_t, int16_t h, int16_t pv, int16_t ph) { scale_pixel(t, pv, ph, ramp.weight(table, distance(h))); });
  };
  rows(ShortRect{top, in_left, in_top, in_right}, from_top);
  rows(ShortRect{in_bottom, in_left, bottom, in_right}, from_bottom);
  columns(ShortRect{in_top, left, in_bottom, in_left}, from_left);
  columns(ShortRect{in_top, in_right, in_bottom, right}, from_right);
  // Without room between opposite bands there is no inside left to fill. In a larger box the four
  // corners, four sides and inside do not overlap, so each pixel is darkened once.
  if (right - left <= 2 * s || bottom - top <= 2 * s) return;
  // The inside takes the strength directly, without the table: 0x4000 leaves 0xC000, turning 200
  // into 150. The strength has to stay within 0 to 0x10000, since the remainder is used unsigned.
  const auto keep = static_cast<uint32_t>(0x10000 - strength);
  each_pixel(t, ShortRect{in_top, in_left, in_bottom, in_right}, [&](int16_t, int16_t, int16_t pv, int16_t ph) {
    uint32_t& pixel = t.pixels[static_cast<size_t>(pv) * static_cast<size_t>(t.columns) + static_cast<size_t>(ph)];
    uint32_t in = t.invert ? (pixel ^ 0xFFFFFF) & 0xFFFFFF : pixel & 0xFFFFFF;
    const uint32_t out = ((in >> 16 & 0xFF) * keep >> 16) << 16 | ((in >> 8 & 0xFF) * keep >> 16) << 8 | ((in & 0xFF) * keep >> 16);
    pixel = t.invert ? (out ^ 0xFFFFFF) : out;
  });
}
