// Menu states at the moment a person opens a menu, on the X11 backend and an X server of the
// test's own: the Window menu is opened by a click of the server's pointer on its title and the
// layout grid's context menu by a right click over the document; what they show is read while
// they are open. Before each opening the items are set to a stale state, so only an update made
// as the menu opens puts them right. The screens are written as PNG files for people to look at
// (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "app/frame/run_loop.h"
#include "clock.h"
#include "app/text/ui_texts.h"
#include "commands/command_table.h"
#include "commands/menu_item_refs.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "menu_titles.h"
#include "palettes/context_menus/CContextMenu.h"
#include "commands/item_texts.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tbx_menu.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "user_session.h"
#include "view/layout_grid.h"
#include "view_events.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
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
using Vantyr::Brisal::Palettes::kLayoutGridContextMenu;

using Vantyr::Brisal::Tools::kProportionalGridTool;

std::wstring item_text(TbxMenuHandle menu, int16_t item) {
  if (!menu || item <= 0) return {};
  const int16_t id = reinterpret_cast<const TbxMenuRecord*>(*menu)->menuID;
  wchar_t wide[256] = {};
  if (GetUnicodeMenuString(id, item, wide, 256, 1)) return wide;
  unsigned char text[256] = {};
  tbx_get_menu_item_text(menu, item, text);
  return std::wstring(text + 1, text + 1 + text[0]);
}

// The item that shows the command's text (as the menus word it), 0 when none does.
int16_t item_showing(TbxMenuHandle menu, const char* guid) {
  std::wstring wanted;
  if (!look_up_ui_text_without_ampersand(guid, wanted)) return 0;
  for (int16_t item = 1; item <= tbx_count_menu_items(menu); ++item)
    if (item_text(menu, item) == wanted) return item;
  return 0;
}

