// The stroke contract any engine must keep: undo opened once and every tile saved before its
// first change, every change inside the reported rectangles, undo and redo exact, sampling-rate
// independence, the method invariants, the selection, seeded replay and terminating spacing.
#include <omp.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "built_dab.h"
#include "dab_chain.h"
#include "dab_threads.h"
#include "direction16.h"
#include "engine.h"
#include "exact_round.h"
#include "host_harness.h"
#include "Tiles/reduced_copy.h"
#include "Tiles/tile.h"

namespace {

using harness::EngineHarness;

constexpr int16_t kWidth = 600, kHeight = 500;

uint32_t pattern(int32_t x, int32_t y, uint32_t salt) {
  return (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u + salt * 97u);
}

std::vector<uint32_t> patterned(uint32_t top_mask, uint32_t salt) {
  std::vector<uint32_t> v(static_cast<size_t>(kWidth) * kHeight);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint32_t p = pattern(x, y, salt);
      v[static_cast<size_t>(y) * kWidth + x] = (p & 0x00FFFFFFu) | (p & top_mask);
    }
  return v;
}

class Stroke : public EngineHarness {
 protected:
  // A new canvas of the test picture, its tiles (in tiles) each given a zoomed-out copy.
  IPictureDatabase* patterned_with_copies(std::vector<ITile*>& tiles);
};

TEST_F(Stroke, SixtyAndTwoHundredFortySamplesASecondLayTheSameDabs) {
  host_->current.radius = 15.0f;
  host_->current.radius_animator = brush::kExprPressure;
  host_->current.min_radius_fraction = 0.3f;
  build();
  canvas* a = make_canvas(kWidth, kHeight, 0x00FFFFFF);
  stroke(10.3, 100.7, 500.1, 140.9, 60, 0.2, 1.0);
  const auto reports60 = host_->reports;
  canvas* b = make_canvas(kWidth, kHeight, 0x00FFFFFF);
  host_->reports.clear();
  stroke(10.3, 100.7, 500.1, 140.9, 240, 0.2, 1.0);
  ASSERT_EQ(host_->reports.size(), reports60.size());
  for (size_t i = 0; i < reports60.size(); ++i) {
    EXPECT_EQ(host_->reports[i].left, reports60[i].left) << i;
    EXPECT_EQ(host_->reports[i].top, reports60[i].top) << i;
    EXPECT_EQ(host_->reports[i].right, reports60[i].right) << i;
  }
  EXPECT_EQ(pixels(a->planes[0], kWidth, kHeight), pixels(b->planes[0], kWidth, kHeight));
}

// Every tile of the picture given a whole copy for a 33 % view (step 3, phase 1, 2), as a
// redraw makes it.
std::vector<ITile*> tiles_with_copies(IPictureDatabase* db) {
  std::vector<ITile*> tiles;
  for (int16_t row = 0; row < db->GetYTiles(); ++row)
    for (int16_t column = 0; column < db->GetXTiles(); ++column) {
      ITile* t = db->load_tile(column, row, false, false);
      ReducedCopy* copy = t ? prepare_reduced_copy(t, 3, 1, 2, false) : nullptr;
      if (!copy) return {};
      for (int32_t r = 0; r < copy->rows; ++r)
        if (!reduced_copy_row(copy, t->pixels(), r)) return {};
      tiles.push_back(t);
    }
  return tiles;
}

IPictureDatabase* Stroke::patterned_with_copies(std::vector<ITile*>& tiles) {
  IPictureDatabase* db = make_canvas(kWidth, kHeight, 0)->planes[0];
  put_pixels(db, kWidth, kHeight, patterned(0, 5));
  tiles = tiles_with_copies(db);
  return db;
}

// Whether the tile's copy is good, let go, and what a redraw reads: the same copy, every row of
// it made and equal to a copy made from scratch of the tile's values.
::testing::AssertionResult copy_holds_tile(ITile* t) {
  const auto where = [t] { return std::to_string(t->tile_bounds.left) + ", " + std::to_string(t->tile_bounds.top); };
  if (!t->has_flags(RIP::kTileReduced)) return ::testing::AssertionFailure() << where() << ": copy dropped";
  if (reduced_copy_held(t)) return ::testing::AssertionFailure() << where() << ": copy still held";
  ReducedCopy* copy = t->reduced_copy;
  if (!copy || prepare_reduced_copy(t, 3, 1, 2, false) != copy)
    return ::testing::AssertionFailure() << where() << ": a redraw does not read the copy";
  for (int32_t r = 0; r < copy->rows; ++r) {
    const uint32_t* row = reduced_copy_row(copy, t->pixels(), r);
    if (!row) return ::testing::AssertionFailure() << where() << ": row " << r << " unreadable";
    for (int32_t j = 0; j < copy->width; ++j)
      if (row[j] != t->tile_pixels[(2 + 3 * r) * 240 + 1 + 3 * j])
        return ::testing::AssertionFailure() << where() << ": row " << r << ", column " << j;
  }
  return ::testing::AssertionSuccess();
}

// The tiles a stroke paints keep their zoomed-out copies: each dab hands its tiles back with
// what it wrote, small dabs, a 30-pixel brush's and dabs shared among threads alike, so that a
// zoomed-out view after the stroke reads copies that hold the painted values.
TEST_F(Stroke, PaintedTilesHandBackZoomedOutCopiesThatHoldTheirValues) {
  for (const float radius : {4.0f, 15.0f, 70.0f}) {
    SCOPED_TRACE(radius);
    host_->current.radius = radius;
    build();
    std::vector<ITile*> tiles;
    IPictureDatabase* db = patterned_with_copies(tiles);
    ASSERT_EQ(tiles.size(), 9u);
    const auto before = pixels(db, kWidth, kHeight);
    host_->colour_pair[0] = 0x00306090;
    stroke(30, 30, 550, 450, 40);
    ASSERT_NE(pixels(db, kWidth, kHeight), before);
    for (ITile* t : tiles) EXPECT_TRUE(copy_holds_tile(t));
  }
}

// A step's dabs overlap: each tile they paint is held from its first dab to the step's end and
// handed back once with all they wrote. Between steps every copy is let go and what a copy made
// from scratch holds; a redraw the host runs from a dab's report, after having the tiles handed
// back, reads the same; another writer's change during the hold drops the tile's copy; and a
// stroke's dabs shared among threads leave the copies one thread leaves.
TEST_F(Stroke, AStepHoldsItsTilesAcrossItsDabsAndHandsThemBackMadeGood) {
  enum class Midway { kNothing, kRedraw, kOtherWriter };
  struct Case {
    float radius;
    int threads;
    Midway midway;
  };
  const Case cases[] = {{4, 1, Midway::kNothing},  {15, 1, Midway::kNothing}, {70, 1, Midway::kNothing},
                        {70, 4, Midway::kNothing}, {4, 1, Midway::kRedraw},   {15, 1, Midway::kRedraw},
                        {15, 1, Midway::kOtherWriter}};
  std::vector<uint32_t> one_thread_picture, one_thread_copies;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "r=" << c.radius << ", " << c.threads << " threads, midway " << static_cast<int>(c.midway));
    omp_set_num_threads(c.threads);
    host_->current.radius = c.radius;
    build();
    std::vector<ITile*> tiles;
    IPictureDatabase* db = patterned_with_copies(tiles);
    ASSERT_EQ(tiles.size(), 9u);
    host_->colour_pair[0] = 0x00306090;
    int32_t reports = 0, reports_holding = 0;
    ITile* written = nullptr;
    bool seen_dropped = false;
    host_->at_report = [&] {
      ++reports;
      ITile* held = nullptr;
      for (ITile* t : tiles)
        if (reduced_copy_held(t)) held = t;
      if (!held) return;
      ++reports_holding;
      if (c.midway == Midway::kRedraw && reports % 3 == 0) {
        hand_back_painted_tiles();
        for (ITile* t : tiles) EXPECT_TRUE(copy_holds_tile(t)) << "report " << reports;
      } else if (c.midway == Midway::kOtherWriter && !written) {
        // A sampled point of the held tile changed by a writer that takes it plainly.
        const auto column = static_cast<int16_t>(held->tile_bounds.left / 240), row = static_cast<int16_t>(held->tile_bounds.top / 240);
        ITile* w = db->GetLoadTile(row, column, true, nullptr);
        ASSERT_EQ(w, held);
        w->tile_pixels[(2 + 3 * 40) * 240 + 1 + 3 * 40] ^= 0x00808080u;
        written = w;
      }
    };
    // Few samples, so that each step lays many dabs.
    std::vector<BrushSavePnt> samples;
    for (int32_t i = 0; i <= 6; ++i) samples.push_back(sample(30 + 520.0 * i / 6, 30 + 420.0 * i / 6, 1.0, i));
    stroke_through(samples, [&](size_t i) {
      if (i == 0) return;
      for (ITile* t : tiles) {
        if (t == written && !seen_dropped) {
          EXPECT_FALSE(t->has_flags(RIP::kTileReduced));
          // Dropped as any other write drops it, and made again from the current values.
          EXPECT_FALSE(reduced_copy_held(t));
          ReducedCopy* copy = prepare_reduced_copy(t, 3, 1, 2, false);
          ASSERT_NE(copy, nullptr);
          for (int32_t r = 0; r < copy->rows; ++r) reduced_copy_row(copy, t->pixels(), r);
          seen_dropped = true;
        }
        EXPECT_TRUE(copy_holds_tile(t)) << "before sample " << i;
      }
    });
    host_->at_report = nullptr;
    EXPECT_GT(reports_holding, reports / 2) << reports << " reports";
    if (c.midway == Midway::kOtherWriter) {
      EXPECT_TRUE(seen_dropped);
    }
    std::vector<uint32_t> copies;
    for (ITile* t : tiles) {
      EXPECT_TRUE(copy_holds_tile(t));
      const ReducedCopy* copy = t->reduced_copy;
      for (int32_t r = 0; r < copy->rows; ++r)
        copies.insert(copies.end(), t->reduced_copy->values() + r * copy->pitch, t->reduced_copy->values() + r * copy->pitch + copy->width);
    }
    if (c.radius == 70 && c.threads == 1) {
      one_thread_picture = pixels(db, kWidth, kHeight);
      one_thread_copies = copies;
    } else if (c.radius == 70) {
      EXPECT_EQ(pixels(db, kWidth, kHeight), one_thread_picture);
      EXPECT_EQ(copies, one_thread_copies);
    }
  }
  omp_set_num_threads(omp_get_num_procs());
}

