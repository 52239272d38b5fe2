// The point selection's rules without the pointer: which anchors and segments a rubber band
// takes, the whole-shape band, the full-selection text written and read back, the gesture's
// start, selecting every point, and the outline and filled-inside hits.
#include <gtest/gtest.h>

#include <string>

#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "program_alerts.h"
#include "scripts/script_player.h"
#include "shape_window_fixture.h"
#include "shapes/direct_selection.h"
#include "shapes/full_selection_path.h"
#include "shapes/item_selection_path.h"
#include "shapes/point_hits.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_hit_testing.h"
#include "shapes/shape_marquee.h"
#include "shapes/shape_sel.h"
#include "tbx_memory.h"

using shapetest::corner;
using shapetest::kOne;
using shapetest::straight_path;

namespace {

LongRect rect(double left, double top, double right, double bottom) {
  LongRect r;
  r.left = static_cast<int32_t>(left * kOne), r.top = static_cast<int32_t>(top * kOne);
  r.right = static_cast<int32_t>(right * kOne), r.bottom = static_cast<int32_t>(bottom * kOne);
  return r;
}

class PointSelection : public shapetest::ShapeRecordingTest {
 protected:
  // A closed 80 by 60 rectangle from (20, 20).
  shape* box() {
    shape* s = add_shape_to_canvas(c, straight_path({corner(20, 20), corner(100, 20), corner(100, 80), corner(20, 80)}), false);
    EXPECT_NE(s, nullptr);
    return s;
  }
  static uint32_t flags(shape* s, int i) { return shape_points(*s)[i].point_flags; }
  static std::string text_of(TbxHandle h) {
    if (!h) return "<none>";
    std::string t(static_cast<const char*>(*h), static_cast<size_t>(tbx_get_handle_size(h)));
    tbx_free_handle(h);
    return t;
  }
  std::string text() {
    TbxHandle h = build_full_selection_path();
    if (!h) return "<none>";
    std::string t(static_cast<const char*>(*h), static_cast<size_t>(tbx_get_handle_size(h)));
    tbx_free_handle(h);
    return t;
  }
};

TEST_F(PointSelection, ABandTakesTheAnchorsInsideAndTheSegmentsItMeets) {
  shape* s = box();
  shape_sel_gesture().extend = 0;
  // Across the middle of the top side, away from its anchors.
  marquee_select_in_canvas(c, rect(50, 10, 60, 30), 0);
  EXPECT_FALSE(flags(s, 0) & POINT_SELECTED);
  EXPECT_TRUE(flags(s, 0) & POINT_SEGMENT_SELECTED);
  EXPECT_FALSE(flags(s, 1) & POINT_SEGMENT_SELECTED);
  // Around the top-left corner: its anchor, and both sides that leave and reach it.
  marquee_select_in_canvas(c, rect(10, 10, 30, 30), 0);
  EXPECT_TRUE(flags(s, 0) & POINT_SELECTED);
  EXPECT_TRUE(flags(s, 3) & POINT_SEGMENT_SELECTED);
  EXPECT_TRUE(flags(s, 0) & POINT_AFFECTED);
  // Extending toggles: the same band again deselects the anchor.
  shape_sel_gesture().extend = 1;
  marquee_select_in_canvas(c, rect(10, 10, 30, 30), 0);
  EXPECT_FALSE(flags(s, 0) & POINT_SELECTED);
  shape_sel_gesture().extend = 0;
}

TEST_F(PointSelection, ABandInsideACurveMarksItsSegmentAndAHiddenShapeIsNeverTaken) {
  std::vector<ShapeControlPoint> points = straight_path({corner(10, 50), corner(90, 50)});
  points[0].out_control[1] = 10 * kOne, points[0].out_control[0] = 30 * kOne;
  points[0].in_control_next[0] = 70 * kOne, points[0].in_control_next[1] = 10 * kOne;
  shape* curve = add_shape_to_canvas(c, points, true);
  ASSERT_NE(curve, nullptr);
  shape_sel_gesture().extend = 0;
  marquee_select_in_canvas(c, rect(5, 5, 95, 55), 0);  // the whole curve, anchors included
  EXPECT_TRUE(flags(curve, 0) & POINT_SEGMENT_SELECTED);
  clear_point_selections(c);
  marquee_select_in_canvas(c, rect(40, 15, 60, 25), 0);  // its bulge only, no anchor
  EXPECT_TRUE(flags(curve, 0) & POINT_SEGMENT_SELECTED);
  EXPECT_FALSE(flags(curve, 0) & POINT_SELECTED);
  clear_point_selections(c);
  curve->flags |= kItemHidden;
  marquee_select_in_canvas(c, rect(0, 0, 200, 200), 0);
  EXPECT_FALSE(flags(curve, 0) & POINT_SELECTED);
}

TEST_F(PointSelection, AWholeShapeBandTouchingOneSideSelectsEveryPoint) {
  shape* s = box();
  shape* member = shapetest::loose_shape(straight_path({corner(40, 40), corner(60, 40), corner(60, 60)}), false);
  s->append_member(member);
  shape_sel_gesture().extend = 0;
  marquee_select_in_canvas(c, rect(50, 75, 55, 85), 1);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(flags(s, i) & POINT_SELECTED) << i;
  EXPECT_TRUE(shape_points(*member)[2].point_flags & POINT_SELECTED);
  EXPECT_TRUE(all_points_selected(s));
}

TEST_F(PointSelection, TheFullSelectionTextNamesPointsAndSubpathsAndPlaysBack) {
  shape* first = box();
  shape* second = box();
  first->selected = second->selected = 0;
  EXPECT_EQ(text(), "~~");
  shape_points(*second)[0].point_flags |= POINT_SELECTED;
  shape_points(*second)[2].point_flags |= POINT_SELECTED | POINT_SEGMENT_SELECTED;
  second->selected = 1;
  EXPECT_EQ(text(), "(1{1030})~");
  for (int i = 0; i <= 4; ++i) shape_points(*first)[i].point_flags |= POINT_SELECTED | POINT_SEGMENT_SELECTED;
  EXPECT_EQ(text(), "(0*{all+},1{1030})~~");
  const std::string written = text();
  clear_point_selections(c);
  second->selected = 0;
  ASSERT_TRUE(apply_full_selection_path(written.data(), static_cast<int32_t>(written.size())));
  EXPECT_EQ(text(), written);
  EXPECT_EQ(first->selected, 0);
  EXPECT_EQ(second->selected, 1);
  // "{all}" is read (every point selected, no segment), never written.
  ASSERT_TRUE(apply_full_selection_path("(0{all})~~", 10));
  EXPECT_EQ(text(), "(0{1111})~");
  testkit::ProgramAlerts alerts({1, 1});
  ASSERT_TRUE(alerts.open());
  EXPECT_FALSE(apply_full_selection_path("(0{11111})~~", 12));  // more digits than points
  EXPECT_FALSE(apply_full_selection_path("(0, 1)~~", 8));       // no blank after a comma here
  EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{552, 551}));
}

