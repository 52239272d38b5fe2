// Dab throughput of the brush engine end to end: a cover stroke of 4000 pixels with round dabs
// of radius 15 and 150 (spacing a quarter of the radius) into a tile-engine picture, through
// the host tables as the program fills them; and, for comparison, libmypaint's round dab
// (hardness 0.8) laid at the same places into its own tiled surface. Reports the dab area
// painted per second of each and, at the end, our rate over libmypaint's. Everything runs on
// one thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#if BRISAL_HAVE_LIBMYPAINT
extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
}
#endif

#include "brush_parameters.h"
#include "dabworks.h"
#include "kernel_memory.h"
#include "PicDB/picture_database.h"
#include "rip.h"

class picture {
 public:
  IPictureDatabase* colour = nullptr;
  int16_t height = 0, width = 0;
};
class canvas : public picture {};

namespace {

constexpr int16_t kWidth = 4200, kHeight = 480;

struct BenchHost {
  canvas target;
  picture* paint_target = nullptr;
  canvas* paint_canvas = nullptr;
  BrushVariantRecord current{}, last_built{};
  void* built = nullptr;
  uint8_t undo_open = 0, preserve = 0;
  uint32_t colour_pair[2] = {0x00FF4020, 0x00FFFFFF};
  int32_t direction = 0;
  BrisalGlobalContext context{};
  BrisalGlobalFunctions functions{};
};

BenchHost& host() {
  static BenchHost h;
  static bool ready = false;
  if (ready) return h;
  plat::set_physical_memory_override(2048ull << 20);
  static unsigned char folder[] = "\x05/tmp/";
  IRIP::SetSystemPreferences(folder, true);
  IRIP::SetPhysicalMemoryUsage(75);
  IRIP::init();
  h.target.width = kWidth;
  h.target.height = kHeight;
  h.target.colour = IRIP::CreatePictureDatabase(kWidth, kHeight, 0x00FFFFFF, tdt_pixel32, 0, 0);
  h.paint_target = &h.target;
  h.paint_canvas = &h.target;
  h.context.paint_target = &h.paint_target;
  h.context.paint_canvas = &h.paint_canvas;
  h.context.current_brush = &h.current;
  h.context.last_built_variant = &h.last_built;
  h.context.built_dab_handle = &h.built;
  h.context.stroke_undo_open = &h.undo_open;
  h.context.preserve_transparency = &h.preserve;
  h.context.engine_colour_pair = h.colour_pair;
  h.context.stroke_direction = &h.direction;
  h.functions.plugin_picture_size_callback = [](picture* p, int16_t* height, int16_t* width) {
    *height = p->height;
    *width = p->width;
  };
  h.functions.get_plane_database = [](picture* p, int16_t plane) -> IPictureDatabase* {
    return plane == 0 ? p->colour : nullptr;
  };
  BEInit(h.context, h.functions);
  ready = true;
  return h;
}

void BM_CoverStroke(benchmark::State& state) {
  BenchHost& h = host();
  const double radius = static_cast<double>(state.range(0));
  h.current = default_brush_record();
  h.current.radius = static_cast<float>(radius);
  h.current.profile = brush::kProfileCubic;
  h.current.pen_type = brush::kMethodOpacity;
  h.current.opacity = 0.8f;
  h.current.advance = 0.125f;          // of the diameter: a quarter of the radius
  h.current.min_advance = 0.1f;
  if (build_brush(nullptr, nullptr) != kBuildOk) {
    state.SkipWithError("build_brush failed");
    return;
  }
  StrokeParams params{};
  params.stroke_direction = &h.direction;
  StructuredCloneParams clone{};
  const double y = kHeight / 2.0;
  const int32_t steps = 400;
  int64_t dabs = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i <= steps; ++i) {
      const double x = 100.0 + 4000.0 * i / steps;
      BrushSavePnt s{static_cast<int32_t>(std::lround(x * 65536)), static_cast<int32_t>(std::lround(y * 65536)),
                     i, 0x10000, 0, 0, 0, 0};
      if (i == 0)
        Dabworks_brush_first_point(&s, params, clone, false);
      else
        Dabworks_brush_next_point(&s, params, clone, false);
    }
    Dabworks_brush_draw_end();
    dabs += static_cast<int64_t>(4000.0 / (radius / 4.0)) + 1;
  }
  const double area = 3.14159265358979 * radius * radius;
  state.counters["dabs/s"] = benchmark::Counter(static_cast<double>(dabs), benchmark::Counter::kIsRate);
  state.counters["dab_px/s"] = benchmark::Counter(static_cast<double>(dabs) * area, benchmark::Counter::kIsRate);
  dispose_brush();
}

