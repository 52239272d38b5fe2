// One diffusion and drying step of a watercolour layer over a wet area of 2000 x 2000 pixels, in
// each diffusion mode: the step the program runs at idle and after each dab while the paint is
// wet. Target: under one tick (16.7 ms).
//
// The wet area is laid afresh before each timed step (outside the timing): water between 2 and
// 12 and pigment varying from pixel to pixel, so that the step's choices of direction vary as
// they do in paint.
//
// After the figures it prints a hash of what ten steps paint in each mode from the same wet area
// and the same random values (lines starting with #), so that speed work can be held to painting
// the same picture.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "brush_parameters.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "paint/brush_host.h"
#include "paint/water_color_layer.h"
#include "paint/water_color_random.h"
#include "shapes/uniform_random.h"
#include "PicDB/picture_database.h"
#include "tile_engine_run.h"

namespace {

constexpr int16_t kSide = 2000;

struct Wet {
  canvas* c = nullptr;
  water_color_layer* layer = nullptr;
  std::vector<uint32_t> water, pigment;
};

Wet& wet() {
  static Wet w;
  if (w.layer) return w;
  static riptest::TileEngineRun tiles;
  tiles.start("water_colour_bench", 2048ull << 20, 75);
  install_undo_pool();
  w.c = create_canvas(kSide, kSide, "bench", 0x00FFFFFF, false);
  current_canvas = w.c;
  current_brush_variant = default_brush_record();
  create_water_color_random_buffer(10000);
  w.layer = create_water_color_layer(w.c, false);
  w.water.resize(kSide);
  w.pigment.resize(kSide);
  return w;
}

void lay_wet_area(Wet& w) {
  for (int16_t y = 0; y < kSide; ++y) {
    for (int16_t x = 0; x < kSide; ++x) {
      const uint32_t n = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u);
      w.water[static_cast<size_t>(x)] = water_bits(2.0f + static_cast<float>(n % 1000) / 100.0f);
      w.pigment[static_cast<size_t>(x)] = pack_pigment(n % 700, (n >> 10) % 500, (n >> 20) % 900);
    }
    const int16_t row = static_cast<int16_t>(y - w.layer->origin_v), column = static_cast<int16_t>(-w.layer->origin_h);
    w.layer->plane_database(kWaterPlane)->pb_put(row, column, kSide, w.water.data());
    w.layer->plane_database(kSuspendedPlane)->pb_put(row, column, kSide, w.pigment.data());
  }
  w.layer->wet_rect = ShortRect{static_cast<int16_t>(-w.layer->origin_v), static_cast<int16_t>(-w.layer->origin_h),
                                static_cast<int16_t>(kSide - w.layer->origin_v), static_cast<int16_t>(kSide - w.layer->origin_h)};
  w.layer->dry = 0;
}

void BM_DiffusionStep(benchmark::State& state, bool accurate) {
  Wet& w = wet();
  current_brush_variant.diffuse_accurate = accurate ? 1 : 0;
  for (auto _ : state) {
    state.PauseTiming();
    lay_wet_area(w);
    state.ResumeTiming();
    ShortRect changed;
    w.layer->diffuse_step(changed);
    benchmark::DoNotOptimize(changed);
  }
  state.counters["wet_px/s"] =
      benchmark::Counter(static_cast<double>(kSide) * kSide * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_DiffusionStep, accurate, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DiffusionStep, sixteen_directions, false)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three planes of the whole layer after ten steps from a freshly laid area, with random values from a fixed seed
// (FNV-1a over the 32-bit words, plane after plane, row after row).
uint64_t picture_after_steps(bool accurate) {
  Wet& w = wet();
  current_brush_variant.diffuse_accurate = accurate ? 1 : 0;
  free_water_color_random_buffer();
  seed_uniform_random(30);
  create_water_color_random_buffer(10000);
  // What the timed steps left in the layer (deposits, and water that ran past the laid area)
  // is cleared first.
  const int16_t width = w.layer->width, height = w.layer->height;
  std::vector<uint32_t> row(static_cast<size_t>(width), 0);
  for (int16_t code : {kWaterPlane, kDepositedPlane, kSuspendedPlane})
    for (int16_t y = 0; y < height; ++y) w.layer->plane_database(code)->pb_put(y, 0, width, row.data());
  lay_wet_area(w);
  for (int step = 0; step < 10; ++step) {
    ShortRect changed;
    w.layer->diffuse_step(changed);
  }
  uint64_t hash = 14695981039346656037ull;
  for (int16_t code : {kWaterPlane, kDepositedPlane, kSuspendedPlane})
    for (int16_t y = 0; y < height; ++y) {
      w.layer->plane_database(code)->pb_get(y, 0, width, row.data());
      for (const uint32_t v : row) hash = (hash ^ v) * 1099511628211ull;
    }
  return hash;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const bool accurate : {true, false})
    std::printf("picture %-20s #%016llx\n", accurate ? "accurate" : "sixteen_directions",
                static_cast<unsigned long long>(picture_after_steps(accurate)));
  return 0;
}
