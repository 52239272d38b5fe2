// Control-point addresses name a shape by its places in the layer tree and travel inside the
// handle-change record; the record prints its address in lines of 64, reads it back with blanks
// skipped, and plays the handle's move on the shape it names. The pen's step back deletes the
// selected end of an open path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/values/circular_lists.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "program_alerts.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "shape_window_fixture.h"
#include "shapes/handle_changes.h"
#include "shapes/pen_tool.h"
#include "shapes/selection_texts.h"
#include "shapes/shape_fields.h"
#include "tbx_memory.h"

using shapetest::corner;
using shapetest::kOne;
using shapetest::straight_path;

namespace {

std::string text_of(TbxHandle h) {
  if (!h) return "<none>";
  std::string s(static_cast<const char*>(*h), static_cast<size_t>(tbx_get_handle_size(h)));
  tbx_free_handle(h);
  return s;
}

// The undo pool is installed with five levels so that tests can take a played or recorded step
// back with undo_last_operation.
class HandleChanges : public shapetest::ShapeRecordingTest {
 protected:
  void SetUp() override {
    ShapeRecordingTest::SetUp();
    install_undo_pool();
    set_undo_levels(5);
  }
  shape* path(bool open) {
    // The order of calls fixes the addresses: the first path on an empty canvas is "/0", the next
    // "/1". Its points are (10, 10), (50, 10) and (90, 40), and the canvas holds the shape
    // afterwards.
    shape* s = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(50, 10), corner(90, 40)}), open);
    EXPECT_NE(s, nullptr);
    return s;
  }
  // Compiles the text, prints it back and plays it; the printed text.
  std::string compile_print_play(const std::string& text) {
    ScriptSession s;
    EXPECT_TRUE(compile_script_string(text, &s)) << script_error_code;
    std::string printed;
    EXPECT_TRUE(print_session(&s, &printed));
    // Printing has read the session through, so it is rewound before being played.
    s.read_position = 0;
    ScriptRecordHeader h{};
    // The header is taken off first because the handler expects it as an argument, with the
    // session standing just past it.
    EXPECT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
    EXPECT_TRUE(control_point_wing_change_script_handler(kScriptPlay, &s, &h, nullptr));
    return printed;
  }
  static ShapeControlPoint& pt(shape* s, int i) { return shape_points(*s)[i]; }
};

TEST_F(HandleChanges, AddressesNameShapesInGroupsAndSubpathsAndReadBack) {
  shape* first = path(true);
  shape* second = path(false);
  shape* member = shapetest::loose_shape(straight_path({corner(1, 1), corner(5, 1), corner(5, 5)}), false);
  // As a member of the second path, this shape is addressed through its parent: "/1" for the
  // parent, then ":0" for its place among the members.
  second->append_member(member);
  // The address holds the shape's places, a semicolon, the two numbers and then "~" padding that
  // makes the length even: "/0;3.2" has six characters and gets two, while "/1:0;14.3" has nine
  // and gets one.
  EXPECT_EQ(text_of(build_control_point_address(first, 3, 2)), "/0;3.2~~");
  EXPECT_EQ(text_of(build_control_point_address(member, 4, 3)), "/1:0;4.3~~");
  EXPECT_EQ(text_of(build_control_point_address(member, 14, 3)), "/1:0;14.3~");  // odd before: one "~"
  // A shape outside the layer tree has no places to name, so the builder returns a null handle.
  // The canvas does not own it, so the test deletes it.
  shape* stray = shapetest::loose_shape(straight_path({corner(1, 1), corner(5, 1)}), true);
  EXPECT_EQ(text_of(build_control_point_address(stray, 0, 2)), "<none>");
  delete stray;
  shape* found = nullptr;
  int16_t a = 0, b = 0;
  // The length passed is 9, which leaves a single "~" at the end: reading back does not depend on
  // the even padding.
  ASSERT_TRUE(parse_control_point_address("/1:0;4.3~", 9, &found, &a, &b));
  EXPECT_EQ(found, member);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 3);
  // Three refusals follow, each raising one alert. "/0/;" breaks the form and also resets the
  // results to null and -1, "/9" is well formed but there is no tenth shape, and "/0;3" lacks its
  // second number.
  testkit::ProgramAlerts alerts({1, 1, 1});
  ASSERT_TRUE(alerts.open());
  EXPECT_FALSE(parse_control_point_address("/0/;3.2~~", 9, &found, &a, &b));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(a, -1);
  EXPECT_FALSE(parse_control_point_address("/9;0.0~~", 8, &found, &a, &b));
  EXPECT_FALSE(parse_control_point_address("/0;3~~", 6, &found, &a, &b));
  EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{kMalformedPathAlert, kPathLeadsNowhereAlert, kMalformedPathAlert}));
}

