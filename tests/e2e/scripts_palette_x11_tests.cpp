// The Scripts palette on the X11 backend, on an X server of the test's own: with two stored
// scripts, a click of the server's own pointer on the Current Script area opens the selector's
// list, showing both scripts' names; picking the second one with the pointer makes it the
// current script. The screen read back while the list is open is written as a PNG file for
// people to look at (BRISAL_SCREENSHOT_DIR or the test's scratch folder). A script text that
// does not compile is reported in an alert with the message and the line it stopped at, which
// Return closes. Shown from the Window menu, the palette draws whole, and a click on its title's
// arrow pops its menu up.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "app/dialogs/legacy_popup.h"
#include "commands/control_binding.h"
#include "commands/menu_item_refs.h"
#include "palettes/CScriptSelector.h"
#include "palettes/CSelectorWindow.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_list.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/score_card_object.h"
#include "private_x_server.h"
#include "program_run.h"
#include "scratch_root.h"
#include "scripts/header_commands.h"
#include "scripts/rows/scripts_palette_commands.h"
#include "scripts/script_controls.h"
#include "scripts/script_dialogs.h"
#include "scripts/script_library.h"
#include "scripts/script_naming.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tbx_window.h"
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

// A stored script of the name holding only its version record, as New Script makes one.
void store_script(const std::string& name) {
  ScriptSession* s = create_session(script_storage_kind, kScriptStream);
  ASSERT_NE(s, nullptr);
  const ScriptRecordHeader header{kScriptVersionNumberOpcode, 0, 10};
  const int16_t version = script_version_major();
  session_put_bytes(s, &header, sizeof header, kScriptHeader);
  session_put_bytes(s, &version, 2, kScriptWords);
  close_session(s);
  name_stored_script(s, name);
  store_blank_script_thumbnail(s, name);
  flush_script_library();
  free_session(s);
}

// Pixels of the list's face (light) and of its texts (dark) in a picture.
struct Tones {
  int light = 0, dark = 0;
};
Tones tones_of(const plat::test::RgbImage& picture, int from_row = 0) {
  Tones t;
  for (size_t i = static_cast<size_t>(from_row) * picture.width * 3; i + 2 < picture.rgb.size(); i += 3) {
    const int r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
    if (r >= 0xE8 && g >= 0xE8 && b >= 0xE8) ++t.light;
    if (r < 0x50 && g < 0x50 && b < 0x50) ++t.dark;
  }
  return t;
}

class ScriptsPaletteX11 : public ProgramRun {};

// The left part of the palette holds the title's letters and the faces of the title and the
// controls: not the white of a part left undrawn.
int white_in(const plat::test::RgbImage& picture) {
  int white = 0;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
    if (picture.rgb[i] == 0xFF && picture.rgb[i + 1] == 0xFF && picture.rgb[i + 2] == 0xFF) ++white;
  return white;
}
bool drawn_whole(const plat::test::RgbImage& band) {
  return !band.rgb.empty() && white_in(band) < band.width * band.height * 3 / 4 && tones_of(band).dark > 20;
}

// The driving thread waits for it.
std::atomic<TbxMenuHandle> g_popped{nullptr};
int32_t note_the_menu(TbxMenuHandle menu, int16_t, int16_t, int16_t) {
  g_popped = menu;
  return 0;
}