// A step whose big dabs cover more tiles than the engine keeps held hands the others back dab by
// dab, and every tile's copy still holds all the step wrote.
TEST_F(Stroke, AStepOverMoreTilesThanAreKeptHeldHandsEveryOneBackMadeGood) {
  constexpr int16_t kWide = 3840, kTall = 1440;   // 16 x 6 tiles, most of which the step covers
  host_->current.radius = 250.0f;
  build();
  canvas* cv = make_canvas(kWide, kTall, 0);
  IPictureDatabase* db = cv->planes[0];
  std::vector<uint32_t> values(static_cast<size_t>(kWide) * kTall);
  for (int32_t y = 0; y < kTall; ++y)
    for (int32_t x = 0; x < kWide; ++x) values[static_cast<size_t>(y) * kWide + x] = pattern(x, y, 6) & 0x00FFFFFFu;
  put_pixels(db, kWide, kTall, values);
  const std::vector<ITile*> tiles = tiles_with_copies(db);
  ASSERT_EQ(tiles.size(), 96u);
  host_->colour_pair[0] = 0x00306090;
  size_t most_held = 0;
  host_->at_report = [&] {
    most_held = std::max<size_t>(most_held, std::count_if(tiles.begin(), tiles.end(), [](ITile* t) { return reduced_copy_held(t); }));
  };
  // Down as well as across: each dab reaches below what the ones before wrote in the tiles
  // they share.
  stroke_through({sample(130, 250), sample(3710, 1190)});
  host_->at_report = nullptr;
  EXPECT_GE(most_held, 32u);   // as many as are kept, and more tiles than that painted
  ASSERT_NE(pixels(db, kWide, kTall), values);
  for (ITile* t : tiles) EXPECT_TRUE(copy_holds_tile(t));
}

TEST_F(Stroke, BuildupNeverLightensAndWhiteChangesNothing) {
  host_->current.pen_type = brush::kMethodSubtractive;
  host_->current.radius = 25.0f;
  build();
  canvas* cv = make_canvas(kWidth, kHeight, 0);
  put_pixels(cv->planes[0], kWidth, kHeight, patterned(0, 3));
  const auto before = pixels(cv->planes[0], kWidth, kHeight);
  host_->colour_pair[0] = 0x0080C040;
  stroke(30, 30, 550, 450, 20);
  stroke(550, 30, 30, 450, 20);
  const auto after = pixels(cv->planes[0], kWidth, kHeight);
  int32_t darker = 0;
  for (size_t i = 0; i < before.size(); ++i)
    for (int shift = 0; shift <= 16; shift += 8) {
      const uint32_t b = (before[i] >> shift) & 0xFF, a = (after[i] >> shift) & 0xFF;
      ASSERT_LE(a, b);
      darker += a < b;
    }
  EXPECT_GT(darker, 1000);
  host_->colour_pair[0] = 0x00FFFFFF;
  stroke(30, 240, 550, 240, 10);
  EXPECT_EQ(pixels(cv->planes[0], kWidth, kHeight), after);
}

TEST_F(Stroke, TheEraserNeverLowersTransparency) {
  host_->current.pen_type = brush::kMethodEraser;
  host_->current.radius = 25.0f;
  host_->current.opacity = 0.5f;
  build();
  make_canvas(kWidth, kHeight, 0x00FFFFFF);
  picture* layer = make_picture(kWidth, kHeight, 0xFF000000u);
  put_pixels(layer->planes[0], kWidth, kHeight, patterned(0xFF000000u, 4));
  host_->paint_target = layer;
  const auto before = pixels(layer->planes[0], kWidth, kHeight);
  stroke(30, 30, 550, 450, 20);
  const auto after = pixels(layer->planes[0], kWidth, kHeight);
  int32_t raised = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    ASSERT_GE(after[i] >> 24, before[i] >> 24);
    ASSERT_EQ(after[i] & 0x00FFFFFFu, before[i] & 0x00FFFFFFu);
    raised += (after[i] >> 24) > (before[i] >> 24);
  }
  EXPECT_GT(raised, 1000);
}

// Small dabs across a tile's edge are painted a tile's part at a time: the pixels come out as
// the footprint's walk over the tiles paints them (the same stroke under a selection that keeps
// nothing out, which that walk takes), and each tile is saved for undo once, before its change,
// and only where paint falls (a dab beside an edge reaches over it with its box alone).
TEST_F(Stroke, SmallDabsAcrossTileEdgesPaintAsTheWalkOverTheTiles) {
  host_->current.radius = 4.0f;
  host_->current.radius_animator = brush::kExprPressure;
  host_->current.min_radius_fraction = 0.4f;
  host_->current.opacity = 0.6f;
  build();
  struct Line {
    double x0, y0, x1, y1, p0, p1;
  };
  // Along the tiles' horizontal edge, down their vertical one, over their corner, and beside the
  // horizontal edge at full size, its boxes' last row over the edge.
  const Line lines[] = {{180.3, 240.2, 300.6, 239.7, 0.3, 1.0},
                        {239.6, 180.4, 240.3, 300.2, 1.0, 0.3},
                        {200.1, 200.7, 280.4, 279.9, 0.5, 0.9},
                        {150.2, 235.6, 330.7, 235.6, 1.0, 1.0}};
  for (const bool on_layer : {false, true})
    for (const Line& line : lines) {
      std::vector<uint32_t> painted[2];
      for (const bool selected : {false, true}) {
        SCOPED_TRACE(testing::Message() << "layer " << on_layer << ", selection " << selected << ", from " << line.x0 << ","
                                        << line.y0);
        // White, and wholly inside the selection (the canvas's top byte); a layer over it clear.
        canvas* cv = make_canvas(kWidth, kHeight, 0x00FFFFFFu);
        IPictureDatabase* db = cv->planes[0];
        uint32_t fill = 0x00FFFFFFu;
        if (on_layer) {
          picture* layer = make_picture(kWidth, kHeight, 0xFF000000u);
          host_->paint_target = layer;
          db = layer->planes[0];
          fill = 0xFF000000u;
        }
        host_->draw_mode = selected ? kDrawInsideSelection : kDrawAnywhere;
        host_->touches.clear();
        stroke(line.x0, line.y0, line.x1, line.y1, 12, line.p0, line.p1);
        painted[selected] = pixels(db, kWidth, kHeight);
        std::set<std::pair<int32_t, int32_t>> saved, changed;
        for (const auto& t : host_->touches) {
          if (t.db != db) continue;
          EXPECT_TRUE(saved.insert({t.column, t.row}).second) << "tile saved twice";
          EXPECT_EQ(std::count(t.tile_at_touch.begin(), t.tile_at_touch.end(), fill), 240 * 240) << "saved after its change";
        }
        for (int32_t y = 0; y < kHeight; ++y)
          for (int32_t x = 0; x < kWidth; ++x)
            if (painted[selected][static_cast<size_t>(y) * kWidth + x] != fill) changed.insert({x / 240, y / 240});
        EXPECT_GE(changed.size(), line.y0 == line.y1 ? 2u : 3u);
        EXPECT_EQ(saved, changed);
      }
      EXPECT_EQ(painted[0], painted[1]);
    }
}