// The layer item address: the canvas, the head of its list, an item inside a group, an item not
// in the tree; hand-written texts with two chosen items or a missing step are refused.
TEST_F(HandleChanges, LayerItemAddressesNameTheCanvasTheListHeadAndItemsInGroups) {
  shape* first = path(true);
  auto* group = new cruiser_group;
  group->kind = kind_group;
  shape* inner = shapetest::loose_shape(straight_path({corner(1, 1), corner(5, 1)}), true);
  group->append_child(inner);
  // The group is linked in behind the first path, so it is item 1 and its child is "(1*(0))".
  list_append(c->children, group->link);
  EXPECT_EQ(text_of(build_layer_item_address(c)), "^~");
  EXPECT_EQ(text_of(build_layer_list_head_address()), "@~");
  EXPECT_EQ(text_of(build_layer_item_address(first)), "(0)~");
  EXPECT_EQ(text_of(build_layer_item_address(inner)), "(1*(0))~");
  shape* stray = shapetest::loose_shape(straight_path({corner(1, 1), corner(5, 1)}), true);
  // Unlike a control-point address, an item outside the tree gives the text "~~" here and not a
  // null handle.
  EXPECT_EQ(text_of(build_layer_item_address(stray)), "~~");
  delete stray;
  EXPECT_EQ(parse_layer_item_address("^~", 2).kind, LayerItemAddress::kCanvas);
  // The leading "@" alone decides the result; what follows it is ignored.
  EXPECT_EQ(parse_layer_item_address("@junk", 5).kind, LayerItemAddress::kListHead);
  const LayerItemAddress found = parse_layer_item_address("(1*(0))~", 8);
  EXPECT_EQ(found.kind, LayerItemAddress::kItem);
  EXPECT_EQ(found.item, inner);
  testkit::ProgramAlerts alerts({1, 1, 1});
  ASSERT_TRUE(alerts.open());
  // Two chosen items are a malformed path. "(5)" is well formed but the canvas has two items, and
  // "~~", the text built for an item outside the tree, also leads nowhere when read back.
  EXPECT_EQ(parse_layer_item_address("(0,1)~~", 7).kind, LayerItemAddress::kNone);
  EXPECT_EQ(parse_layer_item_address("(5)~", 4).kind, LayerItemAddress::kNone);
  EXPECT_EQ(parse_layer_item_address("~~", 2).kind, LayerItemAddress::kNone);
  EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{kMalformedPathAlert, kPathLeadsNowhereAlert, kPathLeadsNowhereAlert}));
}

TEST_F(HandleChanges, ALongAddressPrintsInLinesOfSixtyFourAndBlanksDoNotCount) {
  // 200 is 3 x 64 + 8, so the loop writes three full lines and a last one of eight characters.
  const std::string address(200, 'a');
  recording.bytes.clear();
  std::string text = "control_point_wing_change delta_x 1 delta_y 2 corner 0 preserve 1 size 200\n";
  for (int k = 0; k < 4; ++k) text += "  string_data  " + address.substr(64 * k, 64) + "\n";
  ScriptSession s;
  ASSERT_TRUE(compile_script_string(text, &s)) << script_error_code;
  std::string printed;
  ASSERT_TRUE(print_session(&s, &printed));
  // The printed record differs from the source in its deltas, which come out with five decimals
  // and padding; the 19 characters replaced are exactly "delta_x 1 delta_y 2".
  EXPECT_EQ(printed, text.replace(text.find("delta_x 1 delta_y 2"), 19, "delta_x  1.00000 delta_y  2.00000"));
  ScriptSession spaced;
  // Without the blanks the two lines give "/0;1" and ".2~~", together the eight characters that
  // size announces.
  EXPECT_TRUE(compile_script_string("control_point_wing_change delta_x 0 delta_y 0 corner 0 preserve 0 size 8\n"
                                  "  string_data  / 0 ; 1\n  string_data  .2~ ~\n",
                                  &spaced))
      << script_error_code;
  ScriptSession extra;
  EXPECT_FALSE(compile_script_string("control_point_wing_change delta_x 0 delta_y 0 corner 0 preserve 0 size 2\n"
                                   "  string_data  abcd\n",
                                   &extra));
  EXPECT_EQ(script_error_code, kScriptErrorExtraText);
  ScriptSession high;
  // The count of two is right here, so the refusal comes from the byte above 0x7F.
  EXPECT_FALSE(compile_script_string("control_point_wing_change delta_x 0 delta_y 0 corner 0 preserve 0 size 2\n"
                                   "  string_data  a\xC3\n",
                                   &high));
  EXPECT_EQ(script_error_code, 22);
}

