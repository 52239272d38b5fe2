// A full-window redraw of a 4000 x 3000 document in its document window on the headless
// desktop, at 100 %, 33 % and 200 % and turned by 30 degrees, composited on all cores into the
// window's pixels as the edit area's update does; beside it a plain copy of as many bytes as
// the window's view shows, the floor that any redraw of those pixels stands on. A second pair
// measures the time from a pen sample to its dab on screen: the stroke call that paints it and
// the redraw of the rectangle it reports, against the same copy of that rectangle.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "brush_parameters.h"
#include "dabworks.h"
#include "desktop.h"
#include "document/compositing/compositor_settings.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "paint/brush_host.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "PicDB/picture_database.h"
#include "../tests/e2e/round_brush.h"
#include "tile_engine_run.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"
#include "windows/view_rotation.h"
#include "windows/view_zoom.h"

namespace {

constexpr int16_t kWidth = 4000, kHeight = 3000;
constexpr int kWindowW = 1600, kWindowH = 1000;

// The desktop, the tile engine and the document in its window, made once.
struct Session {
  plat::test::Desktop desktop;
  riptest::TileEngineRun tiles;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  Session() {
    if (!tiles.start("document_window_bench", 0, 50)) return;
    c = create_canvas(kHeight, kWidth, "bench", 0x00FFFFFF, false);
    if (!c) return;
    // A picture that is not one colour, so that no tile is a constant.
    std::vector<uint32_t> row(kWidth);
    for (int16_t y = 0; y < kHeight; ++y) {
      for (int16_t x = 0; x < kWidth; ++x)
        row[static_cast<size_t>(x)] = 0xFF000000u | static_cast<uint32_t>((x * 7 & 0xFF) << 16 | (y * 3 & 0xFF) << 8 | ((x ^ y) & 0xFF));
      c->plane_database(plane_colour)->pb_put(y, 0, kWidth, row.data());
    }
    if (!open_document_window(c, false, "")) {
      c = nullptr;
      return;
    }
    area = c->window->GetEditArea();
    MoveWindow(c->window->NativeWindow(), 0, 0, kWindowW, kWindowH, TRUE);
    desktop.run_until_idle();
  }
  ~Session() { close_all_documents(false); }
  int64_t view_pixels() const {
    const ShortRect& v = area->ViewRect();
    return int64_t{v.right - v.left} * (v.bottom - v.top);
  }
};

Session& session() {
  static auto* s = new Session();
  return *s;
}

// state.range(0): zoom in percent; state.range(1): rotation in degrees.
void BM_FullWindowRedraw(benchmark::State& state) {
  Session& s = session();
  if (!s.area) {
    state.SkipWithError("cannot open the document window");
    return;
  }
  compositor_settings().threads = 0;
  set_view_rotation(0);
  set_view_zoom(static_cast<int32_t>(state.range(0) * 65536 / 100), s.area, false, nullptr);
  if (state.range(1)) set_view_rotation(static_cast<double>(state.range(1)) * M_PI / 180.0);
  for (auto _ : state) {
    redraw_canvas_rect(s.c, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
  state.counters["view_px"] = static_cast<double>(s.view_pixels());
  state.SetBytesProcessed(state.iterations() * s.view_pixels() * 4);
}
BENCHMARK(BM_FullWindowRedraw)
    ->Args({100, 0})
    ->Args({33, 0})
    ->Args({200, 0})
    ->Args({100, 30})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: the window's view pixels copied once.
void BM_ViewPixelsMemcpy(benchmark::State& state) {
  Session& s = session();
  if (!s.area) {
    state.SkipWithError("cannot open the document window");
    return;
  }
  const size_t bytes = static_cast<size_t>(s.view_pixels()) * 4;
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ViewPixelsMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pen sample to its dab in the window: the sample painted and its reported rectangle redrawn
// (as the stroke's screen update does at each tick). The samples move on by a third of a pixel
// and never repeat their sub-pixel phase.
void BM_DabToScreen(benchmark::State& state) {
  Session& s = session();
  if (!s.area) {
    state.SkipWithError("cannot open the document window");
    return;
  }
  set_view_rotation(0);
  set_view_zoom(0x10000, s.area, false, nullptr);
  current_canvas = s.c;
  static const bool engine = [] {
    init_brush_engine();
    return true;
  }();
  (void)engine;
  if (!e2e::build_round_brush(10.0f, brush_host_globals.painting_colour[0])) {
    state.SkipWithError("cannot build the brush");
    return;
  }
  const int32_t centre_h = 2000 << 16, centre_v = 1500 << 16;
  int32_t step = 0;
  BrushSavePnt first{centre_h, centre_v, 0, 0x10000, 0, 0x4000, 0x10000, 0};
  stroke_first_point(&first);
  for (auto _ : state) {
    ++step;
    // Round and round a circle of radius 200, a third of a pixel further each sample.
    const double a = step / (3.0 * 200.0);
    BrushSavePnt p{centre_h + static_cast<int32_t>(std::lround(200 * std::cos(a) * 65536)),
                   centre_v + static_cast<int32_t>(std::lround(200 * std::sin(a) * 65536)), step, 0x10000, 0, 0x4000,
                   0x10000, 0};
    stroke_next_point(&p);
    const ShortRect r = stroke_reported_rect();
    redraw_canvas_rect(s.c, &r, nullptr);
    benchmark::ClobberMemory();
  }
  finish_stroke();
  clear_paint_target();
}
BENCHMARK(BM_DabToScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
