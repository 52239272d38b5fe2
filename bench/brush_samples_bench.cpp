// The brush tool's sample pipeline: tablet packets, queued by the window layer as a pen sends
// them, drained by the brush tool's mouse move as the view calls it — each read through the
// tablet packet reader (pressure map, tilt, bearing, wheel), put in window coordinates, damped,
// mapped to the document, given its cubic intermediate points, passed through align to path and
// the point-merging filter and handed to the stroke loop. The brush engine's own painting is left
// out: a counting engine stands in for it, so the figure is the tool's cost per packet. A pen at
// 1000 packets a second leaves 1 ms between packets; the budget is 1 % of that, 10 µs.
//
// The pen follows a curve whose sub-pixel phase never repeats, with pressure, tilt and bearing
// changing all the time, as a hand gives them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/app_services.h"
#include "brush_parameters.h"
#include "brushes/stroke_smoothing.h"
#include "clock.h"
#include "dabworks.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "input_script.h"
#include "paint/brush_host.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "prefs/tablet_packet_reader.h"
#include "QZTablet.h"
#include "rip.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "Tiles/tile_manager.h"
#include "tools/brush/brush_stroke_state.h"
#include "tools/brush/brush_tool.h"
#include "tools/brush/stroke_point_filter.h"
#include "user_constants.h"
#include "win32_user.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/edit_area_registry.h"
#include "tile_engine_run.h"

namespace {

using Vantyr::Brisal::Tools::CBrushTool;
using Vantyr::Brisal::Tools::DocMousePoint;

constexpr int16_t kW = 1200, kH = 900;
constexpr int16_t kWindowTop = 20, kWindowLeft = 20;
// Packets per stroke: a stroke of a busy moment, well within the packets the tablet keeps
// of one stroke (the window layer's kTabletPacketsKept).
constexpr int kPacketsPerStroke = 200;

int64_t g_engine_points = 0;

StrokeEngine counting_engine() {
  StrokeEngine e = dabworks_stroke_engine();
  e.first_point = [](BrushSavePnt*, StrokeParams&, StructuredCloneParams&, bool) { ++g_engine_points; };
  e.next_point = [](BrushSavePnt*, StrokeParams&, StructuredCloneParams&, bool) { ++g_engine_points; };
  e.draw_end = []() {};
  e.well_init = [](BrushSavePnt*, uint32_t, bool, bool) -> uint32_t { return 0; };
  e.use_pixel_well = []() { return false; };
  e.use_pixel_well_depth = []() { return false; };
  e.test_brush_buffers_allocated = []() { return true; };
  e.set_pen_type = []() {};
  return e;
}

WNDPROC g_window_proc = nullptr;
LRESULT forward_tablet(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_TABLET_FIRST && message <= WM_TABLET_LAST) {
    TQZTabletEventData data{};
    TWIN_QZTablet::WinTabMessageHook(hwnd, message, wParam, lParam, &data);
    return 0;
  }
  return CallWindowProcA(g_window_proc, hwnd, message, wParam, lParam);
}

// The headless desktop, the tile engine, a canvas in its document window and the tablet.
struct Setup {
  riptest::TileEngineRun tiles;
  std::unique_ptr<plat::test::Desktop> desktop;
  canvas* c = nullptr;
  BrslWinDocWindow* window = nullptr;
  bool ready = false;

