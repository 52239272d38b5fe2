// Make Tesselation: points scattered over a canvas (the same every opening, spaced, by the clone
// source's brightness), their cells and triangles turned into mosaic tiles, and the conversion's
// three undo steps on a document open in its window.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "command_rows.h"
#include "dialog_answer.h"
#include "document_window_test.h"
#include "app/values/random_numbers.h"
#include "document/tree/MosaicTile.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/mosaic/mosaic_laying.h"
#include "effects/mosaic/mosaic_model.h"
#include "effects/mosaic/mosaic_render.h"
#include "effects/mosaic/mosaic_scripts.h"
#include "effects/tesselation/make_tesselation.h"
#include "effects/tile_outlines/tile_outline.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int32_t kOne = 0x10000;

class Tesselation : public effectstest::DocumentWindowTest {
 protected:
  Tesselation() : DocumentWindowTest(100, 140, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    current_canvas = c;
    ASSERT_TRUE(begin_tesselation(c->width, c->height));
  }
  void TearDown() override {
    end_tesselation();
    clone_source = nullptr;
    DocumentWindowTest::TearDown();
  }
  std::vector<MosaicTile*> tiles() {
    std::vector<MosaicTile*> out;
    for (ListNode* n = c->mosaic_tiles.next; n && n != &c->mosaic_tiles; n = n->next) out.push_back(mosaic_tile_from_link(n));
    return out;
  }
  void free_mosaic_tiles_for_test() { free_mosaic_lists(&c->mosaic_tiles, nullptr); }
  static void seed() {
    g_random_state = 19088743;
    g_random_seeded = 1;
  }
};

TEST_F(Tesselation, RandomPointsAreTheSameAfterTheSameSeedAndOnlyCanvasPointsAreTaken) {
  seed();
  perform_tesselation_action(kRandomPoints);
  const int32_t first = tesselation_state().points;
  EXPECT_GT(first, 400) << "most of 500 candidates lie inside the bounding triangle";
  EXPECT_LE(first, 500);
  ASSERT_TRUE(tesselation_to_tiles(tesselation_state().triangulation, kCentroidCells));
  const std::vector<MosaicTile*> before = tiles();
  ASSERT_FALSE(before.empty());
  const LongRect kept = before.front()->outline->bounds;
  ASSERT_TRUE(begin_tesselation(c->width, c->height));
  seed();
  perform_tesselation_action(kRandomPoints);
  EXPECT_EQ(tesselation_state().points, first);
  ASSERT_TRUE(tesselation_to_tiles(tesselation_state().triangulation, kCentroidCells));
  const LongRect again = tiles()[before.size()]->outline->bounds;
  EXPECT_EQ(again.left, kept.left);
  EXPECT_EQ(again.top, kept.top);
  const int32_t points = tesselation_state().points;
  EXPECT_FALSE(add_tesselation_point(-kOne, 10 * kOne));
  EXPECT_FALSE(add_tesselation_point(10 * kOne, c->height * kOne));
  EXPECT_TRUE(add_tesselation_point(70 * kOne + 0x4000, 50 * kOne + 0x2000));
  EXPECT_EQ(tesselation_state().points, points + 1);
}

TEST_F(Tesselation, SpacedPointsStopAtFiveHundredAndBrightnessNeedsACloneSource) {
  seed();
  perform_tesselation_action(kBrightPoints);
  EXPECT_EQ(tesselation_state().points, 0) << "without a clone source nothing is added";
  perform_tesselation_action(kSpacedPoints);
  const int32_t spaced = tesselation_state().points;
  EXPECT_GT(spaced, 20);
  EXPECT_LE(spaced, 500);
  // A clone source dark on its left half: points by brightness gather there.
  paint(c, ShortRect{0, 0, 100, 70}, 0x00000000);
  clone_source = c;
  ASSERT_TRUE(begin_tesselation(c->width, c->height));
  perform_tesselation_action(kBrightPoints);
  ASSERT_TRUE(tesselation_to_tiles(tesselation_state().triangulation, kCentroidCells));
  int left = 0, right = 0;
  for (MosaicTile* t : tiles()) (t->outline->bounds.right < 70 * kOne ? left : right) += 1;
  EXPECT_GT(left, 2 * right) << left << " " << right;
}

TEST_F(Tesselation, EveryModeMakesTilesOnTheCanvasAndCellsAtTheOuterFaceAreLeftOut) {
  for (int16_t mode : {kDelaunayTriangles, kVoronoiCells, kCentroidCells}) {
    free_mosaic_tiles_for_test();
    ASSERT_TRUE(begin_tesselation(c->width, c->height));
    for (int32_t x : {30, 70, 110})
      for (int32_t y : {25, 50, 75}) ASSERT_TRUE(add_tesselation_point(x * kOne + 0x1234, y * kOne + 0x777));
    ASSERT_TRUE(tesselation_to_tiles(tesselation_state().triangulation, mode));
    const std::vector<MosaicTile*> made = tiles();
    ASSERT_FALSE(made.empty()) << mode;
    for (MosaicTile* t : made) {
      ASSERT_NE(t->grout_outline, nullptr);
      EXPECT_LT(t->outline->bounds.top, c->height * kOne);
      EXPECT_LT(t->outline->bounds.left, c->width * kOne);
      if (mode == kDelaunayTriangles) { EXPECT_EQ(t->outline->count, 3); }
    }
    // Nine points: the cells of the points are at most nine, the triangles many more.
    if (mode != kDelaunayTriangles) { EXPECT_LE(made.size(), 9u) << mode; }
  }
}

