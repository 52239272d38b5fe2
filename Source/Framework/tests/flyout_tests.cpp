// Flyouts on the headless desktop: the visible button made beside them, the pop-up's size from
// the members, the member shown for the bound value, opening by holding the button, closing when
// the focus leaves.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "Framework/DataSource.h"
#include "Framework/Win/Button.h"
#include "Framework/Win/Flyout.h"

namespace fwtest {
namespace {

using plat::test::ms;

class Flyouts : public WinControlTest {
 protected:
  // A flyout of three 32 by 30 tools numbered 5, 6 and 7, finished as the loader finishes it.
  Win::Flyout* three_tools(AttributeMap attributes) {
    auto* flyout = make<Win::Flyout>("flyout", std::move(attributes));
    for (int i = 0; i < 3; ++i)
      make<Win::Button>("button", {{"command-id", std::to_string(5 + i)}, {"caption", "T" + std::to_string(i)},
                                   {"width", "32"}, {"height", "30"}, {"image-button-type", "iconic"}},
                        flyout);
    flyout->FinishLoad();
    return flyout;
  }
  static RECT screen_rect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  }
};

TEST_F(Flyouts, ThePopUpIsSizedFromItsMembersAndTheVisibleButtonTakesTheDefaultOnesLook) {
  Win::Flyout* flyout = three_tools({{"x", "10"}, {"y", "10"}, {"default", "1"}, {"hold-time", "800"}});
  EXPECT_EQ(flyout->flyoutWidth, 111);
  EXPECT_EQ(flyout->flyoutHeight, 36);
  ObjectRect first;
  flyout->children[0]->GetBounds(first);
  EXPECT_EQ(first.x, 3);
  EXPECT_EQ(first.y, 5);
  ASSERT_NE(flyout->visibleButton, nullptr);
  EXPECT_EQ(flyout->visibleButton->GetParent(), &parent);
  EXPECT_EQ(parent.children.back(), flyout->visibleButton);  // after the flyout, in its place
  EXPECT_EQ(flyout->visibleButton->commandId, 6);
  EXPECT_EQ(flyout->visibleButton->holdTime, 800);
  EXPECT_EQ(flyout->visibleButton->width, 48);  // the toolbox size
  EXPECT_FALSE(flyout->IsInLayout());
  Win::Flyout* given = three_tools({{"flyout-width", "200"}, {"default", "-2"}});
  EXPECT_EQ(given->flyoutWidth, 311);
  EXPECT_EQ(given->visibleButton->commandId, 5);
}

TEST_F(Flyouts, TheBoundValueShowsItsMemberAndClosesThePopUp) {
  DataSource<short> tool("flyout-tests-tool", 5, false);
  Win::Flyout* flyout = three_tools({{"data-source", "flyout-tests-tool"}});
  EXPECT_FALSE(flyout->IsShown());  // the first notification closed it
  flyout->Toggle();
  EXPECT_TRUE(IsWindowVisible(flyout->GetHandle()));
  tool.SetValue(7);
  EXPECT_EQ(flyout->visibleButton->commandId, 7);
  EXPECT_FALSE(IsWindowVisible(flyout->GetHandle()));
  flyout->Toggle();
  tool.SetValue(9);  // no member: only closes
  EXPECT_EQ(flyout->visibleButton->commandId, 7);
  EXPECT_FALSE(flyout->IsShown());
}

TEST_F(Flyouts, HoldingTheVisibleButtonOpensThePopUpBesideItAndTheFocusLeavingClosesIt) {
  Win::Flyout* flyout = three_tools({{"x", "100"}, {"y", "50"}});
  flyout->Hide();
  Win::Button* button = dynamic_cast<Win::Button*>(flyout->visibleButton);
  ASSERT_NE(button, nullptr);
  button->SetBounds(100, 50, 48, 34);
  desktop.input().at(ms(0)).move_to(button->GetControlHandle(), {10, 10}).press(plat::test::Button::Left);
  desktop.input().after(ms(600)).release(plat::test::Button::Left);
  desktop.run_until_idle();
  ASSERT_TRUE(IsWindowVisible(flyout->GetHandle()));
  const RECT popup = screen_rect(flyout->GetHandle());
  POINT origin{100, 50};
  ClientToScreen(parent.window, &origin);
  EXPECT_EQ(popup.left, origin.x);
  EXPECT_EQ(popup.top, origin.y + (34 - 36) / 2);
  EXPECT_EQ(popup.right - popup.left, 111);
  // The focus to a member keeps it open; to the main frame closes it.
  EXPECT_EQ(GetFocus(), flyout->GetHandle());
  SetFocus(dynamic_cast<Win::Button*>(flyout->children[0])->GetControlHandle());
  EXPECT_TRUE(IsWindowVisible(flyout->GetHandle()));
  SetFocus(flyout->GetHandle());
  SetFocus(main_frame);
  EXPECT_FALSE(IsWindowVisible(flyout->GetHandle()));
}

}  // namespace
}  // namespace fwtest
