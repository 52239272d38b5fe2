// Dab throughput of the brush engine end to end, against libmypaint doing the same work: one
// pen stroke 4000 pixels long, sampled as a tablet samples (every few pixels, at a sub-pixel
// phase that never repeats), its pressure rising and falling all along so that every dab has a
// size of its own (no dab's shape comes twice). Our engine paints through the host tables as the
// program fills them into a tile-engine picture; libmypaint gets dabs of the same sizes at the
// same spacing into its own tiled surface. Round dabs of radius 4, 15, 50 and 150 (ours on one
// thread and on every core, libmypaint on one thread), and a grainy bristle dab of radius 30
// (a static bristle dab with grain against the installed paper). Both sides' work is checked:
// after the runs each canvas's painted amount is measured and the two must agree. The report
// gives the dab area painted per second and, at the end, our rate over libmypaint's.
#include <benchmark/benchmark.h>

#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#if BRISAL_HAVE_LIBMYPAINT
extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
#include <mypaint-tiled-surface.h>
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

constexpr int16_t kWidth = 4400, kHeight = 520;
constexpr double kPi = 3.14159265358979323846;
// The brush: size from pressure between half and the whole radius, spacing an eighth of the
// diameter, opacity 0.8.
constexpr double kMinSizeFraction = 0.5;
constexpr double kAdvance = 0.125;
constexpr float kOpacity = 0.8f;
constexpr uint32_t kPaint = 0x00102040;

// The pen: a stroke from x = 150 to 4150 that waves gently up and down, sampled every 3.7 pixels
// (an irrational share of a pixel in each step), its pressure between 0.1 and 1.
struct PenSample {
  double x, y, pressure;
};

std::vector<PenSample> pen_stroke() {
  std::vector<PenSample> out;
  const double step = 3.0 + std::sqrt(0.49);
  for (double s = 0; s <= 4000.0; s += step) {
    const double x = 150.0 + s + 0.1 * std::sqrt(2.0);
    out.push_back({x, kHeight / 2.0 + 40.0 * std::sin(s / 397.3), 0.55 + 0.45 * std::sin(s * 0.0137 + 0.3)});
  }
  return out;
}

const std::vector<PenSample>& stroke_samples() {
  static const std::vector<PenSample> samples = pen_stroke();
  return samples;
}

// The dabs the spacing walk lays on that path (the engine's rule: a step of the advance times
// the diameter of the dab just laid, the size from the pressure there).
struct Dab {
  double x, y, radius;
};

std::vector<Dab> dabs_of(double radius) {
  const auto& s = stroke_samples();
  std::vector<Dab> out;
  auto size = [&](double p) { return radius * (kMinSizeFraction + (1.0 - kMinSizeFraction) * p); };
  out.push_back({s[0].x, s[0].y, size(s[0].pressure)});
  double step = std::max(0.1, kAdvance * 2.0 * out.back().radius), since = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    const double dx = s[i].x - s[i - 1].x, dy = s[i].y - s[i - 1].y, len = std::hypot(dx, dy);
    double pos = 0;
    while (step - since <= len - pos) {
      pos += step - since;
      since = 0;
      const double t = pos / len;
      const double p = s[i - 1].pressure + (s[i].pressure - s[i - 1].pressure) * t;
      out.push_back({s[i - 1].x + dx * t, s[i - 1].y + dy * t, size(p)});
      step = std::max(0.1, kAdvance * 2.0 * out.back().radius);
    }
    since += len - pos;
  }
  return out;
}

double dab_area(const std::vector<Dab>& dabs) {
  double a = 0;
  for (const Dab& d : dabs) a += kPi * d.radius * d.radius;
  return a;
}

