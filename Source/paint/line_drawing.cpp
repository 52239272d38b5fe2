/*
 * Draws a segment one pixel wide by blending coverage into 32-bit pixels. A call clips the ends,
 * picks the axis along which the segment is longer, shifts the other coordinate by half a pixel,
 * puts the ends in ascending order and hands them to one rasteriser that serves both axes. That
 * one steps along the line in 16.16 fixed point, splits its thickness among the rows it touches,
 * and weights the two end columns so that a following segment can join on.
 */
#include "paint/line_drawing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int kMaxClipMoves = 8;

int32_t to_fixed(double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); }

int32_t outcode(float x, float y, float left, float top, float right, float bottom) {
  int32_t code = 0;
  if (x > right) {
    code |= 1;
  } else if (x < left) {
    code |= 2;
  }
  if (y > bottom) {
    code |= 8;
  } else if (y < top) {
    code |= 4;
  }
  return code;
}

void blend(uint32_t* px, int32_t coverage, uint32_t colour) {
  if (coverage <= 0) return;
  // 257 stretches 255 to 65535, where the rounded step below lands exactly on the wanted value; a
  // coverage of 256 is held there too.
  const int64_t alpha = coverage < 256 ? coverage * 257 : 65535;
  uint32_t v = *px;
  uint32_t out = v & 0xFF000000;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const int64_t old = (v >> shift) & 0xFF;
    const int64_t want = (colour >> shift) & 0xFF;
    const int64_t now = old + ((alpha * (want - old) + 32768) >> 16);
    out |= static_cast<uint32_t>(std::clamp<int64_t>(now, 0, 255)) << shift;
  }
  *px = out;
}

// The shared rasteriser: `major` runs along the line (x for shallow lines), `minor` across it.
// With steep set the roles of columns and rows are exchanged.
void line_spans(const LineTarget& target, LinePoint first, LinePoint second, float strength,
                uint32_t colour, bool forward, bool steep) {
  const IntRect& clip = *target.clip;
  const double a = steep ? first.y : first.x, b = steep ? first.x : first.y;
  const double c = steep ? second.y : second.x, d = steep ? second.x : second.y;
  if (c <= a) return;
  const int32_t major_lo = steep ? clip.top : clip.left, major_hi = steep ? clip.bottom : clip.right;
  const int32_t minor_lo = steep ? clip.left : clip.top, minor_hi = steep ? clip.right : clip.bottom;
  const double s = (d - b) / (c - a);
  // Half the thickness measured along minor, so that the width at right angles to the line stays
  // one pixel: slope 0 gives 0.5, slope 1 gives 0.707.
  const double h = s == 0.0 ? 0.5 : std::max(0.5, 0.5 * std::sqrt(1.0 + s * s));
  const int32_t H = to_fixed(h), S = to_fixed(s);
  const int32_t a_floor = static_cast<int32_t>(std::floor(a));
  const int32_t c_ceil = static_cast<int32_t>(std::ceil(c));
  const int32_t first_col = std::max(major_lo, a_floor);
  const int32_t end_col = std::min(major_hi, c_ceil);
  if (first_col >= end_col) return;
  int32_t y = to_fixed(b + s * (first_col - a));

  // The box of the whole run decides whether rows need checking.
  const int64_t y_end = static_cast<int64_t>(y) + static_cast<int64_t>(S) * (end_col - first_col);
  const int64_t lo = std::min<int64_t>(y, y_end) - H, hi = std::max<int64_t>(y, y_end) + H;
  const IntRect box{first_col, static_cast<int32_t>(lo >> 16), end_col,
                    static_cast<int32_t>((hi + kOne - 1) >> 16)};
  const IntRect minor_clip{major_lo, minor_lo, major_hi, minor_hi};
  if (int_rect_disjoint(minor_clip, box)) return;
  // Columns are already held to the clip, so only rows can fall outside; a run wholly inside skips
  // the test for each pixel.
  const bool check_rows = !int_rect_within(box, minor_clip);

  const int32_t strength_fixed = strength >= 65536.0f ? kOne : static_cast<int32_t>(strength);
  // The ends cover their columns in 256ths: a = 2.25 gives 192, c = 7.25 gives 64, and a whole c
  // gives 256.
  const int32_t f_first = static_cast<int32_t>(std::lround(256.0 * (a_floor + 1 - a)));
  const double last_part = c - (c_ceil - 1);
  const int32_t f_last = static_cast<int32_t>(std::lround(256.0 * last_part));
  const int32_t last_col = c_ceil - 1;
  const int32_t first_point_col = forward ? a_floor : last_col;
  const int32_t second_point_col = forward ? last_col : a_floor;
  auto fraction_of = [&](int32_t col) { return col == a_floor ? f_first : f_last; };

  auto put = [&](int32_t col, int32_t row, int32_t coverage) {
    if (check_rows && (row < minor_lo || row >= minor_hi)) return;
    if (strength_fixed < kOne) coverage = static_cast<int32_t>(static_cast<int64_t>(coverage) * strength_fixed / kOne);
    if (col == second_point_col) coverage = coverage * fraction_of(col) / 256;
    if (col == first_point_col) {
      const int32_t f = fraction_of(col);
      // Allows for a segment that already ended in this pixel: at coverage 128 and f 128 that end
      // left 64, and 128 * 128 * 256 / 49152 = 85 blended over it makes about 128 again. The
      // divisor reaches 0 when f is 0 at coverage 256.
      const int64_t den = 65536 - static_cast<int64_t>(256 - f) * coverage;
      coverage = den <= 0 ? 256 : static_cast<int32_t>(static_cast<int64_t>(coverage) * f * 256 / den);
    }
    coverage = std::min(coverage, 256);
    const int32_t x = steep ? row : col, yy = steep ? col : row;
    blend(target.bitmap->pixel_row(yy) + x, coverage, colour);
  };

  for (int32_t col = first_col; col < end_col; ++col, y += S) {
    const int32_t t = y - H, u = y + H;
    const int32_t r0 = t >> 16;
    // The -1 keeps a lower edge lying exactly on a row boundary out of the next row.
    const int32_t r_last = (u - 1) >> 16;
    const int32_t boundary = (r0 + 1) << 16;
    if (r_last <= r0) {
      put(col, r0, (boundary - t) >> 8);
    } else if (r_last == r0 + 1) {
      // With y 3.75 and H 0.5 the band runs from 3.25 to 4.25, so row 3 gets 192 and row 4 gets
      // 64.
      put(col, r0, (boundary - t) >> 8);
      put(col, r0 + 1, (u - boundary) >> 8);
    } else {
      // Slopes up to 1 keep the band under 1.42 pixels, so it touches three rows at most; the
      // outer two count for half their extent.
      put(col, r0, (boundary - t) >> 9);
      put(col, r0 + 1, std::min(255, (2 * H) >> 8));
      put(col, r0 + 2, (u - (boundary + kOne)) >> 9);
    }
  }
}

}  // namespace

