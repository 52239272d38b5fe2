/*
 * Gives the colour of a control-point gradient at a position and carries the gradient between the
 * current record and one shared working copy. A position is mapped by the record's order, placed
 * in a segment, turned into a fraction of it, bent by the end slopes unless the segment is
 * straight, and used to blend the two end colours. Points and segments come from the copy alone,
 * so a new record shows only once loaded.
 */
#include "effects/gradients/control_point_gradients.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/dialogs/alerts.h"
#include "color/packed_hls.h"
#include "document/compositing/selection_blends.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_ramp.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"

namespace {

constexpr int32_t kOne = 0x10000;
constexpr uint32_t kRgbMask = 0x00FFFFFF;

// The difference is multiplied by 16 for four more fraction bits, then shifted back, rounding
// down: from 10 to 7 at 0x8000 gives -48, -24, -2 and so 8.
int16_t twelve_bits_between(int16_t from, int16_t to, uint32_t f) {
  return static_cast<int16_t>(from + (tbx_fixed_mul(16 * (to - from), static_cast<int32_t>(f)) >> 4));
}

// One hue moves by a full turn of 4096 when needed, so that the blend runs in the asked direction;
// the mask brings it back to 0 to 4095. Forward from 4000 to 100 aims at 4196, and halfway 4098
// becomes 2.
uint32_t hue_blend(uint32_t a, uint32_t b, uint32_t f, bool forward) {
  Hls12 from, to;
  rgb_to_hls12(a & kRgbMask, &from);
  rgb_to_hls12(b & kRgbMask, &to);
  if (forward && from.hue > to.hue) to.hue = static_cast<int16_t>(to.hue + 4096);
  if (!forward && from.hue < to.hue) to.hue = static_cast<int16_t>(to.hue - 4096);
  Hls12 mixed;
  mixed.hue = static_cast<int16_t>(twelve_bits_between(from.hue, to.hue, f) & 0xFFF);
  mixed.saturation = twelve_bits_between(from.saturation, to.saturation, f);
  mixed.lightness = twelve_bits_between(from.lightness, to.lightness, f);
  return hls12_to_rgb(mixed);
}

}  // namespace

GradientEditCopy& gradient_edit_copy() {
  static GradientEditCopy copy;
  return copy;
}

uint32_t gradient_points_color_at(int32_t a) {
  const GradientEditCopy& w = gradient_edit_copy();
  if (!w.points || w.count < 1) return 0;
  const int16_t n = w.count;
  int16_t i = n < 2 ? 0 : static_cast<int16_t>(n - 1);
  // The first segment ending beyond the position wins, so where points share a position the last
  // of them gives the colour there, and the division below never meets a zero length.
  for (int16_t k = 0; k < n - 1; ++k)
    if (a < w.points[k + 1].position) {
      i = k;
      break;
    }
  const GradientPoint& p = w.points[i];
  if (a <= p.position || i == n - 1) return p.colour & kRgbMask;
  const GradientPoint& q = w.points[i + 1];
  const GradientSegment& s = w.segments[i];
  int32_t g = tbx_fixed_div(a - p.position, q.position - p.position);
  if (!(s.flags & kSegmentStraight)) {
    // The cubic from 0 to 1 with the slope of point i at its start and of point i + 1 at its end.
    const int32_t h = p.slope, l = q.slope;
    // Slopes of 1.0 make A and B 0 and leave the fraction as it is; slopes of 0 make them -2 and
    // 3, which turns 0.25 into 0.15625.
    const int32_t A = h + l - 2 * kOne, B = 3 * kOne - 2 * h - l;
    g = tbx_fixed_mul(g, h + tbx_fixed_mul(g, B + tbx_fixed_mul(g, A)));
  }
  // The cast below keeps 16 bits: a fraction of exactly 0x10000 would become 0 and show the first
  // colour instead of the second.
  if (g >= kOne) return q.colour & kRgbMask;
  const auto f = static_cast<uint32_t>(static_cast<uint16_t>(g));
  switch (s.blend) {
    case kBlendRgb: return blend_rgb(p.colour, q.colour, f);
    case kBlendHueForward: return hue_blend(p.colour, q.colour, f, true);
    case kBlendHueBackward: return hue_blend(p.colour, q.colour, f, false);
    default: return 0;
  }
}

uint32_t gradient_color_at(int32_t a) {
  if (!gradient_edit_copy().points) return 0;
  return gradient_points_color_at(gradient_order_position(current_gradient_order(), a));
}

bool ensure_gradient_edit_arrays() {
  GradientEditCopy& w = gradient_edit_copy();
  if (w.points && w.segments) return true;
  w.points = new (std::nothrow) GradientPoint[kMostGradientPoints]();
  w.segments = new (std::nothrow) GradientSegment[kMostGradientPoints]();
  if (w.points && w.segments) return true;
  // Both go when either fails, so that testing points alone, as the colour lookup does, also
  // vouches for segments.
  delete[] w.points;
  delete[] w.segments;
  w.points = nullptr;
  w.segments = nullptr;
  error_alert(kOutOfMemoryAlert);
  return false;
}

void load_gradient_edit_points() {
  if (!ensure_gradient_edit_arrays()) return;
  GradientRecord* g = current_gradient_record();
  if (!g || g->kind != kGradientControlPoints || !gradient_block_is_whole(gradient_state().current)) return;
  GradientEditCopy& w = gradient_edit_copy();
  // A longer gradient keeps its first 23 points and its last, so that it still ends at 1.
  const int16_t n = std::min<int16_t>(g->count, kMostGradientPoints);
  const GradientPoint* points = gradient_points(g);
  const GradientSegment* segments = gradient_segments(g);
  std::memcpy(w.points, points, sizeof(GradientPoint) * static_cast<size_t>(n - 1));
  w.points[n - 1] = points[g->count - 1];
  // Of 30 points, segment 22 then runs from point 22 to what was point 29.
  std::memcpy(w.segments, segments, sizeof(GradientSegment) * static_cast<size_t>(n - 1));
  w.count = n;
  mark_gradient_ramp_stale();
}

void store_gradient_edit_points() {
  GradientEditCopy& w = gradient_edit_copy();
  if (!w.points || w.count < 2) return;
  GradientState& s = gradient_state();
  const int32_t size = control_point_gradient_bytes(w.count);
  if (s.current) {
    tbx_set_handle_size(s.current, size);
    if (tbx_get_handle_size(s.current) != size) return;  // the record stays as it was
  } else {
    TbxHandle made = tbx_alloc_handle_clear(size);
    if (!made) return;
    GradientRecord* g = gradient_of(made);
    g->spirality = 0x10000;
    s.current = made;
  }
  GradientRecord* g = gradient_of(s.current);
  g->kind = kGradientControlPoints;
  g->count = w.count;
  std::memcpy(gradient_points(g), w.points, sizeof(GradientPoint) * static_cast<size_t>(w.count));
  std::memcpy(gradient_segments(g), w.segments, sizeof(GradientSegment) * static_cast<size_t>(w.count - 1));
  mark_gradient_ramp_stale();
}
