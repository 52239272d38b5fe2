// The scissors: a closed contour opens at the cut and runs from it back to a copy of it, an open
// one splits in two with the second right after the first, an outline click first adds the
// anchor; ends of open contours are not cut; a compound's outer cut releases its subpaths.
#include <gtest/gtest.h>

#include <string>

#include "document/tree/shape.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "shape_window_fixture.h"
#include "shapes/scissors_cut.h"
#include "shapes/shape_fields.h"

using shapetest::corner;
using shapetest::kOne;
using shapetest::straight_path;

namespace {

LongPoint px(int32_t h, int32_t v) { return LongPoint{h * kOne, v * kOne}; }

class Scissors : public shapetest::ShapeRecordingTest {
 protected:
  void SetUp() override {
    ShapeRecordingTest::SetUp();
    install_undo_pool();
    set_undo_levels(5);
  }
  shape* square(bool open) {
    shape* s = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(50, 10), corner(50, 50), corner(10, 50)}), open);
    EXPECT_NE(s, nullptr);
    s->flags |= SHAPE_FILL;
    return s;
  }
  static ShapeControlPoint& pt(shape* s, int i) { return shape_points(*s)[i]; }
  std::string recorded() {
    std::string text;
    EXPECT_TRUE(print_session(&recording, &text));
    return text;
  }
};

TEST_F(Scissors, AClosedContourCutAtAnAnchorOpensThereAndIsNoLongerFilled) {
  shape* s = square(false);
  pt(s, 3).point_flags |= POINT_SELECTED;
  recording.bytes.clear();
  scissors_cut(area, px(50, 50));
  EXPECT_TRUE(s->flags & SHAPE_OPEN);
  EXPECT_FALSE(s->flags & SHAPE_FILL);
  ASSERT_EQ(s->point_count, 5);
  EXPECT_EQ(pt(s, 0).anchor[0], 50 * kOne);  // the old point 2 first
  EXPECT_EQ(pt(s, 0).anchor[1], 50 * kOne);
  EXPECT_EQ(pt(s, 1).anchor[0], 10 * kOne);
  EXPECT_EQ(pt(s, 4).anchor[1], 50 * kOne);  // a second copy of it last
  EXPECT_EQ(pt(s, 4).point_flags & kSegmentKindMask, 0u);
  EXPECT_FALSE(pt(s, 2).point_flags & POINT_SELECTED);  // an anchor cut deselects every point
  EXPECT_EQ(recorded(), "scissors_click x 50.00000 y 50.00000\n");
  undo_last_operation(false);
  EXPECT_EQ(s->point_count, 4);
}

TEST_F(Scissors, AnOpenContourSplitsInTwoAndItsEndsAreNotCut) {
  shape* s = square(true);
  recording.bytes.clear();
  scissors_cut(area, px(10, 10));  // its first point
  scissors_cut(area, px(10, 50));  // its last point
  EXPECT_TRUE(recording.bytes.empty());
  scissors_cut(area, px(50, 10));
  ASSERT_EQ(s->point_count, 2);
  auto* second = dynamic_cast<shape*>(cruiser::from_link(s->link.next));
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, s);
  ASSERT_EQ(second->point_count, 3);
  EXPECT_EQ(shape_points(*second)[0].anchor[0], 50 * kOne);
  EXPECT_EQ(shape_points(*second)[2].anchor[1], 50 * kOne);
  EXPECT_TRUE(second->flags & SHAPE_FILL);  // both keep their attributes
  EXPECT_EQ(pt(s, 1).point_flags & kSegmentKindMask, 0u);
}

TEST_F(Scissors, AnOutlineClickAddsAnAnchorAndOpensTheContourThereWhenPlayedBack) {
  shape* s = square(false);
  ScriptSession script;
  ASSERT_TRUE(compile_script_string("scissors_click x 30 y 10\n", &script));
  ScriptRecordHeader h{};
  ASSERT_EQ(session_get_bytes(&script, &h, sizeof h, kScriptHeader), kSessionDelivered);
  recording.bytes.clear();
  ASSERT_TRUE(scissors_click_script_handler(kScriptPlay, &script, &h, nullptr));
  EXPECT_TRUE(s->flags & SHAPE_OPEN);
  ASSERT_EQ(s->point_count, 6);
  EXPECT_EQ(pt(s, 0).anchor[0], 30 * kOne);
  EXPECT_EQ(pt(s, 5).anchor[0], 30 * kOne);
  EXPECT_EQ(recorded(), "scissors_click x 30.00000 y 10.00000\n");
}

TEST_F(Scissors, CuttingACompoundsOuterContourReleasesItsSubpathsUnfilled) {
  shape* s = square(false);
  shape* hole = shapetest::loose_shape(straight_path({corner(20, 20), corner(30, 20), corner(30, 30)}), false);
  hole->flags |= SHAPE_FILL;
  s->append_member(hole);
  scissors_cut(area, px(10, 10));
  EXPECT_TRUE(list_head_empty(s->members));
  EXPECT_EQ(cruiser::from_link(s->link.next), hole);
  EXPECT_FALSE(hole->flags & SHAPE_FILL);
  EXPECT_FALSE(hole->flags & SHAPE_OPEN);
}

}  // namespace
