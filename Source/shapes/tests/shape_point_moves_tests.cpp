// Selected anchor points moved by an offset with the handles that belong to them, the affected
// segments marked, and "control_point_move" recorded for every move and played back.
#include <gtest/gtest.h>

#include <string>

#include "document/tree/canvas.h"
#include "document/tree/shape.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "shape_window_fixture.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_point_moves.h"

using shapetest::corner;
using shapetest::kOne;
using shapetest::straight_path;

namespace {

class PointMoves : public shapetest::ShapeRecordingTest {
 protected:
  // Curved handles everywhere, so that each handle's move shows.
  shape* contour(bool open) {
    auto points = straight_path({corner(10, 10), corner(50, 10), corner(50, 50), corner(10, 50)});
    for (auto& p : points) p.out_control[0] += kOne, p.in_control_next[1] += kOne;
    return add_shape_to_canvas(c, points, open);
  }
  static ShapeControlPoint& pt(shape* s, int i) { return shape_points(*s)[i]; }
};

const LongPoint kBy{3 * kOne, -2 * kOne};

// A point in the middle of an open contour: its anchor and leaving handle move, and the handle
// arriving at it from the point before; nothing else.
TEST_F(PointMoves, AMiddlePointTakesItsHandleAndTheOneArrivingAtIt) {
  shape* s = contour(true);
  pt(s, 1).point_flags |= POINT_SELECTED;
  const ShapeControlPoint before0 = pt(s, 0), before1 = pt(s, 1), before2 = pt(s, 2);
  move_selected_points(area, kBy);
  EXPECT_EQ(pt(s, 1).anchor[0], before1.anchor[0] + kBy.h);
  EXPECT_EQ(pt(s, 1).out_control[1], before1.out_control[1] + kBy.v);
  EXPECT_EQ(pt(s, 1).in_control_next[0], before1.in_control_next[0]);
  EXPECT_EQ(pt(s, 0).in_control_next[0], before0.in_control_next[0] + kBy.h);
  EXPECT_EQ(pt(s, 0).anchor[0], before0.anchor[0]);
  EXPECT_EQ(pt(s, 2).anchor[0], before2.anchor[0]);
  EXPECT_TRUE(pt(s, 0).point_flags & POINT_AFFECTED);
  EXPECT_TRUE(pt(s, 1).point_flags & POINT_AFFECTED);
  EXPECT_FALSE(pt(s, 2).point_flags & POINT_AFFECTED);
  EXPECT_EQ(s->bounds.right, 53);  // the bounds follow
}

// The first point of a closed contour: the last point's arriving handle moves too and the repeat
// record follows; the last point of an open contour keeps its unused arriving handle.
TEST_F(PointMoves, TheClosingSegmentMovesWithTheFirstPoint) {
  shape* closed = contour(false);
  pt(closed, 0).point_flags |= POINT_SELECTED;
  const int32_t last_in = pt(closed, 3).in_control_next[0];
  move_selected_points(area, kBy);
  EXPECT_EQ(pt(closed, 3).in_control_next[0], last_in + kBy.h);
  EXPECT_EQ(pt(closed, 4).anchor[0], pt(closed, 0).anchor[0]);
  pt(closed, 0).point_flags &= ~POINT_SELECTED;
  shape* open = contour(true);
  pt(open, 3).point_flags |= POINT_SELECTED;
  const int32_t unused = pt(open, 3).in_control_next[0];
  move_selected_points(area, kBy);
  EXPECT_EQ(pt(open, 3).in_control_next[0], unused);
  EXPECT_EQ(pt(open, 3).anchor[0], 13 * kOne);
}

// Every move is recorded, one with nothing selected too; the record prints and plays back.
TEST_F(PointMoves, EveryMoveIsRecordedAndPlaysBack) {
  shape* s = contour(true);
  recording.bytes.clear();
  move_selected_points(area, LongPoint{0, 0});
  EXPECT_EQ(recording.bytes.size(), 16u);
  pt(s, 2).point_flags |= POINT_SELECTED;
  move_selected_points(area, kBy);
  std::string text;
  ASSERT_TRUE(print_session(&recording, &text));
  EXPECT_EQ(text,
            "control_point_move delta_x  0.00000 delta_y  0.00000\n"
            "control_point_move delta_x  3.00000 delta_y -2.00000\n");
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string("control_point_move delta_x 3 delta_y -2\n", &compiled)) << script_error_code;
  EXPECT_EQ(compiled.bytes.size(), 16u);
}

}  // namespace
