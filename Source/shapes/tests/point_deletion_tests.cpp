// Deleting selected points: join mode bridges the gap with the right handles, sever mode leaves
// open runs as separate shapes in the stated order, emptied contours and groups go, one undo
// step brings everything back, and the record plays back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "shape_window_fixture.h"
#include "shapes/point_clicks.h"
#include "shapes/point_deletion.h"
#include "shapes/shape_fields.h"

namespace {

using shapetest::corner;
using shapetest::kOne;
using shapetest::straight_path;

class PointDeletion : public shapetest::ShapeRecordingTest {
 protected:
  void SetUp() override {
    ShapeRecordingTest::SetUp();
    install_undo_pool();
    set_undo_levels(5);
  }
  // Points at x = 10, 20, ... on one row, each marked by its x.
  shape* row(int count, bool open) {
    std::vector<ShapeControlPoint> pts;
    for (int i = 0; i < count; ++i) pts.push_back(corner(10 * (i + 1), 10 + (i % 2) * 20));
    shape* s = add_shape_to_canvas(c, straight_path(pts), open);
    EXPECT_NE(s, nullptr);
    return s;
  }
  static void select(shape* s, std::initializer_list<int> indices) {
    for (int i : indices) shape_points(*s)[i].point_flags |= POINT_SELECTED;
  }
  // The points' x in whole pixels, in order.
  static std::vector<int> xs(const shape* s) {
    std::vector<int> out;
    const ShapeControlPoint* p = shape_points(*s);
    for (int i = 0; p && i < s->point_count; ++i) out.push_back(p[i].anchor[0] / kOne);
    return out;
  }
  std::vector<cruiser*> layers() {
    std::vector<cruiser*> out;
    for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) out.push_back(cruiser::from_link(n));
    return out;
  }
};

// Points 1 and 2 of five: old 0, 3 and 4 remain, and the segment from old 0 to old 3 keeps old
// 0's leaving handle and takes the handle that arrived at old 3.
TEST_F(PointDeletion, JoiningBridgesTheGapWithTheHandleThatArrivedAfterIt) {
  shape* s = row(5, true);
  ShapeControlPoint* p = shape_points(*s);
  p[0].out_control[0] = 12 * kOne;
  p[2].in_control_next[0] = 33 * kOne;
  p[2].in_control_next[1] = 5 * kOne;
  select(s, {1, 2});
  delete_selected_points(0);
  EXPECT_EQ(xs(s), (std::vector<int>{10, 40, 50}));
  p = shape_points(*s);
  EXPECT_EQ(p[0].out_control[0], 12 * kOne);
  EXPECT_EQ(p[0].in_control_next[0], 33 * kOne);
  EXPECT_EQ(p[0].in_control_next[1], 5 * kOne);
  EXPECT_EQ(p[2].point_flags & kSegmentKindMask, 0u);  // the open end
  EXPECT_EQ(p[3].anchor[0], p[0].anchor[0]);           // the closing copy
  undo_last_operation(false);
  EXPECT_EQ(xs(s), (std::vector<int>{10, 20, 30, 40, 50}));
}

// A closed contour of six with 2 and 4 selected keeps 5, 0, 1 and a new shape after it holds 3;
// an open one with 2 selected keeps 3, 4, 5 and a new shape after it holds 0, 1. Undo takes the
// pieces out again.
TEST_F(PointDeletion, SeveringLeavesEachRunAsAnOpenContourInTheStatedOrder) {
  shape* closed = row(6, false);
  select(closed, {2, 4});
  delete_selected_points(1);
  std::vector<cruiser*> items = layers();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], closed);
  EXPECT_EQ(xs(closed), (std::vector<int>{60, 10, 20}));
  EXPECT_TRUE(closed->flags & SHAPE_OPEN);
  EXPECT_EQ(xs(static_cast<shape*>(items[1])), (std::vector<int>{40}));
  undo_last_operation(false);
  EXPECT_EQ(layers(), (std::vector<cruiser*>{closed}));
  EXPECT_EQ(xs(closed), (std::vector<int>{10, 20, 30, 40, 50, 60}));
  EXPECT_FALSE(closed->flags & SHAPE_OPEN);

  shape* open = row(6, true);
  for (int i = 0; i < 6; ++i) shape_points(*closed)[i].point_flags &= ~POINT_SELECTED;
  select(open, {2});
  delete_selected_points(1);
  items = layers();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(xs(open), (std::vector<int>{40, 50, 60}));
  EXPECT_EQ(xs(static_cast<shape*>(items[2])), (std::vector<int>{10, 20}));
}

// Every point of a shape in a group selected: the shape goes and so does the emptied group;
// the record prints and plays back with its mode.
TEST_F(PointDeletion, AnEmptiedShapeAndItsGroupAreRemovedAndTheRecordPlaysBack) {
  shape* s = row(3, true);
  auto* group = new cruiser_group();
  group->kind = kind_group;
  list_unlink(s->link);
  group->append_child(s);
  c->append_child(group);
  select(s, {0, 1, 2});
  recording.bytes.clear();
  delete_selected_points(0);
  EXPECT_TRUE(layers().empty());
  std::string text;
  ScriptSession read = recording;
  read.read_position = 0;
  ASSERT_TRUE(print_session(&read, &text));
  EXPECT_EQ(text, "delete_control_points sever 0\n");
  undo_last_operation(false);
  EXPECT_EQ(layers(), (std::vector<cruiser*>{group}));

  ScriptSession script;
  ASSERT_TRUE(compile_script_string("delete_control_points sever 3\n", &script)) << script_error_code;
  ScriptRecordHeader h{};
  ASSERT_EQ(session_get_bytes(&script, &h, sizeof h, kScriptHeader), kSessionDelivered);
  shape* t = row(4, true);
  select(t, {1});
  ASSERT_TRUE(delete_control_points_script_handler(kScriptPlay, &script, &h, nullptr));
  EXPECT_EQ(xs(t), (std::vector<int>{30, 40}));  // severed: the run before the point is a shape of its own
}

}  // namespace

namespace {

// The remove-point click joins the neighbours of the anchor under it, records itself and can be
// undone; a click on no anchor changes nothing and records nothing; the only point of a contour
// takes its shape with it.
TEST_F(PointDeletion, TheRemovePointClickJoinsTheNeighboursOfTheAnchorUnderIt) {
  shape* s = row(3, true);
  recording.bytes.clear();
  delete_point_at(area, LongPoint{20 * kOne, 30 * kOne});
  EXPECT_EQ(xs(s), (std::vector<int>{10, 30}));
  std::string text;
  ScriptSession read = recording;
  read.read_position = 0;
  ASSERT_TRUE(print_session(&read, &text));
  // The layer made current again afterwards is recorded too.
  EXPECT_EQ(text, "control_point_sub x 20.00000 y 30.00000\nitem_selection_path size 6\n  string_data  (0#)~~\n");
  undo_last_operation(false);
  EXPECT_EQ(xs(s), (std::vector<int>{10, 20, 30}));

  recording.bytes.clear();
  delete_point_at(area, LongPoint{150 * kOne, 150 * kOne});
  EXPECT_EQ(xs(s), (std::vector<int>{10, 20, 30}));
  EXPECT_TRUE(recording.bytes.empty());

  shape* lone = add_shape_to_canvas(c, {corner(100, 100)}, true);
  ASSERT_NE(lone, nullptr);
  delete_point_at(area, LongPoint{100 * kOne, 100 * kOne});
  EXPECT_EQ(layers(), (std::vector<cruiser*>{s}));
}

}  // namespace