BENCHMARK(BM_CoverStroke)->Arg(15)->Arg(150)->Unit(benchmark::kMillisecond);

#if BRISAL_HAVE_LIBMYPAINT
// The same stroke with libmypaint: its dabs at the places our spacing walk puts them, then the
// surface's end of the atomic section, where libmypaint renders the queued dabs into its tiles.
void BM_LibMyPaintStroke(benchmark::State& state) {
  const double radius = static_cast<double>(state.range(0));
  MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kWidth, kHeight);
  if (!fixed) {
    state.SkipWithError("mypaint_fixed_tiled_surface_new failed");
    return;
  }
  MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
  const double spacing = radius / 4.0;
  const int32_t count = static_cast<int32_t>(4000.0 / spacing) + 1;
  const float y = kHeight / 2.0f;
  int64_t dabs = 0;
  for (auto _ : state) {
    mypaint_surface_begin_atomic(surface);
    for (int32_t k = 0; k < count; ++k) {
      const float x = static_cast<float>(100.0 + spacing * k);
      mypaint_surface_draw_dab(surface, x, y, static_cast<float>(radius), 1.0f, 0.25f, 0.125f,
                               /*opaque*/ 0.8f, /*hardness*/ 0.8f, /*alpha_eraser*/ 1.0f,
                               /*aspect_ratio*/ 1.0f, /*angle*/ 0.0f, /*lock_alpha*/ 0.0f,
                               /*colorize*/ 0.0f);
    }
    MyPaintRectangle roi;
    mypaint_surface_end_atomic(surface, &roi);
    dabs += count;
  }
  const double area = 3.14159265358979 * radius * radius;
  state.counters["dabs/s"] = benchmark::Counter(static_cast<double>(dabs), benchmark::Counter::kIsRate);
  state.counters["dab_px/s"] = benchmark::Counter(static_cast<double>(dabs) * area, benchmark::Counter::kIsRate);
  mypaint_surface_unref(surface);
}

BENCHMARK(BM_LibMyPaintStroke)->Arg(15)->Arg(150)->Unit(benchmark::kMillisecond);
#endif

// The console report, remembering each run's dab area rate so the ratio can be shown at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto it = run.counters.find("dab_px/s");
      if (it != run.counters.end()) rates_[run.benchmark_name()] = it->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* radius : {"15", "150"}) {
      const auto ours = rates_.find(std::string("BM_CoverStroke/") + radius);
      const auto theirs = rates_.find(std::string("BM_LibMyPaintStroke/") + radius);
      if (ours == rates_.end() || theirs == rates_.end() || theirs->second <= 0) continue;
      std::printf("radius %s: ours %.1f Mpx/s, libmypaint %.1f Mpx/s, ratio %.2fx (target 3x)\n", radius,
                  ours->second / 1e6, theirs->second / 1e6, ours->second / theirs->second);
    }
  }

 private:
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  // libmypaint renders its tiles with OpenMP; the comparison is one thread against one thread.
  setenv("OMP_NUM_THREADS", "1", 1);
#if !BRISAL_HAVE_LIBMYPAINT
  std::fprintf(stderr,
               "libmypaint was not found when this benchmark was built (Debian package "
               "libmypaint-dev): only the brush engine's half runs.\n");
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
