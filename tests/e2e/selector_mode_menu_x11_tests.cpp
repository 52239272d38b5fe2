// The brush variant selector's pop-up on the X11 backend, on an X server of the test's own: a
// click on the pop-up's mode button opens the mode menu, and a click on Grid there lays the
// pop-up out as the grid and leaves it open; a click outside it afterwards still closes it.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "brushes/selectors/variant_lists.h"
#include "brushes/selectors/variant_selector.h"
#include "palettes/CSelectorWindow.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_menu.h"
#include "tbx_window.h"
#include "TbxMenuRecord.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

class SelectorModeMenuX11 : public ProgramRun {};

TEST_F(SelectorModeMenuX11, ChoosingGridInThePopupsModeMenuKeepsThePopupOpen) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  std::atomic<bool> clicked{false}, outside_clicked{false};
  bool open_after_choice = false, closed_after_outside = false;
  int16_t mode_after_choice = 0;
  std::string failed;
  int step = 0, waited = 0;
  std::thread driver;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    CVariantSelector* selector = get_variant_selector();
    TbxWindowRecord* popup = selector_popup_window();
    switch (step++) {
      case 0:
        return;
      case 1:
        if (!selector || !popup || !selector->popup_menu || selector->cell_count < 2) {
          failed = "no variant selector with a mode menu and cells";
          break;
        }
        selector->SetMode(kDropDownListMode);
        selector->OpenPopup(ShortPoint{200, 300}, ShortPoint{220, 336});
        return;
      case 2: {
        if (!popup->visible) {
          failed = "the pop-up did not open";
          break;
        }
        ShortRect content{};
        tbx_window_screen_rect(popup, kTbxContentRect, &content);
        const POINT button{content.left + (selector->mode_button.left + selector->mode_button.right) / 2,
                           content.top + (selector->mode_button.top + selector->mode_button.bottom) / 2};
        // The menu opens with its first item under the pointer; Grid is the second.
        const int16_t menu_id = reinterpret_cast<const TbxMenuRecord*>(*selector->popup_menu)->menuID;
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, 0, 0, 0, tbx::native_command_of(menu_id, 1)};
        tbx_menu_owner_draw(tbx_get_native_window(popup), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        const int row = mis.itemHeight > 0 ? static_cast<int>(mis.itemHeight) : 20;
        const POINT grid{button.x + 10, button.y + 2 + row + row / 2};
        // The menu's tracking holds the program's thread while it is open, so the pointer is
        // worked from a thread of the test's own.
        driver = std::thread([&, button, grid] {
          e2e::x_click(probe, button.x, button.y, 0, 40);
          XFlush(probe);
          std::this_thread::sleep_for(std::chrono::milliseconds(600));
          e2e::x_click(probe, grid.x, grid.y, 0, 40);
          XFlush(probe);
          clicked = true;
        });
        return;
      }
      case 3: {
        // A few ticks after the click on Grid, for the menu's end to reach the pop-up.
        if (++waited < 4 || !clicked) {
          if (waited > 80) {
            failed = "the clicks never ended";
            break;
          }
          --step;
          return;
        }
        mode_after_choice = selector->display_mode;
        open_after_choice = popup->visible && IsWindowVisible(tbx_get_native_window(popup));
        if (driver.joinable()) driver.join();
        // On the main window's client area, far from the pop-up.
        RECT frame{};
        GetWindowRect(main, &frame);
        driver = std::thread([&, frame] {
          e2e::x_click(probe, frame.left + 40, frame.bottom - 40, 0, 40);
          XFlush(probe);
          outside_clicked = true;
        });
        waited = 0;
        return;
      }
      case 4:
        if (++waited < 4 || !outside_clicked) {
          if (waited > 80) break;
          --step;
          return;
        }
        closed_after_outside = !popup->visible;
        break;
      default:
        break;
    }
    step = 999;
    if (selector) selector->SetMode(kDropDownListMode);
    quit_saving_nothing(main, 0);
  });
  run_afresh();
  Ticker::stop();
  if (driver.joinable()) driver.join();
  XCloseDisplay(probe);
  ASSERT_EQ(failed, "");
  EXPECT_EQ(mode_after_choice, kDropDownGridMode);
  EXPECT_TRUE(open_after_choice) << "the pop-up closed after its mode changed";
  EXPECT_TRUE(closed_after_outside) << "a press outside the pop-up no longer closes it";
}

}  // namespace