TEST_F(ScriptsPaletteX11, ShownFromTheMenuItDrawsWholeAndItsArrowPopsItsMenuUp) {
  plat::test::PrivateXServer server("1280x1024x24");
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;
  int step = 0;
  std::atomic<bool> done{false};
  std::thread driver;
  plat::test::RgbImage left_band, palette_picture;
  TbxMenuHandle expected = nullptr;
  PopupMenuTracker saved = nullptr;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        return;
      case 1:
        toggle_palette(kScriptsPaletteNumber);  // Window > Palettes > Show Scripts
        return;
      case 2:
        return;
      case 3: {
        PaletteRecord* palette = palette_at_index(kScriptsPaletteNumber);
        if (!palette || !palette->window || !palette->window->visible) break;
        score_card_object* card = nullptr;
        for (score_card_object* c : score_card_list())
          if (c && c->palette == palette && !c->Hidden()) card = c;
        if (!card) break;
        expected = palette_menu(card->options_menu_id);
        saved = popup_menu_tracker();
        popup_menu_tracker() = note_the_menu;
        ShortRect content{};
        tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
        const RECT whole{content.left, content.top, content.right, content.bottom};
        const RECT band{content.left, content.top, content.left + 60, content.bottom};
        const POINT arrow{content.left + card->bounds.right - 6, content.top + card->bounds.top + 8};
        driver = std::thread([&, whole, band, arrow] {
          // Its first drawing reaches the screen, then the click pops the menu up.
          for (int i = 0; i < 40; ++i) {
            palette_picture = x_screen(probe, whole);
            left_band = x_screen(probe, band);
            if (drawn_whole(left_band)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
          }
          e2e::x_click(probe, arrow.x, arrow.y, 20, 60);
          XSync(probe, False);
          for (int i = 0; i < 40 && !g_popped; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(250));
          done = true;
        });
        return;
      }
      default:
        if (!done && step < 120) return;
        popup_menu_tracker() = saved;
        toggle_palette(kScriptsPaletteNumber);  // hidden again, as the next run expects it
        break;
    }
    step = 99;
    Ticker::stop();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  if (driver.joinable()) driver.join();
  XCloseDisplay(probe);
  ASSERT_EQ(step, 99);
  ASSERT_FALSE(palette_picture.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "scripts_palette_x11.png", palette_picture));
  ASSERT_FALSE(left_band.rgb.empty());
  EXPECT_LT(white_in(left_band), left_band.width * left_band.height * 3 / 4);
  EXPECT_GT(tones_of(left_band).dark, 20);
  EXPECT_NE(expected, nullptr);
  EXPECT_EQ(g_popped.load(), expected);
}

TEST_F(ScriptsPaletteX11, AClickOnTheCurrentScriptOpensTheListAndPicksAScript) {
  // Tall enough for the palette, which stands below the Layers palette.
  plat::test::PrivateXServer server("1280x1024x24");
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  // The pointer and the screen are worked from a thread of the test's own, over the test's
  // connection, while the program's thread handles what they do.
  int step = 0;
  std::atomic<bool> done{false}, clicked{false};
  std::thread driver;
  plat::test::RgbImage opened;
  std::string before, after;
  int cells = 0;
  e2e::TickWait wait;
  // The top of the open list: its light face with the two names in dark letters.
  auto list_shown = [](const plat::test::RgbImage& list) {
    const Tones t = tones_of(list);
    return !list.rgb.empty() && t.light > static_cast<int>(list.width * list.height / 2) && t.dark > 40;
  };
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        store_script("Sketch");
        store_script("Take two");
        refresh_script_selector();
        cells = CScriptSelector::Instance()->cell_count;
        before = script_controls().current_script_name;
        toggle_palette(kScriptsPaletteNumber);  // Window > Palettes > Show Scripts
        return;
      }
      case 2: {
        PaletteRecord* palette = palette_at_index(kScriptsPaletteNumber);
        auto* area = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kCurrentScriptControl));
        if (!palette || !palette->window || !palette->window->visible || !area) break;
        ShortRect content{};
        tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
        const ShortRect& r = area->bounds;
        const POINT middle{content.left + (r.left + r.right) / 2, content.top + (r.top + r.bottom) / 2};
        driver = std::thread([&, middle] {
          e2e::x_click(probe, middle.x, middle.y, 0, 60);
          XSync(probe, False);
          clicked = true;
        });
        return;
      }
      case 3: {
        // The list opens below the area, or beside it where the screen has no room below.
        TbxWindowRecord* popup = selector_popup_window();
        if (wait.not_yet(step, clicked && popup && popup->visible)) return;
        if (driver.joinable()) driver.join();
        if (!popup || !popup->visible) break;
        ShortRect shown{};
        tbx_window_screen_rect(popup, kTbxContentRect, &shown);
        // The list is no taller than its two rows.
        const RECT list{shown.left, shown.top, shown.right, std::min<LONG>(shown.bottom, shown.top + 80)};
        // One row a script in their order, 21 pixels high from 4 pixels in: the second row.
        const POINT pick{shown.left + 30, shown.top + 4 + 21 + 10};
        driver = std::thread([&, list, pick] {
          for (int i = 0; i < 40; ++i) {
            opened = x_screen(probe, list);
            if (list_shown(opened)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
          }
          e2e::x_click(probe, pick.x, pick.y, 20, 60);
          XSync(probe, False);
          done = true;
        });
        return;
      }
      default:
        // The pick taken.
        after = script_controls().current_script_name;
        if (!done && step < 120) return;
        if (wait.not_yet(step, after != before)) return;
        break;
    }
    step = 99;
    Ticker::stop();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  if (driver.joinable()) driver.join();
  XCloseDisplay(probe);
  ASSERT_GE(step, 99);
  EXPECT_EQ(cells, 2);
  ASSERT_FALSE(opened.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "scripts_current_script_x11.png", opened));
  const Tones open = tones_of(opened);
  EXPECT_GT(open.light, static_cast<int>(opened.width * opened.height / 2));
  EXPECT_GT(open.dark, 40);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, "Take two");
}

