/*
 * Runs the screen geometry code on a simulated desktop of two monitors and checks the work areas,
 * the monitor picked for a rectangle, and how windows and rectangles are moved back into view. The
 * fixture refreshes the shared geometry before each test, so the expected numbers follow from two
 * work areas 984 high that meet at x 1280. The main frame and the current edit area are globals as
 * well, and tests that set them rely on the tear-down to clear them.
 */
#include <gtest/gtest.h>

#include "app/frame/host_globals.h"
#include "app/graphics/screen_geometry.h"
#include "desktop.h"
#include "tbx_window.h"
#include "win32_user.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/edit_area_registry.h"

namespace {

// Takes top, left, bottom, right, unlike the monitor lists in the fixture, which give left, top,
// right, bottom.
ShortRect sr(int16_t top, int16_t left, int16_t bottom, int16_t right) { return {top, left, bottom, right}; }

bool same(const ShortRect& a, const ShortRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Two monitors side by side, the second primary, each with a task bar at its bottom.
class TwoMonitors : public ::testing::Test {
 protected:
  // Each monitor is given as its full rectangle, its work area and whether it is primary. The task
  // bar takes the 40 rows from 984 to 1024.
  TwoMonitors()
      : desktop({.screen = {2560, 1024},
                 .monitors = {{{0, 0, 1280, 1024}, {0, 0, 1280, 984}, false},
                              {{1280, 0, 2560, 1024}, {1280, 0, 2560, 984}, true}}}) {}
  void SetUp() override {
    // The geometry outlives a single test, so a label height from an earlier desktop is dropped
    // before the refresh.
    geometry.label_height = 0;
    refresh_screen_geometry(geometry);
  }
  // Runs while the desktop member still exists, so the window is disposed of on the desktop it was
  // made on.
  void TearDown() override {
    if (window) tbx_dispose_window(window);
    host_globals().mainWindow = nullptr;
    set_current_edit_area(nullptr);
  }
  // A window on the desktop, made the main frame.
  HWND main_frame(ShortRect r) {
    window = tbx_new_window(&r, reinterpret_cast<const unsigned char*>("\x01M"), true, kTbxPopupProc,
                            kTbxInFront, false, 0);
    host_globals().mainWindow = tbx_get_native_window(window);
    return host_globals().mainWindow;
  }
  plat::test::Desktop desktop;
  ScreenGeometry& geometry = get_screen_geometry();
  TbxWindowRecord* window = nullptr;
};

TEST_F(TwoMonitors, RefreshKeepsWorkAreasInOrderAndThePrimaryIndex) {
  ASSERT_EQ(screen_monitor_count(geometry), 2);
  EXPECT_TRUE(same(screen_monitor_rect(geometry, 0), sr(0, 0, 984, 1280)));
  EXPECT_TRUE(same(screen_monitor_rect(geometry, 1), sr(0, 1280, 984, 2560)));
  EXPECT_TRUE(same(geometry.first_monitor_rect, sr(0, 0, 984, 1280)));
  EXPECT_EQ(geometry.primary_monitor_index, 1);
  EXPECT_EQ(geometry.low_colour_display, 0);
  // The bounds join the two work areas, not the full monitors, hence 984 and not 1024 at the
  // bottom.
  EXPECT_TRUE(same(desktop_bounds, sr(0, 0, 984, 2560)));
  geometry.display_changed = 1;
  refresh_screen_geometry(geometry);
  EXPECT_EQ(geometry.display_changed, 0);
}

struct OverlapCase {
  ShortRect rect;
  int expected_monitor;
};

class MonitorForRect : public TwoMonitors, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(MonitorForRect, TakesTheLargestOverlapAndTiesGoToTheEarlier) {
  const OverlapCase& c = GetParam();
  EXPECT_TRUE(same(monitor_for_rect(geometry, c.rect), screen_monitor_rect(geometry, c.expected_monitor)));
}

// The first rectangle is 300 wide and crosses x 1280 with 100 columns on the left and 200 on the
// right, so the right monitor wins. The second has 150 on each side, and the tie goes to index 0.
// A rectangle that touches neither monitor also gets index 0, although the primary is 1.
INSTANTIATE_TEST_SUITE_P(Cases, MonitorForRect,
                         ::testing::Values(OverlapCase{sr(100, 1180, 200, 1480), 1},   // two thirds right
                                           OverlapCase{sr(100, 1130, 200, 1430), 0},   // exactly half
                                           OverlapCase{sr(2000, 5000, 2100, 5100), 0},  // nowhere
                                           OverlapCase{sr(10, 10, 20, 20), 0}));

TEST_F(TwoMonitors, AShownWindowThatGrewPastItsMonitorsBottomMovesUpOntoIt) {
  const ShortRect bounds = sr(900, 1300, 1000, 1400);  // past the right monitor's task bar
  // This local hides the fixture's member of the same name, which stays null, so the test disposes
  // of the window itself at its end.
  TbxWindowRecord* window =
      tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x00"), false, kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(window, nullptr);
  ShortRect at{};
  keep_window_on_monitor(geometry, window);  // hidden: left where it is
  tbx_window_screen_rect(window, kTbxContentRect, &at);
  EXPECT_TRUE(same(at, bounds));
  tbx_show_window(window);
  keep_window_on_monitor(geometry, window);
  tbx_window_screen_rect(window, kTbxContentRect, &at);
  // The bottom at 1000 is 16 below the work area's 984, so the top moves from 900 to 884 and the
  // size stays 100 x 100.
  EXPECT_TRUE(same(at, sr(884, 1300, 984, 1400)));
  tbx_dispose_window(window);
}

TEST_F(TwoMonitors, RectanglesArePulledOntoTheirMonitor) {
  ShortRect inside = sr(10, 10, 100, 100);
  EXPECT_FALSE(move_rect_onto_monitor(geometry, inside));
  ShortRect below = sr(950, 1300, 1050, 1400);  // past the right monitor's task bar
  EXPECT_TRUE(move_rect_onto_monitor(geometry, below));
  EXPECT_TRUE(same(below, sr(884, 1300, 984, 1400)));
  ShortRect off = sr(-500, -500, -400, -300);  // nowhere: the first monitor
  EXPECT_TRUE(move_rect_onto_monitor(geometry, off));
  EXPECT_TRUE(same(off, sr(0, 0, 100, 200)));
  // 1280 of its columns lie on the right monitor and 180 on the left. At 1500 wide it can't fit,
  // and the right edge is the one brought to the monitor's edge.
  ShortRect wide = sr(10, 1100, 20, 2600);  // mostly on the right, wider than it
  EXPECT_TRUE(move_rect_onto_monitor(geometry, wide));
  EXPECT_EQ(wide.right, 2560);
}

// The last argument decides whether a partly hidden rectangle is moved: with false the one at top
// -30 stays, with true it moves down 30 to 0. A wholly hidden one is moved even with false, to the
// nearest corner of the bounds: bottom 2100 becomes 984 and right 3100 becomes 2560, size kept.
TEST_F(TwoMonitors, KeepOnDesktopUncoversHiddenStripsOrFallsBackToTheBounds) {
  ShortRect partly = sr(-30, 100, 70, 200);
  EXPECT_FALSE(keep_rect_on_desktop(geometry, partly, false));
  EXPECT_TRUE(same(partly, sr(-30, 100, 70, 200)));
  EXPECT_TRUE(keep_rect_on_desktop(geometry, partly, true));
  EXPECT_TRUE(same(partly, sr(0, 100, 100, 200)));
  ShortRect right = sr(100, 2500, 200, 2600);
  EXPECT_TRUE(keep_rect_on_desktop(geometry, right, true));
  EXPECT_TRUE(same(right, sr(100, 2460, 200, 2560)));
  ShortRect gone = sr(2000, 3000, 2100, 3100);  // wholly hidden: back inside the bounds
  EXPECT_TRUE(keep_rect_on_desktop(geometry, gone, false));
  EXPECT_TRUE(same(gone, sr(884, 2460, 984, 2560)));
  ShortRect visible = sr(10, 10, 50, 50);
  EXPECT_FALSE(keep_rect_on_desktop(geometry, visible, true));
}

TEST_F(TwoMonitors, MainMonitorFollowsTheFrameOrTheFrontDocument) {
  main_frame(sr(100, 1400, 600, 2000));
  EXPECT_TRUE(same(main_monitor_rect(geometry), screen_monitor_rect(geometry, 1)));
  // A document wholly outside the frame leaves nothing to measure: the first monitor.
  ShortRect outside = sr(100, 100, 300, 300);
  // The literal is split because D is a hexadecimal digit: written together, the escape would take
  // it in and the length byte would be 0x1D.
  TbxWindowRecord* document = tbx_new_window(&outside, reinterpret_cast<const unsigned char*>("\x01" "D"), true,
                                             kTbxPopupProc, kTbxInFront, false, 0);
  auto* front = new BrslWinDocWindow(document, nullptr, false);
  set_current_edit_area(front->GetEditArea());
  EXPECT_TRUE(same(main_monitor_rect(geometry), screen_monitor_rect(geometry, 0)));
  // Without a current edit area the frame alone decides again, so the answer returns to the right
  // monitor. Clearing it here also keeps the global from pointing at the document's edit area when
  // the document is disposed of below.
  set_current_edit_area(nullptr);
  EXPECT_TRUE(same(main_monitor_rect(geometry), screen_monitor_rect(geometry, 1)));
  front->Dispose();
}

TEST_F(TwoMonitors, CentringSitsNinePixelsLeftOfTheMiddle) {
  HWND frame = main_frame(sr(100, 100, 300, 400));  // 300 wide on the first monitor
  center_window_on_monitor(geometry, frame);
  RECT r{};
  GetWindowRect(frame, &r);
  // The exact middle would be (1280 - 300) / 2 = 490, and nine less is 481. The top has no such
  // shift.
  EXPECT_EQ(r.left, 481);
  EXPECT_EQ(r.top, (984 - 200) / 2);
  EXPECT_EQ(r.right - r.left, 300);
}

TEST_F(TwoMonitors, LabelHeightAndPixelsPerInchComeFromTheSystem) {
  EXPECT_FLOAT_EQ(screen_label_height(geometry), 0.8f * GetSystemMetrics(SM_CYMENU));
  EXPECT_FLOAT_EQ(screen_pixels_per_inch(), 96.0f);
}

}  // namespace
