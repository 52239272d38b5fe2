// Widen and Contract on a large document: the outline of a 4000 x 3000 canvas's selection moved
// 10 pixels outward (and inward) and the selection made again from it, as the commands do,
// against a separable minimum (maximum) filter over the same mask written plainly (a pass along
// the rows, then one down the columns, each taking the extreme of the 21 values under it, the
// result written back into the canvas's mask). The outline is rectilinear with integer corners,
// so that a square filter and a mitred offset select the same pixels; both sides are compared
// before timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_widen.h"
#include "selection/selection_mask.h"
#include "tile_engine_run.h"

namespace {

constexpr int16_t kWidth = 4000, kHeight = 3000;
constexpr int kRadius = 10;

// A skyline: columns 30 to 89 pixels wide whose tops and bottoms step up and down by amounts
// that follow no grid (gaps stay wider than twice the radius, so that nothing closes up).
std::vector<FrisketPoint> skyline_outline() {
  uint32_t seed = 12345;
  auto next = [&seed](int32_t low, int32_t high) {
    seed = seed * 1103515245u + 12345u;
    return low + static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(high - low + 1));
  };
  std::vector<int32_t> xs{200};
  while (xs.back() < 3700) xs.push_back(xs.back() + next(30, 89));
  std::vector<int32_t> tops, bottoms;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    tops.push_back(next(200, 1300));
    bottoms.push_back(next(1700, 2800));
  }
  auto point = [](int32_t x, int32_t y) { return FrisketPoint{x << 16, y << 16}; };
  std::vector<FrisketPoint> pts;
  // Along the tops left to right, then back along the bottoms.
  for (size_t i = 0; i < tops.size(); ++i) {
    pts.push_back(point(xs[i], tops[i]));
    pts.push_back(point(xs[i + 1], tops[i]));
  }
  for (size_t i = bottoms.size(); i-- > 0;) {
    pts.push_back(point(xs[i + 1], bottoms[i]));
    pts.push_back(point(xs[i], bottoms[i]));
  }
  pts.push_back(pts.front());
  return pts;
}

Frisket* make_frisket(const std::vector<FrisketPoint>& pts) {
  auto* f = new Frisket;
  f->flags = kFrisketActive;
  f->points = pts;
  f->last_point = static_cast<int16_t>(pts.size() - 1);
  compute_frisket_bounds(f);
  orient_frisket(f, 0);
  return f;
}

struct Document {
  riptest::TileEngineRun tiles;
  canvas* c = nullptr;
  std::vector<FrisketPoint> outline = skyline_outline();
  std::vector<uint8_t> original;  // the selection's mask bytes before the change, row by row
  Document() {
    if (!tiles.start("widen_bench", 0, 50)) return;
    c = create_canvas(kHeight, kWidth, "bench", 0xFFFFFFFF, false);
    if (!c) return;
    current_canvas = c;
    select_from(outline_frisket(0));
    original = mask();
  }
  ~Document() {
    current_canvas = nullptr;
    if (c) release_cruiser(c);
  }
  // The outline, widened by the distance (16.16; negative contracts).
  Frisket* outline_frisket(int32_t distance) {
    Frisket* f = make_frisket(outline);
    if (distance && widen_frisket(f, distance, 0) != kWidenDone) {
      free_frisket(f);
      return nullptr;
    }
    return f;
  }
  // The selection made again from the frisket (the canvas not current, so no outline is traced).
  void select_from(Frisket* f) {
    if (!f) return;
    ListHead list{};
    list_head_init(list);
    list_append(list, f->link);
    ShortRect whole{0, 0, kHeight, kWidth};
    fill_mask_rect(c, &whole);
    current_canvas = nullptr;
    ShortRect bounds{};
    rasterize_friskets_into_mask(c, list, &bounds);
    current_canvas = c;
    free_frisket_list(list);
  }
  std::vector<uint8_t> mask() {
    std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight);
    std::vector<uint32_t> row(kWidth);
    for (int16_t y = 0; y < kHeight; ++y) {
      c->plane_database(plane_colour)->pb_get(y, 0, kWidth, row.data());
      for (int16_t x = 0; x < kWidth; ++x) out[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>(row[x] >> 24);
    }
    return out;
  }
};

