/*
 * Maps points between a layer's source and its transformed place in 16.16 fixed point, where
 * 0x10000 is 1. A transform holds an anchor on each side and two matrices, one per direction. The
 * forward matrix is the one to edit; the backward one follows only when invert_transform is
 * called, so until then the two directions can disagree.
 */
#include "transform/transform_mapping.h"

#include <algorithm>

#include "document/tree/LayerTransformValues.h"
#include "tbx_fixed.h"

namespace {

constexpr int32_t kOne = 0x10000;

// The product is formed in 64 bits, as 1.5 times 2 (0x18000 times 0x20000) would already overflow
// 32; the shift brings it back to 0x30000.
int32_t fixed_mul(int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} * b) >> 16); }

}  // namespace

int32_t transform_value(const LayerTransformValues& t, int index) { return static_cast<int32_t>(t.words[index]); }

void set_transform_value(LayerTransformValues& t, int index, int32_t value) {
  t.words[index] = static_cast<uint32_t>(value);
}

void map_point_forward(const LayerTransformValues& t, int32_t& x, int32_t& y) {
  // Both differences are taken before x is overwritten, or y would be computed from the new x.
  // With source x 10, destination x 100, a scale of 2 and no skew, x 15 becomes 100 + 2 * 5 = 110.
  const int32_t dx = x - transform_value(t, kSourceX), dy = y - transform_value(t, kSourceY);
  x = transform_value(t, kDestX) + fixed_mul(transform_value(t, kForwardXX), dx) +
      fixed_mul(transform_value(t, kForwardXY), dy);
  y = transform_value(t, kDestY) + fixed_mul(transform_value(t, kForwardYX), dx) +
      fixed_mul(transform_value(t, kForwardYY), dy);
}

void map_point_backward(const LayerTransformValues& t, int32_t& x, int32_t& y) {
  const int32_t dx = x - transform_value(t, kDestX), dy = y - transform_value(t, kDestY);
  x = transform_value(t, kSourceX) + fixed_mul(transform_value(t, kBackwardXX), dx) +
      fixed_mul(transform_value(t, kBackwardXY), dy);
  y = transform_value(t, kSourceY) + fixed_mul(transform_value(t, kBackwardYX), dx) +
      fixed_mul(transform_value(t, kBackwardYY), dy);
}

// The mapping is affine, so the four corners hold the extremes. Left and top round down, right and
// bottom up: 10.25 to 20.25 becomes 10 to 21.
ShortRect transformed_rect_bounds(const LayerTransformValues& t, const ShortRect& source) {
  int32_t xs[4] = {source.left * kOne, source.right * kOne, source.right * kOne, source.left * kOne};
  int32_t ys[4] = {source.top * kOne, source.top * kOne, source.bottom * kOne, source.bottom * kOne};
  for (int i = 0; i < 4; ++i) map_point_forward(t, xs[i], ys[i]);
  const int32_t left = *std::min_element(xs, xs + 4), right = *std::max_element(xs, xs + 4);
  const int32_t top = *std::min_element(ys, ys + 4), bottom = *std::max_element(ys, ys + 4);
  return ShortRect{static_cast<int16_t>(top >> 16), static_cast<int16_t>(left >> 16),
                   static_cast<int16_t>((bottom + 0xFFFF) >> 16), static_cast<int16_t>((right + 0xFFFF) >> 16)};
}

void set_identity_transform(LayerTransformValues& t, int32_t x, int32_t y) {
  for (uint32_t& w : t.words) w = 0;
  set_transform_value(t, kSourceX, x);
  set_transform_value(t, kSourceY, y);
  set_transform_value(t, kDestX, x);
  set_transform_value(t, kDestY, y);
  for (int i : {kForwardXX, kForwardYY, kBackwardXX, kBackwardYY}) set_transform_value(t, i, kOne);
}

// Scales of 2 and 4 without skew give a determinant of 8 and backward scales of 0.5 and 0.25. On a
// zero determinant the old backward matrix stays; very small scales get there too, as 1/512
// squared is below the smallest fixed-point step.
bool invert_transform(LayerTransformValues& t) {
  const int32_t xx = transform_value(t, kForwardXX), xy = transform_value(t, kForwardXY);
  const int32_t yx = transform_value(t, kForwardYX), yy = transform_value(t, kForwardYY);
  const int32_t det = tbx_fixed_mul(xx, yy) - tbx_fixed_mul(xy, yx);
  if (det == 0) return false;
  set_transform_value(t, kBackwardXX, tbx_fixed_div(yy, det));
  set_transform_value(t, kBackwardXY, -tbx_fixed_div(xy, det));
  set_transform_value(t, kBackwardYX, -tbx_fixed_div(yx, det));
  set_transform_value(t, kBackwardYY, tbx_fixed_div(xx, det));
  return true;
}
