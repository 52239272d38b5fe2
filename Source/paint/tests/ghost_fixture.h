// A document window on the headless desktop with its edit area, current, covering the whole
// content, and a circular brush of radius 10 at zoom 1.
#pragma once

#include <gtest/gtest.h>

#include <memory>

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
#include "windows/BrslWinEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_settings.h"

namespace ghosttest {

class GhostTest : public ::testing::Test {
 protected:
  static constexpr int16_t kW = 300, kH = 200;

  void SetUp() override {
    // GDI+ starts before any window or edit area is made and, in TearDown, shuts down after they
    // are gone.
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
    // A Pascal string: the length byte 3, then the text. The literal is split because D is a hex
    // digit, so \x03Doc would be read as the single character 0x3D followed by oc.
    static const unsigned char title[] = "\x03" "Doc";
    window = painttest::open_edit_area(desktop, 60, 80, kW, kH, title, doc, area);
    ASSERT_NE(window, nullptr);
    doc.width = kW;
    doc.height = kH;
    // The window's edit area, keeping the view the tests' coordinates are given in.
    const CanvasViewState view = doc.view;
    edit_area = std::make_unique<BrslWinEditArea>(LongRect{0, 0, kW, kH}, &doc, window, false);
    // Written back in place after construction, so area.view, which open_edit_area pointed at
    // doc.view.viewTransform, stays valid and sees the saved transform.
    doc.view = view;
    edit_area->GetView() = area;
    set_current_edit_area(edit_area.get());
    brush_ghost_preferences() = BrushGhostPreferences{};
  }
  void TearDown() override {
    // Cleared first, so the registry does not keep a pointer to the edit area destroyed on the
    // next line.
    set_current_edit_area(nullptr);
    edit_area.reset();
    brush_ghost_preferences() = BrushGhostPreferences{};
    paint_target = nullptr;
    while (TbxWindowRecord* w = tbx::first_window()) tbx_dispose_window(w);
    tbx_flush_events(kTbxEveryEvent, 0);
    tbx_set_current_port(nullptr);
    Gdiplus::GdiplusShutdown(gdiplus_token);
  }
  // Runs the desktop until idle so that pending painting has reached the window, then returns the
  // pixel at (x, y) without its top byte, so a test compares 24 colour bits.
  uint32_t shown(int32_t x, int32_t y) {
    desktop.run_until_idle();
    return desktop.window_pixel(area.native, POINT{x, y}) & 0x00FFFFFF;
  }

  plat::test::Desktop desktop;
  TbxWindowRecord* window = nullptr;
  canvas doc;
  EditAreaView area;
  std::unique_ptr<BrslWinEditArea> edit_area;
  ULONG_PTR gdiplus_token = 0;
};

}  // namespace ghosttest
