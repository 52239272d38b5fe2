// Where the main window stands: on the screen the backend reports (not a size taken before it
// did), in its work area, and where the user left it in the last run as far as it still fits.
#include <functional>
#include <memory>
#include <string>

#include "app/frame/main_window_placement.h"
#include "app/frame/run_loop.h"
#include "app/frame/startup.h"
#include "app/frame/winmain.h"
#include "program_run.h"
#include "win32_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

class MainWindowPlacementRun : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    set_shift_held_proc([] { return false; });
    RegDeleteKeyA(HKEY_CURRENT_USER, kMainWindowPlacementKey);
  }
  void TearDown() override {
    RegDeleteKeyA(HKEY_CURRENT_USER, kMainWindowPlacementKey);
    set_shift_held_proc(nullptr);
    ProgramRun::TearDown();
  }
  // A run on a screen of this size with this work area; `during` runs once the main window is
  // up, then the program quits. The main window's rectangle as `during` found it.
  RECT run_on(SIZE screen, RECT work, const std::function<void(HWND)>& during = [](HWND) {}) {
    desktop.reset();
    plat::test::DesktopConfig config;
    config.screen = screen;
    config.monitors = {plat::Monitor{RECT{0, 0, screen.cx, screen.cy}, work, true}};
    desktop = std::make_unique<plat::test::Desktop>(config);
    unsigned char folder[256] = {};
    tbx_cstr_to_pstr(BRISAL_PROGRAM_FOLDER, folder);
    tbx_set_program_folder(folder, 0);
    RECT seen{};
    bool up = false;
    EXPECT_EQ(run_until_up(
                  [&](HWND main) {
                    GetWindowRect(main, &seen);
                    during(main);
                  },
                  &up),
              0);
    EXPECT_TRUE(up);
    return seen;
  }
};

bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

struct ScreenCase {
  const char* name;
  SIZE screen;
  RECT work;
};

class MainWindowOnScreen : public MainWindowPlacementRun, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(MainWindowOnScreen, FillsTheWorkAreaTheFirstTime) {
  const RECT seen = run_on(GetParam().screen, GetParam().work);
  EXPECT_TRUE(same(seen, GetParam().work)) << text(seen);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MainWindowOnScreen,
    ::testing::Values(ScreenCase{"Small", {1024, 768}, {0, 0, 1024, 728}},
                      ScreenCase{"FullHd", {1920, 1080}, {0, 0, 1920, 1040}},
                      ScreenCase{"LargeWithTopPanel", {2560, 1440}, {0, 32, 2560, 1440}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowPlacementRun, ComesBackWhereItWasLeftAsFarAsItFits) {
  const SIZE wide{1920, 1080};
  const RECT wide_work{0, 0, 1920, 1040};
  run_on(wide, wide_work, [](HWND main) { SetWindowPos(main, nullptr, 600, 300, 800, 600, SWP_NOZORDER); });
  RECT seen = run_on(wide, wide_work);
  EXPECT_TRUE(same(seen, RECT{600, 300, 1400, 900})) << text(seen);
  // On a smaller screen it moves in, keeping its size.
  seen = run_on(SIZE{1024, 768}, RECT{0, 0, 1024, 728});
  EXPECT_TRUE(same(seen, RECT{224, 128, 1024, 728})) << text(seen);
  // A place on no monitor at all gives way to the work area.
  run_on(wide, wide_work, [](HWND main) { SetWindowPos(main, nullptr, 1500, 200, 400, 300, SWP_NOZORDER); });
  seen = run_on(SIZE{1024, 768}, RECT{0, 0, 1024, 728});
  EXPECT_TRUE(same(seen, RECT{0, 0, 1024, 728})) << text(seen);
}

}  // namespace
