// Apply Lighting on the X11 backend, on an X server of the test's own: over a mid-grey document
// the Surface Control menu's command opens its dialog with one light already placed, whose live
// preview shows the lit spot before anything is applied; OK then lights the document on the
// screen. The dialog and the document after OK are written as PNG files for people to look at
// (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "effects/lighting/apply_lighting.h"
#include "PicDB/picture_database.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "user_session.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_lifecycle.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::picture_dir;
using e2e::x_screen;

// Pixels of the picture lit well past the paper's mid-grey (the spot), and left below it.
std::pair<int, int> lit_and_dark(const plat::test::RgbImage& picture, const RECT& within) {
  int lit = 0, dark = 0;
  for (int y = within.top; y < within.bottom && y < picture.height; ++y)
    for (int x = within.left; x < within.right && x < picture.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * picture.width + x) * 3;
      const int r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
      if (r == g && g == b && r > 0x90) ++lit;
      if (r == g && g == b && r < 0x78) ++dark;
    }
  return {lit, dark};
}

class LightingX11 : public ProgramRun {};

TEST_F(LightingX11, TheLightingDialogPreviewsTheLitSpotAndOkAppliesIt) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  canvas* doc = nullptr;
  RECT shown{}, dialog_rect{}, preview_rect{};
  bool dialog_seen = false;
  int waited = 0;
  plat::test::RgbImage dialog_picture, after;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    TbxWindowRecord* front = tbx_front_window();
    if (front && tbx_count_dialog_items(front) == 11 && !dialog_seen) {
      if (step < 100) {  // let the dialog draw first
        step = 100;
        return;
      }
      dialog_seen = true;
      step = 101;
      const int h = front->port.globalOriginH, v = front->port.globalOriginV;
      dialog_rect = RECT{h, v, h + 440, v + 420};
      ShortRect r{};
      tbx_get_dialog_item(front, 3, nullptr, nullptr, &r);
      preview_rect = RECT{r.left, r.top, r.right, r.bottom};
      dialog_picture = x_screen(probe, dialog_rect);
      // Return is the dialog's OK.
      const KeyCode enter = XKeysymToKeycode(probe, XK_Return);
      XTestFakeKeyEvent(probe, enter, True, 0);
      XTestFakeKeyEvent(probe, enter, False, 20);
      XFlush(probe);
      return;
    }
    if (front && dialog_seen && tbx_count_dialog_items(front) == 11 && ++waited > 20) {
      PostMessageA(main, WM_CLOSE, 0, 0);  // the key never arrived: give up
      return;
    }
    if (step >= 100 && !dialog_seen) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        doc = create_canvas(160, 240, "/tmp/lighting-x11.rif", 0x00808080, false);
        if (!doc || !open_document_window(doc, false, "") || !doc->window) {
          step = 199;
          PostMessageA(main, WM_CLOSE, 0, 0);
          return;
        }
        update_canvas_area(doc, ShortRect{0, 0, doc->height, doc->width});
        HWND child = static_cast<BrslWinEditArea*>(doc->window->GetEditArea())->GetChildWindow();
        GetWindowRect(child, &shown);
        // A bright white light aimed at the middle from the right, steeply, over a dim ambient.
        lighting_settings().ambient_red = lighting_settings().ambient_green = lighting_settings().ambient_blue = 0.2f;
        add_light(0.5f, 0.5f, 1.0f, 0.5f, 0.0f, 1.0f, 0.8f, 1.6f, 0x00FFFFFF);
        return;
      }
      case 2: {
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuSurfaceControl|Apply_Lighting", &invocation);
        return;
      }
      case 101:
        return;  // the redraw after OK
      case 102:
        after = x_screen(probe, shown);
        tbxtest_push_answer(3);  // the changed document: Don't Save
        PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
        return;
      default:
        if (step < 100) return;
        step = 199;
        tbxtest_clear_answers();
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  forget_window_classes();
  run_loop_flags() = RunLoopFlags{};
  run("");
  XCloseDisplay(probe);
  ASSERT_GE(step, 199);
  ASSERT_TRUE(dialog_seen);
  ASSERT_FALSE(dialog_picture.rgb.empty());
  ASSERT_FALSE(after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "apply_lighting_dialog_x11.png", dialog_picture));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "apply_lighting_after_x11.png", after));
  const auto [preview_lit, preview_dark] = lit_and_dark(dialog_picture, preview_rect);
  EXPECT_GT(preview_lit, 200);
  EXPECT_GT(preview_dark, 200);
  const auto [lit, dark] = lit_and_dark(after, RECT{0, 0, after.width, after.height});
  EXPECT_GT(lit, 500);
  EXPECT_GT(dark, 500);
}

}  // namespace
