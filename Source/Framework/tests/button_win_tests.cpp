// The Win32 push buttons on the headless desktop: the native window each kind of button gets,
// mouse input through the real message loop (clicks, holds, drags, the focus), deferred
// deletion, default sizes and the owner-drawn face.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "control_fixture.h"
#include "desktop.h"
#include "gdiplus.h"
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
  // The theme is switched before the button is created, because it decides which class is made.
  // The setting is global, so each call sets it again, to unthemed unless told otherwise.
  Win::Button* make(AttributeMap attributes, bool themed = false) {
    tbx_set_theme_active(themed);
    return WinControlTest::make<Win::Button>("button", std::move(attributes));
  }
  // A button has an outer window and a native control inside it. The style is read from the
  // control, where the button type is.
  DWORD style_of(Win::Button* button) {
    return static_cast<DWORD>(GetWindowLongW(button->GetControlHandle(), GWL_STYLE));
  }
};

TEST_F(WinButtons, ACaptionAloneIsANativePushButtonAndEverythingElseIsOwnerDrawn) {
  Win::Button* text = make({{"caption", "OK"}, {"width", "80"}, {"height", "24"}}, true);
  ASSERT_NE(text, nullptr);
  // The low four bits of a button's style hold its type; the mask removes the remaining flags.
  EXPECT_EQ(style_of(text) & 0xF, static_cast<DWORD>(BS_PUSHBUTTON));
  // The windows are nested: the control lies in the button's own window, and that one in the
  // test's parent window.
  EXPECT_EQ(GetParent(text->GetControlHandle()), text->GetHandle());
  EXPECT_EQ(GetParent(text->GetHandle()), parent.window);
  EXPECT_EQ(GetDlgCtrlID(text->GetControlHandle()), Win::Button::kControlId);
  Win::Button* default_one = make({{"caption", "OK"}, {"default-pushed", "true"}}, true);
  EXPECT_EQ(style_of(default_one) & 0xF, static_cast<DWORD>(BS_DEFPUSHBUTTON));
  // Without a caption there is no text for the system to draw, so the button is owner-drawn even
  // with the theme active.
  Win::Button* empty = make({{"width", "20"}, {"height", "20"}}, true);
  EXPECT_EQ(style_of(empty) & 0xF, static_cast<DWORD>(BS_OWNERDRAW));
  // The attributes are the same in both calls; the theme alone decides whether the W2K class is
  // made.
  EXPECT_NE(dynamic_cast<Win::W2K::Button*>(make({{"caption", "x"}}, false)), nullptr);
  EXPECT_EQ(dynamic_cast<Win::W2K::Button*>(make({{"caption", "x"}}, true)), nullptr);
}

TEST_F(WinButtons, UnthemedImageButtonsAreIconButtonsOrPushLikeCheckBoxes) {
  // The whole style word is compared here. 0x54010000 is a visible child window with clipped
  // siblings and a tab stop, and 0x40 is BS_ICON.
  EXPECT_EQ(style_of(make({{"image-file", "none.png"}})), 0x54010040u);
  // 0x1000 is BS_PUSHLIKE and the final 3 is BS_AUTOCHECKBOX, which flips its own check mark on a
  // click. The sticky toggle below ends in 2, BS_CHECKBOX, whose check mark the program has to
  // set.
  EXPECT_EQ(style_of(make({{"image-file", "none.png"}, {"behaviour", "toggle"}})), 0x54011043u);
  EXPECT_EQ(style_of(make({{"image-file", "none.png"}, {"behaviour", "toggle sticky"}})), 0x54011042u);
  // The final B is BS_OWNERDRAW: an iconic button is painted by the program and not by the system.
  EXPECT_EQ(style_of(make({{"image-file", "none.png"}, {"image-button-type", "iconic"}})), 0x5401000Bu);
  // The type bits are 0, a plain push button. Unlike the themed button, the unthemed one does not
  // become BS_DEFPUSHBUTTON when pushed by default.
  EXPECT_EQ(style_of(make({{"caption", "x"}, {"default-pushed", "true"}})), 0x54010000u);
}

