// The Property Bar on the X11 backend, on an X server of the test's own: the bar opens at
// start-up in front of the frame on the brush's page; a press on the size field's arrow, dragged
// with the server's own pointer, moves the drop-down slider; the screen read back (written as a
// PNG file for people to look at, BRISAL_SCREENSHOT_DIR or the test's scratch folder) shows the
// bar's labels and numbers, and the brush has the size the field's slider shows.
#include <cmath>
#include <cstdint>

#include "app/graphics/interface_drawing.h"
#include "brush_variant_record.h"
#include "brushes/controls/brush_control_settings.h"
#include "clock.h"
#include "commands/control_binding.h"
#include "paint/brush_host.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/objects/edit_text_object.h"
#include "private_x_server.h"
#include "kept_brush.h"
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

edit_text_object* bar_field(PaletteRecord* property_bar, int16_t control) {
  for (palette_obj* o = next_bound_control(nullptr, control); o; o = next_bound_control(o, control))
    if (o->palette == property_bar && o->kind == kEditTextKind) return static_cast<edit_text_object*>(o);
  return nullptr;
}

TEST_F(PropertyBarX11, TheBarShowsTheBrushSectionAndTheSizeFieldsSliderTakesADrag) {
  // The program on the test's own X server instead of the headless desktop.
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  RECT shown{};
  plat::test::RgbImage after;
  float radius_before = 0, radius_after = 0;
  int32_t slider_after = 0;
  e2e::XTickDrag drag;
  e2e::TickWait wait;
  // The size the drag leaves goes back before the run ends.
  e2e::KeptBrush brush;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    PaletteRecord* property_bar = bar(kPropertyBar);
    edit_text_object* size = bar_field(property_bar, kBrushSizeControl);
    switch (step++) {
      case 0:
        brush.take();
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
        const ShortRect& arrow = size->extra_hit_rect;
        const POINT from{content.left + (arrow.left + arrow.right) / 2, content.top + (arrow.top + arrow.bottom) / 2};
        drag = e2e::XTickDrag(from, POINT{from.x + 60, from.y}, 12);
        return;
      }
      case 2:
        drag.not_done(step, probe);
        return;
      case 3:
        // The slider's last value taken by the brush once the drag is over.
        radius_after = current_brush_variant.radius;
        slider_after = size ? *size->slider->value_ptr : 0;
        wait.not_yet(step, radius_after > radius_before &&
                               std::abs(std::exp(slider_after / 65536.0) - radius_after) < 0.01 + radius_after * 1e-4);
        return;
      case 4:
        // The bar redrawn with its labels and numbers.
        after = x_screen(probe, shown);
        wait.not_yet(step, count_colour(after, 0x000000) > 40);
        return;
      default:
        step = 99;
        brush.put_back();
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_GE(step, 99);
  ASSERT_FALSE(after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "property_bar_x11.png", after));
  // The labels and the numbers are drawn in black.
  EXPECT_GT(count_colour(after, 0x000000), 40);
  // The brush took the size the slider shows, on the log of the radius.
  EXPECT_GT(radius_after, radius_before);
  EXPECT_NEAR(std::exp(slider_after / 65536.0), radius_after, 0.01 + radius_after * 1e-4);
}

}  // namespace
