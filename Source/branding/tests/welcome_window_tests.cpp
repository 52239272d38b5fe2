#include <gtest/gtest.h>

#include "app/files/preferences.h"
#include "branding/welcome_window.h"
#include "commands/menu_table.h"
#include "desktop.h"
#include "modal_state_watch.h"
#include "user_constants.h"
#include "win32_user.h"

namespace {

using plat::test::ms;

class Welcome : public plat::test::DesktopTest {
 protected:
  void TearDown() override { close_welcome_window(); }
  testkit::ModalStateWatch modal_;
};

TEST_F(Welcome, TheModalWindowHoldsTheMenusUntilEscapeClosesIt) {
  static HWND seen = nullptr;
  static bool centred = false;
  seen = nullptr;
  // The first look once the window is up, then Escape.
  SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (CWelcomeDialog* w = welcome_window()) {
      seen = w->Window();
      RECT r{};
      GetWindowRect(seen, &r);
      centred = r.left == (GetSystemMetrics(SM_CXSCREEN) - kWelcomeWidth) / 2;
    }
  });
  desktop.input().at(ms(50)).key(VK_ESCAPE, 27);
  show_welcome_window(kWelcomeMode, true);
  ASSERT_NE(seen, nullptr);
  EXPECT_TRUE(centred);
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_EQ(welcome_window(), nullptr);
  EXPECT_FALSE(main_menus_disabled());
  EXPECT_EQ(modal_.changes(), (std::vector<bool>{true, false}));
}

TEST_F(Welcome, OneWindowAtATimeAndClosingWithAltTurnsTheStartUpWindowOff) {
  show_welcome_window(kAboutMode, false);
  CWelcomeDialog* first = welcome_window();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Mode(), kAboutMode);
  EXPECT_TRUE(main_menus_disabled());
  show_welcome_window(kWelcomeMode, false);  // one is up: nothing happens
  EXPECT_EQ(welcome_window(), first);
  preference_record().show_welcome = 1;
  desktop.input().at(ms(0)).key_down(VK_MENU);
  desktop.run_until_idle();
  EXPECT_TRUE(close_welcome_window());
  EXPECT_EQ(preference_record().show_welcome, 0);
  EXPECT_FALSE(main_menus_disabled());
  EXPECT_FALSE(close_welcome_window());  // none left
  desktop.input().at(ms(0)).key_up(VK_MENU);
  desktop.run_until_idle();
}

}  // namespace