TEST_F(WinButtons, DefaultSizesFollowTheStyle) {
  Win::Button* normal = make({{"caption", "x"}});
  EXPECT_EQ(normal->height, Win::W2K::Button::kNormalHeight);
  Win::Button* toolbox = make({{"caption", "x"}, {"style", "toolbox"}});
  EXPECT_EQ(toolbox->width, 48);
  EXPECT_EQ(toolbox->height, 34);
  // The mini width is derived from the normal one by integer division, so it follows a change of
  // the normal width.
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
  // The position is relative to the control. This only queues the input; nothing reaches the
  // button until the message loop runs on the next line.
  desktop.input().at(ms(0)).move_to(button->GetControlHandle(), {20, 10}).click();
  desktop.run_until_idle();
  ASSERT_EQ(responder.clicks.size(), 1u);
  EXPECT_EQ(responder.clicks[0], static_cast<IEventSender*>(button));
  EXPECT_EQ(GetFocus(), main_frame);
  desktop.input().after(ms(600)).move_to(keeper->GetControlHandle(), {20, 10}).click();
  desktop.run_until_idle();
  EXPECT_EQ(responder.clicks.size(), 2u);
  // The second click was counted like the first, but a button with retain-focus does not pass the
  // focus on to the main frame.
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
  // With an interval set, the first event comes after 200 ms and not after the hold time of 500.
  // The release at 1100 leaves room for 1100 / 200 = 5 whole intervals.
  EXPECT_EQ(responder.holds, 5);  // 200, 400, 600, 800, 1000
  EXPECT_FALSE(button->HoldTimerRunning());

  Win::Button* once = make({{"caption", "Once"}, {"x", "0"}, {"y", "40"}, {"width", "80"}, {"height", "24"},
                            {"hold-time", "500"}});
  CountingResponder single;
  once->holdEvent.AddResponder(&single);
  desktop.input().after(ms(100)).move_to(once->GetControlHandle(), {20, 10}).press(plat::test::Button::Left);
  desktop.input().after(ms(1500)).release(plat::test::Button::Left);
  desktop.run_until_idle();
  // Without an interval the hold fires once, although the press lasts 1500 ms, three times the
  // hold time.
  EXPECT_EQ(single.holds, 1);
}

TEST_F(WinButtons, ADragStartsPastFivePixelsOnlyWithDragDrop) {
  Win::Button* button = make({{"caption", "Drag"}, {"width", "80"}, {"height", "24"}, {"behaviour", "drag-drop"}});
  CountingResponder responder;
  button->dragEvent.AddResponder(&responder);
  HWND window = button->GetControlHandle();
  // The messages are sent straight to the control and handled before the call returns, so no
  // message loop is needed.
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  // Five pixels on both axes are not enough. The diagonal is about 7 pixels long, so the limit
  // applies to each axis and not to the distance.
  SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 15));
  EXPECT_EQ(responder.drags, 0);
  // 16 - 10 = 6 on one axis is past the limit and starts the drag. The next move goes further but
  // fires nothing, because a press gives a single drag event.
  SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(16, 10));
  SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 10));
  EXPECT_EQ(responder.drags, 1);
  // The release ends the press begun above, so the button is not left in the middle of a drag.
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
}

TEST_F(WinButtons, DestroyLaterDeletesTheButtonOnlyWhenThePostedMessageArrives) {
  Win::Button* button = make({{"caption", "Bye"}, {"width", "80"}, {"height", "24"}});
  // The handle is saved first, because the button pointer must not be used once the message loop
  // has deleted the object.
  HWND window = button->GetControlHandle();
  button->DestroyLater();
  // Until the loop runs, the window exists and the parent still lists the button. Code that is
  // still running inside the button, such as a click handler, can therefore finish.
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
  // The attribute is read as the number 0xFF0000. A Windows COLORREF keeps red in the lowest byte,
  // so this is blue, and the pixel read back as 0xRRGGBB is 0x0000FF.
  EXPECT_EQ(desktop.window_pixel(blue->GetControlHandle(), {15, 15}) & 0xFFFFFF, 0x0000FFu);
}

