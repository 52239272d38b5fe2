#include <gtest/gtest.h>

#include "app/dialogs/dialog_items.h"
#include "desktop.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "user_constants.h"
#include "win32_user.h"

namespace {

class AbortKeys : public ::testing::Test {
 protected:
  void SetUp() override { user_abort_requested = 0; }
  void TearDown() override { user_abort_requested = 0; }
  plat::test::Desktop desktop;
};

TEST_F(AbortKeys, EscapeOrControlPeriodSetsTheStickyFlag) {
  EXPECT_FALSE(check_user_abort());
  desktop.input().at(plat::test::ms(0)).key(VK_ESCAPE);
  desktop.run_until_idle();
  EXPECT_TRUE(check_user_abort());
  EXPECT_TRUE(check_user_abort());  // still set after the key went up
  user_abort_requested = 0;
  EXPECT_FALSE(check_user_abort());
}

// The Escape that closed a menu, pressed before a long operation starts, does not stop it; a
// press during the operation does.
TEST_F(AbortKeys, AStopKeyPressedBeforeTheOperationStartedIsForgotten) {
  desktop.input().at(plat::test::ms(0)).key(VK_ESCAPE);
  desktop.run_until_idle();
  clear_user_abort();
  EXPECT_FALSE(check_user_abort());
  desktop.input().at(plat::test::ms(10)).key(VK_ESCAPE);
  desktop.run_until_idle();
  EXPECT_TRUE(check_user_abort());
}

TEST_F(AbortKeys, OnlyAPeriodWhileControlIsHeldAsksToStop) {
  // Control+O for a dialog, then a name with a period typed into it.
  desktop.input().at(plat::test::ms(0)).key_down(VK_CONTROL).key('O', L'o').key_up(VK_CONTROL).type(L"a").key(VK_OEM_PERIOD, L'.').type(L"rif");
  desktop.run_until_idle();
  EXPECT_FALSE(check_user_abort());
  desktop.input().at(plat::test::ms(10)).key_down(VK_CONTROL).key(VK_OEM_PERIOD, L'.');
  desktop.run_until_idle();
  EXPECT_TRUE(check_user_abort());
  desktop.input().at(plat::test::ms(10)).key_up(VK_CONTROL);
  desktop.run_until_idle();
}

}  // namespace

namespace {

using plat::test::ms;

// The pointer rests over a window of the layer.
class PointerOverWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ShortRect r{0, 0, 200, 200};
    window_ = tbx_new_window(&r, reinterpret_cast<const unsigned char*>("\x01W"), true, kTbxPopupProc, kTbxInFront,
                             false, 0);
    tbx_set_current_port(&window_->port);
    desktop.input().at(ms(0)).move_to({50, 50});
    desktop.run_until_idle();
  }
  void TearDown() override {
    // What a test left queued (a press that set the button down) must not reach the next one.
    tbx_flush_events(0xFFFF, 0);
    tbx_set_current_port(nullptr);
    tbx_dispose_window(window_);
  }
  plat::test::Desktop desktop;
  TbxWindowRecord* window_ = nullptr;
};

// The button is held over the window; the script moves and releases it later.
class MouseWaits : public PointerOverWindow {
 protected:
  void SetUp() override {
    PointerOverWindow::SetUp();
    desktop.input().at(ms(0)).press(plat::test::Button::Left);
    desktop.run_until_idle();
  }
};

TEST_F(MouseWaits, MoveThenReleaseEndTheWait) {
  desktop.input().at(ms(100)).move_to({60, 50}).at(ms(200)).release(plat::test::Button::Left);
  ShortPoint point;
  int16_t result = 0;
  EXPECT_EQ(wait_for_mouse_change(nullptr, &point, &result), 0);
  EXPECT_EQ(result, kMouseMoved);
  EXPECT_EQ(point.h, 60);
  wait_for_mouse_change(nullptr, &point, &result);
  EXPECT_EQ(result, kMouseReleased);
  TbxEventRecord event;
  EXPECT_FALSE(get_next_event(1 << kTbxMouseUp, &event));  // the mouse-up was taken
}

TEST_F(MouseWaits, TimedWaitCanLeaveTheMouseUpQueued) {
  desktop.input().at(ms(50)).release(plat::test::Button::Left);
  desktop.run_until_idle();
  ShortPoint point;
  uint32_t modifiers = 99;
  int16_t result = 0;
  wait_for_mouse_change_timed(nullptr, kLeaveMouseUpQueued, 0, &point, &modifiers, &result);
  EXPECT_EQ(result, kMouseReleased);
  EXPECT_EQ(modifiers, 0x80u);  // only the button-up state bit: no modifier key held
  TbxEventRecord event;
  EXPECT_TRUE(get_next_event(1 << kTbxMouseUp, &event));
}

// A modal loop asks for the next event again as soon as it has handled a null event.
constexpr uint16_t kPresses = tbx_event_mask_of(kTbxMouseDown) | tbx_event_mask_of(kTbxMouseUp);

class ModalEventTake : public PointerOverWindow {
 protected:
  void SetUp() override {
    PointerOverWindow::SetUp();
    tbx_flush_events(0xFFFF, 0);
  }
};

TEST_F(ModalEventTake, WithNothingQueuedItWaitsATickInsteadOfReturningAtOnce) {
  const uint64_t before = desktop.clock().now();
  TbxEventRecord event{};
  EXPECT_FALSE(get_next_event(kPresses, &event));
  EXPECT_EQ(event.what, kTbxNullEvent);
  EXPECT_GE(desktop.clock().now() - before, 16u);  // one tick of 1/60 s
}

TEST_F(ModalEventTake, APressThatComesDuringTheWaitIsTakenAndAQueuedOneAtOnce) {
  desktop.input().at(ms(5)).press(plat::test::Button::Left);
  TbxEventRecord event{};
  ASSERT_TRUE(get_next_event(kPresses, &event));
  EXPECT_EQ(event.what, kTbxMouseDown);

  desktop.input().at(ms(0)).release(plat::test::Button::Left);
  desktop.run_until_idle();
  const uint64_t before = desktop.clock().now();
  ASSERT_TRUE(get_next_event(kPresses, &event));
  EXPECT_EQ(event.what, kTbxMouseUp);
  EXPECT_LT(desktop.clock().now() - before, 16u);
}

}  // namespace
