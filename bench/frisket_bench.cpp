// Turning a path into a selection on a large document: a closed path of 10 000 segments
// rasterised into the selection mask of a 4000 x 3000 canvas (anti-aliased, even-odd), and the
// marching-ants outline traced from that mask, against Cairo filling the same path into an A8
// surface of the same size on one thread. The path moves by a fraction of a pixel from one run to
// the next (a user never draws or nudges it twice to the same sub-pixel), so that no run writes
// the bytes the one before it left. Both sides clear their whole mask inside the timed part
// every time (Cairo's side paints it clear before filling; ours makes the selection again from
// the canvas's friskets the way the program does, clearing the mask first), neither makes its
// surface there, and their coverage is compared before timing so that both do the same work.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "selection/frisket.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "tile_engine_run.h"

namespace {

constexpr int16_t kWidth = 4000, kHeight = 3000;
constexpr int kSegments = 10000;
constexpr int kPhases = 7;  // sub-pixel offsets the path takes in turn

// A wavy closed outline round the middle: its radius swings with two incommensurate waves, so
// that neither the sub-pixel phases of its points nor the slopes of its edges repeat.
std::vector<std::pair<double, double>> wavy_path(int phase) {
  const double dx = 0.1371 * phase, dy = 0.0713 * phase;
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < kSegments; ++i) {
    const double a = 2.0 * M_PI * i / kSegments;
    const double r = 1100.0 + 260.0 * std::sin(37.0 * a) + 90.0 * std::sin(113.0 * a + 0.7);
    pts.emplace_back(2000.0 + dx + r * std::cos(a) * 1.5, 1500.0 + dy + r * std::sin(a));
  }
  return pts;
}

std::vector<std::vector<std::pair<double, double>>> wavy_paths() {
  std::vector<std::vector<std::pair<double, double>>> paths;
  for (int phase = 0; phase < kPhases; ++phase) paths.push_back(wavy_path(phase));
  return paths;
}

struct Document {
  riptest::TileEngineRun tiles;
  canvas* c = nullptr;
  std::vector<std::vector<std::pair<double, double>>> paths = wavy_paths();
  std::vector<std::vector<FrisketPoint>> points;  // of each phase
  Frisket* f = nullptr;
  Document() {
    if (!tiles.start("frisket_bench", 0, 50)) return;
    c = create_canvas(kHeight, kWidth, "bench", 0xFFFFFFFF, false);
    if (!c) return;
    current_canvas = c;
    for (const auto& path : paths) {
      std::vector<FrisketPoint>& phase = points.emplace_back();
      for (auto [x, y] : path)
        phase.push_back(FrisketPoint{static_cast<int32_t>(std::lround(x * 65536.0)),
                                     static_cast<int32_t>(std::lround(y * 65536.0))});
      phase.push_back(phase.front());
    }
    f = new Frisket;
    f->flags = kFrisketActive;
    f->points = points[0];
    f->last_point = static_cast<int16_t>(f->points.size() - 1);
    list_append(c->frisket_list, f->link);
  }
  void clear_mask() {
    ShortRect whole{0, 0, kHeight, kWidth};
    fill_mask_rect(c, &whole);
  }
  // The selection made again from the path: the mask cleared and the path rasterised into it,
  // the canvas not being current so that no outline is traced.
  void clear_and_rasterise(int phase) {
    f->points = points[static_cast<size_t>(phase)];
    current_canvas = nullptr;
    rasterize_selection(c);
    current_canvas = c;
  }
  ShortRect trace() {
    clear_selection_path_list(c);
    return trace_mask_outline(c, ShortRect{0, 0, kHeight, kWidth});
  }
  double coverage() {
    double sum = 0;
    std::vector<uint32_t> row(kWidth);
    for (int16_t y = 0; y < kHeight; ++y) {
      c->plane_database(plane_colour)->pb_get(y, 0, kWidth, row.data());
      for (uint32_t v : row) sum += 255 - (v >> 24);
    }
    return sum;
  }
  // FNV-1a of every value of the plane, row by row: two builds that print the same one wrote the
  // same mask bytes and kept the same colours.
  uint64_t digest() {
    uint64_t hash = 1469598103934665603ull;
    std::vector<uint32_t> row(kWidth);
    for (int16_t y = 0; y < kHeight; ++y) {
      c->plane_database(plane_colour)->pb_get(y, 0, kWidth, row.data());
      for (uint32_t v : row) hash = (hash ^ v) * 1099511628211ull;
    }
    return hash;
  }
};

