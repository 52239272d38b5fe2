// Stroke Selection: the outline traced from the selection mask fed vertex by vertex through the
// stroke calls, inside one undo record, with the document's own friskets and the brush's damping
// always put back.
#include <gtest/gtest.h>

#include <iterator>

#include <vector>

#include "brushes/brush_building.h"
#include "paint/dab_rebuild.h"
#include "paint/stroke_selection.h"
#include "PicDB/picture_database.h"
#include "program_alerts.h"
#include "selection/frisket.h"
#include "selection/selection_mask.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"
#include "stroke_fixture.h"
#include "tbx_rect.h"

namespace {

Frisket* path(std::vector<FrisketPoint> points, uint32_t flags = kFrisketActive) {
  auto* f = new Frisket;
  f->flags = flags;
  f->points = std::move(points);
  f->last_point = static_cast<int16_t>(f->points.size()) - 1;
  return f;
}

FrisketPoint fp(double h, double v) {
  return FrisketPoint{static_cast<int32_t>(h * 65536), static_cast<int32_t>(v * 65536)};
}

std::vector<float>& damping_seen() {
  static std::vector<float> seen;
  return seen;
}

class StrokeSelection : public StrokeTest {
 protected:
  void SetUp() override {
    StrokeTest::SetUp();
    damping_seen().clear();
    current_brush_variant.damping = 0.7f;
    // The brush's dab is built, so that no rebuild is asked for.
    ASSERT_EQ(build_brush_with_name(nullptr, false), 0);
    ASSERT_FALSE(dab_needs_rebuild());
  }
  void TearDown() override {
    if (canvas_) free_frisket_list(canvas_->frisket_list);
    StrokeTest::TearDown();
  }
  // The document's own vector selection: one frisket that the command must give back.
  Frisket* document_frisket() {
    Frisket* own = path({fp(1, 1), fp(2, 2)}, 0);
    list_append(canvas_->frisket_list, own->link);
    canvas_->frisket_state = 1;
    return own;
  }
  // The selection mask: these pixel rectangles selected, nothing else; the mask bounds cover
  // the whole canvas.
  void select_pixels(std::initializer_list<ShortRect> areas) {
    ShortRect whole{0, 0, canvas_->height, canvas_->width};
    fill_mask_rect(canvas_, &whole);
    IPictureDatabase* db = canvas_->current_pixels();
    for (const ShortRect& r : areas) {
      std::vector<uint32_t> row(static_cast<size_t>(r.right - r.left));
      for (int16_t y = r.top; y < r.bottom; ++y) {
        db->pb_get(y, r.left, static_cast<int16_t>(row.size()), row.data());
        for (uint32_t& v : row) v &= 0x00FFFFFF;
        db->pb_put(y, r.left, static_cast<int16_t>(row.size()), row.data());
      }
    }
    canvas_->mask_bounds = whole;
  }
  uint8_t mask_at(int16_t h, int16_t v) const {
    uint32_t value = 0;
    canvas_->current_pixels()->pb_get(v, h, 1, &value);
    return static_cast<uint8_t>(value >> 24);
  }
  void watch_damping() {
    StrokeEngine e = fake_stroke_engine();
    e.first_point = [](BrushSavePnt* p, StrokeParams& params, StructuredCloneParams&, bool option) {
      damping_seen().push_back(current_brush_variant.damping);
      fake_engine_log().calls.push_back({'f', *p, params, option});
    };
    stroke_engine() = e;
  }
};

TEST_F(StrokeSelection, NothingSelectedLeavesTheCommandNothingToDo) {
  use_fake_engine();
  make_canvas();
  stroke_selection_command();
  document_frisket();
  canvas_->frisket_state = 0;  // friskets, but the selection is not made of them
  stroke_selection_command();
  EXPECT_TRUE(fake_engine_log().calls.empty());
  EXPECT_EQ(newest_undo_record(canvas_), nullptr);
}

// The lasso and the wand make a pixel mask and no friskets: its outline is what gets stroked, and
// the mask selection is still there afterwards.
TEST_F(StrokeSelection, APixelMaskSelectionIsStrokedAlongItsOutline) {
  use_fake_engine();
  make_canvas();
  select_pixels({ShortRect{40, 30, 60, 50}});
  canvas_->frisket_state = 0;
  canvas_->selection_active = 1;
  canvas_->selection_state.mask_selection = 1;
  stroke_selection_command();
  const std::vector<EngineCall>& calls = fake_engine_log().calls;
  ASSERT_EQ(calls.size(), 9u);  // the square's outline, round its eight vertices
  EXPECT_EQ(calls.front().kind, 'f');
  EXPECT_EQ(fake_engine_log().draw_ends, 1);
  UndoRecord* r = newest_undo_record(canvas_);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->operation, kStrokeSelectionOpcode);
  EXPECT_TRUE(list_head_empty(canvas_->frisket_list));
  EXPECT_EQ(canvas_->selection_state.mask_selection, 1);
  EXPECT_EQ(mask_at(35, 45), 0);  // still selected
  EXPECT_EQ(mask_at(10, 10), 255);
}

