// Stroke Selection: the traced outline fed vertex by vertex through the stroke calls, inside one
// undo record, with the document's own friskets and the brush's damping always put back.
#include <gtest/gtest.h>

#include "document/undo/undo_hooks.h"
#include "paint/stroke_selection.h"
#include "program_alerts.h"
#include "selection/frisket.h"
#include "stroke_fixture.h"

namespace {

Frisket* path(std::vector<FrisketPoint> points, uint32_t flags = kFrisketStroked) {
  auto* f = new Frisket;
  f->flags = flags;
  f->points = std::move(points);
  f->last_point = static_cast<int16_t>(f->points.size()) - 1;
  return f;
}

FrisketPoint fp(double h, double v) {
  return FrisketPoint{static_cast<int32_t>(h * 65536), static_cast<int32_t>(v * 65536)};
}

// What the selection code was asked to do, and the outline it hands out.
struct SelectionLog {
  int traces = 0;
  int erased = 0;
  std::vector<float> damping_seen;
  std::vector<std::vector<FrisketPoint>> outline;
  bool active_frisket = true;
};
SelectionLog& selection_log() {
  static SelectionLog log;
  return log;
}

class StrokeSelection : public StrokeTest {
 protected:
  void SetUp() override {
    StrokeTest::SetUp();
    selection_log() = SelectionLog{};
    StrokeServices& s = stroke_services();
    s.rebuild_selection_outline = [](canvas*, const ShortRect&) -> Frisket* {
      ++selection_log().traces;
      auto* group = new Frisket;
      group->group = 1;
      for (const auto& points : selection_log().outline) list_append(group->members, path(points)->link);
      return group;
    };
    s.canvas_has_active_frisket = [](canvas*) { return selection_log().active_frisket; };
    s.erase_selection_mask = [](canvas*) { ++selection_log().erased; };
    current_brush_variant.damping = 0.7f;
  }
  void TearDown() override {
    if (canvas_) free_frisket_list(canvas_->friskets);
    StrokeTest::TearDown();
  }
  // The document's own vector selection: one frisket that the command must give back.
  Frisket* document_frisket() {
    Frisket* own = path({fp(1, 1), fp(2, 2)}, 0);
    list_append(canvas_->friskets, own->link);
    canvas_->frisket_state = 1;
    return own;
  }
  void watch_damping() {
    StrokeEngine e = fake_stroke_engine();
    e.first_point = [](BrushSavePnt* p, StrokeParams& params, StructuredCloneParams&, bool option) {
      selection_log().damping_seen.push_back(current_brush_variant.damping);
      fake_engine_log().calls.push_back({'f', *p, params, option});
    };
    stroke_engine() = e;
  }
};

TEST_F(StrokeSelection, APixelMaskAloneLeavesTheCommandNothingToDo) {
  use_fake_engine();
  make_canvas();
  canvas_->frisket_state = 0;
  stroke_selection_command();
  EXPECT_EQ(selection_log().traces, 0);
  document_frisket();
  canvas_->frisket_state = 0;  // friskets, but the selection is not made of them
  stroke_selection_command();
  EXPECT_EQ(selection_log().traces, 0);
  EXPECT_TRUE(fake_engine_log().calls.empty());
}

TEST_F(StrokeSelection, EveryVertexBecomesASampleOfItsPathsStroke) {
  use_fake_engine();
  make_canvas();
  add_layer(200, 150, 20, 10);
  Frisket* own = document_frisket();
  selection_log().outline = {{fp(30, 40), fp(50, 40), fp(50, 60)}, {fp(70.5, 80.25)}};
  watch_damping();
  stroke_selection_command();

  const std::vector<EngineCall>& calls = fake_engine_log().calls;
  ASSERT_EQ(calls.size(), 4u);
  const char kinds[] = {'f', 'n', 'n', 'f'};
  const double at[][2] = {{30, 40}, {50, 40}, {50, 60}, {70.5, 80.25}};
  const int32_t times[] = {0, 1, 2, 0};
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, kinds[i]) << i;
    // Target coordinates, half a pixel back so that the dab centres on the vertex.
    EXPECT_EQ(calls[i].p.h, static_cast<int32_t>((at[i][0] - 20) * 65536) - 0x8000) << i;
    EXPECT_EQ(calls[i].p.v, static_cast<int32_t>((at[i][1] - 10) * 65536) - 0x8000) << i;
    EXPECT_EQ(calls[i].p.time, times[i]);
    EXPECT_EQ(calls[i].p.pressure, 0x10000);
    EXPECT_EQ(calls[i].p.wheel, 0x10000);
    EXPECT_EQ(calls[i].p.tilt, 0);
    EXPECT_EQ(calls[i].params.stroking_path, 1);
  }
  EXPECT_EQ(fake_engine_log().draw_ends, 2);
  EXPECT_EQ(stroking_path, 0);
  // A one-vertex path is recorded as a single-point record.
  EXPECT_EQ(opcodes(session_), (std::vector<int16_t>{kOpStrokeStart, kOpPnt9Run, kOpStrokeEnd, kOpStrokeStart,
                                                     kOpPnt9, kOpStrokeEnd}));
  EXPECT_EQ(selection_log().damping_seen, (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(current_brush_variant.damping, 0.7f);
  // The traced outline is gone and the document's own frisket is back, alone.
  ASSERT_FALSE(list_head_empty(canvas_->friskets));
  EXPECT_EQ(canvas_->friskets.next, &own->link);
  EXPECT_EQ(own->link.next, &canvas_->friskets);
  EXPECT_EQ(canvas_->friskets.prev, &own->link);
  EXPECT_EQ(selection_log().erased, 1);
  UndoRecord* r = newest_undo_record(canvas_);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->operation, kStrokeSelectionOpcode);
}