Document& document() {
  static Document d;
  return d;
}

struct CairoSide {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  ~CairoSide() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void fill(const std::vector<std::pair<double, double>>& path) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_move_to(cr, path[0].first, path[0].second);
    for (size_t i = 1; i < path.size(); ++i) cairo_line_to(cr, path[i].first, path[i].second);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_surface_flush(surface);
  }
  double coverage() {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    double sum = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) sum += data[static_cast<size_t>(y) * stride + x];
    return sum;
  }
};

void BM_RasterisePath(benchmark::State& state) {
  Document& d = document();
  if (!d.c) {
    state.SkipWithError("no canvas");
    return;
  }
  int phase = 0;
  for (auto _ : state) d.clear_and_rasterise(phase++ % kPhases);
  d.clear_and_rasterise(0);
  state.counters["coverage"] = d.coverage();
}

// The clearing alone, which both sides do with every fill.
void BM_ClearMask(benchmark::State& state) {
  Document& d = document();
  if (!d.c) {
    state.SkipWithError("no canvas");
    return;
  }
  for (auto _ : state) d.clear_mask();
}

void BM_TraceOutline(benchmark::State& state) {
  Document& d = document();
  if (!d.c) {
    state.SkipWithError("no canvas");
    return;
  }
  d.clear_and_rasterise(0);
  int32_t segments = 0;
  for (auto _ : state) {
    d.trace();
    segments = selection_outline_length(d.c);
  }
  state.counters["segments"] = segments;
}

// The same mask traced into outline friskets (what Stroke Selection, Convert to Shape and the
// selection's path take): the group and its outlines are freed after every trace.
void BM_TraceOutlineFriskets(benchmark::State& state) {
  Document& d = document();
  if (!d.c) {
    state.SkipWithError("no canvas");
    return;
  }
  d.clear_and_rasterise(0);
  int64_t outlines = 0, points = 0;
  for (auto _ : state) {
    Frisket* group = rebuild_selection_outline(d.c, ShortRect{0, 0, kHeight, kWidth});
    if (!group) {
      state.SkipWithError("no outline");
      return;
    }
    outlines = points = 0;
    for (ListNode* n = group->children.next; n != &group->children; n = n->next, ++outlines)
      points += static_cast<int64_t>(Frisket::from_link(n)->points.size());
    free_frisket(group);
  }
  state.counters["outlines"] = static_cast<double>(outlines);
  state.counters["points"] = static_cast<double>(points);
}

void BM_CairoFill(benchmark::State& state) {
  Document& d = document();
  CairoSide cairo;
  int phase = 0;
  for (auto _ : state) cairo.fill(d.paths[static_cast<size_t>(phase++ % kPhases)]);
  cairo.fill(d.paths[0]);
  state.counters["coverage"] = cairo.coverage();
}

// Both sides must cover the same area before their times mean anything.
void BM_CheckSameWork(benchmark::State& state) {
  Document& d = document();
  CairoSide cairo;
  d.clear_and_rasterise(0);
  cairo.fill(d.paths[0]);
  const double ours = d.coverage(), theirs = cairo.coverage();
  const double difference = std::fabs(ours - theirs) / theirs;
  std::printf("coverage: ours %.0f, Cairo %.0f (%.4f%% apart); our plane's digest %016llx\n", ours, theirs,
              difference * 100.0, static_cast<unsigned long long>(d.digest()));
  if (difference > 0.001) state.SkipWithError("the two sides cover different areas");
  for (auto _ : state) benchmark::DoNotOptimize(difference);
}

}  // namespace

BENCHMARK(BM_CheckSameWork)->Iterations(1);
BENCHMARK(BM_RasterisePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceOutline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceOutlineFriskets)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