TEST_F(PointSelection, ASubpathsPointAloneIsWrittenUnderItsShape) {
  shape* s = box();
  shape* hole0 = shapetest::loose_shape(straight_path({corner(40, 40), corner(60, 40)}), false);
  shape* hole1 = shapetest::loose_shape(straight_path({corner(40, 50), corner(60, 50)}), false);
  s->append_member(hole0);
  s->append_member(hole1);
  s->selected = 1;
  shape_points(*hole1)[0].point_flags |= POINT_SELECTED;
  EXPECT_EQ(text(), "(0[1*{10}])~");
}

TEST_F(PointSelection, TheGestureStartKeepsOrClearsAndSelectAllTakesEveryRecord) {
  shape* s = box();
  select_all_points_of_canvas();
  EXPECT_EQ(s->selected, 1);
  for (int i = 0; i <= 4; ++i) EXPECT_TRUE(flags(s, i) & POINT_SELECTED) << i;
  begin_point_selection(0, 1, c);  // keeping
  EXPECT_TRUE(flags(s, 2) & POINT_SELECTED);
  begin_point_selection(0, 0, c);
  EXPECT_FALSE(flags(s, 2) & POINT_SELECTED);
}

TEST_F(PointSelection, InsideHitsNeedAFillAndTheOutlineHitSkipsALockedShape) {
  shape* s = box();
  s->flags &= ~SHAPE_FILL;
  EXPECT_EQ(find_filled_shape_in_group(c, LongPoint{60 * kOne, 50 * kOne}), nullptr);
  s->flags |= SHAPE_FILL;
  EXPECT_EQ(find_filled_shape_in_group(c, LongPoint{60 * kOne, 50 * kOne}), s);
  EXPECT_EQ(find_filled_shape_in_group(c, LongPoint{150 * kOne, 50 * kOne}), nullptr);
  EXPECT_TRUE(shape_points_or_outline_hit(LongPoint{60 * kOne, 20 * kOne}, s, area));
  s->flags |= kItemLocked;
  EXPECT_FALSE(shape_points_or_outline_hit(LongPoint{60 * kOne, 20 * kOne}, s, area));
  EXPECT_TRUE(shape_points_or_outline_hit(LongPoint{20 * kOne, 20 * kOne}, s, area));  // its anchor still
}

// The item-selection text: the current item carries "#", a closed group hides what it holds,
// an open one is written into with "*"; playback selects exactly what the text names.
TEST_F(PointSelection, TheItemSelectionTextNamesSelectedAndCurrentItemsAndPlaysBack) {
  shape* a = box();
  shape* b = box();
  a->selected = b->selected = 0;
  c->set_current_layer(nullptr);
  EXPECT_EQ(text_of(build_item_selection_path()), "~~");
  b->selected = 1;
  c->set_current_layer(b);
  EXPECT_EQ(text_of(build_item_selection_path()), "(1#)~~");
  ASSERT_TRUE(apply_item_selection_path("(0, 1)~~", 8, 1));
  EXPECT_EQ(a->selected, 1);
  EXPECT_EQ(b->selected, 1);
  EXPECT_EQ(c->current_layer, a);  // the first selected becomes current
  EXPECT_TRUE(shape_points(*b)[3].point_flags & POINT_SELECTED);  // all_cpts: every point
  testkit::ProgramAlerts alerts({1, 1});
  ASSERT_TRUE(alerts.open());
  EXPECT_FALSE(apply_item_selection_path("(0,,1)~~", 8, 0));
  EXPECT_FALSE(apply_item_selection_path("(0,7)~~", 7, 0));
  EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{551, 552}));
  EXPECT_EQ(a->selected, 1);  // what came before the fault stays
}

}  // namespace
