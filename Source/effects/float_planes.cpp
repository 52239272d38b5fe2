/*
 * Works in place on rectangles of a plane whose 32-bit cells hold either packed pixels or the bits
 * of a float. The usual path runs from pixels to luminance floats, through optional stretching or
 * settling of values, to grey coverage pixels made by threshold_to_coverage. The cells carry no
 * mark of which form they are in, so the order of the passes matters: the float passes misread
 * packed pixels, and after thresholding the floats are gone. Rows go through buffers as wide as
 * the rectangle, and a missing database or an empty rectangle leaves the plane untouched.
 */
#include "effects/float_planes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "PicDB/picture_database.h"
#include "color/numeric_rounding.h"

namespace {

int16_t width_of(const ShortRect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t height_of(const ShortRect& r) { return static_cast<int16_t>(r.bottom - r.top); }

// A null progress function is allowed, and so is a total of zero, which would otherwise divide by
// zero.
void report(FloatPlaneProgress progress, int32_t done, int32_t total) {
  if (progress && total > 0) progress(static_cast<float>(done) / static_cast<float>(total));
}

// The length of [0, 1] over which a + (b - a) y is above zero.
double length_above_zero(double a, double b) {
  if (a > 0.0 && b > 0.0) return 1.0;
  if (a <= 0.0 && b <= 0.0) return 0.0;
  // One end is above zero here and the other is not, so a - b cannot be zero. With a = 1 and b =
  // -3 the crossing is 0.25, which is the length returned; with a = -1 and b = 3 it is again 0.25
  // and the result is 0.75.
  const double crossing = a / (a - b);
  return a > 0.0 ? crossing : 1.0 - crossing;
}

}  // namespace

// Corners exactly at zero count as not above it, so four zeros give 0. Corners 1, -1, 1, -1 cut
// both edges at x = 0.5; the left piece is covered in full, the right one not at all, and the area
// is 0.5.
double bilinear_coverage_above_zero(double top_left, double top_right, double bottom_left, double bottom_right) {
  // Across x the value along each column is linear in y: the covered length per column is
  // smooth between the columns where the top or the bottom edge changes sign, so each piece is
  // integrated exactly enough by an eight-point Gauss rule.
  static constexpr double kNodes[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290,
                                       -0.1834346424956498, 0.1834346424956498,  0.5255324099163290,
                                       0.7966664774136267,  0.9602898564975363};
  // The weights add up to 2, the length of [-1, 1]; scaling by half the piece's width makes a
  // fully covered piece contribute exactly its own width, up to rounding.
  static constexpr double kWeights[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873,
                                         0.3626837833783620, 0.3626837833783620, 0.3137066458778873,
                                         0.2223810344533745, 0.1012285362903763};
  double cuts[4] = {0.0, 1.0, 0.0, 0.0};
  int n = 2;
  // A cut is computed only where the two ends differ in sign, which also keeps the divisor away
  // from zero.
  if ((top_left > 0.0) != (top_right > 0.0)) cuts[n++] = top_left / (top_left - top_right);
  if ((bottom_left > 0.0) != (bottom_right > 0.0)) cuts[n++] = bottom_left / (bottom_left - bottom_right);
  std::sort(cuts, cuts + n);
  double area = 0.0;
  for (int piece = 0; piece + 1 < n; ++piece) {
    const double from = std::clamp(cuts[piece], 0.0, 1.0), to = std::clamp(cuts[piece + 1], 0.0, 1.0);
    // Coinciding cuts, as when both edges change sign at the same x, leave an empty piece between
    // them.
    if (to <= from) continue;
    const double half = (to - from) / 2.0, middle = (to + from) / 2.0;
    for (int k = 0; k < 8; ++k) {
      const double x = middle + half * kNodes[k];
      const double top = top_left + (top_right - top_left) * x;
      const double bottom = bottom_left + (bottom_right - bottom_left) * x;
      area += half * kWeights[k] * length_above_zero(top, bottom);
    }
  }
  return std::clamp(area, 0.0, 1.0);
}

void convert_rect_to_luminance(const picture_database& share, const ShortRect& rect, FloatPlaneProgress progress) {
  IPictureDatabase* db = share.database();
  const int16_t w = width_of(rect), h = height_of(rect);
  if (!db || w <= 0 || h <= 0) return;
  std::vector<uint32_t> row(static_cast<size_t>(w));
  for (int16_t j = 0; j < h; ++j) {
    const auto y = static_cast<int16_t>(rect.top + j);
    db->pb_get(y, rect.left, w, row.data());
    for (uint32_t& v : row) {
      const double lum = (0.3 * (v >> 16 & 0xFF) + 0.59 * (v >> 8 & 0xFF) + 0.11 * (v & 0xFF)) / 255.0;
      // The float's bits replace the pixel, top byte included, so a second run over the same
      // rectangle would read those bits as colour. White becomes 1.0 and a grey of 128 about
      // 0.502.
      v = std::bit_cast<uint32_t>(static_cast<float>(lum));
    }
    db->pb_put(y, rect.left, w, row.data());
    report(progress, j + 1, h);
  }
}

void stretch_float_range(const picture_database& share, const ShortRect& rect, float low, float high,
                         FloatPlaneProgress progress) {
  IPictureDatabase* db = share.database();
  const int16_t w = width_of(rect), h = height_of(rect);
  // Written as !(high > low) so that a NaN bound is turned away along with an empty or reversed
  // range. With low 0.2 and high 0.6, a value of 0.3 becomes 0.25.
  if (!db || w <= 0 || h <= 0 || !(high > low)) return;
  const float scale = 1.0f / (high - low);
  std::vector<uint32_t> row(static_cast<size_t>(w));
  for (int16_t j = 0; j < h; ++j) {
    const auto y = static_cast<int16_t>(rect.top + j);
    db->pb_get(y, rect.left, w, row.data());
    for (uint32_t& v : row)
      v = std::bit_cast<uint32_t>(std::clamp((std::bit_cast<float>(v) - low) * scale, 0.0f, 1.0f));
    db->pb_put(y, rect.left, w, row.data());
    report(progress, j + 1, h);
  }
}

void threshold_to_coverage(const picture_database& share, const ShortRect& rect, float level,
                           FloatPlaneProgress progress) {
  IPictureDatabase* db = share.database();
  const int16_t w = width_of(rect), h = height_of(rect);
  if (!db || w <= 0 || h <= 0) return;
  std::vector<uint32_t> raw(static_cast<size_t>(w)), out(static_cast<size_t>(w));
  std::vector<float> here(static_cast<size_t>(w)), below(static_cast<size_t>(w));
  // Taking the level off here moves the contour to zero, where bilinear_coverage_above_zero looks
  // for it.
  const auto read = [&](int16_t j, std::vector<float>& into) {
    db->pb_get(static_cast<int16_t>(rect.top + j), rect.left, w, raw.data());
    for (int16_t i = 0; i < w; ++i) into[i] = std::bit_cast<float>(raw[i]) - level;
  };
  read(0, here);
  for (int16_t j = 0; j < h; ++j) {
    // The row below is read before this row is overwritten; the last row is its own neighbour.
    if (j + 1 < h)
      read(static_cast<int16_t>(j + 1), below);
    else
      below = here;
    for (int16_t i = 0; i < w; ++i) {
      const int16_t r = i + 1 < w ? static_cast<int16_t>(i + 1) : i;
      const double c = bilinear_coverage_above_zero(here[i], here[r], below[i], below[r]);
      // A coverage of 0.5 gives 127.5, which lround takes to 128, so the pixel is 0x00808080
      // without its leading zero, that is, grey 128 with an empty top byte.
      const auto g = static_cast<uint32_t>(std::lround(255.0 * c));
      out[i] = g << 16 | g << 8 | g;
    }
    db->pb_put(static_cast<int16_t>(rect.top + j), rect.left, w, out.data());
    // The row below becomes the current one, so each row is read once, while it still holds
    // floats; the old buffer is refilled on the next turn.
    here.swap(below);
    report(progress, j + 1, h);
  }
}


int32_t smoothing_reach(float radius) {
  if (radius == 0.0f) return 0;
  // The negated test also catches NaN. A radius of 5 gives 10 + 2 = 12, and 0.3 gives 1 + 2 = 3.
  if (!(radius > 0.0f && radius <= 1000.0f)) return INT16_MAX;
  return static_cast<int32_t>(std::ceil(2.0f * radius)) + 2;
}

void settle_level_by_luminance(const picture_database& surface, const picture_database& luminance,
                               const ShortRect& rect, float level) {
  IPictureDatabase* values_db = surface.database();
  IPictureDatabase* lights_db = luminance.database();
  const int16_t width = width_of(rect);
  if (!values_db || !lights_db || width <= 0) return;
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // The nearest floats on either side are enough, since threshold_to_coverage looks at the sign
  // after subtracting the level. It has to be given the same level for this to take effect.
  const float above = std::nextafter(level, kInfinity), below = std::nextafter(level, -kInfinity);
  std::vector<uint32_t> values(static_cast<size_t>(width)), lights(static_cast<size_t>(width));
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    values_db->pb_get(y, rect.left, width, values.data());
    lights_db->pb_get(y, rect.left, width, lights.data());
    bool changed = false;
    for (int16_t x = 0; x < width; ++x) {
      // The comparison is exact on purpose: a value even slightly off the level already has a side
      // and keeps it.
      if (std::bit_cast<float>(values[x]) != level) continue;
      values[x] = std::bit_cast<uint32_t>(std::bit_cast<float>(lights[x]) >= level ? above : below);
      changed = true;
    }
    if (changed) values_db->pb_put(y, rect.left, width, values.data());
  }
}