  Setup() {
    if (!tiles.start("brush_samples_bench", 0, 50)) return;
    desktop = std::make_unique<plat::test::Desktop>();
    plat::Clock::instance().set_virtual(true);
    install_undo_pool();
    init_brush_engine();
    stroke_engine() = counting_engine();
    c = create_canvas(kH, kW, "bench", 0x00FFFFFF, false);
    if (!c) return;
    c->view.viewCentre = c->view.docCentre;
    c->build_view();
    const ShortRect bounds{kWindowTop, kWindowLeft, static_cast<int16_t>(kWindowTop + kH),
                           static_cast<int16_t>(kWindowLeft + kW)};
    static const unsigned char title[] = "\x05" "Bench";
    TbxWindowRecord* w = tbx_new_window(&bounds, title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
    if (!w) return;
    const CanvasViewState view = c->view;
    window = new BrslWinDocWindow(w, c, false);
    c->view = view;
    HWND native = tbx_get_native_window(w);
    g_window_proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(native, GWLP_WNDPROC));
    SetWindowLongPtrA(native, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&forward_tablet));
    desktop->run_until_idle();
    current_canvas = c;
    set_current_edit_area(window->GetEditArea());
    qz::tablet_set_device_present(true);
    if (!create_tablet()) return;
    current_brush_variant = default_brush_record();
    current_brush_variant.dab_type = brush::kDabCircular;
    current_brush_variant.pen_type = brush::kMethodOpacity;
    current_brush_variant.radius = 6.0f;
    current_brush_variant.profile = brush::kProfileCubic;
    current_brush_variant.boost = 1.0f;
    if (build_brush(nullptr, nullptr) != kBuildOk) return;
    std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
    ready = true;
  }
};

Setup& setup() {
  static Setup* s = new Setup();  // the desktop and the engine live for the process
  return *s;
}

// One stroke of pen packets queued at the window layer, continuing the curve from packet `first`.
void queue_stroke(Setup& s, int64_t first) {
  plat::test::PenStroke stroke;
  stroke.every = plat::test::ms(1);
  stroke.with_pointer = false;
  for (int i = 0; i < kPacketsPerStroke; ++i) {
    const double t = static_cast<double>(first + i);
    plat::test::PenPoint p;
    // About 0.7 pixels a packet along a wandering loop: no two packets share a sub-pixel phase.
    p.x = kWindowLeft + 600 + 450 * std::sin(t * 0.0015707) + 3.1 * std::sin(t * 0.0917);
    p.y = kWindowTop + 450 + 380 * std::sin(t * 0.0011031 + 0.4) + 2.3 * std::cos(t * 0.1311);
    p.pressure = 0.55 + 0.4 * std::sin(t * 0.0213);
    p.tilt_x = 20 + 10 * std::sin(t * 0.017);
    p.tilt_y = 15 * std::cos(t * 0.019);
    p.bearing = std::fmod(t * 0.37, 360.0);
    stroke.points.push_back(p);
  }
  plat::test::PenPoint up = stroke.points.back();
  up.pressure = 0;
  stroke.points.push_back(up);
  s.desktop->input().at(plat::test::ms(0)).tablet_stroke(stroke);
  s.desktop->run_until_idle();
}

// Per packet: the drain of a stroke's packets by one mouse move (intermediates: state.range(0)).
void BM_BrushSamplePipeline(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ready) {
    state.SkipWithError("the document, the tablet or the brush could not be set up");
    return;
  }
  stroke_smoothing_settings().damping = 0x8000;
  stroke_smoothing_settings().cubic_intermediates = static_cast<int32_t>(state.range(0));
  CBrushTool tool(Vantyr::Brisal::Tools::kBrushTool);
  int64_t packets = 0, first = 0;
  g_engine_points = 0;
  for (auto _ : state) {
    queue_stroke(s, first);
    first += kPacketsPerStroke;
    DocMousePoint down(s.window);
    down.SetFromPoint(600, 450, true);
    tool.MouseDown(down);  // reads the stroke's first packet
    DocMousePoint move = down;
    const auto start = std::chrono::steady_clock::now();
    tool.MouseMove(move);  // drains the rest
    const auto end = std::chrono::steady_clock::now();
    tool.MouseUp(move);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    packets += kPacketsPerStroke - 1;
  }
  if (g_engine_points == 0) state.SkipWithError("no point reached the stroke loop");
  state.SetItemsProcessed(packets);
  // Seconds per packet (shown with its prefix: "u" for microseconds).
  state.counters["per_packet"] =
      benchmark::Counter(static_cast<double>(packets), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["points_per_packet"] = static_cast<double>(g_engine_points) / static_cast<double>(packets);
}
BENCHMARK(BM_BrushSamplePipeline)->Arg(0)->Arg(3)->Arg(30)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
