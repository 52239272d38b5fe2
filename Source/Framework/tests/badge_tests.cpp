// Badges: set up on a button, placed in its corner, showing their source's value and taking a
// press on their picture as their own click, through the themed button's real messages.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "Framework/Controls/Badge.h"
#include "Framework/DataSource.h"
#include "Framework/Win/Button.h"
#include "gdiplus.h"

namespace fwtest {
namespace {

using plat::test::ms;

NativePicture* square_picture(int side, Gdiplus::ARGB colour) {
  Gdiplus::Bitmap bitmap(side, side, Gdiplus::PixelFormat32bppARGB);
  {
    Gdiplus::Graphics g(&bitmap);
    g.Clear(Gdiplus::Color(colour));
  }
  return new NativePicture(&bitmap);
}

class Badges : public WinControlTest {
 protected:
  // A themed button with a badge in the top-left corner showing the source.
  Win::Button* badged(DataSource<bool>& source, const char* responder) {
    tbx_set_theme_active(true);
    auto* button = make<Win::Button>("button", {{"width", "50"}, {"height", "50"}, {"image-button-type", "iconic no-background"}});
    button->AttachBadge(L"none.png", L"", Badge::kTopLeft, 20.0f, 3, responder, &row, &source);
    button->badge->truePicture = square_picture(16, 0xFF0000FF);
    button->badge->falsePicture = square_picture(16, 0xFF00FF00);
    button->UpdateGeometry();
    return button;
  }
  ItemRecord row{L"layer-1"};
};

TEST_F(Badges, SetupPlacesTheBadgeInItsButtonAndRefusesSizesOutOfRange) {
  DataSource<bool> visible(true);
  TestButton button;
  button.x = 0;
  button.y = 0;
  button.width = 50;
  button.height = 50;
  button.AttachBadge(L"", L"", Badge::kTopRight, 20.0f, 3, "", &row, &visible);
  ASSERT_NE(button.badge, nullptr);
  button.UpdateGeometry();
  ObjectRect placed;
  button.badge->GetBounds(placed);
  EXPECT_EQ(placed.x, 17);
  EXPECT_EQ(placed.y, 17);
  EXPECT_EQ(placed.width, 10);
  EXPECT_EQ(placed.height, 10);
  EXPECT_FALSE(button.badge->IsShown());
  EXPECT_FALSE(button.badge->inLayout);
  EXPECT_EQ(button.badge->GetItem(), &row);
  for (float refused : {100.0f, -1.0f}) {
    Badge badge(nullptr);
    badge.Setup(L"", L"", Badge::kTopLeft, refused, 0, "", nullptr);
    EXPECT_FLOAT_EQ(badge.sizePercent, 20.0f);
  }
  Badge taken(nullptr);
  taken.Setup(L"", L"", Badge::kTopLeft, 99.5f, 0, "", nullptr);
  EXPECT_FLOAT_EQ(taken.sizePercent, 99.5f);
  // A second badge replaces the first as the badge; both stay children.
  Badge* first = button.badge;
  button.AttachBadge(L"", L"", Badge::kTopLeft, 20.0f, 0, "", nullptr, &visible);
  EXPECT_NE(button.badge, first);
  EXPECT_EQ(button.children.size(), 2u);
}

TEST_F(Badges, APressOnThePictureIsTheBadgesClickAndMissesTheButton) {
  DataSource<bool> visible(true);
  CountingResponder eye("badge-tests-eye");
  Win::Button* button = badged(visible, "event-responder:badge-tests-eye");
  CountingResponder own;
  button->clickEvent.AddResponder(&own);
  EXPECT_TRUE(button->InBadge({18, 18}));
  EXPECT_FALSE(button->InBadge({19, 10}));
  desktop.input().at(ms(0)).move_to(button->GetControlHandle(), {8, 8}).click();
  desktop.run_until_idle();
  ASSERT_EQ(eye.clicks.size(), 1u);  // once: the release and the click notification do nothing
  EXPECT_EQ(eye.clicks[0], static_cast<IEventSender*>(button->badge));
  EXPECT_FALSE(visible.GetValue());  // published before the responder ran
  EXPECT_TRUE(own.clicks.empty());
  // Showing false the badge writes nothing and still fires; away from it the button has the click.
  desktop.input().after(ms(600)).click();
  desktop.run_until_idle();
  EXPECT_EQ(eye.clicks.size(), 2u);
  EXPECT_FALSE(visible.GetValue());
  desktop.input().after(ms(600)).move_to(button->GetControlHandle(), {35, 35}).click();
  desktop.run_until_idle();
  EXPECT_EQ(own.clicks.size(), 1u);
  EXPECT_EQ(eye.clicks.size(), 2u);
}

TEST_F(Badges, TheThemedButtonDrawsTheCurrentPictureInItsCorner) {
  DataSource<bool> visible(true);
  Win::Button* button = badged(visible, "");
  InvalidateRect(button->GetControlHandle(), nullptr, FALSE);
  desktop.run_until_idle();
  EXPECT_EQ(desktop.window_pixel(button->GetControlHandle(), {10, 10}) & 0xFFFFFF, 0x0000FFu);
  EXPECT_NE(desktop.window_pixel(button->GetControlHandle(), {30, 30}) & 0xFFFFFF, 0x0000FFu);
  visible.SetValue(false);  // no repaint of its own: the next one shows the change
  EXPECT_EQ(desktop.window_pixel(button->GetControlHandle(), {10, 10}) & 0xFFFFFF, 0x0000FFu);
  InvalidateRect(button->GetControlHandle(), nullptr, FALSE);
  desktop.run_until_idle();
  EXPECT_EQ(desktop.window_pixel(button->GetControlHandle(), {10, 10}) & 0xFFFFFF, 0x00FF00u);
}

}  // namespace
}  // namespace fwtest
