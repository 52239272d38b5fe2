/*
 * Both blurs split the base-2 logarithm of their size into a whole part and a fraction, run full
 * passes with the step doubling from 1, and finish with a pass blended in by the fraction. The
 * plain blur filters vertically into a scratch and horizontally back into the bitmap; the motion
 * blur samples both ways along a direction and alternates between two private buffers. Pixels
 * beyond the bitmap read as 0, so coverage near an edge fades unless the bitmap was first grown by
 * the margins.
 */
#include "shapes/coverage_blurs.h"

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

int32_t nearest_fixed(double v) { return static_cast<int32_t>(std::nearbyint(v * 65536.0)); }

// The number of full passes and the fraction of the last one for a radius or distance.
void pass_count(int32_t r, int32_t* n, int32_t* f) {
  // A size of 6.0 has logarithm 2.585, so n is 2 and f about 0.585: full passes at steps 1 and 2,
  // then step 4 blended in by 0.585. Sizes below 1.0 give a negative logarithm, and the shift
  // rounds n down to -1 or less, so callers must expect a negative count.
  const int32_t l = nearest_fixed(std::log(r / 65536.0) / std::log(2.0));
  *n = l >> 16;
  *f = l & 0xFFFF;
}

// The three-tap rule along a line of count values read at stride apart: out[k] from in[k - s],
// in[k] and in[k + s], neighbours outside the line counting as 0.
void filter_line(const uint8_t* in, int32_t stride, int32_t count, int32_t s, int32_t k, int32_t* out) {
  const int32_t centre = 2 * in[static_cast<int64_t>(k) * stride];
  const int32_t before = k - s >= 0 ? in[static_cast<int64_t>(k - s) * stride] : 0;
  const int32_t after = k + s < count ? in[static_cast<int64_t>(k + s) * stride] : 0;
  *out = (before + centre + after) >> 2;
}

// A vertical pass from the bitmap into the scratch, then a horizontal one back; the last pass
// blends its result into the bitmap by the fraction.
void blur_pass(CoverageBitmap& b, CoverageBitmap& scratch, int32_t s, int32_t fraction, bool last) {
  // The bitmap is only read here, so its old values are still there for the blend in the second
  // loop.
  for (int32_t y = 0; y < b.height; ++y) {
    uint8_t* out = scratch.row(y);
    for (int32_t x = 0; x < b.width; ++x) {
      int32_t v = 0;
      filter_line(b.pixels + x, b.row_bytes, b.height, s, y, &v);
      out[x] = static_cast<uint8_t>(v);
    }
  }
  for (int32_t y = 0; y < b.height; ++y) {
    const uint8_t* in = scratch.row(y);
    uint8_t* out = b.row(y);
    for (int32_t x = 0; x < b.width; ++x) {
      int32_t v = 0;
      filter_line(in, 1, b.width, s, x, &v);
      if (last) {
        // out[x] still holds the value from before both directions of this pass, so the blend
        // weighs the whole pass and not just its horizontal half. Old 200, filtered 100 and
        // fraction 0x8000 give 150; fraction 0 leaves the pixel as it was.
        const int32_t old = out[x];
        v = old + static_cast<int32_t>(std::floor((v - old) * static_cast<double>(fraction) / 65536.0));
      }
      out[x] = static_cast<uint8_t>(v);
    }
  }
}

// A tightly packed work buffer of the same size as another bitmap. Its bitmap points into its own
// bytes, so a copied Scratch would still point at the first one's memory. Rows here are width
// bytes apart whatever the source's row_bytes, so pixels must be copied row by row.
struct Scratch {
  explicit Scratch(const CoverageBitmap& like)
      : bytes(static_cast<size_t>(like.width) * static_cast<size_t>(like.height)) {
    bitmap.pixels = bytes.data();
    bitmap.width = like.width;
    bitmap.height = like.height;
    bitmap.row_bytes = like.width;
  }
  std::vector<uint8_t> bytes;
  CoverageBitmap bitmap;
};

