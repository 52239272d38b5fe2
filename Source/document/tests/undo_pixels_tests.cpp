#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "document/undo/undo_apply.h"
#include "document/undo/undo_redo.h"
#include "scoped_tool.h"
#include "Tiles/system_calls.h"
#include "tbx_rect.h"
#include "tools/stroke_anchor.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;
using undotest::recorded_opcodes;
using undotest::ulog;

// Every case runs with the temporary file closed (tiles copied) and open (tiles aliased).
class UndoPixels : public UndoFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    if (GetParam()) open_temp_file();
  }
  int32_t saved_tiles(const picture_database& copy) {
    IPictureDatabase* db = copy.database();
    int32_t n = 0;
    for (int32_t i = 0; i < db->GetXTiles() * db->GetYTiles(); ++i)
      n += db->GetTileControl(i)->IsUndone() ? 1 : 0;
    return n;
  }
};

struct RectCase {
  ShortRect rect;
  int32_t tiles;  // of a 500 x 300 canvas (3 x 2 tiles)
  ShortRect redraw;
};

class UndoRectSaves : public UndoPixels {};

TEST_P(UndoPixels, CanvasRectUndoesAndRedoesBitExactly) {
  canvas* c = make_canvas();
  const std::vector<uint32_t> before = pixels(c);
  const ShortRect changed{20, 250, 200, 470};
  checkpoint_canvas_rect(c, changed, false, 12);
  EXPECT_EQ(newest_undo_record(c)->tiles_aliased, GetParam() ? 1 : 0);
  fill(c, changed, 99);
  end_undo_checkpoint();
  EXPECT_EQ(undo_tiles_not_saved, 0);
  const std::vector<uint32_t> after = pixels(c);
  ASSERT_NE(before, after);
  undo_last_operation(false);
  EXPECT_EQ(pixels(c), before);
  redo_last_operation();
  EXPECT_EQ(pixels(c), after);
  undo_last_operation(false);
  EXPECT_EQ(pixels(c), before);
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kUndoOpcode, kRedoOpcode, kUndoOpcode}));
}

TEST_P(UndoPixels, OnlyTheTilesUnderTheRectangleAreSavedAndRedrawn) {
  const RectCase cases[] = {
      {{0, 0, 240, 240}, 1, {0, 0, 240, 240}},           // ends on a tile edge
      {{-50, -50, 10, 10}, 1, {0, 0, 240, 240}},         // partly outside
      {{100, 200, 260, 300}, 4, {0, 0, 480, 480}},
      {{300, 500, 400, 600}, 0, {32767, 32767, -32767, -32767}},  // outside: nothing
  };
  for (const RectCase& k : cases) {
    canvas* c = make_canvas();
    current_canvas = c;
    checkpoint_canvas_pixels(c, k.rect, 3);
    EXPECT_EQ(saved_tiles(newest_undo_record(c)->planes[0]), k.tiles);
    // Aliased tiles that stay unchanged are no longer held once the checkpoint ends.
    ShortRect inside{};
    const ShortRect whole{0, 0, c->height, c->width};
    if (tbx_intersect_rect(&k.rect, &whole, &inside)) fill(c, inside, 77);
    end_undo_checkpoint();
    undo_redraw_rect = ShortRect{0, 0, c->height, c->width};
    UndoRecord* r = newest_undo_record(c);
    apply_undo_record(r);
    {
      EXPECT_EQ(undo_redraw_rect.top, k.redraw.top);
      EXPECT_EQ(undo_redraw_rect.left, k.redraw.left);
      EXPECT_EQ(undo_redraw_rect.bottom, k.redraw.bottom);
      EXPECT_EQ(undo_redraw_rect.right, k.redraw.right);
    }
  }
}

TEST_P(UndoPixels, TwoCheckpointsOfOneOperationShareOneRecord) {
  canvas* c = make_canvas();
  const std::vector<uint32_t> before = pixels(c);
  checkpoint_canvas_rect(c, ShortRect{0, 0, 10, 10}, false, 4);
  checkpoint_more_rect(c, ShortRect{250, 400, 300, 500}, false);
  fill(c, ShortRect{0, 0, 10, 10}, 5);
  fill(c, ShortRect{250, 400, 300, 500}, 6);
  EXPECT_EQ(list_count(c->undo_records), 1);
  undo_last_operation(false);
  EXPECT_EQ(pixels(c), before);
}

