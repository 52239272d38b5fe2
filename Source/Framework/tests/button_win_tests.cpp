// The Win32 push buttons on the headless desktop: the native window each kind of button gets,
// mouse input through the real message loop (clicks, holds, drags, the focus), deferred
// deletion, default sizes and the owner-drawn face.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "desktop.h"
#include "Framework/ItemFactory.h"
#include "Framework/Win/Button.h"
#include "QZPlatform.h"
#include "tbx_theme.h"
#include "win32_user.h"

namespace fwtest {
namespace {

using plat::test::ms;

class WinButtons : public WinControlTest {
 protected:
  Win::Button* make(AttributeMap attributes, bool themed = false) {
    tbx_set_theme_active(themed);
    return WinControlTest::make<Win::Button>("button", std::move(attributes));
  }
  DWORD style_of(Win::Button* button) {
    return static_cast<DWORD>(GetWindowLongW(button->GetControlHandle(), GWL_STYLE));
  }
};

TEST_F(WinButtons, ACaptionAloneIsANativePushButtonAndEverythingElseIsOwnerDrawn) {
  Win::Button* text = make({{"caption", "OK"}, {"width", "80"}, {"height", "24"}}, true);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(style_of(text) & 0xF, static_cast<DWORD>(BS_PUSHBUTTON));
  EXPECT_EQ(GetParent(text->GetControlHandle()), text->GetHandle());
  EXPECT_EQ(GetParent(text->GetHandle()), parent.window);
  EXPECT_EQ(GetDlgCtrlID(text->GetControlHandle()), Win::Button::kControlId);
  Win::Button* default_one = make({{"caption", "OK"}, {"default-pushed", "true"}}, true);
  EXPECT_EQ(style_of(default_one) & 0xF, static_cast<DWORD>(BS_DEFPUSHBUTTON));
  Win::Button* empty = make({{"width", "20"}, {"height", "20"}}, true);
  EXPECT_EQ(style_of(empty) & 0xF, static_cast<DWORD>(BS_OWNERDRAW));
  EXPECT_NE(dynamic_cast<Win::W2K::Button*>(make({{"caption", "x"}}, false)), nullptr);
  EXPECT_EQ(dynamic_cast<Win::W2K::Button*>(make({{"caption", "x"}}, true)), nullptr);
}

TEST_F(WinButtons, UnthemedImageButtonsAreIconButtonsOrPushLikeCheckBoxes) {
  EXPECT_EQ(style_of(make({{"image-file", "none.png"}})), 0x54010040u);
  EXPECT_EQ(style_of(make({{"image-file", "none.png"}, {"behaviour", "toggle"}})), 0x54011043u);
  EXPECT_EQ(style_of(make({{"image-file", "none.png"}, {"behaviour", "toggle sticky"}})), 0x54011042u);
  EXPECT_EQ(style_of(make({{"image-file", "none.png"}, {"image-button-type", "iconic"}})), 0x5401000Bu);
  EXPECT_EQ(style_of(make({{"caption", "x"}, {"default-pushed", "true"}})), 0x54010000u);
}

TEST_F(WinButtons, DefaultSizesFollowTheStyle) {
  Win::Button* normal = make({{"caption", "x"}});
  EXPECT_EQ(normal->height, Win::W2K::Button::kNormalHeight);
  Win::Button* toolbox = make({{"caption", "x"}, {"style", "toolbox"}});
  EXPECT_EQ(toolbox->width, 48);
  EXPECT_EQ(toolbox->height, 34);
  Win::Button* mini = make({{"caption", "x"}, {"style", "mini"}});
  EXPECT_EQ(mini->width, normal->GetNormalWidth() / 2);
}

TEST_F(WinButtons, AMouseClickFiresTheClickAndHandsTheFocusToTheMainFrame) {
  Win::Button* button = make({{"caption", "Go"}, {"x", "10"}, {"y", "10"}, {"width", "80"}, {"height", "24"}});
  CountingResponder responder;
  button->clickEvent.AddResponder(&responder);
  Win::Button* keeper =
      make({{"caption", "Keep"}, {"x", "10"}, {"y", "50"}, {"width", "80"}, {"height", "24"}, {"behaviour", "retain-focus"}});
  keeper->clickEvent.AddResponder(&responder);
  desktop.input().at(ms(0)).move_to(button->GetControlHandle(), {20, 10}).click();
  desktop.run_until_idle();
  ASSERT_EQ(responder.clicks.size(), 1u);
  EXPECT_EQ(responder.clicks[0], static_cast<IEventSender*>(button));
  EXPECT_EQ(GetFocus(), main_frame);
  desktop.input().after(ms(600)).move_to(keeper->GetControlHandle(), {20, 10}).click();
  desktop.run_until_idle();
  EXPECT_EQ(responder.clicks.size(), 2u);
  EXPECT_NE(GetFocus(), main_frame);
}

TEST_F(WinButtons, HoldingRepeatsAtTheIntervalOnTheClockUntilTheRelease) {
  Win::Button* button = make({{"caption", "Hold"}, {"width", "80"}, {"height", "24"}, {"hold-time", "500"},
                              {"interval-time", "200"}});
  CountingResponder responder;
  button->holdEvent.AddResponder(&responder);
  desktop.input().at(ms(0)).move_to(button->GetControlHandle(), {20, 10}).press(plat::test::Button::Left);
  desktop.input().after(ms(1100)).release(plat::test::Button::Left);
  desktop.run_until_idle();
  EXPECT_EQ(responder.holds, 5);  // 200, 400, 600, 800, 1000
  EXPECT_FALSE(button->HoldTimerRunning());

  Win::Button* once = make({{"caption", "Once"}, {"x", "0"}, {"y", "40"}, {"width", "80"}, {"height", "24"},
                            {"hold-time", "500"}});
  CountingResponder single;
  once->holdEvent.AddResponder(&single);
  desktop.input().after(ms(100)).move_to(once->GetControlHandle(), {20, 10}).press(plat::test::Button::Left);
  desktop.input().after(ms(1500)).release(plat::test::Button::Left);
  desktop.run_until_idle();
  EXPECT_EQ(single.holds, 1);
}

TEST_F(WinButtons, ADragStartsPastFivePixelsOnlyWithDragDrop) {
  Win::Button* button = make({{"caption", "Drag"}, {"width", "80"}, {"height", "24"}, {"behaviour", "drag-drop"}});
  CountingResponder responder;
  button->dragEvent.AddResponder(&responder);
  HWND window = button->GetControlHandle();
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 15));
  EXPECT_EQ(responder.drags, 0);
  SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(16, 10));
  SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 10));
  EXPECT_EQ(responder.drags, 1);
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
}

TEST_F(WinButtons, DestroyLaterDeletesTheButtonOnlyWhenThePostedMessageArrives) {
  Win::Button* button = make({{"caption", "Bye"}, {"width", "80"}, {"height", "24"}});
  HWND window = button->GetControlHandle();
  button->DestroyLater();
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(parent.children.size(), 1u);
  desktop.run_until_idle();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(parent.children.empty());
}

TEST_F(WinButtons, AnIconicFaceIsTheButtonFaceOrItsBackgroundColour) {
  Win::Button* plain = make({{"width", "30"}, {"height", "30"}, {"image-button-type", "iconic no-background"}});
  Win::Button* blue = make({{"x", "40"}, {"width", "30"}, {"height", "30"}, {"bg-color", "FF0000"},
                            {"image-button-type", "iconic no-background"}});
  desktop.run_until_idle();
  EXPECT_EQ(desktop.window_pixel(plain->GetControlHandle(), {15, 15}) & 0xFFFFFF, 0xF0F0F0u);
  EXPECT_EQ(desktop.window_pixel(blue->GetControlHandle(), {15, 15}) & 0xFFFFFF, 0x0000FFu);
}

}  // namespace
}  // namespace fwtest
