// What a depth-drawing dab does to a picture's depth plane. Heights lie around the flat level
// 0x8000 of an unpainted plane, within 0 to 0xFFFF.
//
// Our design, for a dab pixel of weight a (its coverage with the opacity, 0 to 1), in this order:
//   smoothing  the height moves towards the mean of its four neighbours (as they were before the
//              dab) by a x smoothing / 2: thick paint flows together under the brush;
//   plow       the relief above or below the flat level shrinks by a x plow: the brush pushes the
//              paint it meets aside;
//   raise      the height grows by D x s, D = depth x the depth expression x 4096, s the dab's
//              shape by z-drawing type: Pen a; PenLimit a, but only up to flat + D x a (strokes
//              over each other do not pile up); PenGrain a x the paper's grain; PenOriginalLum
//              a x the paint's luminance; PenWeaving a x a basket weave of 4-pixel strands.
//              Invert gives the shape 1 - a inside the dab (a rim that stands up), Subtract digs
//              instead of raising.
#pragma once

#include <cstdint>

namespace dabworks {

constexpr int32_t kFlatHeight = 0x8000;
constexpr int32_t kHighestHeight = 0xFFFF;
constexpr double kDepthUnit = 4096.0;

enum ZDrawingType : int16_t {
  kZDefault = 0,
  kZPen = 1,
  kZPenLimit = 2,
  kZPenGrain = 3,
  kZPenOriginalLum = 4,
  kZPenWeaving = 5,
};

struct DepthDab {
  int16_t type = kZPen;
  bool invert = false;
  bool subtract = false;
  double amount = 0;      // D: depth x its expression x the unit
  double smoothing = 0;   // 0 ... 2
  double plow = 0;        // 0 ... 1
  double luminance = 1;   // of the paint, 0 ... 1
};

// One dab over a block of w x h pixels at target column x0, row y0. heights holds the block
// grown by one pixel on every side ((w + 2) x (h + 2) words, row by row) and is changed inside
// the border; weights (w x h) the dab's weights 0 ... 65535; grain (w x h) the paper's texels,
// or null without a paper.
void apply_depth_dab(const DepthDab& dab, int32_t x0, int32_t y0, int32_t w, int32_t h, const uint16_t* weights,
                     const uint8_t* grain, uint32_t* heights);

}  // namespace dabworks
