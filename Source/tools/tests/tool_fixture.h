// What the tool tests set up alike: the tile engine, real undo and the brush engine hand-over on
// the virtual clock, a white canvas shown 1:1 in a document window of the headless desktop (its
// edit area current), a tablet whose packets reach the shell's tablet object through that
// window, and a recording brush engine that keeps every point a stroke hands it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "app/frame/app_services.h"
#include "brush_parameters.h"
#include "brush_save_pnt.h"
#include "clock.h"
#include "dabworks.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "input_script.h"
#include "paint/brush_host.h"
#include "paint/dab_rebuild.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "PicDB/picture_database.h"
#include "prefs/tablet_packet_reader.h"
#include "QZTablet.h"
#include "rip.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tile_engine_run.h"
#include "tools/DocMousePoint.h"
#include "tools/tool.h"
#include "user_constants.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/edit_area_registry.h"

namespace tooltest {

using Vantyr::Brisal::Tools::DocMousePoint;

constexpr int16_t kW = 300, kH = 200;
// The window's content lies here on the screen.
constexpr int16_t kWindowTop = 40, kWindowLeft = 40;

// One point the stroke handed the engine: 'f' first, 'n' next.
struct EnginePointCall {
  char kind;
  BrushSavePnt p;
};

inline std::vector<EnginePointCall>& engine_points() {
  static std::vector<EnginePointCall> calls;
  return calls;
}

inline StrokeEngine recording_engine() {
  StrokeEngine e = dabworks_stroke_engine();
  e.first_point = [](BrushSavePnt* p, StrokeParams&, StructuredCloneParams&, bool) {
    engine_points().push_back({'f', *p});
  };
  e.next_point = [](BrushSavePnt* p, StrokeParams&, StructuredCloneParams&, bool) {
    engine_points().push_back({'n', *p});
  };
  e.draw_end = []() {};
  e.well_init = [](BrushSavePnt*, uint32_t, bool, bool) -> uint32_t { return 0; };
  e.use_pixel_well = []() { return false; };
  e.use_pixel_well_depth = []() { return false; };
  e.test_brush_buffers_allocated = []() { return true; };
  e.set_pen_type = []() {};
  return e;
}

// The document window's own procedure, with the tablet range handed to the tablet object as
// the program's frame does.
inline WNDPROC& original_window_proc() {
  static WNDPROC proc = nullptr;
  return proc;
}
inline LRESULT tablet_forwarding_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_TABLET_FIRST && message <= WM_TABLET_LAST) {
    TQZTabletEventData data{};
    TWIN_QZTablet::WinTabMessageHook(hwnd, message, wParam, lParam, &data);
    return 0;
  }
  return CallWindowProcA(original_window_proc(), hwnd, message, wParam, lParam);
}

// A sample at a window point in pixels (16.16 in the record), upright and still.
inline BrushSavePnt sample(double h, double v, int32_t time = 0, int32_t pressure = 0x10000) {
  return BrushSavePnt{static_cast<int32_t>(std::lround(h * 65536.0)), static_cast<int32_t>(std::lround(v * 65536.0)),
                      time, pressure, 0, 0, 0, 0};
}

