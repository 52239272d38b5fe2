// The welcome pages greet a start: they come once the start-up is done, the splash screen is gone
// by then, and the program runs on once Escape closes them.
#include <gtest/gtest.h>

#include "app/files/preferences.h"
#include "app/frame/startup.h"
#include "branding/splash_screen.h"
#include "branding/welcome_window.h"
#include "commands/menu_state.h"
#include "program_run.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::ms;

class WelcomeStart : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    set_startup_welcome_proc(nullptr);  // this run asks for the welcome pages
  }
};

TEST_F(WelcomeStart, TheWelcomePagesComeAfterTheSplashAndEscapeLetsTheProgramRunOn) {
  struct Seen {
    bool welcome = false;
    bool splash_gone = false;
    bool menus_held = false;
    bool menus_back = false;
  } seen;
  forget_window_classes();
  run_loop_flags() = RunLoopFlags{};
  Ticker::start(100, [&] {
    HWND main = main_window();
    if (CWelcomeDialog* w = welcome_window(); w && !seen.welcome && w->Window() && IsWindowVisible(w->Window())) {
      seen.welcome = true;
      seen.splash_gone = splash_screen() == nullptr;
      seen.menus_held = main_menus_disabled();
      desktop->input().at(ms(0)).key_down(VK_ESCAPE, 27).after(ms(50)).key_up(VK_ESCAPE);
      return;
    }
    if (seen.welcome && !welcome_window() && main) {
      seen.menus_back = !main_menus_disabled();
      Ticker::stop();
      PostMessageA(main, WM_CLOSE, 0, 0);
    }
  });
  EXPECT_EQ(run(""), 0);
  Ticker::stop();
  forget_window_classes();
  run_loop_flags() = RunLoopFlags{};
  EXPECT_TRUE(seen.welcome);
  EXPECT_TRUE(seen.splash_gone);
  EXPECT_TRUE(seen.menus_held);
  EXPECT_TRUE(seen.menus_back);
}

}  // namespace