TEST_F(Stroke, PreserveTransparencyKeepsTheTopBytes) {
  host_->current.radius = 25.0f;
  build();
  make_canvas(kWidth, kHeight, 0x00FFFFFF);
  picture* layer = make_picture(kWidth, kHeight, 0xFF000000u);
  put_pixels(layer->planes[0], kWidth, kHeight, patterned(0xFF000000u, 5));
  host_->paint_target = layer;
  host_->preserve_transparency = 1;
  const auto before = pixels(layer->planes[0], kWidth, kHeight);
  stroke(30, 30, 550, 450, 20);
  const auto after = pixels(layer->planes[0], kWidth, kHeight);
  int32_t recoloured = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    ASSERT_EQ(after[i] >> 24, before[i] >> 24);
    if ((before[i] >> 24) == 255) {
      ASSERT_EQ(after[i], before[i]) << "a clear pixel took colour";
    }
    recoloured += after[i] != before[i];
  }
  EXPECT_GT(recoloured, 1000);
}

// A small round dab's weights go from its stamp straight to the pixels where nothing else reads
// them (BuiltDab::use_small_weights): strokes of every small size (their pressure sweeping the
// size, so the dabs' sub-pixel places never repeat), opacity, hard and soft methods, profiles,
// on the canvas, on a layer, on a layer keeping its transparency and under a selection, over tile seams, up to the
// picture's edges and down to a one-dab stroke, paint the same pixels, save the same tiles for
// undo and report the same rectangles as through the footprint; so do the strokes of a grainy
// and a subtractive method, whose stamps give small weights that do not go straight to the
// pixels.
struct SmallDabStroke {
  float radius, least;   // the size at full pressure, and its least fraction
  float opacity;
  int16_t method;
  int32_t profile;
};

class SmallDabs : public EngineHarness, public ::testing::WithParamInterface<SmallDabStroke> {};

TEST_P(SmallDabs, PaintAsThroughTheFootprint) {
  const SmallDabStroke& c = GetParam();
  host_->current.radius = c.radius;
  host_->current.radius_animator = brush::kExprPressure;
  host_->current.min_radius_fraction = c.least;
  host_->current.opacity = c.opacity;
  host_->current.pen_type = c.method;
  host_->current.profile = c.profile;
  build();
  // Targets 0 to 3: the canvas, a layer, a layer keeping its transparency, and the canvas under
  // a selection (its mask bytes told apart pixel by pixel).
  for (int32_t target = 0; target < 4; ++target) {
    const auto canvas_pixels = patterned(target == 3 ? 0xFF000000u : 0, 11);
    auto paint = [&](bool small) {
      const bool was = BuiltDab::use_small_weights(small);
      make_canvas(kWidth, kHeight, 0x00FFFFFF);
      put_pixels(host_->paint_canvas->planes[0], kWidth, kHeight, canvas_pixels);
      IPictureDatabase* db = host_->paint_canvas->planes[0];
      host_->draw_mode = target == 3 ? kDrawInsideSelection : kDrawAnywhere;
      if (target == 1 || target == 2) {
        picture* layer = make_picture(kWidth, kHeight, 0xFF000000u);
        put_pixels(layer->planes[0], kWidth, kHeight, patterned(0xFF000000u, 12));
        host_->paint_target = layer;
        db = layer->planes[0];
      }
      host_->preserve_transparency = target == 2;
      host_->reports.clear();
      host_->touches.clear();
      // Across many tiles and seams, out to the picture's corner, and one dab alone.
      stroke(3.1, 5.7, 590.3, 130.9, 37, 0.05, 1.0);
      stroke(300.2, 497.6, 250.7, 2.4, 23, 1.0, 0.2);
      stroke(kWidth - 1.3, kHeight - 2.1, kWidth - 40.5, kHeight - 30.2, 5, 0.6, 0.9);
      stroke(64.4, 63.8, 64.4, 63.8, 1, 0.7, 0.7);
      // One dab whose box crosses a tile corner (240 pixels a side) by its margin alone: three
      // of its tiles take no paint and are not saved.
      const double near = 239.1 - c.radius;
      stroke(near, near, near, near, 1, 1.0, 1.0);
      BuiltDab::use_small_weights(was);
      // The tiles saved for undo, in order: (column, row) of each.
      std::vector<std::pair<int16_t, int16_t>> saved;
      for (const auto& t : host_->touches) saved.emplace_back(t.column, t.row);
      return std::make_tuple(pixels(db, kWidth, kHeight), host_->reports, saved);
    };
    const auto [direct_pixels, direct_reports, direct_saved] = paint(true);
    const auto [plain_pixels, plain_reports, plain_saved] = paint(false);
    EXPECT_EQ(direct_saved, plain_saved) << "target " << target;
    ASSERT_EQ(direct_reports.size(), plain_reports.size()) << "target " << target;
    for (size_t i = 0; i < plain_reports.size(); ++i) {
      ASSERT_EQ(direct_reports[i].left, plain_reports[i].left) << i;
      ASSERT_EQ(direct_reports[i].top, plain_reports[i].top) << i;
      ASSERT_EQ(direct_reports[i].right, plain_reports[i].right) << i;
      ASSERT_EQ(direct_reports[i].bottom, plain_reports[i].bottom) << i;
    }
    EXPECT_GT(plain_reports.size(), 60u);
    EXPECT_NE(direct_pixels, target == 1 || target == 2 ? patterned(0xFF000000u, 12) : canvas_pixels);
    ASSERT_EQ(direct_pixels, plain_pixels) << "target " << target;
  }
  host_->preserve_transparency = 0;
  host_->draw_mode = kDrawAnywhere;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SmallDabs,
    ::testing::Values(SmallDabStroke{0.8f, 0.5f, 1.0f, brush::kMethodOpacity, brush::kProfileCubic},
                      SmallDabStroke{4.0f, 0.3f, 1.0f, brush::kMethodOpacity, brush::kProfileWedge},
                      SmallDabStroke{4.5f, 0.5f, 0.6f, brush::kMethodOpacity, brush::kProfileCubic},
                      SmallDabStroke{7.4f, 0.2f, 0.35f, brush::kMethodFlatOverwrite, brush::kProfilePencil},
                      SmallDabStroke{7.0f, 0.6f, 1.0f, brush::kMethodFlatOverwrite, brush::kProfileFlat},
                      SmallDabStroke{12.0f, 0.3f, 0.8f, brush::kMethodOpacity, brush::kProfileSoftRound},
                      SmallDabStroke{24.0f, 0.02f, 0.5f, brush::kMethodOpacity, brush::kProfileWedge},
                      // Small weights that the grain or another method reads on their way.
                      SmallDabStroke{4.0f, 0.3f, 0.8f, brush::kMethodGrainFlatOpacity, brush::kProfileWedge},
                      SmallDabStroke{4.0f, 0.3f, 0.8f, brush::kMethodSubtractive, brush::kProfileWedge}));

class Selection : public EngineHarness, public ::testing::WithParamInterface<int16_t> {};