int32_t pixel_or_zero(const CoverageBitmap& b, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < b.width && y < b.height ? b.row(y)[x] : 0;
}

}  // namespace

int16_t blur_margin(int32_t radius) {
  if (radius == 0) return 0;
  // A quarter is added to the radius, the fraction dropped and one pixel added: 4.0 gives 5 + 1 =
  // 6, and 0.5 gives 0 + 1 = 1.
  return static_cast<int16_t>(((radius + (radius >> 2)) >> 16) + 1);
}

void motion_blur_margins(int32_t distance, int32_t angle, int16_t* horizontal, int16_t* vertical) {
  if (distance == 0) {
    *horizontal = *vertical = 0;
    return;
  }
  // The same quarter is added as in blur_margin, then projected on each axis. Distance 4.0 at
  // angle 0 gives 5.0 across and 0 down, so the margins are 6 and 1: the axis without movement
  // still gets one pixel.
  const double e = distance + (distance >> 2);
  const double theta = angle / 65536.0;
  const int32_t cx = nearest_fixed(std::cos(theta)), sy = nearest_fixed(std::sin(theta));
  const int32_t mx = static_cast<int32_t>(std::nearbyint(e * cx / 65536.0));
  const int32_t my = static_cast<int32_t>(std::nearbyint(e * sy / 65536.0));
  *horizontal = static_cast<int16_t>((std::abs(mx) >> 16) + 1);
  *vertical = static_cast<int16_t>((std::abs(my) >> 16) + 1);
}

void blur_coverage(CoverageBitmap& bitmap, int32_t radius) {
  if (radius <= 0 || !bitmap.pixels || bitmap.width <= 0 || bitmap.height <= 0) return;
  int32_t n = 0, f = 0;
  pass_count(radius, &n, &f);
  Scratch scratch(bitmap);
  for (int32_t u = 0; u < n; ++u) blur_pass(bitmap, scratch.bitmap, 1 << u, 0, false);
  // With a negative n no full pass has run and the step is 0. The three taps then fall on the same
  // pixel, (v + 2v + v) >> 2 is v again, and the bitmap stays unchanged.
  const auto last_step = static_cast<int16_t>(n >= 0 && n < 16 ? 1 << n : 0);
  blur_pass(bitmap, scratch.bitmap, last_step, f, true);
}