// A rectangle drawn with the selection tool: its outline is stroked, and it stays selected.
TEST_F(StrokeSelection, ARectangleSelectionIsStrokedAndStaysSelected) {
  use_fake_engine();
  make_canvas();
  ASSERT_TRUE(select_rect_shape(canvas_, ShortRect{40, 30, 60, 50}, false));
  stroke_selection_command();
  const std::vector<EngineCall>& calls = fake_engine_log().calls;
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().kind, 'f');
  EXPECT_EQ(fake_engine_log().draw_ends, 1);
  UndoRecord* r = newest_undo_record(canvas_);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->operation, kStrokeSelectionOpcode);
  EXPECT_TRUE(canvas_has_selection(canvas_, nullptr));
  EXPECT_TRUE(point_in_selection(canvas_, 35, 45, nullptr));
  EXPECT_FALSE(point_in_selection(canvas_, 10, 10, nullptr));
}

TEST_F(StrokeSelection, EveryVertexBecomesASampleOfItsPathsStroke) {
  use_fake_engine();
  make_canvas();
  add_layer(200, 150, 20, 10);
  Frisket* own = document_frisket();
  // Two selected areas: 20 x 20 pixels from (30, 40), and the pixel (70, 80).
  select_pixels({ShortRect{40, 30, 60, 50}, ShortRect{80, 70, 81, 71}});
  watch_damping();
  stroke_selection_command();

  // Each area's outline runs where the mask crosses 128 between pixel centres, 128/255 of the way
  // from the unselected one (just outside the selected pixels' edges), its straight runs thinned
  // to their ends: the square as eight vertices and the pixel as a diamond round its centre.
  constexpr int32_t kOne = 65536, kPast = 128, kShort = -129;
  const int32_t at[][2] = {{49 * kOne + kOne / 2, 60 * kOne + kPast}, {39 * kOne + kOne / 2, 60 * kOne + kPast},
                           {30 * kOne + kShort, 59 * kOne + kOne / 2}, {30 * kOne + kShort, 49 * kOne + kOne / 2},
                           {30 * kOne + kOne / 2, 40 * kOne + kShort}, {40 * kOne + kOne / 2, 40 * kOne + kShort},
                           {50 * kOne + kPast, 40 * kOne + kOne / 2},  {50 * kOne + kPast, 50 * kOne + kOne / 2},
                           {49 * kOne + kOne / 2, 60 * kOne + kPast},  {70 * kOne + kOne / 2, 81 * kOne + kPast},
                           {70 * kOne + kShort, 80 * kOne + kOne / 2}, {70 * kOne + kOne / 2, 80 * kOne + kShort},
                           {71 * kOne + kPast, 80 * kOne + kOne / 2},  {70 * kOne + kOne / 2, 81 * kOne + kPast}};
  constexpr size_t kSquareVertices = 9;
  const std::vector<EngineCall>& calls = fake_engine_log().calls;
  const std::vector<BrushSavePnt> recorded = recorded_points(session_);
  ASSERT_EQ(calls.size(), std::size(at));
  ASSERT_EQ(recorded.size(), calls.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    const size_t vertex = i < kSquareVertices ? i : i - kSquareVertices;
    EXPECT_EQ(calls[i].kind, vertex == 0 ? 'f' : 'n') << i;
    // Target coordinates, half a pixel back so that the dab centres on the vertex; while the
    // session records, as finely as its record keeps them, and painted as recorded.
    EXPECT_NEAR(calls[i].p.h, at[i][0] - 20 * kOne - 0x8000, 255) << i;
    EXPECT_NEAR(calls[i].p.v, at[i][1] - 10 * kOne - 0x8000, 255) << i;
    EXPECT_EQ(calls[i].p.h, recorded[i].h) << i;
    EXPECT_EQ(calls[i].p.v, recorded[i].v) << i;
    EXPECT_EQ(calls[i].p.time, static_cast<int32_t>(vertex));
    EXPECT_EQ(calls[i].p.pressure, 0x10000);
    EXPECT_EQ(calls[i].p.wheel, 0x10000);
    EXPECT_EQ(calls[i].p.tilt, 0);
    EXPECT_EQ(calls[i].params.stroking_path, 1);
  }
  EXPECT_EQ(fake_engine_log().draw_ends, 2);
  EXPECT_EQ(stroking_path, 0);
  EXPECT_EQ(opcodes(session_), (std::vector<int16_t>{kOpStrokeStart, kOpPnt9Run, kOpStrokeEnd, kOpStrokeStart,
                                                     kOpPnt9Run, kOpStrokeEnd}));
  EXPECT_EQ(damping_seen(), (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(current_brush_variant.damping, 0.7f);
  // The traced outline is gone and the document's own frisket is back, alone.
  ASSERT_FALSE(list_head_empty(canvas_->frisket_list));
  EXPECT_EQ(canvas_->frisket_list.next, &own->link);
  EXPECT_EQ(own->link.next, &canvas_->frisket_list);
  EXPECT_EQ(canvas_->frisket_list.prev, &own->link);
  // Without a mask selection the mask is made again from the document's friskets: none is
  // active, so nothing is selected by them.
  EXPECT_EQ(canvas_->selection_state.friskets_rasterised, 1);
  EXPECT_TRUE(tbx_rect_is_empty(&canvas_->mask_bounds));
  UndoRecord* r = newest_undo_record(canvas_);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->operation, kStrokeSelectionOpcode);
}

TEST_F(StrokeSelection, AOneVertexPathIsRecordedAsASinglePoint) {
  use_fake_engine();
  make_canvas();
  ListHead paths;
  list_head_init(paths);
  list_append(paths, path({fp(70.5, 80.25)})->link);
  stroke_frisket_list(paths);
  EXPECT_EQ(opcodes(session_), (std::vector<int16_t>{kOpStrokeStart, kOpPnt9, kOpStrokeEnd}));
  free_frisket_list(paths);
}

// A brush whose dab changed since it was built is rebuilt first, when the user agrees to it.
TEST_F(StrokeSelection, AChangedDabIsRebuiltOnlyWhenTheUserAgrees) {
  use_fake_engine();
  make_canvas();
  document_frisket();
  select_pixels({ShortRect{40, 30, 60, 50}});
  testkit::ProgramAlerts alerts({2});  // the second button: no rebuild
  ASSERT_TRUE(alerts.open());
  current_brush_variant.radius = 9.0f;
  ASSERT_TRUE(dab_needs_rebuild());
  stroke_selection_command();
  EXPECT_TRUE(fake_engine_log().calls.empty());
  EXPECT_EQ(alerts.shown(), (std::vector<int16_t>{kAlertRebuildDab}));
  EXPECT_TRUE(dab_needs_rebuild());
  alerts.clear();
  alerts.answer({1});
  select_pixels({ShortRect{40, 30, 60, 50}});  // the traced mask went with the refused run
  stroke_selection_command();
  EXPECT_EQ(alerts.shown(), (std::vector<int16_t>{kAlertRebuildDab}));
  EXPECT_FALSE(dab_needs_rebuild());  // built for the radius now asked
  EXPECT_EQ(fake_engine_log().calls.size(), 9u);  // the square's outline, round its eight vertices
}

TEST_F(StrokeSelection, AFailedCheckPaintsNothingAndPutsEverythingBack) {
  use_fake_engine();
  make_canvas();
  Frisket* own = document_frisket();
  select_pixels({ShortRect{40, 30, 41, 50}});
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  current_brush_variant.clone_sample = 1;  // and no clone source
  canvas_->selection_state.mask_selection = 1;
  stroke_selection_command();
  EXPECT_TRUE(fake_engine_log().calls.empty());
  EXPECT_EQ(alerts.shown(), (std::vector<int16_t>{kAlertSelectionNeedsCloneSource}));
  EXPECT_EQ(current_brush_variant.damping, 0.7f);
  EXPECT_EQ(canvas_->frisket_list.next, &own->link);
  // A mask selection keeps its mask and gets its marquee back over its bounds.
  EXPECT_EQ(mask_at(35, 40), 0);
  EXPECT_EQ(canvas_->selection_state.mask_selection, 1);
  EXPECT_EQ(canvas_->mask_bounds.right, canvas_->width);

  // An empty mask traces an outline without members: nothing to stroke either.
  current_brush_variant.clone_sample = 0;
  select_pixels({});
  stroke_selection_command();
  EXPECT_TRUE(fake_engine_log().calls.empty());
  EXPECT_EQ(canvas_->frisket_list.next, &own->link);
  EXPECT_EQ(own->link.next, &canvas_->frisket_list);
}

TEST_F(StrokeSelection, EscapeEndsTheCurrentPathAndTheNextStopsAfterItsFirstDab) {
  use_fake_engine();
  make_canvas();
  document_frisket();
  select_pixels({ShortRect{40, 30, 50, 60}, ShortRect{10, 10, 20, 20}});
  keys_down() = {kAbortKeyEscape};
  stroke_selection_command();
  const std::vector<EngineCall>& calls = fake_engine_log().calls;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, 'f');
  EXPECT_EQ(calls[1].kind, 'f');
  EXPECT_EQ(recorded_points(session_).size(), 12u);  // every vertex of both outlines is still recorded
}

TEST_F(StrokeSelection, WithTheRealEngineAllPathsAreOneUndoStep) {
  make_canvas();
  document_frisket();
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  select_pixels({ShortRect{40, 30, 90, 120}, ShortRect{120, 200, 150, 240}});
  canvas_->selection_state.mask_selection = 1;
  const std::vector<uint32_t> before = pixels(canvas_);
  UndoRecord* previous = newest_undo_record(canvas_);
  stroke_selection_command();
  const std::vector<uint32_t> after = pixels(canvas_);
  ASSERT_NE(after, before);
  // Both outlines painted: pixels along each changed.
  EXPECT_NE(after[40u * 300u + 80u] & 0x00FFFFFF, before[40u * 300u + 80u] & 0x00FFFFFF);
  EXPECT_NE(after[135u * 300u + 240u] & 0x00FFFFFF, before[135u * 300u + 240u] & 0x00FFFFFF);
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