TEST_P(Selection, PaintingLimitedToTheSelectionLeavesTheRestAlone) {
  const int16_t mode = GetParam();
  host_->current.radius = 30.0f;
  host_->current.pen_type = brush::kMethodFlatOverwrite;
  build();
  canvas* cv = make_canvas(kWidth, kHeight, 0);
  // The mask byte measures how unselected a pixel is: the lower left is selected (0), a band
  // across the middle half selected (128), the rest not selected (255).
  auto image = patterned(0, 6);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint32_t m = x < 300 && y > 100 ? 0 : (y > 230 && y < 270 ? 128 : 255);
      image[static_cast<size_t>(y) * kWidth + x] |= m << 24;
    }
  put_pixels(cv->planes[0], kWidth, kHeight, image);
  host_->draw_mode = mode;
  host_->colour_pair[0] = 0x00000000;
  stroke(20, 50, 580, 450, 30);
  const auto after = pixels(cv->planes[0], kWidth, kHeight);
  int32_t painted = 0;
  for (size_t i = 0; i < image.size(); ++i) {
    const uint32_t m = image[i] >> 24;
    // Mode 2 paints where the byte is below 255, mode 1 where it is above 0.
    const bool protected_pixel = mode == kDrawInsideSelection ? m == 255 : m == 0;
    if (protected_pixel) {
      ASSERT_EQ(after[i], image[i]);
    }
    ASSERT_EQ(after[i] >> 24, m) << "painting changed the selection";
    painted += after[i] != image[i];
  }
  EXPECT_GT(painted, 1000);

  // One dab of black at full weight over a half-selected pixel takes it half way.
  canvas* half = make_canvas(kWidth, kHeight, 0x80FFFFFFu);
  Rect r{};
  StructuredCloneParams clone{};
  dab_of_paint(DabPosition{300 << 16, 250 << 16}, &r, 0x10000, 0, 0x10000, 0x10000, 0, 0, 0, false, clone);
  const uint32_t centre = half->planes[0]->GetPixel(250, 300);
  EXPECT_EQ(centre >> 24, 0x80u);
  EXPECT_NEAR(static_cast<int>(centre & 0xFF), 128, 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, Selection, ::testing::Values(kDrawInsideSelection, kDrawOutsideSelection));

TEST_F(Stroke, TheSameSeedReplaysBitIdenticalPixels) {
  host_->current.radius = 10.0f;
  host_->current.jitter = 2.0f;
  host_->current.opacity_animator = brush::kExprRandom;
  build();
  auto paint = [&](uint32_t seed) {
    canvas* cv = make_canvas(kWidth, kHeight, 0x00FFFFFF);
    reseed_dab_random(seed);
    EXPECT_EQ(dab_random_seed(), seed);
    stroke(20, 250, 580, 260, 25);
    return pixels(cv->planes[0], kWidth, kHeight);
  };
  const auto first = paint(42);
  EXPECT_NE(dab_random_seed(), 42u) << "the generator moves on after a stroke";
  EXPECT_EQ(paint(42), first);
  EXPECT_NE(paint(43), first);
}

struct Spacing {
  double advance, min_advance, radius;
};

class DegenerateSpacing : public EngineHarness, public ::testing::WithParamInterface<Spacing> {};

TEST_P(DegenerateSpacing, TheStrokeTerminatesWithBoundedDabs) {
  const Spacing& s = GetParam();
  host_->current.advance = static_cast<float>(s.advance);
  host_->current.min_advance = static_cast<float>(s.min_advance);
  host_->current.radius = static_cast<float>(s.radius);
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  make_canvas(kWidth, kHeight, 0x00FFFFFF);
  stroke(10, 10, 210, 10, 4);
  EXPECT_GE(host_->reports.size(), 1u);
  EXPECT_LE(host_->reports.size(), 200u / 0.05 + 2);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Extremes, DegenerateSpacing,
                         ::testing::Values(Spacing{0, 0, 5}, Spacing{kNaN, kNaN, 5},
                                           Spacing{-1, -1, 5}, Spacing{kInf, 0, 5},
                                           Spacing{0, 0, kNaN}, Spacing{1e-30, 1e-30, 0}));

TEST_F(Stroke, TheStrokeDirectionFollowsThePen) {
  build();
  make_canvas(kWidth, kHeight, 0x00FFFFFF);
  EXPECT_EQ(GetCurrentDirection(), kNoStrokeDirection);
  stroke(100, 100, 100, 300, 10);
  EXPECT_NEAR(host_->stroke_direction / 65536.0, M_PI / 2, 1e-3);
  // In 1/65536 radian, as the host is told it; the next stroke's own, not the last one's.
  EXPECT_EQ(host_->stroke_direction, std::lround(M_PI / 2 * 65536.0));
  stroke(300, 200, 100, 200, 10);
  EXPECT_EQ(host_->stroke_direction, std::lround(M_PI * 65536.0));
  stroke(100, 300, 100, 100, 10);
  EXPECT_EQ(host_->stroke_direction, std::lround(-M_PI / 2 * 65536.0));
}

// The host asking for the direction from a dab's report hears that dab's own, the one it is told
// after the dab, all along a stroke that turns at every sample (each dab's step a new one).
TEST_F(Stroke, TheDirectionHeardDuringADabIsTheOneToldAfterIt) {
  static std::vector<std::pair<int32_t, int32_t>> heard;   // (asked in the report, told before it)
  heard.clear();
  host_->functions.report_dab_rect = [](const Rect*, int32_t, bool) {
    heard.emplace_back(GetCurrentDirection(), harness::g_host->stroke_direction);
  };
  BrisalGlobalContext c = host_->context;
  BrisalGlobalFunctions f = host_->functions;
  BEInit(c, f);
  host_->current.radius = 3.0f;
  build();
  make_canvas(kWidth, kHeight, 0x00FFFFFF);
  std::vector<BrushSavePnt> samples;
  for (int32_t i = 0; i <= 60; ++i) {
    const double a = i * 0.37;
    samples.push_back(sample(200 + 40 * std::cos(a) + i * 1.3, 150 + 40 * std::sin(a), 1.0, i));
  }
  stroke_through(samples);
  ASSERT_GT(heard.size(), 100u);
  std::set<int32_t> directions;
  for (size_t k = 1; k < heard.size(); ++k) {
    EXPECT_EQ(heard[k - 1].first, heard[k].second) << "dab " << k - 1;
    directions.insert(heard[k].second);
  }
  EXPECT_EQ(heard.back().first, host_->stroke_direction);
  EXPECT_GT(directions.size(), 50u);
}

// Along one stroke whose legs run right, down the diagonal and right again, the direction told
// after each dab is its leg's: on the first leg every step is the same one along an axis (the
// library's answer, kept), on the diagonal the series', and back on the axis the library's again
// for a step that came before, though others came between.
TEST_F(Stroke, TheDirectionToldFollowsAStrokeOffAnAxisAndBack) {
  static std::vector<int32_t> told;   // before each dab's report: the dab before's
  told.clear();
  host_->functions.report_dab_rect = [](const Rect*, int32_t, bool) { told.push_back(harness::g_host->stroke_direction); };
  BrisalGlobalContext c = host_->context;
  BrisalGlobalFunctions f = host_->functions;
  BEInit(c, f);
  host_->current.radius = 3.0f;
  build();
  make_canvas(kWidth, kHeight, 0x00FFFFFF);
  std::vector<BrushSavePnt> samples;
  int32_t time = 0;
  for (int32_t i = 0; i <= 40; ++i) samples.push_back(sample(60 + i, 60, 1.0, time++));
  for (int32_t i = 1; i <= 40; ++i) samples.push_back(sample(100 + i, 60 + i, 1.0, time++));
  for (int32_t i = 1; i <= 40; ++i) samples.push_back(sample(140 + i, 100, 1.0, time++));
  stroke_through(samples);
  ASSERT_GT(told.size(), 60u);
  const auto diagonal = static_cast<int32_t>(std::lround(M_PI / 4 * 65536.0));
  // Each leg's middle third: well past the corners, whose steps cut across them.
  auto leg = [&](size_t k) { return std::vector<int32_t>(told.begin() + (3 * k + 1) * told.size() / 9, told.begin() + (3 * k + 2) * told.size() / 9); };
  for (const int32_t d : leg(0)) EXPECT_EQ(d, 0);
  for (const int32_t d : leg(1)) EXPECT_EQ(d, diagonal);
  for (const int32_t d : leg(2)) EXPECT_EQ(d, 0);
  EXPECT_EQ(host_->stroke_direction, 0);
}

