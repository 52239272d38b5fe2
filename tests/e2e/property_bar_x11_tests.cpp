// The Property Bar on the X11 backend, on an X server of the test's own: the bar opens at
// start-up in front of the frame; the size slider's thumb is dragged with the server's own
// pointer; the screen read back (written as a PNG file for people to look at,
// BRISAL_SCREENSHOT_DIR or the test's scratch folder) shows the wider highlight of the track, and
// the brush has the size the slider shows.
#include <cstdint>

#include "app/graphics/interface_drawing.h"
#include "brush_variant_record.h"
#include "brushes/controls/brush_control_settings.h"
#include "clock.h"
#include "commands/control_binding.h"
#include "paint/brush_host.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/objects/slider_object.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_window.h"
#include "user_session.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::picture_dir;
using e2e::count_colour;
using e2e::x_screen;

constexpr int16_t kBrushSizeControl = 80;
constexpr int16_t kSizeSetting = 105;


class PropertyBarX11 : public ProgramRun {};

TEST_F(PropertyBarX11, TheBarShowsItsSlidersAndTheSizeSliderTakesADrag) {
  // The program on the test's own X server instead of the headless desktop.
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  RECT shown{};
  plat::test::RgbImage before, after;
  float radius_before = 0, radius_after = 0;
  int32_t slider_after = 0;
  POINT from{}, to{};
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    PaletteRecord* property_bar = bar(kPropertyBar);
    auto* size = static_cast<slider_object*>(find_bound_slider(kBrushSizeControl));
    switch (step++) {
      case 0:
        return;
      case 1: {
        if (!property_bar || !property_bar->window || !size || !size->slider) {
          step = 99;
          PostMessageA(main, WM_CLOSE, 0, 0);
          return;
        }
        change_brush_control_setting(kSizeSetting, 20 << 16);
        radius_before = current_brush_variant.radius;
        ShortRect content{};
        tbx_window_screen_rect(property_bar->window, kTbxContentRect, &content);
        shown = RECT{content.left, content.top, content.right, content.bottom};
        const ShortRect& thumb = size->slider->thumb_rect;
        from = POINT{content.left + (thumb.left + thumb.right) / 2, content.top + (thumb.top + thumb.bottom) / 2};
        to = POINT{from.x + 60, from.y};
        return;
      }
      case 2:
        before = x_screen(probe, shown);
        e2e::x_drag(probe, from, to, 12);
        return;
      case 3:
      case 4:
        return;  // the drag and the bar's redraw
      case 5:
        after = x_screen(probe, shown);
        radius_after = current_brush_variant.radius;
        slider_after = size ? *size->slider->value_ptr : 0;
        return;
      default:
        step = 99;
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  forget_window_classes();
  run_loop_flags() = RunLoopFlags{};
  run("");
  XCloseDisplay(probe);
  ASSERT_GE(step, 99);
  ASSERT_FALSE(after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "property_bar_x11.png", after));
  // The track's highlight (the selection colour up to the thumb) grew with the drag.
  const uint32_t highlight = highlight_color_packed();
  EXPECT_GT(count_colour(before, highlight), 0);
  EXPECT_GT(count_colour(after, highlight), count_colour(before, highlight) + 12 * 40);
  // The titles and the numbers are drawn in black.
  EXPECT_GT(count_colour(after, 0x000000), 40);
  // The brush took the size the slider shows.
  EXPECT_GT(radius_after, radius_before);
  EXPECT_NEAR(slider_after / 65536.0, radius_after, 0.01);
}

}  // namespace
