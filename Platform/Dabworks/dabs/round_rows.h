// The rows of one stamp of a round dab. A pixel whose centre lies dx, dy from the dab's centre
// has the squared normalised distance d2 = P dx^2 + Q dx + R, with Q and R from dy, so each row
// is walked only over the span where it can be inside the shape. The row geometry is worked out
// in double precision, the same way by the four-lane form (built_dab.cpp) and the eight-lane one
// (wide_rows_avx2.cpp), which both include this file.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "built_dab.h"

namespace dabworks {

struct RoundRows {
  double c = 1, s = 0;               // the angle's cosine and sine
  double inv_a2 = 1, inv_b2 = 1;     // one over the squared half axes
  double P = 1, half_inv_p = 0.5;
  double across = 1;                 // R's factor of dy^2: s^2 / a^2 + c^2 / b^2
  double fx = 0, fy = 0;             // the centre within its pixel
  double lx = 0, ty = 0;             // the stamp's first column and row from the centre's pixel
  double reach2 = 1;                 // rows are walked over the pixels with d2 below this
  double whole2 = 0;                 // pixels with d2 below this have a whole share of the shape
  bool inside_runs = false;          // whether to find each row's pixels of whole share
  int32_t shortest_inside = 0;       // in rows whose span is at least this long
  int32_t width = 0;                 // of the stamp, in pixels
  // For the lanes (wide_rows.h).
  float b = 1, gain = 1, last_step = 1;
  const float* profile = nullptr;
  // Where the profile's steps below the last lie on a line, (line_start - line_slope step) >> 12
  // gives each of them (the wedge, flat and pencil profiles): the lanes work them out instead of
  // gathering them from the tables, the dearest step of a pixel on the processors that have them.
  bool line = false;
  int32_t line_start = 0, line_slope = 0;
  const int32_t* weighted = nullptr;
  uint32_t opacity = 65535;
  bool flat = false;
};

// One row: its quadratic's Q and R, the pixels within the reach, and those of whole share.
struct RowPlace {
  double Q = 0, R = 0;
  int32_t begin = 0, end = 0;
  int32_t inside_begin = 0, inside_end = 0;
};

namespace {

// floor and ceil of values well inside the int range, without the library calls the baseline
// instruction set needs for them (they run for every row of every dab).
inline int32_t floor_to_int(double v) {
  const auto i = static_cast<int32_t>(v);
  return i > v ? i - 1 : i;
}
inline int32_t ceil_to_int(double v) {
  const auto i = static_cast<int32_t>(v);
  return i < v ? i + 1 : i;
}

// False when no pixel of row y lies within the reach. The run of whole share is found only
// where asked (it is empty otherwise); its margin is a quarter pixel wider than the share needs,
// so rounding in the run's ends changes no weight.
inline bool place_row(const RoundRows& k, int32_t y, RowPlace& out) {
  const double dy = k.ty + y + 0.5 - k.fy;
  out.Q = 2.0 * dy * k.c * k.s * (k.inv_a2 - k.inv_b2);
  out.R = dy * dy * k.across;
  const double disc = out.Q * out.Q - 4.0 * k.P * (out.R - k.reach2);
  if (disc <= 0.0) return false;
  const double root = std::sqrt(disc);
  const double lo = (-out.Q - root) * k.half_inv_p, hi = (-out.Q + root) * k.half_inv_p;
  out.begin = std::min(k.width, std::max(0, ceil_to_int(k.fx + lo - k.lx - 0.5)));
  out.end = std::max(out.begin, std::min(k.width, floor_to_int(k.fx + hi - k.lx - 0.5) + 1));
  out.inside_begin = out.inside_end = out.end;
  if (!k.inside_runs || out.end - out.begin < k.shortest_inside) return true;
  const double inside_disc = out.Q * out.Q - 4.0 * k.P * (out.R - k.whole2);
  if (inside_disc <= 0.0) return true;
  const double inside_root = std::sqrt(inside_disc);
  out.inside_begin = std::max(out.begin, ceil_to_int(k.fx + (-out.Q - inside_root) * k.half_inv_p - k.lx - 0.5));
  out.inside_end = std::min(out.end, floor_to_int(k.fx + (-out.Q + inside_root) * k.half_inv_p - k.lx - 0.5) + 1);
  return true;
}

// The spans of a block of rows worked out whole, from a bit for each pixel that took paint in
// the block's order (rows of at most 57 pixels: a row's bits start within a byte, and its word
// holds them all; the bits are read eight bytes at a time, so seven bytes beyond the last row's
// must be readable).
inline void painted_row_spans(const uint8_t* painted, int32_t rows, int32_t width, RowSpan* spans) {
  const uint64_t row_mask = (uint64_t{1} << width) - 1;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t first = i * width;
    uint64_t word;
    std::memcpy(&word, painted + (first >> 3), sizeof word);
    const uint64_t bits = (word >> (first & 7)) & row_mask;
    spans[i] = bits ? RowSpan{static_cast<int16_t>(__builtin_ctzll(bits)), static_cast<int16_t>(64 - __builtin_clzll(bits))} : RowSpan{};
  }
}

// The row's pixels outside its span carry no paint.
inline void clear_outside(uint16_t* row, int32_t width, int32_t begin, int32_t end) {
  std::fill(row, row + begin, uint16_t{0});
  std::fill(row + end, row + width, uint16_t{0});
}

}  // namespace

// Rows y0 to y1 of the stamp on eight lanes: each row's weights and span (wide_rows_avx2.cpp).
void wide_round_rows(const RoundRows& k, uint16_t* coverage, RowSpan* spans, int32_t y0, int32_t y1);
// The same on sixteen lanes (wide_rows_avx512.cpp): stamps up to kSixteenLaneWholeRowWidth
// worked out whole, wider ones along their runs of whole share; only where
// sixteen_lane_rows_usable().
void sixteen_lane_round_rows(const RoundRows& k, uint16_t* coverage, RowSpan* spans, int32_t y0, int32_t y1);
bool sixteen_lane_rows_built();
// A stamp at most kSmallStampSide pixels a side on sixteen lanes, its rows kSmallStampSide weights
// apart (those beyond its width zero), worked out as sixteen_lane_round_rows works them: the rows
// within the shape's reach, a bit a row (every other row's weights are zero), or none when no
// pixel takes paint.
constexpr int32_t kSmallStampSide = 16;
uint32_t sixteen_lane_small_round_rows(const RoundRows& k, int32_t height, uint16_t* weights);
// The same on eight lanes (wide_rows_avx2.cpp), worked out as wide_round_rows works them.
uint32_t wide_small_round_rows(const RoundRows& k, int32_t height, uint16_t* weights);
// The widest stamp the eight-lane form works out whole rows of.
constexpr int32_t kWholeRowWidth = 24;   // at most the bits of one word
// The widest the sixteen-lane form works out whole (a row's bits of paint start within a byte
// and must fit one 64-bit word; below the narrowest run of whole share the wide lanes take).
constexpr int32_t kSixteenLaneWholeRowWidth = 47;

}  // namespace dabworks