// A brush taken again in the middle of a stroke lays the rest of it with its own angle, opacity
// and jitter, whether they come from expressions or, having none, are held for the stroke: the
// held ones must come from the brush taken, never from the one the stroke began with.
TEST_F(Stroke, ABrushTakenAgainMidStrokeLaysItsOwnAngleOpacityAndJitter) {
  host_->current.radius = 14.0f;
  host_->current.thinness = 0.3f;
  host_->current.base_angle = 0.3f;
  host_->current.opacity = 0.5f;
  const BrushVariantRecord first = host_->current;
  build();
  // The pen at full pressure: an expression of it is whole, as a missing one is.
  auto two_brushes = [&](const BrushVariantRecord& second) {
    canvas* c = make_canvas(kWidth, kHeight, 0x00FFFFFF);
    host_->current = first;
    set_pen_type();
    std::vector<BrushSavePnt> samples;
    for (int32_t i = 0; i <= 20; ++i) samples.push_back(sample(60 + 22.5 * i, 200 + 3 * i, 1.0, i));
    stroke_through(samples, [&](size_t i) {
      if (i != 11) return;
      host_->current = second;
      set_pen_type();
    });
    return pixels(c->planes[0], kWidth, kHeight);
  };
  BrushVariantRecord held = first;
  held.base_angle = 1.2f;
  held.delta_angle = 0.4f;
  held.opacity = 0.9f;
  BrushVariantRecord expressed = held;
  expressed.angle_animator = brush::kExprPressure;
  expressed.opacity_animator = brush::kExprPressure;
  const auto unchanged = two_brushes(first);
  const auto by_held = two_brushes(held);
  EXPECT_NE(by_held, unchanged);
  EXPECT_EQ(by_held, two_brushes(expressed));
  // Jitter with no expression of its own still scatters the dabs, once the brush has it.
  BrushVariantRecord jittered = first;
  jittered.jitter = 0.8f;
  EXPECT_NE(two_brushes(jittered), unchanged);
}

// The inline roundings every dab's place, size and pen values go through give the library's
// results to the bit, the sign of a zero included: at the halves and just either side of them,
// on the grids the dabs snap to, at the ends of the exact range, and for what is not a number.
TEST(ExactRounding, EveryRoundingIsTheLibrarysToTheBit) {
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                                4503599627370495.5, -4503599627370495.5, 4503599627370496.0, -4503599627370497.0,
                                9007199254740993.0, 1e300, -1e300, HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(), std::nan(""), 2147483647.5, -2147483647.5,
                                2147483648.0, -2147483648.0, -2147483648.5, 2147483649.25};
  for (int32_t k = -70000; k <= 70000; ++k) {
    values.push_back(k / 256.0);
    values.push_back(k / 65536.0 * 300.0);
    const double half = k + 0.5;
    values.push_back(std::nextafter(half, -HUGE_VAL));
    values.push_back(std::nextafter(half, HUGE_VAL));
  }
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  int32_t wrong = 0;
  for (const double v : values) {
    const bool ok = bits(dabworks::round_half_away(v)) == bits(std::round(v)) &&
                    bits(dabworks::floor_exact(v)) == bits(std::floor(v)) && bits(dabworks::ceil_exact(v)) == bits(std::ceil(v)) &&
                    (!std::isfinite(v) || std::fabs(v) >= 9e18 || dabworks::round_to_long(v) == std::lround(v));
    if (!ok && ++wrong < 5) ADD_FAILURE() << "rounding " << v;
  }
  // The pairs' forms, each value beside the one before it (the last beside the first).
  for (size_t i = 0; i < values.size(); ++i) {
    const double v = values[i], w = values[(i + values.size() - 1) % values.size()];
    const __m128d floors = dabworks::floor_exact2(_mm_set_pd(w, v)), ceils = dabworks::ceil_exact2(_mm_set_pd(w, v));
    const auto high = [](__m128d p) { return _mm_cvtsd_f64(_mm_unpackhi_pd(p, p)); };
    const bool ok = bits(_mm_cvtsd_f64(floors)) == bits(std::floor(v)) && bits(high(floors)) == bits(std::floor(w)) &&
                    bits(_mm_cvtsd_f64(ceils)) == bits(std::ceil(v)) && bits(high(ceils)) == bits(std::ceil(w));
    if (!ok && ++wrong < 5) ADD_FAILURE() << "rounding the pair " << v << ", " << w;
  }
  EXPECT_EQ(wrong, 0);
}

// The forms of the dab's chain the processor has, the plain one first.
std::vector<dabworks::RunForm> chain_forms() {
  std::vector<dabworks::RunForm> forms{dabworks::RunForm::kPlain};
  for (const dabworks::RunForm f : {dabworks::RunForm::kWide8, dabworks::RunForm::kWide16})
    if (dabworks::run_form_usable(f)) forms.push_back(f);
  return forms;
}

// Each form's roundings (the rounding instruction's and the emulation's) are the library's to
// the bit: halves both ways, both zeros, past 2^31 and 2^52, infinities; a NaN comes back as it
// came, a signalling one too (as the emulation gives it back), and every form gives the same.
TEST(ExactRounding, EveryFormOfTheDabChainRoundsAsTheLibrary) {
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                                4503599627370495.5, -4503599627370495.5, 4503599627370496.0, -4503599627370497.0,
                                9007199254740993.0, -9007199254740993.0, 1e300, -1e300, HUGE_VAL, -HUGE_VAL,
                                std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
                                2147483647.5, -2147483647.5, 2147483648.0, -2147483648.0, -2147483648.5, 2147483649.25,
                                9.3e18, -9.3e18, std::nan(""), -std::nan(""), std::bit_cast<double>(0x7FF0000000000123ull),
                                std::bit_cast<double>(0xFFF4000000000001ull), std::bit_cast<double>(0x7FF8000000abcdefull)};
  for (int32_t k = -70000; k <= 70000; ++k) {
    values.push_back(k / 256.0 * 256.0 + k / 7.0);
    values.push_back(k / 65536.0 * 300.0);
    const double half = k + 0.5;
    values.push_back(half);
    values.push_back(std::nextafter(half, -HUGE_VAL));
    values.push_back(std::nextafter(half, HUGE_VAL));
    values.push_back(std::ldexp(half, 21));   // 2^31 and beyond
  }
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  const std::vector<dabworks::RunForm> forms = chain_forms();
  const dabworks::ChainRoundingForm plain = dabworks::chain_rounding_form(dabworks::RunForm::kPlain);
  int32_t wrong = 0;
  for (const dabworks::RunForm form : forms) {
    const dabworks::ChainRoundingForm rounding = dabworks::chain_rounding_form(form);
    for (const double v : values) {
      const dabworks::ChainRounding got = rounding(v), emulated = plain(v);
      const bool nan = std::isnan(v);
      const bool ok = bits(got.half_away) == (nan ? bits(v) : bits(std::round(v))) &&
                      bits(got.floor) == (nan ? bits(v) : bits(std::floor(v))) &&
                      (!std::isfinite(v) || std::fabs(v) >= 9e18 || got.to_long == std::lround(v)) &&
                      bits(got.half_away) == bits(emulated.half_away) && bits(got.floor) == bits(emulated.floor) &&
                      got.to_long == emulated.to_long;
      if (!ok && ++wrong < 5) ADD_FAILURE() << "form " << static_cast<int>(form) << " rounding " << v;
    }
  }
  EXPECT_EQ(wrong, 0);
  // (Where the processor has the wider forms, they are what was held to the library.)
  EXPECT_EQ(forms.size(), 1u + dabworks::run_form_usable(dabworks::RunForm::kWide8) + dabworks::run_form_usable(dabworks::RunForm::kWide16));
}

// Every form of the dab's chain lays the same stroke to the bit: sizes by the pressure, jittered
// places, a turning bearing and rotation (each dab's angle by the bearing), and timed samples,
// all through the forms' own roundings.
TEST_F(Stroke, EveryFormOfTheDabChainLaysTheSameStroke) {
  host_->current.radius = 6.0f;
  host_->current.radius_animator = brush::kExprPressure;
  host_->current.min_radius_fraction = 0.2f;
  host_->current.jitter = 0.7f;
  host_->current.angle_animator = brush::kExprBearing;
  host_->current.opacity_animator = brush::kExprRotation;
  build();
  std::vector<BrushSavePnt> samples;
  for (int32_t i = 0; i <= 90; ++i) {
    const double t = i / 90.0;
    BrushSavePnt s = sample(20.3 + 540.0 * t, 60.7 + 300.0 * t * t, 0.1 + 0.9 * std::fabs(std::sin(7.0 * t)), 7 * i + i % 3);
    s.bearing = static_cast<int32_t>(std::lround(std::fmod(0.9 + 0.37 * i, 1.0) * 65536.0));
    s.rotation = static_cast<int32_t>(std::lround(std::fmod(0.3 + 0.61 * i, 1.0) * 65536.0));
    samples.push_back(s);
  }
  std::vector<uint32_t> first;
  std::vector<int32_t> first_directions;
  for (const dabworks::RunForm form : chain_forms()) {
    const dabworks::RunForm was = dabworks::Engine::use_dab_chain(form);
    canvas* cv = make_canvas(kWidth, kHeight, 0x00FFFFFF);
    reseed_dab_random(7);
    host_->stroke_direction = 0;
    std::vector<int32_t> directions;
    stroke_through(samples, [&](size_t) { directions.push_back(host_->stroke_direction); });
    dabworks::Engine::use_dab_chain(was);
    const std::vector<uint32_t> painted = pixels(cv->planes[0], kWidth, kHeight);
    if (first.empty()) {
      first = painted;
      first_directions = directions;
      EXPECT_GT(std::count_if(painted.begin(), painted.end(), [](uint32_t v) { return (v & 0x00FFFFFFu) != 0x00FFFFFFu; }), 5000);
      continue;
    }
    EXPECT_EQ(painted, first) << "form " << static_cast<int>(form);
    EXPECT_EQ(directions, first_directions) << "form " << static_cast<int>(form);
  }
}

