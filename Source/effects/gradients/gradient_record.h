// One gradient: a 32-byte head (kind, type, count, order, angle, spirality) and its data by
// kind: the two colours of a two-point gradient, a table of evenly spaced colours, or control
// points with the segments between them. The same layout is stored in gradient libraries and in
// session records, there big-endian; in memory it is native and lives in a relocatable block.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

enum : int16_t { kGradientTwoPoint = 1, kGradientColourTable = 2, kGradientControlPoints = 3 };
// The count of a two-point gradient whose colours follow the current and background colours.
constexpr int16_t kGradientFollowsColours = -1;
constexpr int16_t kMostGradientPoints = 24;

struct GradientRecord {
  int16_t kind;
  int16_t type;        // 0 linear, 1 radial, 2 circular, 3 spiral; negative read as 0
  int16_t count;       // colours or points by kind; -1 for the two-point gradient
  int16_t order;       // 0 to 5: how positions run along the fill
  int32_t angle;       // 16.16 radians
  int32_t spirality;   // 16.16; 0 is read as 1.0 when the gradient is chosen
  int32_t reserved[4]; // kept as read
};
static_assert(sizeof(GradientRecord) == 32);

struct GradientPoint {
  uint16_t flags;     // bit 0: selected in the editor
  uint16_t unused;
  int32_t position;   // 16.16, 0 to 1, ascending
  uint32_t colour;
  int32_t slope;      // 16.16, 0 to 3.0: the end slope of the curves beside the point
};
static_assert(sizeof(GradientPoint) == 16);

constexpr uint16_t kSegmentSelected = 1;
constexpr uint16_t kSegmentStraight = 2;
enum : int16_t { kBlendRgb = 1, kBlendHueForward = 2, kBlendHueBackward = 3 };

struct GradientSegment {
  uint16_t flags;    // bit 0 selected; bit 1 straight, without the slope curve
  int16_t blend;     // 1 RGB, 2 hue forward, 3 hue backward
  int32_t marker;    // 16.16 fraction of the segment where the editor draws its marker
};
static_assert(sizeof(GradientSegment) == 8);

constexpr int32_t kTwoPointGradientBytes = 40;
constexpr int32_t colour_table_gradient_bytes(int32_t n) { return 32 + 4 * n; }
constexpr int32_t control_point_gradient_bytes(int32_t n) { return 24 * n + 24; }

inline GradientRecord* gradient_of(TbxHandle h) { return h && *h ? reinterpret_cast<GradientRecord*>(*h) : nullptr; }
inline uint32_t* gradient_colours(GradientRecord* g) { return reinterpret_cast<uint32_t*>(g + 1); }
inline GradientPoint* gradient_points(GradientRecord* g) { return reinterpret_cast<GradientPoint*>(g + 1); }
inline GradientSegment* gradient_segments(GradientRecord* g) {
  return reinterpret_cast<GradientSegment*>(gradient_points(g) + (g->count > 0 ? g->count : 0));
}

// A new 40-byte two-point gradient following the colours (kind 1, count -1), linear, order 0,
// angle and spirality 0; null without memory.
TbxHandle new_two_point_gradient(uint32_t background, uint32_t current);
// Whether a block holds a whole record of its kind and count (what a library or a script hands
// over is checked before use).
bool gradient_block_is_whole(TbxHandle h);