void press(Display* dpy, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(dpy, sym);
  XTestFakeKeyEvent(dpy, code, True, 0);
  XTestFakeKeyEvent(dpy, code, False, 10);
  XFlush(dpy);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

void click_at(Display* dpy, POINT at, unsigned button) {
  XTestFakeMotionEvent(dpy, -1, at.x, at.y, 0);
  XTestFakeButtonEvent(dpy, button, True, 0);
  XTestFakeButtonEvent(dpy, button, False, 40);
  XFlush(dpy);
}

// What the open menus showed.
struct Seen {
  bool window_menu_read = false;
  bool zoom_in_enabled = false;
  bool toolbox_checked = false;
  int16_t hide_palettes_item = 0;
  std::wstring grid_item_hidden;  // the context menu's first item while the grid is hidden
  std::wstring grid_item_shown;   // and while it is shown
};

class MenuStatesX11 : public ProgramRun {};

TEST_F(MenuStatesX11, OpenedMenusShowTheStatesOfTheirCommandsWhenTheyOpen) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  // The menus' tracking loops hold the program's thread while a menu is open, so the pointer, the
  // keys and the screen are worked from a thread of the test's own, over the test's connection.
  // The program's thread sets up and turns the grid on between the two context menus.
  std::atomic<int> phase{0};  // 1 first context menu closed, 2 grid on, 3 done
  int step = 0;
  std::thread driver;
  Seen seen;
  bool toolbox_shown = false;
  std::string failed;  // why the run stopped before the menus opened
  plat::test::RgbImage window_picture, context_picture;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        canvas* c = create_canvas(200, 260, e2e::scratch_document("menu-states-x11"), 0xFFFFFF, false);
        if (!c || !open_document_window(c, false, "")) {
          failed = "no document";
          break;
        }
        set_tool_by_index(static_cast<int16_t>(kProportionalGridTool - 1));
        enable_layout_grid(false);
        return;
      }
      case 2: {
        TbxMenuHandle window = menu_item_ref_by_name("MenuWindow|Window").menu;
        const std::vector<POINT> titles = e2e::title_centres(main);
        if (!window || titles.size() < 9) {
          failed = "no Window menu on the menu bar";
          break;
        }
        std::wstring ignored;
        toolbox_shown = toolbox_item_text(ignored);
        // Stale states: Zoom In greyed although a document is open, the Toolbox mark the wrong way.
        const int16_t zoom_in = menu_item_ref_by_name("MenuWindow|Zoom_In").item;
        const int16_t toolbox = menu_item_ref_by_name("MenuWindow|ShowHide_Toolbox").item;
        if (zoom_in == 0 || toolbox == 0) {
          failed = "no Zoom In or Toolbox item";
          break;
        }
        tbx_disable_menu_item(window, zoom_in);
        tbx_check_menu_item(window, toolbox, !toolbox_shown);
        const POINT title = titles[8];
        const POINT on_document = e2e::screen_of(current_edit_area(), 60, 50);
        POINT origin{0, 0};
        ClientToScreen(main, &origin);
        const int right = std::min<int>(origin.x + 420, DisplayWidth(probe, DefaultScreen(probe)));
        const int bottom = std::min<int>(origin.y + 560, DisplayHeight(probe, DefaultScreen(probe)));
        const RECT below{origin.x, origin.y, right, bottom};
        // The Window menu opens under its title near the bar's right end: a strip that ends there.
        const int screen_right = DisplayWidth(probe, DefaultScreen(probe));
        const int strip_right = std::min<int>(title.x + 320, screen_right);
        const RECT under_title{std::max<int>(0, strip_right - 380), origin.y, strip_right, bottom};
        driver = std::thread([&, window, zoom_in, toolbox, title, on_document, below, under_title] {
          Display* dpy = probe;
          // Each menu read once it is drawn on the screen.
          const plat::test::RgbImage bar_closed = x_screen(dpy, under_title);
          click_at(dpy, title, 1);
          window_picture = e2e::x_screen_changed(dpy, under_title, bar_closed);
          seen.zoom_in_enabled = tbx_menu_item_enabled(window, zoom_in);
          seen.toolbox_checked = tbx_get_menu_item_mark(window, toolbox) == kTbxCheckMark;
          seen.hide_palettes_item = item_showing(window, "MenuWindow|Hide_Palettes");
          seen.window_menu_read = true;
          press(dpy, XK_Escape);
          press(dpy, XK_Escape);
          // The Window menu gone again before the document's menu opens.
          e2e::x_screen_changed(dpy, under_title, window_picture);
          const plat::test::RgbImage no_menu = x_screen(dpy, below);
          click_at(dpy, on_document, 3);
          context_picture = e2e::x_screen_changed(dpy, below, no_menu);
          seen.grid_item_hidden = item_text(tbx_find_menu(kLayoutGridContextMenu), 1);
          press(dpy, XK_Escape);
          e2e::x_screen_changed(dpy, below, context_picture);
          phase = 1;
          for (int i = 0; i < 100 && phase != 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
          click_at(dpy, on_document, 3);
          e2e::x_screen_changed(dpy, below, no_menu);
          seen.grid_item_shown = item_text(tbx_find_menu(kLayoutGridContextMenu), 1);
          press(dpy, XK_Escape);
          phase = 3;
        });
        return;
      }
      default:
        if (phase == 1) {
          enable_layout_grid(true);
          phase = 2;
        }
        if (phase != 3 && step < 240) return;
        break;
    }
    step = 999;
    quit_saving_nothing(main, 4);
  });
  run_afresh();
  Ticker::stop();
  if (driver.joinable()) driver.join();
  XCloseDisplay(probe);
  ASSERT_EQ(failed, "");
  ASSERT_EQ(phase.load(), 3);
  ASSERT_TRUE(seen.window_menu_read);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "window_menu_states_x11.png", window_picture));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "layout_grid_context_menu_x11.png", context_picture));
  // The Window menu, as it opened: Zoom In in use with a document, the Toolbox mark as the
  // toolbox stands and the palettes item offering to hide the palettes that show.
  EXPECT_TRUE(seen.zoom_in_enabled);
  EXPECT_EQ(seen.toolbox_checked, toolbox_shown);
  EXPECT_NE(seen.hide_palettes_item, 0);
  // The context menu's first item says what choosing it does, so it reads otherwise once the
  // grid shows.
  EXPECT_FALSE(seen.grid_item_hidden.empty());
  EXPECT_FALSE(seen.grid_item_shown.empty());
  EXPECT_NE(seen.grid_item_hidden, seen.grid_item_shown);
}