TEST_F(StrokeSelection, AFailedCheckPaintsNothingAndPutsEverythingBack) {
  use_fake_engine();
  make_canvas();
  Frisket* own = document_frisket();
  selection_log().outline = {{fp(30, 40), fp(50, 40)}};
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  current_brush_variant.clone_sample = 1;  // and no clone source
  canvas_->selection_state.mask_selection = 1;
  static int marquees = 0;
  marquees = 0;
  undo_hooks().rebuild_marquee_outline = [](const ShortRect&) { ++marquees; };
  stroke_selection_command();
  undo_hooks().rebuild_marquee_outline = nullptr;
  EXPECT_TRUE(fake_engine_log().calls.empty());
  EXPECT_EQ(alerts.shown(), (std::vector<int16_t>{kAlertSelectionNeedsCloneSource}));
  EXPECT_EQ(current_brush_variant.damping, 0.7f);
  EXPECT_EQ(canvas_->friskets.next, &own->link);
  EXPECT_EQ(selection_log().erased, 0);
  EXPECT_EQ(marquees, 1);  // a mask selection gets its marquee back

  // An outline without members, or no active frisket after tracing, ends the same way.
  current_brush_variant.clone_sample = 0;
  selection_log().outline = {};
  stroke_selection_command();
  selection_log().outline = {{fp(30, 40)}};
  selection_log().active_frisket = false;
  stroke_selection_command();
  EXPECT_TRUE(fake_engine_log().calls.empty());
  EXPECT_EQ(canvas_->friskets.next, &own->link);
  EXPECT_EQ(own->link.next, &canvas_->friskets);
}

TEST_F(StrokeSelection, EscapeEndsTheCurrentPathAndTheNextStopsAfterItsFirstDab) {
  use_fake_engine();
  make_canvas();
  document_frisket();
  selection_log().outline = {{fp(30, 40), fp(50, 40), fp(60, 40)}, {fp(10, 10), fp(20, 20)}};
  keys_down() = {kAbortKeyEscape};
  stroke_selection_command();
  const std::vector<EngineCall>& calls = fake_engine_log().calls;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, 'f');
  EXPECT_EQ(calls[1].kind, 'f');
  EXPECT_EQ(recorded_points(session_).size(), 5u);  // every vertex is still recorded
}

TEST_F(StrokeSelection, WithTheRealEngineAllPathsAreOneUndoStep) {
  make_canvas();
  document_frisket();
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  selection_log().outline = {{fp(30, 40), fp(120, 40), fp(120, 90)}, {fp(200, 150), fp(240, 120)}};
  const std::vector<uint32_t> before = pixels(canvas_);
  UndoRecord* previous = newest_undo_record(canvas_);
  stroke_selection_command();
  const std::vector<uint32_t> after = pixels(canvas_);
  ASSERT_NE(after, before);
  // Both paths painted: pixels along each changed.
  EXPECT_NE(after[40u * 300u + 80u], before[40u * 300u + 80u]);
  EXPECT_NE(after[135u * 300u + 220u], before[135u * 300u + 220u]);
  UndoRecord* r = newest_undo_record(canvas_);
  ASSERT_NE(r, nullptr);
  EXPECT_NE(r, previous);
  EXPECT_EQ(r->operation, kStrokeSelectionOpcode);
  undo_last_operation(false);
  EXPECT_EQ(pixels(canvas_), before);
  redo_last_operation();
  EXPECT_EQ(pixels(canvas_), after);
}

}  // namespace
