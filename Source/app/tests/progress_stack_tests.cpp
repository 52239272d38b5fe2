/*
 * Drives the stack of progress windows through a simulated desktop whose clock and input the tests
 * control. A progress is begun, fed 16-bit values that run from 0 to 0xFFFF, and ended; the
 * results are read from the shared progress state, from the front window and from the pixels of
 * the bar. That state outlives a single test, so the fixture unwinds the stack and clears the
 * abort flag and queued events after each one. A deferred progress gets its window inside a later
 * report, so the clock has to be advanced before the report that should show it.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "port_pixels.h"
#include "shell_test_fixture.h"
#include "tbx_event.h"
#include "tbx_window.h"
#include "user_constants.h"
#include "win32_user.h"

namespace {

using plat::test::ms;

// Ticks are sixtieths of a second: 1600 ms is 96 ticks, past the limit of 90, while 1000 ms is 60
// ticks and stays below it.
constexpr ms kPastDeferral{1600};  // 96 ticks
constexpr ms kWithinDeferral{1000};

// The program's dialog templates open; every progress ended when a test ends.
class ProgressStack : public ShellDialogsTest {
 protected:
  // The placement test computes its expected origin from this single 1280 by 1024 monitor, so a
  // change of size here must be made there too.
  ProgressStack()
      : ShellDialogsTest("progress-",
                         {.screen = {1280, 1024}, .monitors = {{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, true}}}) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ShellDialogsTest::SetUp());
    user_abort_requested = 0;
  }
  void TearDown() override {
    // Suppression is lifted before the loop because a test may leave it set, and the loop finishes
    // only if each end lowers the depth. The windows must be gone before the base fixture takes
    // the desktop down.
    progress_state().suppressed = 0;
    while (progress_state().depth > 0) end_progress();
    ShellDialogsTest::TearDown();
    user_abort_requested = 0;
    tbx_flush_events(kTbxEveryEvent, 0);  // the keys pressed here are no later test's input
  }
  static const ProgressFrame& current() { return progress_state().current; }
  static int16_t marker_for(uint16_t value) {
    // Scales the value to 201 positions and adds an inset of 5. For 0x8000 that is 32768 * 201 >>
    // 16 = 100, so the marker stands at left + 105; the shift drops the fraction.
    return static_cast<int16_t>(current().bar_rect.left + ((value * 201) >> 16) + 5);
  }
  void press_escape() {
    // The key is scheduled one millisecond ahead of the simulated clock, and running the desktop
    // until idle delivers it before the test goes on.
    desktop.input().at(ms(desktop.clock().now() + 1)).key(VK_ESCAPE);
    desktop.run_until_idle();
  }
};

TEST_F(ProgressStack, DeferredProgressShowsOnlyAfterNinetyTicksAndBelowThreeQuarters) {
  begin_progress(tbxtest::PStr("Quick"));
  desktop.clock().advance(kWithinDeferral);
  EXPECT_FALSE(set_progress(0x1000, false));
  EXPECT_EQ(current().window, kProgressDeferredWindow);
  EXPECT_EQ(current().value, 0);  // not shown, not recorded
  desktop.clock().advance(kPastDeferral);
  // 0xC000 is exactly three quarters of the range, and the bound excludes it: although the time
  // has passed, the window stays deferred. The next report, at one half, opens it.
  EXPECT_FALSE(set_progress(0xC000, false));
  EXPECT_EQ(current().window, kProgressDeferredWindow);
  EXPECT_FALSE(set_progress(0x8000, false));
  ASSERT_NE(current().window, kProgressDeferredWindow);
  ASSERT_NE(current().window, nullptr);
  TbxDialogPtr w = current().window;
  EXPECT_EQ(static_cast<uint32_t>(GetWindowLongA(w->nativeWindow, GWL_USERDATA)), kProgressWindowTag);
  EXPECT_EQ(current().value, 0x8000);
  EXPECT_EQ(current().marker_position, marker_for(0x8000));
  // Placed at half the width and a quarter of the height left over.
  int32_t width = w->port.portRect.right - w->port.portRect.left;
  int32_t height = w->port.portRect.bottom - w->port.portRect.top;
  // A window 300 wide and 104 high, for example, would stand at (1280 - 300) / 2 = 490 and (1024 -
  // 104) / 4 = 230.
  EXPECT_EQ(w->port.globalOriginH, (1280 - width) / 2);
  EXPECT_EQ(w->port.globalOriginV, (1024 - height) / 4);
  end_progress();
  EXPECT_EQ(progress_state().depth, 0);
  EXPECT_EQ(tbx_front_window(), nullptr);
}

TEST_F(ProgressStack, ShortProgressNeverShowsAWindow) {
  begin_progress(tbxtest::PStr("Short"));
  desktop.clock().advance(kWithinDeferral);
  // One quarter is below the three-quarter bound, so time alone keeps the window hidden here.
  set_progress(0x4000, true);
  end_progress();
  EXPECT_EQ(tbx_front_window(), nullptr);
}

TEST_F(ProgressStack, MarkerNeverMovesBackAndIsDrawnOnTheBar) {
  begin_progress_mode(tbxtest::PStr("Shown"), false);
  ASSERT_NE(current().window, nullptr);
  set_progress(0x8000, false);
  set_progress(0x4000, false);
  EXPECT_EQ(current().value, 0x8000);
  EXPECT_EQ(current().marker_position, marker_for(0x8000));
  set_progress(0xFFFF, false);
  // The largest value gives 65535 * 201 >> 16 = 200, and the inset of 5 makes 205.
  EXPECT_EQ(current().marker_position, current().bar_rect.left + 205);
  TbxDialogPtr w = current().window;
  // Samples a row near the bottom of the bar. The pixel at left + 2 lies before the first marker
  // position, left + 5, and so serves as the background colour.
  int16_t tip = static_cast<int16_t>(current().bar_rect.bottom - 4);
  uint32_t at_marker = testkit::port_pixel(desktop, w, current().marker_position, tip);
  uint32_t old_place = testkit::port_pixel(desktop, w, marker_for(0x8000), tip);
  uint32_t beside = testkit::port_pixel(desktop, w, current().bar_rect.left + 2, tip);
  EXPECT_EQ(at_marker, 0x000000u);
  EXPECT_EQ(old_place, beside);  // the old marker was erased
  EXPECT_NE(at_marker, beside);
}

struct FractionCase {
  float fraction;
  uint16_t value;
};

class ProgressFractions : public ProgressStack, public ::testing::WithParamInterface<FractionCase> {};

TEST_P(ProgressFractions, ClampedAndRounded) {
  begin_progress_mode(tbxtest::PStr("F"), false);
  set_progress_fraction(GetParam().fraction, false);
  EXPECT_EQ(current().value, GetParam().value);
}

// Fractions outside 0 to 1 must be clamped before the conversion, since a uint16_t could not hold
// their scaled values.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressFractions,
                         ::testing::Values(FractionCase{-0.5f, 0}, FractionCase{2.0f, 0xFFFF},
                                           FractionCase{0.5f, 32768}));

TEST_F(ProgressStack, EscapeAbortsOnlyWhenAsked) {
  begin_progress_mode(tbxtest::PStr("Abort"), false);
  press_escape();
  // This report does not ask about aborting, so it must leave the pending Escape for the next one,
  // which does.
  EXPECT_FALSE(set_progress(0x2000, false));
  EXPECT_TRUE(set_progress(0x4000, true));
  EXPECT_EQ(current().value, 0x2000);  // nothing drawn for the aborted report
}

TEST_F(ProgressStack, SuppressedDoesNothingAtAll) {
  progress_state().suppressed = 1;
  begin_progress_mode(tbxtest::PStr("Hidden"), false);
  EXPECT_EQ(progress_state().depth, 0);
  press_escape();
  EXPECT_FALSE(set_progress(0x4000, true));
  // The suppressed begin pushed nothing, so this end has no partner and must cope with a depth of
  // zero.
  end_progress();
  EXPECT_EQ(tbx_front_window(), nullptr);
}

TEST_F(ProgressStack, InnerEndRestoresTheOuterProgress) {
  begin_progress_mode(tbxtest::PStr("Outer"), false);
  set_progress(0x3000, false);
  TbxDialogPtr outer = current().window;
  begin_progress_mode(tbxtest::PStr("Inner"), false);
  EXPECT_NE(current().window, outer);
  EXPECT_EQ(progress_state().depth, 2);
  end_progress();
  EXPECT_EQ(progress_state().depth, 1);
  EXPECT_EQ(current().window, outer);
  EXPECT_EQ(current().value, 0x3000);
  EXPECT_EQ(current().marker_position, marker_for(0x3000));
  // The title is a Pascal string: byte 0 holds the length and the text starts at byte 1.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(current().title + 1), current().title[0]), "Outer");
  EXPECT_EQ(tbx_front_window(), outer);
}

TEST_F(ProgressStack, NestingBeyondFifteenReplacesTheInnermost) {
  // Two begins more than the limit leave the depth at the limit, so the matching number of ends
  // includes two that find the stack empty.
  for (int i = 0; i < kProgressMaxDepth + 2; ++i) begin_progress(tbxtest::PStr("Deep"));
  EXPECT_EQ(progress_state().depth, kProgressMaxDepth);
  for (int i = 0; i < kProgressMaxDepth + 2; ++i) end_progress();  // the extra ends do nothing
  EXPECT_EQ(progress_state().depth, 0);
}

TEST_F(ProgressStack, MissingTemplateRunsWithoutAWindow) {
  tbx_close_resource_file(ref_);
  // The fixture's reference is reset so that it no longer names the file just closed.
  ref_ = -1;
  begin_progress_mode(tbxtest::PStr("None"), false);
  EXPECT_EQ(current().window, nullptr);
  EXPECT_FALSE(set_progress(0x8000, false));
  end_progress();
  EXPECT_EQ(progress_state().depth, 0);
}

}  // namespace
