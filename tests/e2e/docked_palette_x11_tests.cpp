// The Brush palette docked at the bottom of the main window, in a running program on an X
// server: a new document window of a tall picture ends above the palette, its scroll bar and
// zoom controls in sight, and so does a maximised one; the picture is written as a PNG file.
#include <cstdint>
#include <string>
#include <vector>

#include "app/frame/startup.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "Framework/Object.h"
#include "Framework/Windows/DockedWindows.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::picture_dir;
using e2e::x_screen;
using namespace Vantyr::Brisal::Framework;

// The top of the shown palette docked at the bottom, or nothing.
bool bottom_palette_top(int32_t& top) {
  for (const DockedWindowPlace& place : DockedWindows::Instance().Places())
    if (place.dock == kDockBottom) {
      top = place.screen.y;
      return true;
    }
  return false;
}

class DockedPaletteX11 : public ProgramRun {};

TEST_F(DockedPaletteX11, ANewAndAMaximisedDocumentWindowEndAboveTheBrushPalette) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  int32_t palette_top = 0;
  bool palette_seen = false;
  RECT opened{}, maximised_client{};
  HWND native = nullptr;
  plat::test::RgbImage picture;
  e2e::TickWait wait(120);
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        // The palette fades in once the layouts are loaded.
        palette_seen = bottom_palette_top(palette_top);
        wait.not_yet(step, palette_seen);
        return;
      case 1: {
        // A picture whose window at full size just fits down to the client area's bottom, so
        // only the room above the palette makes it open smaller.
        ShortRect area;
        document_area_rect(area);
        RECT client{};
        GetClientRect(main, &client);
        MapWindowPoints(main, nullptr, reinterpret_cast<POINT*>(&client), 2);
        const int32_t* metrics = frame_metrics();
        const int16_t height = static_cast<int16_t>(client.bottom - area.top - metrics[17] - metrics[14] -
                                                    horizontal_scroll_bar_height() - 2);
        if (!palette_seen || !new_document(100, height, 72.0, 1, 1, 1, 0xFFFFFFFFu, 0, "Tall") || !current_canvas->window) {
          step = 99;
          PostMessageA(main, WM_CLOSE, 0, 0);
          return;
        }
        native = current_canvas->window->NativeWindow();
        return;
      }
      case 2:
        GetWindowRect(native, &opened);
        if (wait.not_yet(step, IsWindowVisible(native) && opened.bottom > opened.top)) return;
        ShowWindow(native, SW_MAXIMIZE);
        return;
      case 3: {
        GetClientRect(native, &maximised_client);
        MapWindowPoints(native, nullptr, reinterpret_cast<POINT*>(&maximised_client), 2);
        if (wait.not_yet(step, IsZoomed(native) && maximised_client.bottom > maximised_client.top)) return;
        // What the server shows of the window's lower part and the palette under it.
        RECT main_rect{};
        GetWindowRect(main, &main_rect);
        picture = x_screen(probe, RECT{main_rect.left, palette_top - 120, main_rect.right, main_rect.bottom});
        return;
      }
      default:
        step = 99;
        tbxtest_push_answer(3);  // Don't Save
        close_all_documents(false);
        tbxtest_clear_answers();
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_GE(step, 99);
  ASSERT_TRUE(palette_seen);
  ASSERT_GT(opened.bottom, opened.top);
  // Both end at the palette's top at the lowest; the maximised one reaches it.
  EXPECT_LE(opened.bottom, palette_top);
  EXPECT_LE(maximised_client.bottom, palette_top);
  EXPECT_GT(maximised_client.bottom, palette_top - 4);
  if (!picture.rgb.empty()) EXPECT_TRUE(plat::test::write_png(picture_dir() + "docked_palette_x11.png", picture));
}

}  // namespace