// The brush creator's scratch pad beside the test's document: a canvas of its own shown in an
// edit area without a window.
struct ScratchPad {
  struct Owned {
    canvas* c = create_canvas(kH, kW, "pad", 0xFFFFFFFF, false);
    ~Owned() { release_cruiser(c); }
  } owned;
  BrslEditArea area{LongRect{0, 0, kW, kH}, owned.c, nullptr, true};
};

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Clock::instance().set_virtual(true);
    ASSERT_TRUE(tiles_.start("tools"));
    install_undo_pool();
    set_undo_levels(5);
    init_brush_engine();
    engine_points().clear();
    stroke_engine() = recording_engine();
    stroke_state = StrokeState{};
    current_brush_variant = default_brush_record();
    current_brush_variant.dab_type = brush::kDabCircular;
    current_brush_variant.pen_type = brush::kMethodOpacity;
    current_brush_variant.radius = 6.0f;
    current_brush_variant.profile = brush::kProfileCubic;
    current_brush_variant.advance = 0.25f;
    current_brush_variant.min_advance = 0.1f;
    current_brush_variant.boost = 1.0f;
    build_test_brush();
    // Opaque paper, as a new document has it: nothing selected.
    doc = create_canvas(kH, kW, "tools", 0xFFFFFFFF, false);
    ASSERT_NE(doc, nullptr);
    doc->view.viewCentre = doc->view.docCentre;
    doc->build_view();
    const ShortRect bounds{kWindowTop, kWindowLeft, static_cast<int16_t>(kWindowTop + kH),
                           static_cast<int16_t>(kWindowLeft + kW)};
    static const unsigned char title[] = "\x05" "Tools";
    window = tbx_new_window(&bounds, title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
    ASSERT_NE(window, nullptr);
    // The window's controls lay out a view of their own; the test keeps the 1:1 view.
    const CanvasViewState view = doc->view;
    document_window = new BrslWinDocWindow(window, doc, false);
    doc->view = view;
    // Its view over the whole window, with the scroll space the window would give it.
    doc->view.viewRect = ShortRect{0, 0, kH, kW};
    document_window->GetEditArea()->ComputeGeometry();
    // The tests hand the tools their records themselves, as the view would: the edit area's
    // child window, which would hand them the pointer's messages too, goes.
    DestroyWindow(static_cast<BrslWinEditArea*>(document_window->GetEditArea())->GetChildWindow());
    HWND native = tbx_get_native_window(window);
    original_window_proc() = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(native, GWLP_WNDPROC));
    SetWindowLongPtrA(native, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&tablet_forwarding_proc));
    desktop.run_input();
    current_canvas = doc;
    set_current_edit_area(document_window->GetEditArea());
    qz::tablet_reset();
    qz::tablet_set_device_present(true);
    ASSERT_TRUE(create_tablet());
  }
  void TearDown() override {
    TabletPacketReader::Release();
    delete_tablet();
    qz::tablet_reset();
    stroke_engine() = dabworks_stroke_engine();
    set_current_edit_area(nullptr);
    clear_paint_target();
    dispose_brush();
    current_canvas = nullptr;
    delete document_window;
    doc->window = nullptr;
    doc->port = nullptr;
    release_cruiser(doc);
    while (TbxWindowRecord* w = tbx::first_window()) tbx_dispose_window(w);
    tbx_flush_events(kTbxEveryEvent, 0);
    tbx_set_current_port(nullptr);
    tiles_.stop();
    plat::Clock::instance().set_virtual(false);
  }

  // The current brush built, so that a press finds no dab change to rebuild.
  static void build_test_brush() {
    ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
    std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
  }

  // The record the view hands the current tool for a window point.
  DocMousePoint at(int32_t h, int32_t v, uint32_t modifiers = 0) {
    DocMousePoint p(document_window);
    p.SetFromPoint(h, v, true);
    p.modifiers = modifiers;
    return p;
  }

  // A press at `from`, two moves to `to` and the release, in window pixels, handed to the tool as
  // the view hands a press over.
  void drag_tool(Vantyr::Brisal::Tools::CTool& tool, POINT from, POINT to, uint32_t modifiers = 0) {
    plat::test::InputScript& input = desktop.input();
    input.at(plat::test::ms(0)).move_to({kWindowLeft + from.x, kWindowTop + from.y}).press(plat::test::Button::Left);
    desktop.run_input();
    input.at(plat::test::ms(0));
    input.after(plat::test::ms(20)).move_to({kWindowLeft + (from.x + to.x) / 2, kWindowTop + (from.y + to.y) / 2});
    input.after(plat::test::ms(20)).move_to({kWindowLeft + to.x, kWindowTop + to.y});
    input.after(plat::test::ms(20)).release(plat::test::Button::Left);
    DocMousePoint press = at(from.x, from.y, modifiers);
    tool.MouseDown(press);
  }

  // A pen stroke over the window, queued whole before the tool reads it: the points in window
  // pixels, then the pen lifted at the last one.
  void queue_pen_stroke(std::vector<plat::test::PenPoint> points, plat::test::ms every = plat::test::ms(5)) {
    for (auto& p : points) {
      p.x += kWindowLeft;
      p.y += kWindowTop;
    }
    plat::test::PenPoint up = points.back();
    up.pressure = 0;
    points.push_back(up);
    plat::test::PenStroke stroke{points};
    stroke.every = every;
    stroke.with_pointer = false;
    desktop.input().at(plat::test::ms(0)).tablet_stroke(stroke);
    desktop.run_input();
  }

  // The points the engine got, as window pixels (the canvas is shown 1:1).
  static std::vector<std::pair<double, double>> engine_positions() {
    std::vector<std::pair<double, double>> out;
    for (const EnginePointCall& c : engine_points()) out.emplace_back(c.p.h / 65536.0, c.p.v / 65536.0);
    return out;
  }

  riptest::TileEngineRun tiles_;
  plat::test::Desktop desktop;
  canvas* doc = nullptr;
  TbxWindowRecord* window = nullptr;
  BrslWinDocWindow* document_window = nullptr;
};

}  // namespace tooltest
