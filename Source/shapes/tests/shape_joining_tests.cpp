// Join Endpoints: closing one contour, appending another (reversing either as needed), the
// refusals, undo, and the recorded command; and the reversal of a contour.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "command_rows.h"
#include "program_alerts.h"
#include "scoped_override.h"
#include "tbx_memory.h"
#include "document/tree/document_changes.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "shape_window_fixture.h"
#include "shapes/shape_faults.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_joining.h"
#include "shapes/shape_sel.h"

namespace {

using shapetest::corner;
using shapetest::kOne;
using shapetest::straight_path;

class JoinEndpoints : public shapetest::ShapeWindowTest {
 protected:
  void SetUp() override {
    ShapeWindowTest::SetUp();
    install_undo_pool();
    set_undo_levels(5);
    ASSERT_TRUE(register_builtin_script_commands());
    recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording);
  }
  void TearDown() override {
    detach_recording_session(&recording);
    ShapeWindowTest::TearDown();
  }
  // An open path through the whole-pixel points.
  shape* path(std::vector<std::pair<int, int>> at) {
    std::vector<ShapeControlPoint> points;
    for (auto [h, v] : at) points.push_back(corner(h, v));
    shape* s = add_shape_to_canvas(c, straight_path(points), true);
    EXPECT_NE(s, nullptr);
    return s;
  }
  static void select(shape* s, int16_t index) { shape_points(*s)[index].point_flags |= POINT_SELECTED; }
  static std::vector<int32_t> xs(const shape* s) {
    std::vector<int32_t> out;
    for (int16_t i = 0; i < s->point_count; ++i) out.push_back(shape_points(*s)[i].anchor[0] / kOne);
    return out;
  }
  size_t layer_count() const {
    size_t n = 0;
    for (ListNode* p = c->children.next; p != &c->children; p = p->next) ++n;
    return n;
  }
  size_t recorded_joins() const { return recording.bytes.size() / 8; }
  // A join of A (10, 20, 30) and B (50, 60, 70) that run makes fail: the user hears of the memory,
  // and both contours, the undo steps, the change mark and the recording stay as they were.
  void expect_join_refused_for_memory(shape* a, shape* b, const std::function<void()>& run) {
    ASSERT_TRUE(can_join_endpoints());
    set_document_changed(c->document_changed, false);
    const uint32_t marks = c->document_changed.marks;
    const uint32_t order = newest_undo_order(c);
    recording.bytes.clear();
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    run();
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
    EXPECT_EQ(xs(a), (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(xs(b), (std::vector<int32_t>{50, 60, 70}));
    EXPECT_TRUE(a->flags & SHAPE_OPEN);
    EXPECT_EQ(layer_count(), 2u);
    EXPECT_EQ(newest_undo_order(c), order);
    EXPECT_EQ(undo_record_taken_after(c, order), nullptr);
    EXPECT_EQ(c->document_changed.changed, 0);
    EXPECT_EQ(c->document_changed.marks, marks);
    EXPECT_EQ(recorded_joins(), 0u);
  }
  ScriptSession recording;
};

TEST_F(JoinEndpoints, TheTwoEndsOfOneContourCloseItDroppingACoincidentLastPoint) {
  for (bool coincide : {false, true}) {
    shape* s = coincide ? path({{10, 10}, {30, 10}, {30, 30}, {10, 10}}) : path({{10, 10}, {30, 10}, {30, 30}});
    select(s, 0);
    select(s, static_cast<int16_t>(s->point_count - 1));
    ASSERT_TRUE(can_join_endpoints()) << coincide;
    recording.bytes.clear();
    join_endpoints();
    EXPECT_FALSE(s->flags & SHAPE_OPEN);
    EXPECT_EQ(s->point_count, 3) << coincide;
    const ShapeControlPoint* p = shape_points(*s);
    EXPECT_EQ(p[2].point_flags & kSegmentKindMask, kSegmentLeaves);
    EXPECT_EQ(p[2].in_control_next[0], p[0].anchor[0]);
    EXPECT_EQ(std::memcmp(&p[3], &p[0], sizeof p[0]), 0);
    EXPECT_EQ(recorded_joins(), 1u);
    deselect_layer_points(s);
  }
}

TEST_F(JoinEndpoints, FirstToFirstRunsThroughAReversedAThenAllOfBAndUndoBringsBothBack) {
  shape* a = path({{10, 10}, {20, 10}, {30, 10}});
  shape* b = path({{50, 10}, {60, 10}, {70, 10}});
  select(a, 0);
  select(b, 0);
  testkit::run_command_row("MenuShapes|Join_Endpoints", false);
  EXPECT_EQ(layer_count(), 2u) << "the row joins only when it performs";
  testkit::run_command_row("MenuShapes|Join_Endpoints");
  EXPECT_EQ(xs(a), (std::vector<int32_t>{30, 20, 10, 50, 60, 70}));
  EXPECT_TRUE(a->flags & SHAPE_OPEN);
  EXPECT_EQ(layer_count(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(layer_count(), 2u);
  EXPECT_EQ(xs(a), (std::vector<int32_t>{10, 20, 30}));
  EXPECT_EQ(xs(b), (std::vector<int32_t>{50, 60, 70}));
}

TEST_F(JoinEndpoints, LastToLastReversesBOnlyForTheAppendAndACoincidentEndIsShared) {
  shape* a = path({{10, 10}, {20, 10}, {30, 10}});
  shape* b = path({{70, 10}, {50, 10}, {30, 10}});
  select(a, 2);
  select(b, 2);
  join_endpoints();
  EXPECT_EQ(xs(a), (std::vector<int32_t>{10, 20, 30, 50, 70}));
  EXPECT_EQ(xs(b), (std::vector<int32_t>{70, 50, 30}));  // as it was, for undo
}

TEST_F(JoinEndpoints, AnInnerPointOrAClosedContourIsNotJoined) {
  shape* a = path({{10, 10}, {20, 10}, {30, 10}});
  shape* b = path({{50, 10}, {60, 10}, {70, 10}});
  select(a, 1);
  select(b, 0);
  EXPECT_FALSE(can_join_endpoints());
  recording.bytes.clear();
  join_endpoints();
  EXPECT_EQ(a->point_count, 3);
  EXPECT_EQ(recorded_joins(), 0u);
  deselect_layer_points(a);
  select(a, 0);
  b->flags &= ~SHAPE_OPEN;
  EXPECT_FALSE(can_join_endpoints());
}

// A's points cannot grow (a locked block grows only within its room): the user hears of the
// memory, and both contours, the undo steps, the change mark and the recording stay as they were.
TEST_F(JoinEndpoints, AJoinWithoutMemoryIsToldAndLeavesNoTrace) {
  shape* a = path({{10, 10}, {20, 10}, {30, 10}});
  shape* b = path({{50, 10}, {60, 10}, {70, 10}});
  select(a, 0);
  select(b, 0);
  expect_join_refused_for_memory(a, b, [&] {
    tbx_lock_handle(a->points);
    join_endpoints();
    tbx_unlock_handle(a->points);
  });
}

// No room for the join's undo record, or for A's points in it: Undo could not take the join back,
// so the user hears of the memory and nothing changes, for two contours and for one closed.
TEST_F(JoinEndpoints, AJoinWhoseUndoCannotBeKeptIsToldAndLeavesNoTrace) {
  using Begin = decltype(shape_faults().begin_layer_list_undo);
  using Snapshot = decltype(shape_faults().snapshot_shape_points);
  shape* a = path({{10, 10}, {20, 10}, {30, 10}});
  shape* b = path({{50, 10}, {60, 10}, {70, 10}});
  for (bool two_contours : {true, false}) {
    for (bool record_refused : {true, false}) {
      SCOPED_TRACE(testing::Message() << "two contours " << two_contours << ", record refused " << record_refused);
      deselect_layer_points(a);
      deselect_layer_points(b);
      select(a, 0);
      select(two_contours ? b : a, two_contours ? 0 : 2);
      // A refused record is one never taken; refused points leave the record taken for nothing.
      expect_join_refused_for_memory(a, b, [&] {
        testkit::ScopedOverride<Begin> no_record(shape_faults().begin_layer_list_undo,
                                                 record_refused ? [](int16_t, canvas* on) { return on->current_layer; }
                                                                : default_shape_faults().begin_layer_list_undo);
        testkit::ScopedOverride<Snapshot> no_points(shape_faults().snapshot_shape_points,
                                                    record_refused ? default_shape_faults().snapshot_shape_points
                                                                   : [](shape*) { return false; });
        join_endpoints();
      });
    }
  }
}

TEST_F(JoinEndpoints, ReversingMirrorsTheNewLastHandleAndJoinPlaysBack) {
  std::vector<ShapeControlPoint> points = straight_path({corner(0, 0), corner(10, 0), corner(20, 0)});
  points[0].out_control[1] = 4 * kOne;  // the first segment bulges down
  shape* s = add_shape_to_canvas(c, points, true);
  reverse_contour(s);
  const ShapeControlPoint* p = shape_points(*s);
  EXPECT_EQ(p[0].anchor[0], 20 * kOne);
  EXPECT_EQ(p[1].in_control_next[1], 4 * kOne);  // the bulge now arrives at the old first point
  EXPECT_EQ(p[2].point_flags & kSegmentKindMask, 0u);
  EXPECT_EQ(p[0].point_flags & kSegmentKindMask, kSegmentLeaves);
  EXPECT_EQ(p[2].out_control[1], -4 * kOne);  // mirrors the arriving handle

  ScriptSession script;
  ASSERT_TRUE(compile_script_string("join\n", &script)) << script_error_code;
  EXPECT_EQ(script.bytes.size(), 8u);
  select(s, 0);
  select(s, 2);
  ScriptRecordHeader h{kJoinOpcode, 0, 8};
  recording.bytes.clear();
  ASSERT_TRUE(join_script_handler(kScriptPlay, nullptr, &h, nullptr));
  EXPECT_FALSE(s->flags & SHAPE_OPEN);
  EXPECT_EQ(recorded_joins(), 1u);
}

}  // namespace