// Moves one outside end at a time onto an edge and classifies it again. On false the arguments may
// already have been moved.
bool clip_line_segment(const LineTarget& target, float& x0, float& y0, float& t0, float& x1,
                       float& y1, float& t1) {
  const IntRect& r = *target.clip;
  // The margin puts a cut end's column or row outside the real clip, so its partial coverage is
  // never seen.
  const float left = static_cast<float>(r.left - 2), top = static_cast<float>(r.top - 2);
  const float right = static_cast<float>(r.right + 2), bottom = static_cast<float>(r.bottom + 2);
  int32_t c0 = outcode(x0, y0, left, top, right, bottom);
  int32_t c1 = outcode(x1, y1, left, top, right, bottom);
  for (int moves = 0; moves <= kMaxClipMoves; ++moves) {
    if ((c0 | c1) == 0) return true;
    if (c0 & c1) return false;
    if (moves == kMaxClipMoves) return false;
    const bool first = c0 != 0;
    const int32_t code = first ? c0 : c1;
    float& x = first ? x0 : x1;
    float& y = first ? y0 : y1;
    float& t = first ? t0 : t1;
    const float ox = first ? x1 : x0, oy = first ? y1 : y0, ot = first ? t1 : t0;
    auto along = [&](float k) {
      t = t + (ot - t) * k;
      return k;
    };
    if (code & 3) {
      const float edge = (code & 1) ? right : left;
      if (ox != x) {
        // k needs x before it is set to the edge: from -12 towards 8 with the edge at -2 it is
        // 0.5, and t and y go half way.
        const float k = along((edge - x) / (ox - x));
        y = y + (oy - y) * k;
      }
      x = edge;
    } else {
      const float edge = (code & 8) ? bottom : top;
      if (oy != y) {
        const float k = along((edge - y) / (oy - y));
        x = x + (ox - x) * k;
      }
      y = edge;
    }
    (first ? c0 : c1) = outcode(x, y, left, top, right, bottom);
  }
  return false;
}

void line_spans_shallow(const LineTarget& target, LinePoint first, LinePoint second, float strength,
                        uint32_t colour, bool forward) {
  line_spans(target, first, second, strength, colour, forward, false);
}

void line_spans_steep(const LineTarget& target, LinePoint first, LinePoint second, float strength,
                      uint32_t colour, bool forward) {
  line_spans(target, first, second, strength, colour, forward, true);
}

void draw_line_into_bitmap(const LineTarget& target, float x0, float y0, float x1, float y1,
                           float strength, uint32_t colour) {
  if (!target.clip || !target.bitmap || !target.bitmap->pixels || !(strength > 0.0f)) return;
  float t0 = 0.0f, t1 = 1.0f;
  if (!clip_line_segment(target, x0, y0, t0, x1, y1, t1)) return;
  const bool shallow = std::fabs(x0 - x1) > std::fabs(y0 - y1);
  if (!shallow) {
    if (y0 == y1) return;
    // A pixel n spans n to n + 1, so x 3 becomes 3.5 and an upright line fills column 3 alone.
    LinePoint p{x0 + 0.5f, y0}, q{x1 + 0.5f, y1};
    bool forward = true;
    if (q.y < p.y) {
      std::swap(p, q);
      std::swap(t0, t1);
      // The rasteriser needs ascending ends; this remembers which one the segment really starts
      // from, for the joint.
      forward = false;
    }
    line_spans_steep(target, p, q, strength, colour, forward);
    return;
  }
  if (x0 == x1) return;
  LinePoint p{x0, y0 + 0.5f}, q{x1, y1 + 0.5f};
  bool forward = true;
  if (q.x < p.x) {
    std::swap(p, q);
    std::swap(t0, t1);
    forward = false;
  }
  line_spans_shallow(target, p, q, strength, colour, forward);
}