// The face a person sees, read back from the button's window, against pictures made by hand:
// a list item's frame colour at the middle of its left edge follows the pointer, the picture
// stays inside; a disabled iconic button shows its picture faded over the face.
TEST_F(WinButtons, TheFacesStatePicturesAreTheFramesAndTheFadeAPersonSees) {
  constexpr uint32_t kSource = 0x2060A0;  // 0xRRGGBB
  const std::vector<uint32_t> solid(30 * 30, 0xFF000000u | kSource);
  std::unique_ptr<NativePicture> picture(
      NativePicture::CreateFromBytes(solid.data(), static_cast<uint32_t>(solid.size() * 4), 30, 30));
  ASSERT_NE(picture, nullptr);
  Win::Button* item = make({{"width", "30"}, {"height", "30"}, {"image-button-type", "iconic no-background"}});
  Win::Button* faded = make({{"x", "40"}, {"width", "30"}, {"height", "30"}, {"disabled-opacity", "0.5"},
                             {"image-button-type", "iconic no-background"}});
  ASSERT_NE(item, nullptr);
  ASSERT_NE(faded, nullptr);
  item->MakeItemButton();
  item->Relayout();  // an item's window is rounded
  item->SetImage(picture.get());
  faded->SetImage(picture.get());
  // The button is disabled after it has its picture, and the repaint is asked for explicitly so
  // that the pixels read below show the faded one.
  faded->Disable();
  faded->Invalidate();
  // Each of the three channels may differ by up to 24, which allows for smoothed edges and
  // rounding while still telling the colours used here apart.
  auto near = [](uint32_t got, uint32_t want) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 24)
        return false;
    return true;
  };
  auto pixel = [&](Win::Button* button, POINT at) {
    return desktop.window_pixel(button->GetControlHandle(), at) & 0xFFFFFF;
  };
  // The pending paint messages must be handled before pixels are read, or the window would not yet
  // show the new pictures.
  desktop.run_until_idle();
  // The normal frame is one unit of grey, thinner than a pixel here: the edge is part grey.
  const uint32_t resting = pixel(item, {0, 15});
  EXPECT_FALSE(near(resting, kSource)) << std::hex << resting;
  EXPECT_TRUE(near(pixel(item, {15, 15}), kSource));
  // The rounded window leaves the corner to what lies behind it; the square button paints its own.
  EXPECT_FALSE(near(pixel(item, {0, 0}), kSource)) << std::hex << pixel(item, {0, 0});
  // The fade averages picture and face: (0x20 + 0xF0) / 2 = 0x88, (0x60 + 0xF0) / 2 = 0xA8 and
  // (0xA0 + 0xF0) / 2 = 0xC8.
  EXPECT_TRUE(near(pixel(faded, {0, 0}), 0x88A8C8)) << std::hex << pixel(faded, {0, 0});
  desktop.input().at(ms(10)).move_to(item->GetControlHandle(), POINT{15, 15});
  desktop.run_until_idle();
  EXPECT_EQ(item->visualState, Button::kStateHover);
  EXPECT_TRUE(near(pixel(item, {0, 15}), 0xEE9A00)) << std::hex << pixel(item, {0, 15});
  // The hover look changes the frame alone; the middle keeps the picture's own colour.
  EXPECT_TRUE(near(pixel(item, {15, 15}), kSource));
  desktop.input().at(ms(10)).press(plat::test::Button::Left);
  desktop.run_until_idle();
  EXPECT_EQ(item->visualState, Button::kStatePressed);
  EXPECT_TRUE(near(pixel(item, {0, 15}), 0x6CA6CD)) << std::hex << pixel(item, {0, 15});
  // The top edge is checked as well, so the frame is known to run along more than one side.
  EXPECT_TRUE(near(pixel(item, {15, 0}), 0x6CA6CD)) << std::hex << pixel(item, {15, 0});
  EXPECT_TRUE(near(pixel(item, {15, 15}), kSource));
  // The press is ended before the test finishes, so the button is not left pressed.
  desktop.input().at(ms(10)).release(plat::test::Button::Left);
  desktop.run_until_idle();
  // Half the picture over the face colour 0xF0F0F0, channel by channel.
  const uint32_t fade = pixel(faded, {15, 15});
  EXPECT_TRUE(near(fade, 0x88A8C8)) << std::hex << fade;
  // The red channel is held to a tighter limit of 3, because the loose comparison alone would also
  // accept an opacity somewhat off one half.
  EXPECT_LE(std::abs(static_cast<int>(fade >> 16) - 0x88), 3) << std::hex << fade;
}