// A brush that holds everything but its size steady lays each dab from what its stroke worked
// out at the start; the same brush with any one value behind an expression that comes to the
// same (the wheel, which no sample turns, inverted: whole) works it all out at every dab. Both
// lay the same dabs to the bit, in every form of the chain: sizes by the pressure or fixed (either
// way round), a
// well that takes up the canvas and dries out along the stroke (its place, motion and distance).
TEST_F(Stroke, ABrushHoldingItsValuesSteadyLaysWhatOneWorkingThemOutDoes) {
  BrushVariantRecord steady = host_->current;
  steady.radius = 5.0f;
  steady.radius_animator = brush::kExprPressure;
  steady.min_radius_fraction = 0.3f;
  steady.opacity = 0.7f;
  steady.base_angle = 0.4f;
  steady.delta_angle = 0.5f;
  steady.thinness = 0.4f;
  steady.grain = 0.8f;
  steady.resat = 0.6f;
  steady.bleed = 0.4f;
  steady.tapering_resat = 1;
  steady.resat_taper_dist = 300.0f;
  struct Varied {
    const char* name;
    int8_t BrushVariantRecord::*source;
    uint32_t invert;
  };
  const Varied varied[] = {
      {"size", &BrushVariantRecord::radius_animator, brush::kBehaviorSizeInvert},
      {"angle", &BrushVariantRecord::angle_animator, brush::kBehaviorAngleInvert},
      {"opacity", &BrushVariantRecord::opacity_animator, brush::kBehaviorOpacityInvert},
      {"jitter", &BrushVariantRecord::jitter_animator, brush::kBehaviorJitterInvert},
      {"grain", &BrushVariantRecord::grain_animator, brush::kBehaviorGrainInvert},
      {"resaturation", &BrushVariantRecord::resat_animator, brush::kBehaviorResaturationInvert},
      {"bleed", &BrushVariantRecord::bleed_animator, brush::kBehaviorBleedInvert},
      {"flow", &BrushVariantRecord::flow_animator, brush::kBehaviorFlowInvert},
      {"feature", &BrushVariantRecord::feature_size_animator, brush::kBehaviorFeatureSizeInvert},
      {"volume", &BrushVariantRecord::volume_animator, brush::kBehaviorVolumeInvert},
      {"depth", &BrushVariantRecord::depth_animator, brush::kBehaviorDepthInvert},
  };
  std::vector<BrushSavePnt> samples;
  for (int32_t i = 0; i <= 60; ++i) {
    const double t = i / 60.0;
    samples.push_back(sample(30.3 + 520.0 * t, 80.7 + 250.0 * t * t, 0.15 + 0.85 * std::fabs(std::sin(5.0 * t)), 8 * i));
  }
  struct Laid {
    std::vector<uint32_t> pixels;
    std::vector<int32_t> directions;
  };
  auto lay = [&](const BrushVariantRecord& brush) {
    host_->current = brush;
    build();
    canvas* cv = make_canvas(kWidth, kHeight, 0x00FFFFFF);
    std::vector<uint32_t> stripes(static_cast<size_t>(kWidth) * kHeight);
    for (size_t k = 0; k < stripes.size(); ++k) stripes[k] = (k / kWidth / 6) % 2 ? 0x00D02010u : 0x001040C0u;
    put_pixels(cv->planes[0], kWidth, kHeight, stripes);
    host_->colour_pair[0] = 0x0030A040;
    reseed_dab_random(3);
    host_->stroke_direction = 0;
    Laid laid;
    stroke_through(samples, [&](size_t) { laid.directions.push_back(host_->stroke_direction); });
    laid.pixels = pixels(cv->planes[0], kWidth, kHeight);
    EXPECT_NE(laid.pixels, stripes) << "the stroke painted";
    return laid;
  };
  // The size by the pressure or by nothing, each either way round.
  for (const int32_t size : {0, 1, 2, 3}) {
    const bool by_pressure = size < 2;
    BrushVariantRecord held = steady;
    held.radius_animator = by_pressure ? brush::kExprPressure : brush::kExprNone;
    if (size % 2) held.behavior_flags |= brush::kBehaviorSizeInvert;
    for (const dabworks::RunForm form : chain_forms()) {
      const dabworks::RunForm was = dabworks::Engine::use_dab_chain(form);
      const Laid expected = lay(held);
      for (const Varied& v : varied) {
        // (The wheel stands for the size only where that is whole: by nothing, not turned over.)
        if ((by_pressure || size % 2) && v.source == &BrushVariantRecord::radius_animator) continue;
        BrushVariantRecord worked_out = held;
        worked_out.*v.source = brush::kExprWheel;
        worked_out.behavior_flags |= v.invert;
        const Laid got = lay(worked_out);
        EXPECT_EQ(got.pixels, expected.pixels) << v.name << ", size " << size << ", form " << static_cast<int>(form);
        EXPECT_EQ(got.directions, expected.directions) << v.name << ", form " << static_cast<int>(form);
      }
      dabworks::Engine::use_dab_chain(was);
    }
  }
}

// Every form of the dab's chain tells the host each dab's direction as the plain form does, where
// it works the direction out inline: steps into every octant, along the axes and the diagonals
// (where the quick rounding leaves it to the library's arc tangent), short and long, repeated and
// changing, one sample a dab.
TEST_F(Stroke, EveryFormOfTheDabChainTellsTheSameDirections) {
  host_->current.radius = 1.5f;
  build();
  std::vector<BrushSavePnt> samples;
  double x = 300.0, y = 250.0;
  samples.push_back(sample(x, y));
  const double steps[][2] = {{3.0, 0.0},  {0.0, 3.0},    {-3.0, 0.0},  {0.0, -3.0}, {2.5, 2.5},   {-2.5, 2.5},
                             {2.5, -2.5}, {-2.5, -2.5},  {3.1, 1.2},   {1.2, 3.1},  {-1.2, 3.1},  {-3.1, 1.2},
                             {-3.1, -1.2}, {-1.2, -3.1}, {1.2, -3.1},  {3.1, -1.2}, {7.7, 0.01}, {0.01, -7.7},
                             {2.0, 0.83}, {2.0, 0.83},   {2.0, 0.83},  {-0.9, 4.4}, {4.4, -0.9}, {1.0 / 3, 2.0 / 3}};
  for (int32_t round = 0; round < 4; ++round)
    for (const auto& step : steps) {
      x += step[0] * (1.0 + 0.25 * round);
      y += step[1] * (1.0 + 0.25 * round);
      samples.push_back(sample(x, y));
    }
  std::vector<int32_t> first;
  for (const dabworks::RunForm form : chain_forms()) {
    const dabworks::RunForm was = dabworks::Engine::use_dab_chain(form);
    make_canvas(kWidth, kHeight, 0x00FFFFFF);
    host_->stroke_direction = 0;
    std::vector<int32_t> directions;
    stroke_through(samples, [&](size_t) { directions.push_back(host_->stroke_direction); });
    dabworks::Engine::use_dab_chain(was);
    if (first.empty()) {
      first = directions;
      // The directions went round the whole turn.
      std::vector<int32_t> octants;
      for (const int32_t d : directions) octants.push_back(static_cast<int32_t>(std::floor(d / 65536.0 / (3.14159265358979 / 4))));
      std::sort(octants.begin(), octants.end());
      EXPECT_GE(std::unique(octants.begin(), octants.end()) - octants.begin(), 8);
      continue;
    }
    EXPECT_EQ(directions, first) << "form " << static_cast<int>(form);
  }
}

