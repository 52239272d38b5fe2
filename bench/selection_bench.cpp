// The seed fill of the paint bucket and the magic wand over a 4000 x 3000 canvas: a click on an
// area of one colour that covers most of the canvas around scattered spots of another (the
// magic-wand-sized case), the filled pixels counted as items; and, as the reference the fill is
// measured against, a plain scan that only tests every pixel of the same rows once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "selection/seed_fill.h"
#include "tile_engine_run.h"

namespace {

constexpr int16_t kWidth = 4000, kHeight = 3000;
constexpr uint32_t kPaper = 0x00F0F0F0, kSpot = 0x00102030;

bool near_paper(uint32_t pixel) { return color_distance(pixel & 0x00FFFFFF, 0xF0F0F0) <= 32; }

struct Document {
  riptest::TileEngineRun tiles;
  canvas* c = nullptr;
  int64_t fillable = 0;
  Document() {
    if (!tiles.start("selection_bench", 0, 50)) return;
    c = create_canvas(kHeight, kWidth, "bench", kPaper, false);
    if (!c) return;
    current_canvas = c;
    // Spots of another colour every 97 by 89 pixels (a pen never draws on a grid of its own).
    std::vector<uint32_t> row(kWidth);
    for (int16_t y = 0; y < kHeight; ++y) {
      for (int16_t x = 0; x < kWidth; ++x) {
        const bool spot = (x % 97) < 5 && (y % 89) < 4;
        row[x] = spot ? kSpot : kPaper;
        fillable += spot ? 0 : 1;
      }
      c->plane_database(plane_colour)->pb_put(y, 0, kWidth, row.data());
    }
  }
  ~Document() {
    current_canvas = nullptr;
    if (c) release_cruiser(c);
  }
};

Document& document() {
  static Document d;
  return d;
}

// The colour-region fill (the generic seed fill) and the mask-region and wand fill (the segment
// stack), over the same region.
void BM_SeedFillMostOfTheCanvas(benchmark::State& state) {
  Document& d = document();
  if (!d.c) {
    state.SkipWithError("no canvas");
    return;
  }
  int64_t filled = 0;
  for (auto _ : state) {
    FillState& fill = fill_state();
    fill.fill_canvas = d.c;
    fill.fill_target = d.c;
    fill.fill_limit_rect = ShortRect{0, 0, kHeight, kWidth};
    fill.fill_bounds = fill.fill_limit_rect;
    fill.FillTestKind = kFillTestTolerance;
    fill.tolerance = 32;
    fill.feather = 0;
    fill.composite_over_white = false;
    if (!alloc_fill_bitmap()) {
      state.SkipWithError("no bitmap");
      return;
    }
    if (state.range(0))
      span_fill(50, 50);
    else
      seed_fill_by_color(50, 50);
    benchmark::DoNotOptimize(bitmap_test_bit(fill_bitmap_row(60), 60));
    free_fill_bitmap();
    filled += d.fillable;
  }
  state.SetItemsProcessed(filled);
}
BENCHMARK(BM_SeedFillMostOfTheCanvas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every pixel read and tested once, nothing marked: the least any fill of these pixels costs.
void BM_PlainScanOfTheSamePixels(benchmark::State& state) {
  Document& d = document();
  if (!d.c) {
    state.SkipWithError("no canvas");
    return;
  }
  std::vector<uint32_t> row(kWidth);
  int64_t pixels = 0;
  for (auto _ : state) {
    int64_t hits = 0;
    for (int16_t y = 0; y < kHeight; ++y) {
      d.c->plane_database(plane_colour)->pb_get(y, 0, kWidth, row.data());
      for (uint32_t v : row) hits += near_paper(v) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
    pixels += int64_t{kWidth} * kHeight;
  }
  state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_PlainScanOfTheSamePixels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