// Thumbnails cut to the centre: the picture's middle at the button's size, not the whole picture
// squeezed in, with its corners rounded off to transparency; a picture smaller than the button
// gives none.
TEST_F(WinButtons, TheCentredPictureIsTheMiddleAtTheButtonsSizeWithRoundedCorners) {
  constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;  // raw words: blue, green, red, unused
  std::vector<uint32_t> wide(60 * 40, kBlue);
  // The red band is 15 columns wide, which is exactly what centring cuts off on the left: (60 -
  // 30) / 2 = 15. A cut one column too far left would show red.
  for (int row = 0; row < 40; ++row)
    for (int column = 0; column < 15; ++column) wide[static_cast<size_t>(row * 60 + column)] = kRed;
  std::unique_ptr<NativePicture> picture(
      NativePicture::CreateFromBytes(wide.data(), static_cast<uint32_t>(wide.size() * 4), 60, 40));
  ASSERT_NE(picture, nullptr);
  Win::Button* button = make({{"width", "30"}, {"height", "30"}, {"image-button-type", "iconic"}});
  ASSERT_NE(button, nullptr);
  // FitImage returns a new picture that belongs to the caller, hence the unique_ptr.
  std::unique_ptr<NativePicture> middle(button->FitImage(picture.get()));
  ASSERT_NE(middle, nullptr);
  // The size is asserted first, so the pixel positions used below, up to 29, lie inside the
  // bitmap.
  ASSERT_EQ(middle->GetWidth(), 30);
  ASSERT_EQ(middle->GetHeight(), 30);
  auto at = [&](int px, int py) {
    Gdiplus::Color color;
    middle->GetBitmap()->GetPixel(px, py, &color);
    return color;
  };
  // Columns 15 to 44 of the picture: the red band on its left is cut away.
  EXPECT_EQ(at(0, 15).GetValue(), 0xFF0000FFu);
  EXPECT_EQ(at(15, 15).GetValue(), 0xFF0000FFu);
  EXPECT_EQ(at(0, 0).GetAlpha(), 0);
  EXPECT_EQ(at(29, 29).GetAlpha(), 0);
  // The middle of the top edge is opaque, so transparency is limited to the corners and does not
  // run along the border.
  EXPECT_EQ(at(15, 0).GetAlpha(), 255);
  // This reuses the first 20 * 20 = 400 words of the larger buffer of 2400. Their colours do not
  // matter, only the size of the picture.
  std::unique_ptr<NativePicture> tiny(
      NativePicture::CreateFromBytes(wide.data(), 20 * 20 * 4, 20, 20));
  ASSERT_NE(tiny, nullptr);
  // 20 is less than the button's 30, so the result is null and the picture is not enlarged.
  // Callers have to handle that case.
  EXPECT_EQ(button->FitImage(tiny.get()), nullptr);
}

}  // namespace
}  // namespace fwtest
