#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "paint/clone_points.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tool_fixture.h"
#include "tools/brush/brush_stroke_state.h"
#include "tools/brush/brush_tool.h"

namespace {

namespace T = Vantyr::Brisal::Tools;
using tooltest::kH;
using tooltest::kW;

// The brush clones with four point pairs; a session records what the clicks do.
class ClonePointsTest : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    brush_stroke_state = BrushStrokeState{};
    saved_points = clone_points;
    current_brush_variant.clone_sample = 1;
    set_clone_type(7, false, true);
    reset_clone_points();
    clone_points.source_index = 0;
    recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording);
  }
  void TearDown() override {
    detach_recording_session(&recording);
    clone_points = saved_points;
    brush_stroke_state = BrushStrokeState{};
    ToolTest::TearDown();
  }
  void press(int32_t h, int32_t v, uint32_t modifiers) {
    T::DocMousePoint p = at(h, v, modifiers);
    tool.MouseDown(p);
  }
  // The opcodes of the records written so far.
  std::vector<int> recorded() const {
    std::vector<int> out;
    const std::vector<uint8_t>& b = recording.bytes;
    for (size_t i = 0; i + 8 <= b.size();) {
      out.push_back(b[i] << 8 | b[i + 1]);
      const uint32_t length = static_cast<uint32_t>(b[i + 4]) << 24 | b[i + 5] << 16 | b[i + 6] << 8 | b[i + 7];
      if (length < 8) break;
      i += length;
    }
    return out;
  }

  T::CBrushTool tool{T::kBrushTool};
  ClonePoints saved_points;
  ScriptSession recording;
};

TEST_F(ClonePointsTest, AClickPlacesASourcePointAndAClickWithinTenPixelsDragsTheLaterOfTwo) {
  press(50, 50, T::kAlt);
  EXPECT_EQ(clone_points.source_index, 1);
  EXPECT_TRUE(tool.tracking());
  EXPECT_EQ(brush_stroke_state.dragging_source_point, 0);
  T::DocMousePoint up = at(50, 50, T::kAlt);
  tool.MouseUp(up);
  press(70, 50, T::kAlt);  // 20 pixels on: a second point
  tool.MouseUp(up);
  ASSERT_EQ(clone_points.source_index, 2);
  EXPECT_EQ(recorded(), (std::vector<int>{kOpcodeCloneSourceAdd, kOpcodeCloneSourceAdd}));

  // 10 pixels from both: the later one is taken, and nothing is recorded before the release.
  press(60, 50, T::kAlt);
  EXPECT_EQ(brush_stroke_state.dragging_source_point, 1);
  EXPECT_EQ(brush_stroke_state.dragged_point_index[0], 1);
  EXPECT_EQ(cursor_registry().current_id, kDefaultCursorId);
  EXPECT_EQ(recorded().size(), 2u);
  T::DocMousePoint move = at(80, 55, T::kAlt);
  tool.MouseMove(move);
  T::DocMousePoint end = at(90, 60, T::kAlt);
  tool.MouseMove(end);
  tool.MouseUp(end);
  EXPECT_EQ(brush_stroke_state.dragging_source_point, 0);
  EXPECT_FALSE(tool.tracking());
  EXPECT_EQ(clone_points.source_h[1], 90);
  EXPECT_EQ(clone_points.source_v[1], 60);
  EXPECT_EQ(clone_points.source_h[0], 50);
  EXPECT_EQ(recorded(), (std::vector<int>{kOpcodeCloneSourceAdd, kOpcodeCloneSourceAdd, kOpcodeCloneMove}));
  EXPECT_EQ(brush_stroke_state.source_markers_shown, 1);

  // 11 pixels away: a new point.
  press(101, 60, T::kAlt);
  EXPECT_EQ(clone_points.source_index, 3);
  EXPECT_EQ(brush_stroke_state.dragging_source_point, 0);
  tool.MouseUp(up);
}

