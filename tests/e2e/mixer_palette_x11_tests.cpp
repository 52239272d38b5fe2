// The Mixer palette on the X11 backend, on an X server of the test's own: Window > Show Mixer shows
// the tools, the brush size, the pad and the swatch row in the palette window; the server's own
// pointer paints a stroke of the current colour on the pad and takes a swatch's colour. The screen
// read back (written as a PNG file for people to look at, BRISAL_SCREENSHOT_DIR or the test's
// scratch folder) shows the stroke on the pad's white.
#include <cstdint>

#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/mixer/mixer_pad.h"
#include "color/working_colours.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/control_binding.h"
#include "palettes/card_windows.h"
#include "palettes/PaletteRecord.h"
#include "palettes/quickdraw_rect_object.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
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

class MixerPaletteX11 : public ProgramRun {};

TEST_F(MixerPaletteX11, ThePadShowsAStrokeAndTheSwatchesGiveTheirColours) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  RECT window{}, pad{};
  POINT swatch{};
  plat::test::RgbImage picture;
  uint32_t taken = 0;
  e2e::XTickDrag stroke;
  e2e::TickWait wait;
  auto pad_in_picture = [&] {
    return RECT{pad.left - window.left + 2, pad.top - window.top + 2, pad.right - window.left - 2,
                pad.bottom - window.top - 2};
  };
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        edit_current_colour();
        set_active_color(0x2040C0, true);
        // Its card starts closed below the Colors palette's: it opens where it is.
        set_palette_shown(2, true, true);
        return;
      }
      case 2: {
        palette_obj* area = find_bound_quickdraw_rect(kMixerPadControl);
        palette_obj* row = find_bound_quickdraw_rect(kMixerSwatchesControl);
        if (!area || !row || !area->palette || !area->palette->window) break;
        ShortRect content{};
        tbx_window_screen_rect(area->palette->window, kTbxContentRect, &content);
        window = RECT{content.left, content.top, content.right, content.bottom};
        pad = RECT{content.left + area->bounds.left, content.top + area->bounds.top, content.left + area->bounds.right,
                   content.top + area->bounds.bottom};
        swatch = POINT{content.left + row->bounds.left + 7, content.top + row->bounds.top + 7};
        select_mixer_tool(kOilPaintTool);
        stroke = e2e::XTickDrag(POINT{pad.left + 30, pad.top + 60}, POINT{pad.right - 30, pad.top + 120}, 30, 10);
        return;
      }
      case 3:
        stroke.not_done(step, probe);
        return;
      case 4:
        // The stroke over (the pad let the pointer go) and laid on the pad: a click that came
        // while the pad still tracked would end the stroke instead.
        picture = x_screen(probe, window);
        if (wait.not_yet(step, GetCapture() == nullptr && count_colour(picture, pad_in_picture(), 0x2040C0) > 500))
          return;
        // The swatches where they stand now.
        if (palette_obj* row = find_bound_quickdraw_rect(kMixerSwatchesControl); row && row->palette && row->palette->window) {
          ShortRect content{};
          tbx_window_screen_rect(row->palette->window, kTbxContentRect, &content);
          swatch = POINT{content.left + row->bounds.left + 7, content.top + row->bounds.top + 7};
        }
        e2e::x_click(probe, swatch.x, swatch.y, 0, 10);
        XSync(probe, False);
        return;
      case 5:
        taken = current_colours().current;
        wait.not_yet(step, taken == 0xE01D2Du);
        return;
      case 6:
        picture = x_screen(probe, window);
        // The pad keeps its paint for the next run in this process, which a new process would
        // start on a clean pad.
        clear_mixer_pad(true);
        break;
      default:
        break;
    }
    step = 99;
    Ticker::stop();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_FALSE(picture.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "mixer_palette_x11.png", picture));
  // The pad's ground (0xFFFFFB) and the stroke's blue, laid thick where the brush ran.
  EXPECT_GT(count_colour(picture, pad_in_picture(), 0xFFFFFB), 5000);
  EXPECT_GT(count_colour(picture, pad_in_picture(), 0x2040C0), 500);
  EXPECT_EQ(taken, 0xE01D2Du);
}

}  // namespace