// Part 3 is the handle arriving at the next point: without keep-length its opposite becomes the
// exact mirror; with it, it only turns.
TEST_F(HandleChanges, PlayedBackTheMovedHandlesOppositeFollowsByMirrorOrByDirection) {
  shape* s = path(true);
  // A smooth point 1 with handles out to both sides.
  pt(s, 1).point_flags &= ~POINT_CORNER;
  // The handle arriving at point 1 is stored in point 0, so both are set here: (40, 10) and (70,
  // 10) lie on either side of the anchor (50, 10), at lengths 10 and 20.
  pt(s, 0).in_control_next[0] = 40 * kOne, pt(s, 0).in_control_next[1] = 10 * kOne;
  pt(s, 1).out_control[0] = 70 * kOne, pt(s, 1).out_control[1] = 10 * kOne;
  recording.bytes.clear();
  compile_print_play("control_point_wing_change delta_x 0 delta_y 10 corner 0 preserve 0 size 8\n"
                     "  string_data  /0;0.3~~\n");
  EXPECT_EQ(pt(s, 0).in_control_next[0], 40 * kOne);
  EXPECT_EQ(pt(s, 0).in_control_next[1], 20 * kOne);
  EXPECT_EQ(pt(s, 1).out_control[0], 60 * kOne);  // 2 x (50, 10) - (40, 20)
  EXPECT_EQ(pt(s, 1).out_control[1], 0);
  // The address names point 0, but the handle belongs to the anchor of point 1, and that is the
  // point selected.
  EXPECT_TRUE(pt(s, 1).point_flags & POINT_SELECTED);
  EXPECT_FALSE(recording.bytes.empty());  // played once, recorded again
  // The handle returns to (40, 10). The opposite one, now at (60, 0), keeps its length of 14.14
  // and turns to point straight right, ending near (64.14, 10); an exact mirror would give (60,
  // 10).
  compile_print_play("control_point_wing_change delta_x 0 delta_y -10 corner 0 preserve 1 size 8\n"
                     "  string_data  /0;0.3~~\n");
  // Back on the line through the anchor: the opposite handle keeps its length (about 14.1).
  EXPECT_NEAR(pt(s, 1).out_control[0] / 65536.0, 50 + std::hypot(10.0, 10.0), 0.01);
  EXPECT_NEAR(pt(s, 1).out_control[1] / 65536.0, 10, 0.01);
  // One undo takes back the second play alone, so the handle is again where the first play's
  // mirror put it.
  undo_last_operation(false);
  EXPECT_EQ(pt(s, 1).out_control[0], 60 * kOne);
}

TEST_F(HandleChanges, TheStepBackDeletesTheSelectedEndOfAnOpenPath) {
  shape* s = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(50, 10)}), true);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(delete_back_point(area), 0);  // nothing selected
  pt(s, 1).point_flags |= POINT_SELECTED;
  recording.bytes.clear();
  ASSERT_EQ(delete_back_point(area), 1);
  EXPECT_EQ(s->point_count, 1);
  // The remaining point becomes the selected end, so the next step back can go on from it. Its
  // segment kind is cleared because no segment leaves it any more.
  EXPECT_TRUE(pt(s, 0).point_flags & POINT_SELECTED);
  EXPECT_EQ(pt(s, 0).point_flags & kSegmentKindMask, 0u);
  std::string text;
  ASSERT_TRUE(print_session(&recording, &text));
  EXPECT_EQ(text, "delete_back\n");
  // The pen is made to hold this path so that the test can see the reference dropped when the
  // shape is removed.
  pen_path() = s;
  ASSERT_EQ(delete_back_point(area), 1);  // the last point: the shape goes
  EXPECT_EQ(pen_path(), nullptr);
  EXPECT_EQ(c->first_child(), nullptr);
  undo_last_operation(false);
  EXPECT_NE(c->first_child(), nullptr);
}

TEST_F(HandleChanges, AMiddlePointOrAClosedPathIsNoStepBack) {
  shape* s = path(true);
  pt(s, 1).point_flags |= POINT_SELECTED;
  EXPECT_EQ(delete_back_point(area), 0);
  // The middle point is deselected first, so that the second refusal can come from the closed path
  // alone: a closed contour has no end to step back from, even at point 0.
  pt(s, 1).point_flags &= ~POINT_SELECTED;
  shape* closed = path(false);
  shape_points(*closed)[0].point_flags |= POINT_SELECTED;
  EXPECT_EQ(delete_back_point(area), 0);
  EXPECT_EQ(closed->point_count, 3);
}

}  // namespace