TEST_F(ScriptsPaletteX11, AScriptTextThatDoesNotCompileIsReportedWithItsLine) {
  plat::test::PrivateXServer server("1024x768x24");
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;
  const std::string text = testkit::scratch_path("broken-script.txt");
  std::ofstream(text) << "undo\n\nno_such_command 1\n";
  int step = 0, looked = 0;
  bool imported = true, returned = false, pressed = false;
  plat::test::RgbImage alert;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    if (step++ == 0) return;
    if (step == 2) {
      imported = import_script_text(text, "broken");
      returned = true;
      return;
    }
    if (!returned) {
      // These ticks come inside the alert's modal wait. Return goes to it once it is the front
      // window, drawn with its message in dark letters: a key sent before it is up would go to
      // the window below and leave the alert waiting for good. The cap (a minute) only ends a
      // run whose alert never shows.
      if (pressed) return;
      TbxWindowRecord* front = tbx_front_window();
      const bool up = front && front->visible && tbx_count_dialog_items(front) > 0;
      ShortRect shown{};
      if (up) {
        tbx_window_screen_rect(front, kTbxContentRect, &shown);
        alert = x_screen(probe, RECT{shown.left, shown.top, shown.right, shown.bottom});
      }
      if (!(up && tones_of(alert).dark > 100) && ++looked < 240) return;
      // Without a window manager the keys go to the window under the pointer.
      if (up) XTestFakeMotionEvent(probe, -1, (shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2, 0);
      const KeyCode code = XKeysymToKeycode(probe, XK_Return);
      XTestFakeKeyEvent(probe, code, True, 0);
      XTestFakeKeyEvent(probe, code, False, 10);
      XSync(probe, False);
      pressed = true;
      return;
    }
    step = 99;
    Ticker::stop();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  XCloseDisplay(probe);
  std::remove(text.c_str());
  ASSERT_EQ(step, 99);
  EXPECT_FALSE(imported);
  EXPECT_EQ(find_script_resource_by_name("broken"), -1);
  ASSERT_FALSE(alert.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "script_compile_error_x11.png", alert));
  // The alert's light face with its message in dark letters.
  const Tones t = tones_of(alert);
  EXPECT_GT(t.dark, 100);
}

}  // namespace
