// The small shape helpers: a segment's control box, moving a whole shape and the bounds of the
// selected layers.
#include <gtest/gtest.h>

#include <vector>

#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "shape_window_fixture.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"

namespace {

using shapetest::corner;
using shapetest::kOne;
using shapetest::loose_shape;
using shapetest::straight_path;

// The inputs are small and made by hand, with coordinates in fixed point, kOne to the pixel. The
// segment test needs only two bare control points, the offset test a loose shape holding a
// subpath, and the selection test layers on the fixture's canvas. That last one overwrites the
// bounds directly, so its expected numbers do not depend on any outline.
TEST(ShapeHelpers, ASegmentsControlBoxTakesBothHandlesAndTheNextAnchor) {
  ShapeControlPoint p = corner(10, 10);
  p.out_control[0] = 4 * kOne;
  p.out_control[1] = 30 * kOne;
  p.in_control_next[0] = 25 * kOne;
  p.in_control_next[1] = -2 * kOne;
  const ShapeControlPoint next = corner(20, 12);
  LongRect box;
  segment_control_box(p, next, box);
  // The outgoing handle (4, 30) sets left and bottom, the incoming one (25, -2) right and top;
  // both anchors lie inside.
  EXPECT_EQ(box.left, 4 * kOne);
  EXPECT_EQ(box.top, -2 * kOne);
  EXPECT_EQ(box.right, 25 * kOne);
  EXPECT_EQ(box.bottom, 30 * kOne);
}

TEST(ShapeHelpers, OffsettingMovesEveryPointOnceAndTheOwnBounds) {
  shape* s = loose_shape(straight_path({corner(0, 0), corner(10, 0), corner(10, 10)}), false);
  shape* sub = loose_shape(straight_path({corner(2, 2), corner(4, 2), corner(4, 4)}), false);
  s->append_member(sub);
  update_object_bounds(s);
  const ShapeBounds before = shape_exact_bounds(*s);
  const ShapeBounds sub_before = shape_exact_bounds(*sub);
  // Copied because offsetting changes the points in place; the + 1 takes in the closing point.
  const std::vector<ShapeControlPoint> old(shape_points(*s), shape_points(*s) + s->point_count + 1);
  offset_shape(s, LongPoint{-3 * kOne, 5 * kOne});
  const ShapeControlPoint* p = shape_points(*s);
  // The closing point is checked as well: skipped or moved twice, it would be 3 pixels out across
  // and 5 down.
  for (int16_t i = 0; i <= s->point_count; ++i) {
    for (int axis = 0; axis < 2; ++axis) {
      const int32_t d = axis == 0 ? -3 * kOne : 5 * kOne;
      EXPECT_EQ(p[i].anchor[axis], old[i].anchor[axis] + d) << i;
      EXPECT_EQ(p[i].out_control[axis], old[i].out_control[axis] + d) << i;
      EXPECT_EQ(p[i].in_control_next[axis], old[i].in_control_next[axis] + d) << i;
    }
  }
  // The subpath's points travel with their owner: 2 - 3 = -1.
  EXPECT_EQ(shape_points(*sub)[0].anchor[0], -1 * kOne);
  const ShapeBounds after = shape_exact_bounds(*s);
  EXPECT_EQ(after.left, before.left - 3 * kOne);
  EXPECT_EQ(after.bottom, before.bottom + 5 * kOne);
  EXPECT_EQ(shape_exact_bounds(*sub).left, sub_before.left) << "a subpath's bounds are the caller's";
  delete s;
}

using SelectedLayersBounds = shapetest::ShapeWindowTest;

TEST_F(SelectedLayersBounds, ShapesCountByTheirExactBoundsRoundedOutwards) {
  layer* image = create_layer(20, 30, 0xFF000000);
  ASSERT_NE(image, nullptr);
  image->bounds = ShortRect{50, 40, 70, 70};
  c->append_child(image);
  shape* s = loose_shape(straight_path({corner(0, 0), corner(10, 0), corner(10, 10)}), false);
  c->append_child(s);
  // Left 0.5 rounds down to 0, and right, a hair over 100, rounds up to 101; the shape's bottom of
  // 9 loses to the image's 70.
  set_shape_exact_bounds(*s, ShapeBounds{kOne / 2, 5 * kOne + 1, 100 * kOne + 1, 9 * kOne});
  // Deliberately different from the exact bounds: if these counted, top would be 0 and right 70.
  s->bounds = ShortRect{0, 0, 1, 1};
  image->selected = 1;
  s->selected = 1;
  ShortRect r{};
  EXPECT_EQ(&selected_layers_bounds(r), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.right, 101);
  EXPECT_EQ(r.bottom, 70);
  s->selected = 0;
  // r still holds the first result, whose left of 0 would survive if the old rectangle were merely
  // widened.
  selected_layers_bounds(r);
  EXPECT_EQ(r.left, 40) << "the first layer of a new walk starts it afresh";
  EXPECT_EQ(r.right, 70);
}

}  // namespace
