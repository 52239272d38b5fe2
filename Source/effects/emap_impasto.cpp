/*
 * Adds alerts, clone source reflections and a shaded preview sphere to the surface map.
 * Coordinates, light values and scales are fixed point with 4096 as one; sphere_preview_scale
 * finds the scale that render_light_sphere then applies to the same table.
 */
#include "effects/emap_impasto.h"

#include "app/dialogs/alerts.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "paint/picture_sampling.h"

bool emap_impasto::compute_map() {
  if (CEmap::compute_map()) return true;
  error_alert(kOutOfMemoryAlert);
  return false;
}

bool emap_impasto::sample_reflected_image(int16_t x, int16_t y, uint16_t* colour) {
  // CEmap has a member named picture, so the type is named from the global scope.
  ::picture* source = clone_source;
  if (!source || !colour) return false;
  const int32_t h = static_cast<int32_t>(x) * source->width * 8;
  const int32_t v = static_cast<int32_t>(y) * source->height * 8;
  const uint32_t rgb = sample_picture_bilinear(source, h, v);
  // Widens 8 bits to the 12-bit range: 255 becomes 4080.
  colour[0] = static_cast<uint16_t>(((rgb >> 16) & 0xFF) * 16);
  colour[1] = static_cast<uint16_t>(((rgb >> 8) & 0xFF) * 16);
  colour[2] = static_cast<uint16_t>((rgb & 0xFF) * 16);
  return true;
}

void emap_impasto::render_light_sphere(TbxPixMapHandle map, const emap_entry* lighting, int16_t scale) const {
  if (!map || !*map || !lighting || !(*map)->baseAddr) return;
  const TbxPixMap& pm = **map;
  const int32_t h = pm.bounds.bottom - pm.bounds.top, w = pm.bounds.right - pm.bounds.left;
  const int32_t m = (h - 1) / 2, l = (w - 1) / 2;
  if (m <= 0 || l <= 0) return;
  // The mask drops the two top bits and the two lowest ones, leaving a multiple of four.
  const int32_t row_bytes = pm.rowBytesLong ? static_cast<int32_t>(pm.rowBytesLong) : (pm.rowBytes & 0x3FFC);
  auto* base = static_cast<uint8_t*>(pm.baseAddr);
  // Brings 4096 to 255 and clamps: a sum of 2048 gives 127, and 5000 gives 255.
  auto channel = [](int32_t colour, int32_t white) {
    const int32_t v = ((colour + white) * 255) >> 12;
    return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  };
  for (int32_t r = 0; r < h; ++r) {
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(r) * row_bytes);
    // Runs from 4096 in the top row down to 0 in row m: with 65 rows m is 32, and row 16 gives
    // 2048. The early return keeps m and l from dividing by zero.
    const auto y = static_cast<int16_t>((m * 4096 - r * 4096) / m);
    for (int32_t c = 0; c < w; ++c) {
      const auto x = static_cast<int16_t>((c * 4096 - l * 4096) / l);
      if (int32_t{x} * x + int32_t{y} * y > 4096 * 4096) {
        row[c] = 0;
        continue;
      }
      const int16_t normal[2] = {x, y};
      emap_entry e;
      get_emap(lighting, normal, &e);
      const int32_t white = static_cast<int16_t>((e.highlight * scale) >> 12);
      const int32_t red = static_cast<int16_t>((e.red * scale) >> 12);
      const int32_t green = static_cast<int16_t>((e.green * scale) >> 12);
      const int32_t blue = static_cast<int16_t>((e.blue * scale) >> 12);
      row[c] = channel(red, white) << 16 | channel(green, white) << 8 | channel(blue, white);
    }
  }
}

int16_t emap_impasto::sphere_preview_scale(const emap_entry* lighting) const {
  if (!lighting) return 0;
  int16_t largest = 0;
  const int32_t entries = int32_t{size} * size;
  for (int32_t i = 0; i < entries; ++i) {
    const emap_entry& e = lighting[i];
    for (int16_t c : {e.red, e.green, e.blue}) {
      // Highlight and colour are added because the sphere shows their sum in each channel.
      const auto sum = static_cast<int16_t>(e.highlight + c);
      if (sum > largest) largest = sum;
    }
  }
  // A table with no positive sum has nothing to normalise, and dividing by zero is avoided.
  if (largest <= 0) return 256;
  // Below 513 the quotient leaves 16 bits: the brightest scale that fits is kept.
  const int32_t scale = (1 << 24) / largest;
  return static_cast<int16_t>(scale > 0x7FFF ? 0x7FFF : scale < 256 ? 256 : scale);
}