// The Edit menu names the change that Undo would take back as it opens: after a new layer its
// Undo item is in use and says so, and Redo, with nothing undone, is out of use and says that.
TEST_F(MenuStatesX11, TheEditMenuNamesTheChangeToUndoWhenItOpens) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  std::atomic<int> phase{0};  // 3 done
  int step = 0;
  std::thread driver;
  std::string failed;
  bool read = false, undo_enabled = false, redo_enabled = true;
  std::wstring undo_text, redo_text;
  plat::test::RgbImage picture;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        canvas* c = create_canvas(200, 260, e2e::scratch_document("edit-menu-x11"), 0xFFFFFF, false);
        if (!c || !open_document_window(c, false, "")) {
          failed = "no document";
          break;
        }
        return;
      }
      case 2: {
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuLayers|New_Layer", &invocation);
        if (!current_canvas || current_canvas->undo_records.next == &current_canvas->undo_records) {
          failed = "the new layer left nothing to undo";
          break;
        }
        TbxMenuHandle edit = menu_item_ref_by_name("MenuEdit|Edit").menu;
        HMENU bar = GetMenu(main);
        const std::vector<POINT> titles = e2e::title_centres(main);
        size_t at = titles.size();
        for (size_t i = 0; bar && i < titles.size(); ++i) {
          wchar_t text[128] = {};
          GetMenuStringW(bar, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
          if (std::wstring(text).find(L"Edit") != std::wstring::npos) {
            at = i;
            break;
          }
        }
        if (!edit || at == titles.size()) {
          failed = "no Edit menu on the menu bar";
          break;
        }
        // Stale states, the wrong way round: only an update as the menu opens puts them right.
        SetMenuItemTextUnicode(edit, 1, L"Stale Undo");
        tbx_disable_menu_item(edit, 1);
        SetMenuItemTextUnicode(edit, 2, L"Stale Redo");
        tbx_enable_menu_item(edit, 2);
        const POINT title = titles[at];
        POINT origin{0, 0};
        ClientToScreen(main, &origin);
        const int screen_right = DisplayWidth(probe, DefaultScreen(probe));
        const int bottom = std::min<int>(origin.y + 420, DisplayHeight(probe, DefaultScreen(probe)));
        const RECT under_title{std::max<int>(0, title.x - 60), origin.y - 30,
                               std::min<int>(title.x + 320, screen_right), bottom};
        driver = std::thread([&, edit, title, under_title] {
          // The menu read once it is drawn on the screen.
          const plat::test::RgbImage closed = x_screen(probe, under_title);
          click_at(probe, title, 1);
          picture = e2e::x_screen_changed(probe, under_title, closed);
          undo_enabled = tbx_menu_item_enabled(edit, 1);
          redo_enabled = tbx_menu_item_enabled(edit, 2);
          undo_text = item_text(edit, 1);
          redo_text = item_text(edit, 2);
          read = true;
          press(probe, XK_Escape);
          press(probe, XK_Escape);
          phase = 3;
        });
        return;
      }
      default:
        if (phase != 3 && step < 160) return;
        break;
    }
    step = 999;
    quit_saving_nothing(main, 4);
  });
  run_afresh();
  Ticker::stop();
  if (driver.joinable()) driver.join();
  XCloseDisplay(probe);
  ASSERT_EQ(failed, "");
  ASSERT_TRUE(read);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "edit_menu_states_x11.png", picture));
  std::wstring undo_word, cannot_redo;
  ASSERT_TRUE(look_up_ui_text("UndoPaste|Undo_", undo_word));
  ASSERT_TRUE(look_up_ui_text("UndoPaste|Cannot_Redo", cannot_redo));
  EXPECT_TRUE(undo_enabled);
  EXPECT_EQ(undo_text.rfind(undo_word + L" ", 0), 0u) << std::string(undo_text.begin(), undo_text.end());
  EXPECT_EQ(undo_text, undo_word + L" New layer") << "the item names the change";
  EXPECT_FALSE(redo_enabled);
  EXPECT_EQ(redo_text, cannot_redo);
}

}  // namespace