TEST_P(UndoPixels, StrokeTilesAreSavedOnFirstTouchOnly) {
  canvas* c = make_canvas();
  layer* l = add_layer(c, 480, 240, 10, 20);
  fill(l, ShortRect{0, 0, 240, 480}, 3);
  const std::vector<uint32_t> before = pixels(l);
  last_stroke_point[0] = 0x10000;
  last_stroke_point[1] = 0x20000;
  ASSERT_TRUE(begin_layer_undo(c, l, false, 1, nullptr));
  UndoRecord* r = newest_undo_record(c);
  r->stroke = 1;
  IPictureDatabase* live = l->planes[0].database();
  EXPECT_EQ(touch_tile_for_undo(live, 1, 0, true, nullptr), 0);
  fill(l, ShortRect{0, 240, 100, 480}, 8);
  EXPECT_EQ(touch_tile_for_undo(live, 1, 0, true, nullptr), 0);  // already saved: kept
  fill(l, ShortRect{100, 240, 200, 480}, 9);
  EXPECT_EQ(saved_tiles(r->planes[0]), 1);
  last_stroke_point[0] = 0x50000;
  end_undo_checkpoint();
  const std::vector<uint32_t> after = pixels(l);
  undo_last_operation(false);
  EXPECT_EQ(pixels(l), before);
  EXPECT_EQ(last_stroke_point[0], 0x10000);
  EXPECT_EQ(l->origin_h, 10);  // the tile path leaves the geometry alone
  redo_last_operation();
  EXPECT_EQ(pixels(l), after);
  EXPECT_EQ(last_stroke_point[0], 0x50000);
}

TEST_P(UndoPixels, TouchWithoutARecordCountsAnUnsavedTile) {
  canvas* c = make_canvas();
  EXPECT_EQ(touch_tile_for_undo(c->planes[0].database(), 0, 0, true, nullptr), 1);
  EXPECT_EQ(undo_tiles_not_saved, 1);
  EXPECT_EQ(touch_tile_for_undo(c->planes[0].database(), 0, 0, false, nullptr), 0);
  end_undo_checkpoint();
  EXPECT_EQ(undo_tiles_not_saved, 0);
}

TEST_P(UndoPixels, UndoingAndRedoingAMoveRedrawsTheLayersOldAndNewPlace) {
  canvas* c = make_canvas();
  layer* l = add_layer(c, 200, 100, 10, 20);
  fill(l, ShortRect{0, 0, 100, 200}, 31);
  checkpoint_given_layer(c, l, nullptr, 8);
  // The command moves the layer 250 pixels right and 130 down and repaints it.
  l->origin_h = 260;
  l->origin_v = 150;
  l->bounds = ShortRect{150, 260, 250, 460};
  fill(l, ShortRect{0, 0, 100, 200}, 32);
  end_undo_checkpoint();
  auto expect_redrawn = [](const ShortRect& area) {
    ShortRect both{};
    tbx_union_rect(&area, &undo_redraw_rect, &both);
    EXPECT_TRUE(tbx_equal_rect(&both, &undo_redraw_rect))
        << undo_redraw_rect.top << "," << undo_redraw_rect.left << " " << undo_redraw_rect.bottom << ","
        << undo_redraw_rect.right;
  };
  const ShortRect old_place{20, 10, 120, 210}, new_place{150, 260, 250, 460};
  undo_redraw_rect = ShortRect{0, 0, c->height, c->width};
  apply_undo_record(newest_undo_record(c));
  EXPECT_EQ(l->origin_h, 10);
  expect_redrawn(old_place);
  expect_redrawn(new_place);
  undo_redraw_rect = ShortRect{0, 0, c->height, c->width};
  apply_undo_record(newest_undo_record(c));  // the step carries its direction: this redoes
  EXPECT_EQ(l->origin_h, 260);
  expect_redrawn(old_place);
  expect_redrawn(new_place);
}