// The direction the host is told, worked out without the library's arc tangent, is the
// library's rounded wherever it answers: over every step a pen's dabs take on their 1/256 grid
// (out to eight pixels each way) and over steps of any size, most of them near the diagonals.
TEST(StrokeDirection, TheQuickRoundingIsTheLibrarysWhereverItAnswers) {
  auto library = [](double y, double x) { return static_cast<int32_t>(dabworks::round_to_long(std::atan2(y, x) * 65536.0)); };
  int64_t asked = 0, answered = 0, wrong = 0;
  auto check = [&](double y, double x) {
    int32_t quick = 0x7fffffff;
    ++asked;
    if (!dabworks::direction16_of(y, x, &quick)) return;
    ++answered;
    if (quick != library(y, x) && ++wrong < 5) ADD_FAILURE() << "atan2(" << y << ", " << x << "): " << quick << " for " << library(y, x);
  };
  for (int32_t i = -2048; i <= 2048; ++i)
    for (int32_t j = -2048; j <= 2048; ++j) check(j / 256.0, i / 256.0);
  uint64_t seed = 0x9e3779b97f4a7c15u;
  auto unit = [&] {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(seed >> 11) / 9007199254740992.0 * 2.0 - 1.0;
  };
  for (int32_t k = 0; k < 2000000; ++k) {
    const double x = std::ldexp(unit(), k % 41 - 20);
    check(k % 2 ? x * (1.0 + 1e-7 * unit()) : std::ldexp(unit(), k % 37 - 18), x);
  }
  // Steps about tan(pi/8) across or along, where the series' argument changes its form, on
  // either side of an axis.
  for (int32_t k = 0; k < 400000; ++k) {
    const double x = std::ldexp(unit(), k % 29 - 14), y = x * 0.41421356237309503 * (1.0 + 1e-6 * unit());
    if (k % 2)
      check(y, x);
    else
      check(x, y);
  }
  EXPECT_EQ(wrong, 0);
  // Only a step along an axis and the few within 1e-8 radian of a boundary go to the library.
  EXPECT_GT(answered, asked * 99 / 100);
  int32_t untouched = 7;
  const std::pair<double, double> unsure[] = {{0.0, 1.0}, {-0.0, -1.0}, {1.0, 0.0}, {std::nan(""), 1.0}, {1.0, HUGE_VAL}};
  for (const auto& [y, x] : unsure) {
    EXPECT_FALSE(dabworks::direction16_of(y, x, &untouched));
    EXPECT_EQ(untouched, 7);
  }
}

// A size that follows the pen's speed grows as the pen speeds up, from each sample's own speed.
TEST_F(Stroke, ASizeByTheSpeedGrowsAsThePenSpeedsUp) {
  host_->current.radius = 12.0f;
  host_->current.radius_animator = brush::kExprVelocity;
  host_->current.min_radius_fraction = 0.1f;
  host_->current.velocity_bias = 1.0f;
  build();
  make_canvas(kWidth, kHeight, 0x00FFFFFF);
  // Thirty samples a pixel apart, then sixteen thirty pixels apart, ten time units each.
  std::vector<BrushSavePnt> samples;
  double x = 20;
  for (int32_t i = 0; i <= 46; ++i) {
    samples.push_back(sample(x, 250, 1.0, i * 10));
    x += i < 30 ? 1.0 : 30.0;
  }
  stroke_through(samples);
  std::vector<int32_t> slow, fast;
  for (const Rect& r : host_->reports) {
    if (r.right <= 50) slow.push_back(r.bottom - r.top);
    if (r.left >= 300) fast.push_back(r.bottom - r.top);
  }
  ASSERT_FALSE(slow.empty());
  ASSERT_FALSE(fast.empty());
  EXPECT_LT(*std::max_element(slow.begin(), slow.end()) + 6, *std::min_element(fast.begin(), fast.end()));
}

TEST_F(Stroke, AnUnsupportedCurrentRecordPaintsNothing) {
  build();
  canvas* cv = make_canvas(kWidth, kHeight, 0x00FFFFFF);
  host_->current.pen_type = 22;   // watercolour: refused
  stroke(20, 20, 300, 300, 10);
  EXPECT_EQ(host_->undo_opens, 0);
  EXPECT_TRUE(host_->reports.empty());
  EXPECT_EQ(pixels(cv->planes[0], kWidth, kHeight), std::vector<uint32_t>(kWidth * kHeight, 0x00FFFFFFu));
}

TEST_F(Stroke, OneDabOfPaintUsesTheRecordTheCallerOpened) {
  host_->current.radius = 10.0f;
  build();
  canvas* cv = make_canvas(kWidth, kHeight, 0x00FFFFFF);
  host_->stroke_undo_open = 1;
  Rect r{};
  StructuredCloneParams clone{};
  dab_of_paint(DabPosition{100 << 16, 120 << 16}, &r, 0x10000, 0, 0x10000, 0x10000, 0, 0, 0, false, clone);
  EXPECT_EQ(host_->undo_opens, 0);
  ASSERT_EQ(host_->reports.size(), 1u);
  EXPECT_LE(r.left, 90);
  EXPECT_GE(r.right, 110);
  EXPECT_EQ(host_->touches.size(), 1u);
  EXPECT_NE(cv->planes[0]->GetPixel(120, 100), 0x00FFFFFFu);
  Rect max{};
  dab_max_rect(&max, 0, 0);
  EXPECT_LE(max.left, r.left - 100);
  EXPECT_GE(max.right, r.right - 100);
}

}  // namespace

namespace {

class DabTypes : public harness::EngineHarness, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DabTypes, EachClassicDabTypePaintsInsideItsReports) {
  const int32_t type = GetParam();
  std::vector<uint8_t> grey(16 * 16);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>((i * 37) % 256);
  uint8_t* handle = grey.data();
  host_->captured_width = 16;
  host_->captured_height = 16;
  host_->current.dab_type = type;
  host_->current.radius = 12.0f;
  host_->current.thinness = 0.5f;
  host_->current.base_angle = 0.6f;
  ASSERT_EQ(build_brush(&handle, nullptr), kBuildOk);
  canvas* cv = make_canvas(kWidth, kHeight, 0x00FFFFFF);
  stroke(15, 230, 470, 250, 20);
  const auto after = pixels(cv->planes[0], kWidth, kHeight);
  int32_t changed = 0;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      if (after[static_cast<size_t>(y) * kWidth + x] != 0x00FFFFFFu) {
        ++changed;
        ASSERT_TRUE(harness::inside_any(host_->reports, x, y)) << x << "," << y;
      }
  EXPECT_GT(changed, type == brush::kDabSinglePixel ? 400 : 2000);
}

