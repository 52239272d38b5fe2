#include <gtest/gtest.h>

#include "branding/splash_screen.h"
#include "desktop.h"
#include "win32_user.h"

namespace {

using plat::test::DesktopTest;

class Splash : public DesktopTest {
 protected:
  void TearDown() override { close_splash_screen(); }
};

TEST_F(Splash, ShowsOnceInTheMiddleOfTheScreenWithItsStatusAndGoesWhenClosed) {
  EXPECT_EQ(splash_screen(), nullptr);
  splash_set_status_text(L"ignored", L"");  // nothing is up: nothing happens
  create_splash_screen(1);
  SplashScreen* splash = splash_screen();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->StartupMode(), 1);
  HWND window = splash->Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_EQ(r.right - r.left, kSplashWidth);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - kSplashWidth) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - kSplashHeight) / 2);
  EXPECT_TRUE(splash->FirstLine().empty());

  create_splash_screen(2);  // the one that is up stays
  EXPECT_EQ(splash_screen(), splash);
  splash_set_status_text(L"Starting Brisal...", L"");
  EXPECT_EQ(splash->FirstLine(), L"Starting Brisal...");
  EXPECT_TRUE(splash->SecondLine().empty());
  // The text is drawn in black on the white background.
  bool inked = false;
  for (int x = 20; x < 200 && !inked; ++x)
    for (int y = 86; y < 106 && !inked; ++y)
      inked = (desktop.window_pixel(window, POINT{x, y}) & 0xFFFFFF) == 0;
  EXPECT_TRUE(inked);

  close_splash_screen();
  EXPECT_EQ(splash_screen(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  close_splash_screen();  // closing again is harmless
}

}  // namespace