int16_t sample_pair_bilinear(const CoverageBitmap& b, int32_t x, int32_t y, int32_t dx, int32_t dy) {
  const int32_t ax = std::abs(dx), ay = std::abs(dy);
  const int32_t ix = ax >> 16, iy = ay >> 16;
  // Cell a holds the sample at +(dx, dy) and cell b the one at -(dx, dy), each named by its lower
  // column and row. For dx = 1.25, a starts at x + 1 with fraction 0.25, and b at x - 2 with
  // fraction 0.75, since x - 1.25 = (x - 2) + 0.75. The fractions of b are thus the complements of
  // those of a, which lets one fx and one fy serve both cells.
  const int32_t a_col = dx >= 0 ? x + ix : x - ix - 1, b_col = dx >= 0 ? x - ix - 1 : x + ix;
  const int32_t a_row = dy >= 0 ? y + iy : y - iy - 1, b_row = dy >= 0 ? y - iy - 1 : y + iy;
  const int32_t fx = dx >= 0 ? (ax & 0xFFFF) : 0x10000 - (ax & 0xFFFF);
  const int32_t fy = dy >= 0 ? (ay & 0xFFFF) : 0x10000 - (ay & 0xFFFF);
  const auto inside = [&](int32_t col, int32_t row) { return col >= 0 && col < b.width && row >= 0 && row < b.height; };
  // A cell is judged by its lower column and row alone: one that begins before the left or top
  // edge gives 0 as a whole, while one reaching over the right or bottom edge loses just its outer
  // corners.
  const bool a_in = inside(a_col, a_row), b_in = inside(b_col, b_row);
  if (!a_in && !b_in) return 0;
  const auto at = [&](bool in, int32_t col, int32_t row) { return in ? pixel_or_zero(b, col, row) : 0; };
  const int32_t a00 = at(a_in, a_col, a_row), a10 = at(a_in, a_col + 1, a_row);
  const int32_t a01 = at(a_in, a_col, a_row + 1), a11 = at(a_in, a_col + 1, a_row + 1);
  const int32_t b00 = at(b_in, b_col, b_row), b10 = at(b_in, b_col + 1, b_row);
  const int32_t b01 = at(b_in, b_col, b_row + 1), b11 = at(b_in, b_col + 1, b_row + 1);
  // Corners with equal weight are added first, a00 with b11 and a01 with b10, so one interpolation
  // yields the sum of both samples. Subtracting the ceil here rounds down just as the floor does
  // on the right side. The sum can reach 510, which is why the result is wider than a byte.
  const int32_t left = (a00 + b11) - static_cast<int32_t>(std::ceil(fy * static_cast<double>((a00 + b11) - (a01 + b10)) / 65536.0));
  const int32_t right = (a10 + b01) + static_cast<int32_t>(std::floor(fy * static_cast<double>((a11 + b00) - (a10 + b01)) / 65536.0));
  return static_cast<int16_t>(left + static_cast<int32_t>(std::floor(fx * static_cast<double>(right - left) / 65536.0)));
}

void motion_blur_coverage(CoverageBitmap& bitmap, int32_t distance, int32_t angle) {
  if (distance <= 0 || !bitmap.pixels || bitmap.width <= 0 || bitmap.height <= 0) return;
  int32_t n = 0, f = 0;
  pass_count(distance, &n, &f);
  const double theta = angle / 65536.0;
  const int32_t cx = nearest_fixed(std::cos(theta)), sy = nearest_fixed(std::sin(theta));
  // The passes go back and forth between the two buffers; the result is copied home at the end.
  Scratch other(bitmap);
  // The first pass reads this copy, so the caller's bitmap stays untouched until the final copy
  // back.
  Scratch home(bitmap);
  for (int32_t y = 0; y < bitmap.height; ++y) std::memcpy(home.bitmap.row(y), bitmap.row(y), static_cast<size_t>(bitmap.width));
  CoverageBitmap* source = &home.bitmap;
  CoverageBitmap* target = &other.bitmap;
  const auto pass = [&](int32_t step, bool last) {
    const int32_t dx = step * cx, dy = step * sy;
    for (int32_t y = 0; y < source->height; ++y) {
      const uint8_t* in = source->row(y);
      uint8_t* out = target->row(y);
      for (int32_t x = 0; x < source->width; ++x) {
        const int32_t b = in[x];
        // The pair sum stands for the two outer taps and the pixel counts twice, so the weights
        // are again 1, 2, 1 over 4.
        int32_t v = (sample_pair_bilinear(*source, x, y, dx, dy) + 2 * b) >> 2;
        if (last) v = b + static_cast<int32_t>(std::floor((v - b) * static_cast<double>(f) / 65536.0));
        out[x] = static_cast<uint8_t>(std::clamp(v, 0, 255));
      }
    }
    // After the swap source names the buffer just written, so it holds the result after the last
    // pass whether the number of passes was odd or even.
    std::swap(source, target);
  };
  for (int32_t u = 0; u < n; ++u) pass(static_cast<int16_t>(1 << u), false);
  pass(static_cast<int16_t>(n >= 0 && n < 16 ? 1 << n : 0), true);
  for (int32_t y = 0; y < bitmap.height; ++y) std::memcpy(bitmap.row(y), source->row(y), static_cast<size_t>(bitmap.width));
}