// A press in the window's margin around the picture, or a point dragged out into it, lands on
// the picture's nearest pixel: past a corner on the corner, beside an edge on the edge.
TEST_F(ClonePointsTest, PointsClickedOrDraggedOffThePictureLandOnItsNearestPixel) {
  struct Case {
    const char* what;
    uint32_t modifiers;
    bool drag;  // a point placed on the picture dragged to the spot, else a click there
    int32_t h, v;
    int16_t kept_h, kept_v;
  } const cases[] = {
      {"a source click past the top left corner", T::kAlt, false, -20, -15, 0, 0},
      {"a source click beside the right edge", T::kAlt, false, kW + 30, 60, kW - 1, 60},
      {"a destination click below the bottom edge", T::kShift | T::kAlt, false, 40, kH + 25, 40, kH - 1},
      {"a destination click past the bottom right corner", T::kShift | T::kAlt, false, kW + 5, kH + 5, kW - 1, kH - 1},
      {"a source point dragged beside the left edge", T::kAlt, true, -30, 70, 0, 70},
      {"a destination point dragged above the top edge", T::kShift | T::kAlt, true, 90, -12, 90, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    set_clone_type(7, false, true);
    reset_clone_points();
    rearm_clone_points();  // no point in use, none near the press to pick up
    const bool source = !(k.modifiers & T::kShift);
    T::DocMousePoint first = at(k.drag ? 50 : k.h, k.drag ? 50 : k.v, k.modifiers);
    tool.MouseDown(first);
    if (k.drag) {
      tool.MouseUp(first);
      press(52, 50, k.modifiers);  // on the point: it is picked up
      ASSERT_EQ(source ? brush_stroke_state.dragging_source_point : brush_stroke_state.dragging_destination_point, 1);
    }
    T::DocMousePoint end = at(k.h, k.v, k.modifiers);
    ASSERT_TRUE(end.doc_h < 0 || end.doc_h >= kW || end.doc_v < 0 || end.doc_v >= kH) << "the spot is off the picture";
    if (k.drag) tool.MouseMove(end);
    tool.MouseUp(end);
    const ClonePoints& cp = clone_points;
    EXPECT_EQ(source ? cp.source_h[0] : cp.dest_h[0], k.kept_h);
    EXPECT_EQ(source ? cp.source_v[0] : cp.dest_v[0], k.kept_v);
    const ClonePoint& p = source ? cp.source_points[0] : cp.dest_points[0];
    EXPECT_EQ(p.x, k.kept_h);
    EXPECT_EQ(p.y, k.kept_v);
  }
}

TEST_F(ClonePointsTest, TheCursorAndTheMarkersFollowTheClickMode) {
  T::DocMousePoint over = at(50, 50, T::kShift | T::kAlt);
  tool.AdjustCursor(over);  // no destination point yet
  EXPECT_EQ(cursor_registry().current_id, T::kCrossCursor);
  EXPECT_EQ(brush_stroke_state.destination_markers_shown, 1);

  press(50, 50, T::kAlt);
  T::DocMousePoint up = at(50, 50, T::kAlt);
  tool.MouseUp(up);
  T::DocMousePoint near = at(58, 50, T::kAlt);
  tool.AdjustCursor(near);
  EXPECT_EQ(cursor_registry().current_id, kDefaultCursorId);  // over a point
  EXPECT_EQ(brush_stroke_state.source_markers_shown, 1);
  EXPECT_EQ(brush_stroke_state.destination_markers_shown, 0);  // another mode now
  T::DocMousePoint far = at(80, 50, T::kAlt);
  tool.AdjustCursor(far);
  EXPECT_EQ(cursor_registry().current_id, T::kCrossCursor);

  tool.Deactivate(T::kHandTool);
  EXPECT_EQ(brush_stroke_state.source_markers_shown, 0);
}

}  // namespace