TEST_F(Tesselation, TheConversionReplacesTheTilesInThreeUndoSteps) {
  ASSERT_TRUE(ensure_mosaic_coverage_plane(c));
  ASSERT_TRUE(lay_tile(c, LongPoint{10 * kOne, 10 * kOne}, LongPoint{0, kOne}, 8 * kOne, LongPoint{30 * kOne, 10 * kOne},
                       LongPoint{0, kOne}, 8 * kOne, false));
  MosaicTile* old = tiles().front();
  c->paper_colour = 0xFF404040;
  for (int32_t x : {30, 70, 110})
    for (int32_t y : {25, 50, 75}) add_tesselation_point(x * kOne, y * kOne);
  ASSERT_TRUE(convert_tesselation(c));
  const std::vector<MosaicTile*> made = tiles();
  EXPECT_FALSE(made.empty());
  EXPECT_EQ(std::count(made.begin(), made.end(), old), 0);
  EXPECT_EQ(at(c, 0, 0) & 0x00FFFFFFu, 0x404040u) << "the grout shows at the border";
  EXPECT_EQ(tesselation_state().pool, nullptr) << "the points go with the dialog";
  // Recorded once painted, in the order playback repeats them.
  for (int16_t opcode : {kInitMosaicOpcode, kResetMosaicOpcode, kLayTilesOpcode})
    EXPECT_EQ(recorded_words(opcode).size(), 1u) << opcode;
  undo_last_operation(false);
  ASSERT_EQ(tiles().size(), 1u);
  EXPECT_EQ(tiles().front(), old);
}

// Edge strips laid by a respect-edge step played back, with the dialog closed: the conversion
// resets the mosaic as its records replay, so the strips go with the old tiles and respect edge
// with them; undoing it gives back the laid tiles in their order, and redoing it the new ones.
TEST_F(Tesselation, AConversionOverEdgeStripsTakesThemAwayAndRespectEdgeWithThem) {
  const MosaicOptions options_before = mosaic_options();
  ASSERT_TRUE(ensure_mosaic_coverage_plane(c));
  set_respect_edge(true);
  ASSERT_TRUE(edge_tiles_laid());
  for (int32_t y : {20, 60})
    ASSERT_TRUE(lay_tile(c, LongPoint{10 * kOne, y * kOne}, LongPoint{0, kOne}, 8 * kOne, LongPoint{30 * kOne, y * kOne},
                         LongPoint{0, kOne}, 8 * kOne, false));
  const std::vector<MosaicTile*> all = tiles();
  const std::vector<MosaicTile*> old(all.begin() + 4, all.end());
  for (int32_t x : {30, 70, 110})
    for (int32_t y : {25, 50, 75}) add_tesselation_point(x * kOne, y * kOne);
  ASSERT_TRUE(convert_tesselation(c));
  const std::vector<MosaicTile*> made = tiles();
  EXPECT_FALSE(edge_tiles_laid());
  EXPECT_FALSE(mosaic_options().respect_edge) << "respect edge is on without its strips";
  for (MosaicTile* t : made) {
    const LongRect& b = t->outline->bounds;
    EXPECT_TRUE(b.bottom > 0 && b.right > 0 && b.top < c->height * kOne && b.left < c->width * kOne) << "a strip is left";
  }
  undo_last_operation(false);
  EXPECT_EQ(tiles(), old);
  EXPECT_FALSE(mosaic_options().respect_edge);
  redo_last_operation();
  EXPECT_EQ(tiles(), made);
  mosaic_options() = options_before;
}

TEST_F(Tesselation, TheRowOpensTheDialogAndDoneMakesTheTiles) {
  testkit::DialogAnswer answer(desktop_, 6);
  answer.clicks({1});
  testkit::run_command_row("MenuCanvas|Make_Tesselation");
  EXPECT_TRUE(answer.seen());
  EXPECT_FALSE(tesselation_dialog_is_open());
  EXPECT_TRUE(tiles().empty()) << "no points, no tiles";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->kind, undo_mosaic_init);
}

// The cells reach far past the canvas (their corners lie towards the bounding triangle): drawn
// over the picture while the dialog is open, they stay inside the view, off its scroll bars.
TEST_F(Tesselation, TheOverlayStaysInsideTheViewWhileTheDialogIsOpen) {
  static int changed_outside = -1;
  static bool started = false;
  static int32_t points = 0;
  static std::unique_ptr<testkit::DialogAnswer> done;
  static plat::test::Desktop* desktop = nullptr;
  changed_outside = -1;
  started = false;
  desktop = &desktop_;
  BrslEditArea* view = current_edit_area();
  ASSERT_NE(view, nullptr);
  // Once the dialog is up: points in bulk, the overlay drawn, and the window compared outside the
  // view before and after; then Done.
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) {
    if (started || !tesselation_dialog_is_open()) return;
    started = true;
    BrslEditArea* v = current_edit_area();
    changed_outside = effectstest::pixels_changed_outside_view(v, [v] {
      g_random_state = 19088743;
      perform_tesselation_action(kRandomPoints);
      points = tesselation_state().points;
      draw_tesselation_overlay(v, v->GetCanvas());
    });
    done = std::make_unique<testkit::DialogAnswer>(*desktop, 6);
    done->clicks({1});
  });
  end_tesselation();  // the dialog makes its own
  testkit::run_command_row("MenuCanvas|Make_Tesselation");
  KillTimer(nullptr, timer);
  done.reset();
  ASSERT_GE(changed_outside, 0) << "the dialog did not open";
  EXPECT_GT(points, 0);
  EXPECT_EQ(changed_outside, 0);
  ASSERT_TRUE(begin_tesselation(c->width, c->height));
}

}  // namespace