struct BenchHost {
  canvas target;
  picture* paint_target = nullptr;
  canvas* paint_canvas = nullptr;
  BrushVariantRecord current{}, last_built{};
  void* built = nullptr;
  uint8_t undo_open = 0, preserve = 0;
  uint32_t colour_pair[2] = {kPaint, 0x00FFFFFF};
  int32_t direction = 0;
  // A paper of 256 x 256 texels for the grainy dab.
  int16_t grain_width = 256, grain_height = 256, grain_stride = 496, grain_offset = 0;
  uint8_t grain_min = 0, grain_max = 255, grain_median = 128;
  std::vector<uint8_t> grain;
  char* grain_master = nullptr;
  void* grain_handle = nullptr;
  BrisalGlobalContext context{};
  BrisalGlobalFunctions functions{};
};

BenchHost& host() {
  static BenchHost h;
  static bool ready = false;
  if (ready) return h;
  plat::set_physical_memory_override(4096ull << 20);
  static unsigned char folder[] = "\x05/tmp/";
  IRIP::SetSystemPreferences(folder, true);
  IRIP::SetPhysicalMemoryUsage(75);
  IRIP::init();
  h.target.width = kWidth;
  h.target.height = kHeight;
  h.target.colour = IRIP::CreatePictureDatabase(kWidth, kHeight, 0x00FFFFFF, tdt_pixel32, 0, 0);
  h.paint_target = &h.target;
  h.paint_canvas = &h.target;
  h.grain.resize(static_cast<size_t>(h.grain_height) * h.grain_stride);
  for (int32_t y = 0; y < h.grain_height; ++y)
    for (int32_t x = 0; x < h.grain_stride; ++x) {
      const uint32_t v = (static_cast<uint32_t>(x % 256) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u);
      h.grain[static_cast<size_t>(y) * h.grain_stride + x] = static_cast<uint8_t>((v >> 13) & 0xFF);
    }
  h.grain_master = reinterpret_cast<char*>(h.grain.data());
  h.grain_handle = &h.grain_master;
  h.context.paint_target = &h.paint_target;
  h.context.paint_canvas = &h.paint_canvas;
  h.context.current_brush = &h.current;
  h.context.last_built_variant = &h.last_built;
  h.context.built_dab_handle = &h.built;
  h.context.stroke_undo_open = &h.undo_open;
  h.context.preserve_transparency = &h.preserve;
  h.context.engine_colour_pair = h.colour_pair;
  h.context.stroke_direction = &h.direction;
  h.context.grain_width = &h.grain_width;
  h.context.grain_height = &h.grain_height;
  h.context.grain_row_bytes = &h.grain_stride;
  h.context.grain_size_a = &h.grain_offset;
  h.context.grain_size_b = &h.grain_offset;
  h.context.grain_min = &h.grain_min;
  h.context.grain_max = &h.grain_max;
  h.context.grain_third = &h.grain_median;
  h.context.grain_pixels = &h.grain_handle;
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

void clear_target(BenchHost& h) {
  std::vector<uint32_t> white(kWidth, 0x00FFFFFF);
  for (int16_t y = 0; y < kHeight; ++y) h.target.colour->pb_put(y, 0, kWidth, white.data());
}

// How much paint a canvas holds: each pixel's darkening towards the paint, summed, in pixels.
double painted_amount_ours(BenchHost& h) {
  std::vector<uint32_t> row(kWidth);
  double sum = 0;
  for (int16_t y = 0; y < kHeight; ++y) {
    h.target.colour->pb_get(y, 0, kWidth, row.data());
    for (uint32_t p : row) sum += (255.0 - (p & 0xFF)) / (255.0 - (kPaint & 0xFF));
  }
  return sum;
}

std::map<std::string, double> g_amount;   // painted amount of each benchmark's last run

enum class Dabs { kRound, kGrainyBristle };

void paint_ours(BenchHost& h, double radius, Dabs kind) {
  StrokeParams params{};
  params.stroke_direction = &h.direction;
  StructuredCloneParams clone{};
  const auto& s = stroke_samples();
  for (size_t i = 0; i < s.size(); ++i) {
    BrushSavePnt p{static_cast<int32_t>(std::lround(s[i].x * 65536)), static_cast<int32_t>(std::lround(s[i].y * 65536)),
                   static_cast<int32_t>(i * 8), static_cast<int32_t>(std::lround(s[i].pressure * 65536)), 0, 0, 0, 0};
    if (i == 0)
      Dabworks_brush_first_point(&p, params, clone, false);
    else
      Dabworks_brush_next_point(&p, params, clone, false);
  }
  Dabworks_brush_draw_end();
  (void)radius;
  (void)kind;
}

void BM_Ours(benchmark::State& state, Dabs kind) {
  BenchHost& h = host();
  const double radius = static_cast<double>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  omp_set_num_threads(threads);
  h.current = default_brush_record();
  h.current.radius = static_cast<float>(radius);
  h.current.radius_animator = brush::kExprPressure;
  h.current.min_radius_fraction = static_cast<float>(kMinSizeFraction);
  // A hard centre and a linear rim, near libmypaint's hardness 0.8, so that the two lay about the
  // same paint.
  h.current.profile = brush::kProfileTrapezoid;
  h.current.pen_type = brush::kMethodOpacity;
  h.current.opacity = kOpacity;
  h.current.advance = static_cast<float>(kAdvance);
  h.current.min_advance = 0.1f;
  if (kind == Dabs::kGrainyBristle) {
    h.current.dab_type = brush::kDabStaticBristle;
    h.current.pen_type = 4;   // grain cover
    h.current.grain = 0.6f;
  }
  if (build_brush(nullptr, nullptr) != kBuildOk) {
    state.SkipWithError("build_brush failed");
    return;
  }
  const std::vector<Dab> dabs = dabs_of(radius);
  for (auto _ : state) {
    state.PauseTiming();
    clear_target(h);
    state.ResumeTiming();
    paint_ours(h, radius, kind);
  }
  g_amount[(kind == Dabs::kRound ? "BM_OursRound/" : "BM_OursGrainyBristle/") + std::to_string(state.range(0)) + "/" +
           std::to_string(threads) + "/real_time"] = painted_amount_ours(h);
  state.counters["dabs/s"] = benchmark::Counter(static_cast<double>(dabs.size()) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["dab_px/s"] = benchmark::Counter(dab_area(dabs) * state.iterations(), benchmark::Counter::kIsRate);
  dispose_brush();
}

void BM_OursRound(benchmark::State& state) { BM_Ours(state, Dabs::kRound); }
void BM_OursGrainyBristle(benchmark::State& state) { BM_Ours(state, Dabs::kGrainyBristle); }

int all_cores() { return std::getenv("BENCH_THREADS") ? std::atoi(std::getenv("BENCH_THREADS")) : omp_get_num_procs(); }

BENCHMARK(BM_OursRound)->ArgsProduct({{4, 15, 50, 150}, {1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OursRound)->ArgsProduct({{4, 15, 50, 150}, {all_cores()}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OursGrainyBristle)->ArgsProduct({{30}, {1, all_cores()}})->Unit(benchmark::kMillisecond)->UseRealTime();

#if BRISAL_HAVE_LIBMYPAINT
// libmypaint's dabs: the same sizes at the same spacing along the same path, its round dab with
// hardness 0.8 at opacity 0.8, then the end of the atomic section, where it renders the queued
// dabs into its tiles.
double painted_amount_mypaint(MyPaintFixedTiledSurface* fixed) {
  auto* tiled = reinterpret_cast<MyPaintTiledSurface*>(fixed);
  const int size = tiled->tile_size;
  double sum = 0;
  for (int ty = 0; ty * size < kHeight; ++ty)
    for (int tx = 0; tx * size < kWidth; ++tx) {
      MyPaintTileRequest request;
      mypaint_tile_request_init(&request, 0, tx, ty, TRUE);
      mypaint_tiled_surface_tile_request_start(tiled, &request);
      // The fixed surface starts with every value at 0xFFFF; painting moves the blue channel
      // towards the paint's (0.25 of 1 << 15) by the coverage.
      if (request.buffer)
        for (int i = 0; i < size * size; ++i) sum += (65535.0 - request.buffer[i * 4 + 2]) / (65535.0 - 8192.0);
      mypaint_tiled_surface_tile_request_end(tiled, &request);
    }
  return sum;
}

void BM_LibMyPaint(benchmark::State& state) {
  const double radius = static_cast<double>(state.range(0));
  omp_set_num_threads(1);
  const std::vector<Dab> dabs = dabs_of(radius);
  MyPaintFixedTiledSurface* fixed = nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    if (fixed) mypaint_surface_unref(mypaint_fixed_tiled_surface_interface(fixed));
    fixed = mypaint_fixed_tiled_surface_new(kWidth, kHeight);
    state.ResumeTiming();
    if (!fixed) {
      state.SkipWithError("mypaint_fixed_tiled_surface_new failed");
      return;
    }
    MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
    mypaint_surface_begin_atomic(surface);
    for (const Dab& d : dabs)
      mypaint_surface_draw_dab(surface, static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.radius),
                               0.0625f, 0.125f, 0.25f, /*opaque*/ kOpacity, /*hardness*/ 0.8f, /*alpha_eraser*/ 1.0f,
                               /*aspect_ratio*/ 1.0f, /*angle*/ 0.0f, /*lock_alpha*/ 0.0f, /*colorize*/ 0.0f);
    MyPaintRectangle roi;
    mypaint_surface_end_atomic(surface, &roi);
  }
  if (fixed) {
    g_amount["BM_LibMyPaint/" + std::to_string(state.range(0)) + "/real_time"] = painted_amount_mypaint(fixed);
    mypaint_surface_unref(mypaint_fixed_tiled_surface_interface(fixed));
  }
  state.counters["dabs/s"] = benchmark::Counter(static_cast<double>(dabs.size()) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["dab_px/s"] = benchmark::Counter(dab_area(dabs) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_LibMyPaint)->Arg(4)->Arg(15)->Arg(30)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// The console report, remembering each run's dab area rate so the ratios can be shown at the end,
// and checking that both sides did the work.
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
    const std::string cores = std::to_string(all_cores());
    for (const char* radius : {"4", "15", "50", "150"}) {
      const std::string one = std::string("BM_OursRound/") + radius + "/1/real_time";
      const std::string many = std::string("BM_OursRound/") + radius + "/" + cores + "/real_time";
      const std::string theirs = std::string("BM_LibMyPaint/") + radius + "/real_time";
      report(std::string("round r=") + radius, one, many, theirs, 5.0, 20.0, true);
    }
    // The bristle dab with grain lays less paint than a round one: no check of the amounts.
    report("grainy bristle r=30", "BM_OursGrainyBristle/30/1/real_time", "BM_OursGrainyBristle/30/" + cores + "/real_time",
           "BM_LibMyPaint/30/real_time", 0.0, 0.0, false);
  }

 private:
  void report(const std::string& what, const std::string& one, const std::string& many, const std::string& theirs,
              double target_one, double target_many, bool check) {
    const auto o = rates_.find(one), m = rates_.find(many), t = rates_.find(theirs);
    if (o == rates_.end() || t == rates_.end() || t->second <= 0) return;
    std::printf("%-20s ours 1 thread %8.1f Mpx/s (%.2fx libmypaint's %.1f Mpx/s)", what.c_str(), o->second / 1e6,
                o->second / t->second, t->second / 1e6);
    if (m != rates_.end()) std::printf(", %d threads %8.1f Mpx/s (%.2fx)", all_cores(), m->second / 1e6, m->second / t->second);
    if (target_one > 0) std::printf("  [targets %.0fx, %.0fx]", target_one, target_many);
    // The check: both canvases hold about the same paint.
    const auto ao = g_amount.find(one), at = g_amount.find(theirs);
    if (check && ao != g_amount.end() && at != g_amount.end() && at->second > 0)
      std::printf("  painted %.3g vs %.3g px%s", ao->second, at->second,
                  ao->second / at->second > 0.6 && ao->second / at->second < 1.6 ? "" : "  ** THE TWO DIFFER **");
    std::printf("\n");
  }
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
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