INSTANTIATE_TEST_SUITE_P(Classic, DabTypes, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace

namespace {

class MaskPainting : public harness::EngineHarness {};

TEST_F(MaskPainting, AChannelTakesThePaintAndThePixelsStayAsTheyAre) {
  host_->current.pen_type = brush::kMethodFrisket;
  host_->current.radius = 20.0f;
  build();
  canvas* cv = make_canvas(kWidth, kHeight, 0x00808080);
  // A packed mask plane: one 32-bit tile column holds 960 mask columns.
  IPictureDatabase* mask = IRIP::CreatePictureDatabase(kWidth / 4, kHeight, 0, tdt_pixel32, 0, 0);
  HarnessChannel entry{2, mask};
  host_->channel_entry = &entry;
  stroke(50, 100, 550, 400, 20);
  EXPECT_EQ(pixels(cv->planes[0], kWidth, kHeight), std::vector<uint32_t>(kWidth * kHeight, 0x00808080u));
  std::vector<uint8_t> row(kWidth);
  int32_t masked = 0;
  for (int16_t y = 0; y < kHeight; ++y) {
    mask->pb_get_mask_packed(y, 0, kWidth, row.data(), false);
    for (int32_t x = 0; x < kWidth; ++x)
      if (row[x]) {
        ++masked;
        ASSERT_TRUE(harness::inside_any(host_->reports, x, y));
      }
  }
  EXPECT_GT(masked, 5000);
  for (const auto& t : host_->touches) {
    EXPECT_EQ(t.db, mask);
    EXPECT_EQ(t.column, 0);
  }
  // The Option key takes paint away again.
  stroke(50, 100, 550, 400, 20, 1.0, 1.0, true);
  mask->pb_get_mask_packed(250, 0, kWidth, row.data(), false);
  EXPECT_LT(row[300], 255);
  mask->dispose_database();
}

// While a mask is being edited every brush paints into it, whatever its method: black paint
// hides, and the pixels of the layer under the mask stay as they are.
class MaskEditing : public harness::EngineHarness, public ::testing::WithParamInterface<std::tuple<int16_t, int32_t>> {};

TEST_P(MaskEditing, EveryMethodPaintsTheSelectedMaskAndNotThePixels) {
  const auto [method, kind] = GetParam();
  host_->current.pen_type = method;
  host_->current.radius = 20.0f;
  host_->colour_pair[0] = 0x00000000;
  build();
  canvas* cv = make_canvas(kWidth, kHeight, 0x00808080);
  IPictureDatabase* mask = IRIP::CreatePictureDatabase(kWidth / 4, kHeight, 0xFFFFFFFFu, tdt_pixel32, 0, 0);
  HarnessChannel entry{kind, mask};
  host_->channel_entry = &entry;
  stroke(50, 250, 550, 250, 20);
  EXPECT_EQ(pixels(cv->planes[0], kWidth, kHeight), std::vector<uint32_t>(kWidth * kHeight, 0x00808080u));
  std::vector<uint8_t> row(kWidth);
  mask->pb_get_mask_packed(250, 0, kWidth, row.data(), false);
  EXPECT_LT(row[300], 128) << "the stroke's middle hides";
  mask->pb_get_mask_packed(20, 0, kWidth, row.data(), false);
  EXPECT_EQ(row[300], 255) << "away from the stroke the mask still reveals";
  for (const auto& t : host_->touches) EXPECT_EQ(t.db, mask);
  mask->dispose_database();
}

INSTANTIATE_TEST_SUITE_P(Methods, MaskEditing,
                         ::testing::Combine(::testing::Values(brush::kMethodFlatOverwrite, brush::kMethodOpacity,
                                                              brush::kMethodSubtractive, brush::kMethodGrainFlatOpacity),
                                            ::testing::Values(2, 3, 4)));

TEST_F(MaskPainting, WithTheLayerPixelsSelectedAPixelMethodPaintsThePixels) {
  host_->current.pen_type = brush::kMethodFlatOverwrite;
  host_->current.radius = 20.0f;
  host_->colour_pair[0] = 0x00000000;
  build();
  canvas* cv = make_canvas(kWidth, kHeight, 0x00808080);
  IPictureDatabase* mask = IRIP::CreatePictureDatabase(kWidth / 4, kHeight, 0xFFFFFFFFu, tdt_pixel32, 0, 0);
  HarnessChannel entry{1, mask};
  host_->channel_entry = &entry;
  stroke(50, 250, 550, 250, 20);
  std::vector<uint32_t> row(kWidth);
  cv->planes[0]->pb_get(250, 0, kWidth, row.data());
  EXPECT_NE(row[300] & 0xFFFFFFu, 0x808080u);
  for (const auto& t : host_->touches) EXPECT_EQ(t.db, cv->planes[0]);
  mask->dispose_database();
}

TEST_F(MaskPainting, ColourVariationVariesOnlyWhenTheBrushAsksForIt) {
  uint32_t colour = 0x00406080;
  EXPECT_FALSE(host_->colour_variation(3, nullptr, &colour));
  EXPECT_EQ(colour, 0x00406080u);
  host_->current.h_jitter = 0.5f;
  host_->current.v_jitter = 0.5f;
  EXPECT_TRUE(host_->colour_query(2));
  EXPECT_FALSE(host_->colour_query(1));
  EXPECT_TRUE(host_->colour_variation(3, nullptr, &colour));
  EXPECT_NE(colour, 0x00406080u);
}

}  // namespace

namespace {

TEST_F(MaskPainting, ColourVariabilityAndTheColourExpressionChangeTheDabColour) {
  host_->current.radius = 6.0f;
  host_->current.pen_type = brush::kMethodFlatOverwrite;
  host_->current.h_jitter = 0.3f;
  build();
  canvas* cv = make_canvas(kWidth, kHeight, 0x00FFFFFF);
  reseed_dab_random(7);
  stroke(20, 100, 580, 100, 20);
  std::set<uint32_t> colours;
  for (uint32_t p : pixels(cv->planes[0], kWidth, kHeight)) colours.insert(p);
  EXPECT_GT(colours.size(), 10u);

  host_->current.h_jitter = 0.0f;
  host_->current.graduation_animator = brush::kExprPressure;
  host_->colour_pair[0] = 0x00000000;
  host_->colour_pair[1] = 0x00FFFFFF;
  build();
  canvas* ramp = make_canvas(kWidth, kHeight, 0x00FF0000);
  stroke(20, 100, 580, 100, 20, 0.0, 1.0);
  const uint32_t start = ramp->planes[0]->GetPixel(100, 22), end = ramp->planes[0]->GetPixel(100, 578);
  EXPECT_GT(start & 0xFF, 200u) << "low pressure paints the background word";
  EXPECT_LT(end & 0xFF, 50u) << "full pressure paints the main colour";
}

}  // namespace

namespace {

// A dab big enough to share its rows among threads paints the same pixels on any number of
// them, across tile seams, with and without a selection.
TEST_F(MaskPainting, ABigDabPaintsTheSameOnOneThreadAndOnMany) {
  host_->current.radius = 170.0f;
  host_->current.advance = 0.05f;
  host_->current.radius_animator = brush::kExprPressure;
  host_->current.min_radius_fraction = 0.6f;
  build();
  auto paint = [&](int threads, int16_t mode) {
    omp_set_num_threads(threads);
    canvas* cv = make_canvas(kWidth, kHeight, 0);
    auto image = patterned(0, 9);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) image[static_cast<size_t>(y) * kWidth + x] |= static_cast<uint32_t>((x * 7 + y) % 256) << 24;
    put_pixels(cv->planes[0], kWidth, kHeight, image);
    host_->draw_mode = mode;
    stroke(150, 150, 450, 330, 12, 0.3, 1.0);
    return pixels(cv->planes[0], kWidth, kHeight);
  };
  // Whatever the helpers cost on a busy machine, the many-thread strokes are shared.
  dabworks::always_share_dabs(true);
  for (int16_t mode : {kDrawAnywhere, kDrawInsideSelection}) {
    const auto one = paint(1, mode), many = paint(8, mode);
    EXPECT_EQ(one, many) << mode;
  }
  dabworks::always_share_dabs(false);
  omp_set_num_threads(omp_get_num_procs());
}

// A tiling picture shows itself again past its edges, so paint carried over an edge lands on the
// other side: straight across for plain tiling, moved along by the brick offset for shifted rows
// (over the bottom edge) and shifted columns (over the right edge). Without tiling it stops.
TEST_F(Stroke, PaintOverTheEdgeOfATilingPictureComesBackOnTheOtherSide) {
  struct Case {
    int16_t tiling;
    uint16_t offset;
    double x0, y0, x1, y1;    // the stroke, running over an edge
    int16_t wh, wv;           // where its far end lands inside the picture
    int16_t ch, cv;           // where it would land without the brick offset
  };
  const Case cases[] = {
      {1, 0, 150, 50, 230, 50, 15, 50, 15, 50},
      {2, 40, 100, 60, 100, 130, 140, 15, 100, 15},
      {3, 30, 150, 50, 230, 50, 15, 80, 15, 50},
      {0, 0, 150, 50, 230, 50, -1, -1, 15, 50},
  };
  host_->current.radius = 4.0f;
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tiling);
    canvas* target = make_canvas(200, 100, 0x00FFFFFF);
    target->tiling = c.tiling;
    target->tiling_offset = c.offset;
    stroke(c.x0, c.y0, c.x1, c.y1, 20);
    const auto px = pixels(target->planes[0], 200, 100);
    auto at = [&](int16_t h, int16_t v) { return px[static_cast<size_t>(v) * 200 + h] & 0x00FFFFFFu; };
    if (c.wh >= 0) {
      EXPECT_NE(at(c.wh, c.wv), 0x00FFFFFFu);
      if (c.wh != c.ch || c.wv != c.cv) { EXPECT_EQ(at(c.ch, c.cv), 0x00FFFFFFu); }
    } else {
      EXPECT_EQ(at(c.ch, c.cv), 0x00FFFFFFu);
    }
  }
  // One dab laid after such a stroke, on a picture that does not tile, stops at its edge.
  make_canvas(200, 100, 0x00FFFFFF)->tiling = 1;
  stroke(150, 50, 230, 50, 20);
  canvas* plain = make_canvas(200, 100, 0x00FFFFFF);
  host_->stroke_undo_open = 1;
  Rect r{};
  StructuredCloneParams clone{};
  dab_of_paint(DabPosition{198 << 16, 50 << 16}, &r, 0x10000, 0, 0x10000, 0x10000, 0, 0, 0, false, clone);
  EXPECT_NE(plain->planes[0]->GetPixel(50, 198), 0x00FFFFFFu);
  EXPECT_EQ(plain->planes[0]->GetPixel(50, 1), 0x00FFFFFFu);
}

}  // namespace
