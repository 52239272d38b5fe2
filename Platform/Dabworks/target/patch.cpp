/*
 * Copies a rectangle of a picture database into a `Patch` and reads colours from it at fractional
 * positions. `read_patch` resolves positions outside the picture while filling, by edge or by
 * repeat; afterwards `sample` goes through `at`, which clamps to the patch's own border. A caller
 * therefore has to read a margin wide enough for its offsets. Rows and columns go to the database
 * as 16-bit values, and the picture needs at least one of each.
 */
#include "target/patch.h"

#include "PicDB/picture_database.h"

namespace dabworks {

uint32_t Patch::sample(double x, double y) const {
  const double fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  // Flooring keeps the fractions positive left of zero: x = -0.25 gives column -1 and tx = 192.
  const auto tx = static_cast<uint32_t>((x - fx) * 256.0), ty = static_cast<uint32_t>((y - fy) * 256.0);
  const uint32_t p00 = at(ix, iy);
  if (tx == 0 && ty == 0) return p00;
  const uint32_t p10 = at(ix + 1, iy), p01 = at(ix, iy + 1), p11 = at(ix + 1, iy + 1);
  uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    const uint32_t a = (p00 >> shift) & 0xFF, b = (p10 >> shift) & 0xFF;
    const uint32_t c = (p01 >> shift) & 0xFF, d = (p11 >> shift) & 0xFF;
    const uint32_t top = a * (256 - tx) + b * tx, bottom = c * (256 - tx) + d * tx;
    // The weights total 65536, so 32768 rounds to nearest: 0 and 255 at tx = 128, ty = 0 give 128.
    out |= ((top * (256 - ty) + bottom * ty + 32768) >> 16) << shift;
  }
  return out;
}

void read_patch(IPictureDatabase* db, int32_t columns, int32_t rows, int32_t left, int32_t top, int32_t right,
                int32_t bottom, bool wrap, Patch& out) {
  out.cover(left, top, right, bottom);
  std::vector<uint32_t> line(static_cast<size_t>(columns));
  for (int32_t y = top; y < bottom; ++y) {
    // The second remainder lifts negative rows: y = -1 of 10 rows reads row 9.
    const int32_t sy = wrap ? ((y % rows) + rows) % rows : std::clamp(y, 0, rows - 1);
    uint32_t* to = out.pixels.data() + static_cast<size_t>(y - top) * out.width;
    const int32_t a = std::clamp(left, 0, columns), e = std::clamp(right, 0, columns);
    if (!wrap && e > a) {
      db->pb_get(static_cast<int16_t>(sy), static_cast<int16_t>(a), static_cast<int16_t>(e - a), to + (a - left));
      // With left = -3, the pixels read start at to[3], and to[0] to to[2] repeat that first one.
      for (int32_t x = left; x < a; ++x) to[x - left] = to[a - left];
      for (int32_t x = e; x < right; ++x) to[x - left] = to[e - 1 - left];
      if (a == e) {
        const uint32_t edge = db->GetPixel(static_cast<int16_t>(sy), static_cast<int16_t>(std::clamp(left, 0, columns - 1)));
        std::fill(to, to + out.width, edge);
      }
      continue;
    }
    if (!wrap) {
      const uint32_t edge = db->GetPixel(static_cast<int16_t>(sy), static_cast<int16_t>(left < 0 ? 0 : columns - 1));
      std::fill(to, to + out.width, edge);
      continue;
    }
    db->pb_get(static_cast<int16_t>(sy), 0, static_cast<int16_t>(columns), line.data());
    for (int32_t x = left; x < right; ++x) to[x - left] = line[static_cast<size_t>(((x % columns) + columns) % columns)];
  }
}

}  // namespace dabworks