TEST_P(UndoPixels, LayerRecordRestoresGeometryAndAResizedLayersPlanes) {
  canvas* c = make_canvas();
  layer* l = add_layer(c, 300, 200, 40, 30);
  fill(l, ShortRect{0, 0, 200, 300}, 21);
  const std::vector<uint32_t> before = pixels(l);
  checkpoint_given_layer(c, l, nullptr, 8);
  // The command replaces the layer's plane by a larger one and moves it.
  l->planes[0].release();
  ASSERT_TRUE(l->planes[0].adopt(make_db(500, 260, 0xFF000000), l));
  l->width = 500;
  l->height = 260;
  l->origin_h = 0;
  l->bounds = ShortRect{30, 0, 290, 500};
  fill(l, ShortRect{0, 0, 260, 500}, 22);
  const std::vector<uint32_t> after = pixels(l);
  undo_last_operation(false);
  EXPECT_EQ(l->width, 300);
  EXPECT_EQ(l->height, 200);
  EXPECT_EQ(l->origin_h, 40);
  EXPECT_EQ(l->planes[0].share->use_count, 1);
  EXPECT_EQ(l->planes[0].owner, c);  // the saved copy's member came back whole
  EXPECT_EQ(pixels(l), before);
  redo_last_operation();
  EXPECT_EQ(l->width, 500);
  EXPECT_EQ(l->bounds.right, 500);
  EXPECT_EQ(pixels(l), after);
}

TEST_P(UndoPixels, DiscardFreesTheGroupAndKeepsTheRedoList) {
  canvas* c = make_canvas();
  const std::vector<uint32_t> before = pixels(c);
  checkpoint_canvas_pixels(c, ShortRect{0, 0, 50, 50}, 1);
  fill(c, ShortRect{0, 0, 50, 50}, 2);
  const std::vector<uint32_t> one = pixels(c);
  undo_last_operation(false);
  ASSERT_EQ(list_count(c->redo_records), 1);
  // A preview that is cancelled works outside the undo history's redo path.
  UndoRecord* redo = undo_record_from_link(c->redo_records.next);
  list_unlink(redo->link);
  checkpoint_canvas_pixels(c, ShortRect{0, 0, 50, 50}, 2);
  fill(c, ShortRect{0, 0, 50, 50}, 3);
  list_prepend(c->redo_records, redo->link);
  undo_last_operation(true);
  EXPECT_EQ(pixels(c), before);
  EXPECT_EQ(list_count(c->undo_records), 0);
  redo_last_operation();
  EXPECT_EQ(pixels(c), one);
}

TEST_P(UndoPixels, ARefusingToolStopsUndo) {
  canvas* c = make_canvas();
  checkpoint_canvas_pixels(c, ShortRect{0, 0, 50, 50}, 1);
  testkit::ScopedTool<testkit::RecordingTool> tool;
  tool->ready = false;
  tool->calls.clear();
  undo_last_operation(false);
  EXPECT_EQ(list_count(c->undo_records), 1);
  EXPECT_TRUE(recorded_opcodes().empty());
  EXPECT_EQ(tool->calls, (std::vector<std::string>{"affected 859", "ready"}));
  // A tool that lets it is suspended for the undo and resumed after; the busy cursor of the
  // undo takes the tool's own pointer away first.
  tool->ready = true;
  tool->calls.clear();
  undo_last_operation(false);
  EXPECT_EQ(list_count(c->undo_records), 0);
  EXPECT_EQ(tool->calls,
            (std::vector<std::string>{"affected 859", "ready", "suspend", "hide leaving", "resume"}));
}