Document& document() {
  static Document d;
  return d;
}

// The plain filter: the mask's top bytes (0 selected) take the minimum of their neighbourhood to
// widen and the maximum to contract, rows first, then columns; the result goes into the canvas.
void plain_filter(Document& d, bool widen, std::vector<uint8_t>& across, std::vector<uint8_t>& out) {
  const uint8_t* in = d.original.data();
  auto pick = [widen](uint8_t a, uint8_t b) { return widen ? std::min(a, b) : std::max(a, b); };
  const uint8_t outside = 255;  // beyond the canvas nothing is selected
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* row = in + static_cast<size_t>(y) * kWidth;
    uint8_t* to = across.data() + static_cast<size_t>(y) * kWidth;
    for (int x = 0; x < kWidth; ++x) {
      uint8_t v = widen ? 255 : 0;
      for (int k = -kRadius; k <= kRadius; ++k) {
        const int at = x + k;
        v = pick(v, at < 0 || at >= kWidth ? outside : row[at]);
      }
      to[x] = v;
    }
  }
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* to = out.data() + static_cast<size_t>(y) * kWidth;
    for (int x = 0; x < kWidth; ++x) to[x] = widen ? 255 : 0;
    for (int k = -kRadius; k <= kRadius; ++k) {
      const int at = y + k;
      if (at < 0 || at >= kHeight) {
        for (int x = 0; x < kWidth; ++x) to[x] = pick(to[x], outside);
        continue;
      }
      const uint8_t* from = across.data() + static_cast<size_t>(at) * kWidth;
      for (int x = 0; x < kWidth; ++x) to[x] = pick(to[x], from[x]);
    }
  }
  std::vector<uint32_t> row(kWidth);
  for (int16_t y = 0; y < kHeight; ++y) {
    const uint8_t* from = out.data() + static_cast<size_t>(y) * kWidth;
    for (int16_t x = 0; x < kWidth; ++x) row[x] = uint32_t{from[x]} << 24;
    d.c->plane_database(plane_colour)->pb_put_mask(y, 0, kWidth, row.data(), 3, false);
  }
}

void BM_WidenOutlineAndSelectAgain(benchmark::State& state) {
  Document& d = document();
  if (!d.c) {
    state.SkipWithError("no canvas");
    return;
  }
  const int32_t distance = static_cast<int32_t>(state.range(0)) * (kRadius << 16);
  for (auto _ : state) d.select_from(d.outline_frisket(distance));
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

void BM_PlainSeparableFilter(benchmark::State& state) {
  Document& d = document();
  if (!d.c) {
    state.SkipWithError("no canvas");
    return;
  }
  std::vector<uint8_t> across(d.original.size()), out(d.original.size());
  for (auto _ : state) plain_filter(d, state.range(0) > 0, across, out);
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

// Both sides must select the same pixels before their times mean anything.
void BM_CheckSameWork(benchmark::State& state) {
  Document& d = document();
  if (!d.c) {
    state.SkipWithError("no canvas");
    return;
  }
  for (int sign : {1, -1}) {
    Frisket* f = d.outline_frisket(sign * (kRadius << 16));
    if (!f) {
      state.SkipWithError("the outline could not be moved");
      return;
    }
    d.select_from(f);
    const std::vector<uint8_t> ours = d.mask();
    std::vector<uint8_t> across(d.original.size()), out(d.original.size());
    plain_filter(d, sign > 0, across, out);
    size_t differ = 0;
    for (size_t i = 0; i < ours.size(); ++i) differ += ours[i] != out[i] ? 1 : 0;
    std::printf("%s: %zu of %zu mask values differ\n", sign > 0 ? "widen" : "contract", differ, ours.size());
    if (differ) state.SkipWithError("the two sides select different pixels");
  }
  for (auto _ : state) benchmark::DoNotOptimize(d.c);
}

}  // namespace

BENCHMARK(BM_CheckSameWork)->Iterations(1);
// 1 widens, -1 contracts.
BENCHMARK(BM_WidenOutlineAndSelectAgain)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSeparableFilter)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
