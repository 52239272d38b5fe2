// The census of selected points, the walk over them with its bracket, and selecting or
// deselecting every point of a layer item.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document/layers/current_layer.h"
#include "document/tree/cruiser_group.h"
#include "pending_repaint.h"
#include "program_alerts.h"
#include "shape_window_fixture.h"
#include "shapes/shape_fields.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "shapes/shape_sel.h"

namespace {

using shapetest::corner;
using shapetest::straight_path;

class ShapeSel : public shapetest::ShapeWindowTest {
 protected:
  // Adds a closed triangle whose points 0 to 2 are its corners and whose point 3 repeats the
  // first. The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns
  // a value.
  shape* add(int16_t left) {
    shape* s = add_shape_to_canvas(c, straight_path({corner(left, 10), corner(left + 10, 10), corner(left + 10, 20)}), false);
    EXPECT_NE(s, nullptr);
    return s;
  }
  // The bits are or-ed in, so marks set earlier stay. Only the given record is written: marking
  // point 0 here does not mark its repeat.
  static void select(shape* s, int16_t index, uint32_t bits = POINT_SELECTED) {
    shape_points(*s)[index].point_flags |= bits;
  }
};

TEST_F(ShapeSel, TheCensusCountsToFiveAndKeepsTheFirstFourInWalkOrder) {
  shape* first = add(10);
  shape* in_group = new shape;
  ASSERT_TRUE(set_shape_points(in_group, straight_path({corner(1, 1), corner(4, 1), corner(4, 4)}), false));
  shape* hole = new shape;
  ASSERT_TRUE(set_shape_points(hole, straight_path({corner(2, 2), corner(3, 2), corner(3, 3)}), false));
  in_group->append_member(hole);
  cruiser_group* group = create_layer_group();
  group->append_child(in_group);
  c->append_child(group);
  shape* last = add(60);
  // The points are marked out of walk order, the hole before the shape that holds it, so the order
  // expected below can come only from the walk.
  select(first, 2);
  select(hole, 0);
  select(in_group, 1);
  select(last, 0);
  select(last, 1);
  select(last, 2);
  select(first, 0, POINT_SEGMENT_SELECTED);  // a selected segment alone is no selected point
  count_selected_points(c);
  const ShapeSelCensus& census = shape_sel_census();
  // Six points are marked, yet the count stops at 5, which therefore means more than four. Only
  // the first four have their shape and index kept.
  EXPECT_EQ(census.sel_count, 5);
  // The walk goes into the group where it stands between the two triangles, and takes a shape's
  // own points before those of its subpath.
  const std::vector<std::pair<shape*, int16_t>> expected{{first, 2}, {in_group, 1}, {hole, 0}, {last, 0}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(census.sel_shapes[i], expected[i].first) << i;
    EXPECT_EQ(census.sel_points[i], expected[i].second) << i;
  }
}

// The two callbacks are plain functions without a context argument, so they log here; a test
// clears the log before its walk.
std::vector<std::pair<shape*, int16_t>> calls;
void visit(shape* s, int16_t i) { calls.emplace_back(s, i); }
// Maps begin 1 to -2 and begin 0 to -1. Both are negative, so a bracket entry cannot be confused
// with a point index.
void bracket(shape* s, int16_t begin) { calls.emplace_back(s, static_cast<int16_t>(-1 - begin)); }

TEST_F(ShapeSel, TheWalkBracketsOnlyContoursWithSelectedPoints) {
  // Added first but left without a selected point, so it must appear nowhere in the log, not even
  // with an empty bracket.
  shape* a = add(10);
  shape* b = add(40);
  select(b, 0);
  select(b, 2);
  calls.clear();
  for_each_selected_point_in_group(c, visit, bracket);
  // (shape, -2) opens a contour's bracket, (shape, -1) closes it.
  EXPECT_EQ(calls, (std::vector<std::pair<shape*, int16_t>>{{b, -2}, {b, 0}, {b, 2}, {b, -1}}));
  (void)a;
}

TEST_F(ShapeSel, SelectingALayersPointsSelectsEveryAnchorAloneAndDeselectingClearsThem) {
  shape* s = add(10);
  // One point starts with a selected segment and a scratch mark, to show which old bits selecting
  // clears and which it keeps.
  select(s, 1, POINT_SEGMENT_SELECTED | POINT_AFFECTED);
  select_all_shape_points(s);
  const ShapeControlPoint* p = shape_points(*s);
  for (int16_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(p[i].point_flags & POINT_SELECTED) << i;
    EXPECT_FALSE(p[i].point_flags & POINT_SEGMENT_SELECTED) << i;
  }
  EXPECT_TRUE(p[1].point_flags & POINT_AFFECTED);  // the gesture's scratch mark is not touched
  // Point 3 is the repeat of point 0, and its flags have to follow. The loop after deselecting
  // therefore runs to 3, not 2.
  EXPECT_EQ(p[3].point_flags, p[0].point_flags);
  deselect_layer_points(s);
  for (int16_t i = 0; i <= 3; ++i) EXPECT_FALSE(p[i].point_flags & kPointSelectionBits) << i;
}

TEST_F(ShapeSel, TheLayerFlagsFollowThePointsAndTheScanIsRecordedEveryTime) {
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  // The session is a local handed over by address, so it is detached below before it goes out of
  // scope.
  attach_recording_session(&recording);
  shape* plain = add(10);
  shape* segment_only = add(40);
  shape* compound = add(70);
  shape* hole = new shape;
  ASSERT_TRUE(set_shape_points(hole, straight_path({corner(72, 12), corner(75, 12), corner(75, 15)}), false));
  compound->append_member(hole);
  layer* image = create_layer(10, 10, 0xFF000000);
  c->append_child(image);
  image->selected = 1;
  // Selected as a layer and made current, but with no point selected: the sync has to clear its
  // flag and choose another current layer.
  plain->selected = 1;
  c->current_layer = plain;
  select(segment_only, 1, POINT_SEGMENT_SELECTED);
  select(hole, 2);
  sync_layer_selection();
  EXPECT_EQ(plain->selected, 0);
  // A selected segment is enough to select the layer, although the census does not count it as a
  // point. In the compound shape, a point of the subpath selects the outer shape.
  EXPECT_EQ(segment_only->selected, 1);
  EXPECT_EQ(compound->selected, 1);
  EXPECT_EQ(image->selected, 0);
  // Two shapes are now selected, and the one added first becomes current in place of the shape
  // that lost its flag.
  EXPECT_EQ(c->current_layer, segment_only);
  EXPECT_EQ(shape_sel_gesture().layers_changed, 1);
  // Nothing changes now: the current layer stays whatever it is, and the scan is recorded again.
  c->current_layer = compound;
  sync_layer_selection();
  EXPECT_EQ(shape_sel_gesture().layers_changed, 0);
  EXPECT_EQ(c->current_layer, compound);
  // Two identical records of eight bytes, one for each sync, the one that changed nothing
  // included.
  EXPECT_EQ(recording.bytes, (std::vector<uint8_t>{0, 255, 0, 0, 0, 0, 0, 8, 0, 255, 0, 0, 0, 0, 0, 8}));
  detach_recording_session(&recording);

  ASSERT_TRUE(register_builtin_script_commands());
  ScriptSession script;
  ASSERT_TRUE(compile_script_string("control_point_scan\n", &script)) << script_error_code;
  std::string text;
  ASSERT_TRUE(print_session(&script, &text));
  EXPECT_EQ(text, "control_point_scan\n");
  // The command takes no parameters, so a word after its name makes the line fail to compile.
  EXPECT_FALSE(compile_script_string("control_point_scan now\n", &script));
}

TEST_F(ShapeSel, AShapeThatLosesItsLayerFlagIsDrawnAgainWithoutItsMarkers) {
  // A shape just drawn is selected as a layer with none of its points selected, and so shows its
  // outline and anchors; a press elsewhere leaves it without a marked point.
  shape* drawn = add(60);
  drawn->selected = 1;
  c->current_layer = drawn;
  desktop.run_until_idle();
  // Whatever adding the shape left to be repainted is drawn and forgotten first, so the area found
  // below can only come from the sync.
  ASSERT_TRUE(testkit::forget_pending_repaint(area));
  sync_layer_selection();
  EXPECT_EQ(drawn->selected, 0);
  // The rectangle is given as top, left, bottom, right: the triangle spans 60 to 70 across and 10
  // to 20 down.
  EXPECT_TRUE(testkit::repaint_covers(area, ShortRect{10, 60, 20, 70}));
}

TEST(ShapeSelAlone, ACensusWithoutADocumentTellsTheProblemAndCountsNothing) {
  plat::test::Desktop desktop;
  testkit::ProgramAlerts alerts({1});
  // A leftover count, so that the 0 below shows the census is reset even when there is no document
  // to walk.
  shape_sel_census().sel_count = 3;
  count_selected_points(nullptr);
  EXPECT_EQ(shape_sel_census().sel_count, 0);
  EXPECT_EQ(alerts.message_texts(), (std::vector<std::string>{kShapeSelProblemText}));
}

}  // namespace