// Random plane writes, undos and redos against a model of what undo must give back.
TEST_P(UndoPixels, SoakOfRandomOperationsMatchesTheModel) {
  set_undo_levels(32);
  canvas* c = make_canvas(700, 500, 7);
  std::mt19937 rng(1234);
  std::deque<std::vector<uint32_t>> undo_states;  // pixels before each undoable operation
  std::vector<std::vector<uint32_t>> redo_states;
  std::vector<uint32_t> now = pixels(c);
  for (int step = 0; step < 1000; ++step) {
    tick();
    const uint32_t choice = rng() % 10;
    if (choice < 6) {
      const int16_t top = static_cast<int16_t>(rng() % 480), left = static_cast<int16_t>(rng() % 680);
      const ShortRect r{top, left, static_cast<int16_t>(top + 1 + rng() % 20),
                        static_cast<int16_t>(left + 1 + rng() % 20)};
      checkpoint_canvas_pixels(c, r, 1);
      fill(c, r, rng());
      undo_states.push_back(now);
      if (undo_states.size() > 32) undo_states.pop_front();
      redo_states.clear();
      now = pixels(c);
    } else if (choice < 8) {
      undo_last_operation(false);
      if (!undo_states.empty()) {
        redo_states.push_back(now);
        now = undo_states.back();
        undo_states.pop_back();
      }
      ASSERT_EQ(pixels(c), now) << "undo at step " << step;
    } else {
      redo_last_operation();
      if (!redo_states.empty()) {
        undo_states.push_back(now);
        now = redo_states.back();
        redo_states.pop_back();
      }
      ASSERT_EQ(pixels(c), now) << "redo at step " << step;
    }
  }
  while (!undo_states.empty()) {
    now = undo_states.back();
    undo_states.pop_back();
  }
  while (!list_head_empty(c->undo_records)) undo_last_operation(false);
  EXPECT_EQ(pixels(c), now);
  current_canvas = nullptr;
  delete c;
  canvases_.clear();
  EXPECT_EQ(undo_free_count(), 32);
}

INSTANTIATE_TEST_SUITE_P(TempFile, UndoPixels, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? "Aliased" : "Copied";
                         });

}  // namespace

namespace {

// The temporary file can neither open nor grow: every tile the pool has to give up for a new one
// is a shortage that the engine takes to the undo pool.
BOOL refuse_end_of_file(HANDLE) { return FALSE; }
int g_shortage_requests = 0;
bool count_and_free_oldest() {
  ++g_shortage_requests;
  return free_oldest_undo_record();
}

class UndoShortOfMemory : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    // A small tile pool, so that a stroke over a large picture runs the pool dry.
    tiles_.stop();
    ASSERT_TRUE(tiles_.start("undo_short", 128ull << 20, 75));
    IRIP::SetFreeMemoryRequestCallback(&count_and_free_oldest);
    g_shortage_requests = 0;
  }
  void TearDown() override {
    RIP::system_calls() = RIP::default_system_calls();
    UndoFixture::TearDown();
  }
};

}  // namespace

// The record a stroke paints into is its canvas's only one and older than the current tick, so a
// shortage met while a tile is copied into it frees it under the copy: the copy must outlive the
// call, and the tiles touched afterwards are counted as not saved instead of going anywhere.
TEST_F(UndoShortOfMemory, AShortageThatFreesTheStrokesOwnRecordLosesUndoNotMemory) {
  const int16_t side = 1680;  // 49 tiles: the live tiles fit the budget, with their copies they do not
  canvas* c = make_canvas(side, side);
  ASSERT_GT(ITileManager::instance().get_max_tiles(), 49);
  ASSERT_LT(ITileManager::instance().get_max_tiles(), 2 * 49);
  ASSERT_TRUE(begin_canvas_undo(c, false, 1, nullptr));
  newest_undo_record(c)->stroke = 1;
  tick();
  RIP::system_calls().set_end_of_file = refuse_end_of_file;
  IPictureDatabase* live = c->planes[0].database();
  int32_t touched = 0, refused = 0;
  for (int16_t row = 0; row < 7; ++row)
    for (int16_t column = 0; column < 7; ++column) {
      const int32_t result = touch_tile_for_undo(live, column, row, true, nullptr);
      (result == 0 ? touched : refused) += 1;
      fill(c, ShortRect{static_cast<int16_t>(row * 240), static_cast<int16_t>(column * 240),
                        static_cast<int16_t>(row * 240 + 10), static_cast<int16_t>(column * 240 + 10)},
           7);
      // The view reads the painted picture back, which leaves the saved copies' tiles the
      // least recently used: the next copy has to push one of them out.
      pixels(c);
    }
  EXPECT_GT(g_shortage_requests, 0);
  EXPECT_TRUE(list_head_empty(c->undo_records));  // the record went to the shortage
  EXPECT_GT(touched, 0);
  EXPECT_GT(refused, 0);
  EXPECT_EQ(undo_tiles_not_saved, refused);
  end_undo_checkpoint();
}
