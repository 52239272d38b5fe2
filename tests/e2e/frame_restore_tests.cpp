// The main window minimised and brought back by the desktop (a task bar click): the frame is
// restored as it was, active and taking input, and the floating palettes that went with it come
// back with it.

#include <gtest/gtest.h>

#include <vector>

#include "clock.h"
#include "program_run.h"
#include "user_session.h"
#include "win32_user.h"

namespace {

using e2e::ProgramRun;

std::vector<HWND> shown_windows_owned_by(HWND main) {
  struct Search {
    HWND main;
    std::vector<HWND> found;
  } search{main, {}};
  EnumWindows(
      [](HWND h, LPARAM l) -> BOOL {
        auto* s = reinterpret_cast<Search*>(l);
        if (GetWindow(h, GW_OWNER) == s->main && IsWindowVisible(h)) s->found.push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class FrameRestore : public ProgramRun {};

TEST_F(FrameRestore, TheDesktopShowingTheMinimisedFrameRestoresItWithItsPalettes) {
  HWND frame = nullptr;
  std::vector<HWND> palettes;
  bool maximised = false, zoomed_again = false, palettes_left = false, palettes_back = false, active = false, enabled = false;
  const bool finished = run_steps({
      [&] {
        frame = main_window();
        palettes = shown_windows_owned_by(frame);
        if (palettes.empty()) return false;
        maximised = IsZoomed(frame) != FALSE;
        ShowWindow(frame, SW_MINIMIZE);
        palettes_left = shown_windows_owned_by(frame).empty();
        desktop->backend().schedule(plat::Clock::instance().now_ms(),
                                    plat::headless::DesktopShow{plat::surface_of_window(frame), true});
        return true;
      },
      [&] {
        if (IsIconic(frame)) return false;
        palettes_back = shown_windows_owned_by(frame) == palettes;
        active = GetActiveWindow() == frame;
        enabled = IsWindowEnabled(frame) != FALSE;
        zoomed_again = IsZoomed(frame) != FALSE;
        return true;
      },
  });
  ASSERT_TRUE(finished);
  EXPECT_TRUE(palettes_left);
  EXPECT_TRUE(palettes_back);
  EXPECT_TRUE(active);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(zoomed_again, maximised);
}

}  // namespace
