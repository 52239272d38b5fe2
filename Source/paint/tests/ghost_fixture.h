// A document window on the headless desktop with its edit area, a circular brush of radius 10
// at zoom 1 and the ghost services pointing at that edit area.
#pragma once

#include <gtest/gtest.h>

#include "brush_parameters.h"
#include "desktop.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "gdiplus.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint_fixture.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace ghosttest {

inline EditAreaView* front_area = nullptr;
inline BrushGhostSlot front_slot;
inline bool front_enhanced = false;

class GhostTest : public ::testing::Test {
 protected:
  static constexpr int16_t kW = 300, kH = 200;

  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gdiplus_token, &input, nullptr);
    init_brush_engine();
    current_brush_variant = default_brush_record();
    current_brush_variant.dab_type = 0;
    current_brush_variant.radius = 10.0f;
    current_brush_variant.thinness = 1.0f;
    current_brush_variant.min_x_squeeze = current_brush_variant.min_y_squeeze = 1.0f;
    current_brush_variant.max_x_squeeze = current_brush_variant.max_y_squeeze = 1.0f;
    current_brush_variant.behavior_flags = 0;
    current_brush_variant.base_angle = 0.0f;
    current_brush_variant.stroke_type = 0;
    static const unsigned char title[] = "\x03" "Doc";
    window = painttest::open_edit_area(desktop, 60, 80, kW, kH, title, doc, area);
    ASSERT_NE(window, nullptr);
    doc.width = kW;
    doc.height = kH;
    front_area = &area;
    front_enhanced = false;
    BrushGhostServices& s = brush_ghost_services();
    s = BrushGhostServices{};
    s.current_edit_area = [] { return front_area; };
    s.brush_ghost_of = [](EditAreaView* a) { return brush_ghost_for(front_slot, a, front_enhanced); };
  }
  void TearDown() override {
    release_brush_ghost(front_slot);
    brush_ghost_services() = BrushGhostServices{};
    front_area = nullptr;
    paint_target = nullptr;
    while (TbxWindowRecord* w = tbx::first_window()) tbx_dispose_window(w);
    tbx_flush_events(kTbxEveryEvent, 0);
    tbx_set_current_port(nullptr);
    Gdiplus::GdiplusShutdown(gdiplus_token);
  }
  uint32_t shown(int32_t x, int32_t y) {
    desktop.run_until_idle();
    return desktop.window_pixel(area.native, POINT{x, y}) & 0x00FFFFFF;
  }

  plat::test::Desktop desktop;
  TbxWindowRecord* window = nullptr;
  canvas doc;
  EditAreaView area;
  ULONG_PTR gdiplus_token = 0;
};

}  // namespace ghosttest
