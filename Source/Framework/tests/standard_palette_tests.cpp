/*
 * Drives docked and temporal palettes on a test desktop, from a one-element layout file to the
 * windows, pixels and hit zones that come of it. A fixture test sets up the work area and main
 * frame, loads a palette through ItemFactory, then acts on it by window messages, queued pointer
 * input or a named DataSource. Fades, countdowns and drags run on the desktop's clock, so a test
 * advances the clock or runs the queued input before it checks a result. The main frame is reached
 * through a program-wide handle, which the fixture swaps in and puts back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/graphics/gdiplus_bridge.h"
#include "app/graphics/screen_geometry.h"
#include "desktop.h"
#include "Framework/DataSource.h"
#include "Framework/ItemFactory.h"
#include "Framework/SharedNames.h"
#include "Framework/Windows/StandardPalette.h"
#include "Framework/Windows/Win/CustomWindow.h"
#include "Framework/Windows/Win/StandardPalette.h"
#include "Framework/Windows/Win/TemporalPalette.h"
#include "QZPlatform.h"
#include "tbx_event.h"
#include "tbx_file_sandbox.h"
#include "win32_user.h"
#include "work_area.h"

namespace {

using namespace Vantyr::Brisal::Framework;
using plat::test::ms;

// A desktop with a main frame of the given client size at the screen's corner.
class StandardPalettes : public plat::test::DesktopTest {
 protected:
  void SetUp() override {
    // GDI+ must be started before any of its drawing calls, so this comes ahead of every palette.
    gdiplus_startup();
    // The work area and the main frame differ in height, 1080 against 1000, so a measured size
    // shows which of the two it was taken from.
    set_work_area(1600, 1080);
    MakeFrame(1600, 1000);
    folder_ = tbxtest::test_folder("palettes-");
  }
  // Palettes are locals of the test bodies, so they are already destroyed when the frame goes and
  // the handle is restored.
  void TearDown() override {
    if (frame_) DestroyWindow(frame_);
    TWIN_QZGlobals::ghMainFrame = saved_;
  }
  // May be called again within a test to change the size: the old frame is destroyed first and the
  // global handle then points at the new one. Do this before loading a palette that is to be
  // measured against it.
  void MakeFrame(int w, int h) {
    if (frame_) DestroyWindow(frame_);
    frame_ = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr, nullptr,
                             nullptr);
    TWIN_QZGlobals::ghMainFrame = frame_;
  }
  // The layout's one element, loaded, bound and told that the layouts are in.
  std::unique_ptr<Win::CustomWindow> Load(const std::string& attributes, const std::string& type = "StandardPalette") {
    // Each call rewrites the same file, so a test can load several palettes in turn. The
    // attributes go into the XML as they stand; the caller supplies the quotes and any escaping.
    const std::string path = folder_ + "/palette.xml";
    tbxtest::write_file(path, "<brisal-ui><custom type=\"" + type + "\" " + attributes + "/></brisal-ui>");
    IFrameworkObject* loaded = ItemFactory::Instance()->LoadFile(TQZStringUTF8(path));
    // A layout whose element is not a custom window gives a null pointer here, which the tests
    // catch with ASSERT_TRUE.
    std::unique_ptr<Win::CustomWindow> window(dynamic_cast<Win::CustomWindow*>(loaded));
    if (window) window->HandleNotification(kApplicationLoaded, {});
    return window;
  }

  HWND frame_ = nullptr;
  // Read when the fixture is constructed, before SetUp replaces the global handle; a later
  // initialisation would save the test's own frame.
  HWND saved_ = TWIN_QZGlobals::ghMainFrame;
  std::string folder_;
};

TEST_F(StandardPalettes, ADockedPaletteOpensAtItsEdgeAndFadesInToItsOpacity) {
  // Declared ahead of the palette, so the source exists when the layout binds to its name and, as
  // locals die in reverse order, outlives the palette.
  DataSource<bool> visible("palette-test-visible", true, false);
  auto palette = Load("dock=\"left\" default-aspect-ratio=\"0.25\" minimum-alpha=\"0.5\" "
                      "visible=\"data-source:palette-test-visible\"");
  ASSERT_TRUE(palette);
  HWND frame = palette->FrameWindow();
  HWND host = palette->HostWindow();
  ASSERT_TRUE(IsWindow(frame) && IsWindow(host));
  EXPECT_EQ(palette->GetHandle(), host);
  EXPECT_TRUE(IsWindowVisible(frame) && IsWindowVisible(host));
  // Docked left: the frame is the type's maximum size, at the client's left, centred vertically.
  ObjectSize maximum;
  palette->GetType()->GetMaximumSize(maximum);
  // The long side is 0.9 of the frame's height, 1000 * 0.9 = 900, and the ratio is width over
  // height: 900 * 0.25 = 225.
  EXPECT_EQ(maximum.height, 900);
  EXPECT_EQ(maximum.width, 225);
  RECT r{};
  GetWindowRect(frame, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, (1000 - 900) / 2);
  EXPECT_EQ(r.bottom - r.top, 900);
  // The opening fade has to finish before the alpha is read. The minimum alpha of 0.5 gives 255 *
  // 0.5 = 127.5, of which the byte keeps 127.
  desktop.clock().advance(ms(400));
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(host, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 127);
  // Beyond the palette's shape the frame is transparent: the main frame shows through.
  const POINT beyond{r.right - 5, r.top + 5};
  // This is the same spot as the point above, but counted from the window's corner, (220, 5),
  // where the other is in screen coordinates, (220, 55).
  EXPECT_EQ(desktop.window_pixel(frame, POINT{r.right - r.left - 5, 5}), 0u);
  EXPECT_EQ(WindowFromPoint(beyond), frame_);
  EXPECT_EQ(desktop.screen_pixel(beyond), 0xFFF0F0F0u);
  // The children live in the host window and take the palette's colours.
  COLORREF fill = 0;
  ASSERT_NE(palette->drawingTraits, nullptr);
  EXPECT_TRUE(palette->drawingTraits->GetBackgroundColor(fill, 0));
  EXPECT_EQ(fill, 0x00D9D9D9u);
  // Closing through the source hides both windows after the fade.
  visible.SetValue(false);
  desktop.clock().advance(ms(400));
  EXPECT_FALSE(IsWindowVisible(frame));
  EXPECT_FALSE(IsWindowVisible(host));
}

TEST_F(StandardPalettes, TheCloseMessageHidesThePaletteAndKeepsItsWindows) {
  DataSource<bool> visible("palette-close-visible", true, false);
  auto palette = Load("dock=\"right\" visible=\"data-source:palette-close-visible\"");
  ASSERT_TRUE(palette);
  // The default handling of WM_CLOSE destroys a window. The palette must turn the message into a
  // change of its visible source instead, for the frame and for the host, so that the same windows
  // can be shown again below.
  SendMessageW(palette->FrameWindow(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(visible.GetValue());
  EXPECT_TRUE(IsWindow(palette->FrameWindow()));
  SendMessageW(palette->HostWindow(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(palette->HostWindow()));
  visible.SetValue(true);
  desktop.clock().advance(ms(400));
  EXPECT_TRUE(IsWindowVisible(palette->HostWindow()));
}

TEST_F(StandardPalettes, TheWindowClassesLiveAsLongAsOneCustomWindow) {
  auto first = Load("dock=\"left\"");
  auto second = Load("dock=\"right\"");
  ASSERT_TRUE(first && second);
  // The count covers the whole process, so it is exact only while no other custom window is alive.
  // Both window classes must survive the first reset and go with the second.
  EXPECT_EQ(Win::CustomWindow::RegisteredCount(), 2);
  WNDCLASSEXW info{};
  // GetClassInfoExW expects the structure's size to be filled in by the caller.
  info.cbSize = sizeof info;
  first.reset();
  EXPECT_TRUE(GetClassInfoExW(TWIN_QZGlobals::ghInstance, Win::CustomWindow::kFrameClass, &info));
  second.reset();
  EXPECT_EQ(Win::CustomWindow::RegisteredCount(), 0);
  EXPECT_FALSE(GetClassInfoExW(TWIN_QZGlobals::ghInstance, Win::CustomWindow::kHostClass, &info));
}

TEST_F(StandardPalettes, AGripDragResizesWithASnapshotAndTheLiveContentReturnsOnRelease) {
  auto palette = Load("dock=\"left\" default-aspect-ratio=\"0.25\" minimum-alpha=\"1\" aspect=\"fixed\" visible=\"true\"");
  ASSERT_TRUE(palette);
  desktop.clock().advance(ms(400));
  const int32_t height = palette->GetHeight();
  ObjectRect content;
  palette->GetContentRect(content);
  // The top end of a left-docked palette is a vertical grip.
  const POINT grip{content.x + content.width / 2, content.y + 3};
  ASSERT_EQ(palette->GetType()->HitTest(grip.x, grip.y), kHitTop);
  desktop.input().move_to(palette->FrameWindow(), grip).after(ms(20)).move_to(palette->FrameWindow(), grip);
  // The press is run without its release, so that the state during the drag can be checked: one
  // resize in progress, a snapshot drawn in the frame and the host window with the live children
  // hidden.
  desktop.input().press(plat::test::Button::Left);
  desktop.run_input();
  EXPECT_EQ(palette->resizeCount, 1);
  EXPECT_TRUE(palette->HasSnapshot());
  EXPECT_FALSE(IsWindowVisible(palette->HostWindow()));
  // The top grip is pulled up by 40 pixels, so the palette grows. Release must bring the resize
  // count back to zero, drop the snapshot and show the host again.
  desktop.input().drag_by(POINT{0, -40}, 4, ms(16)).release(plat::test::Button::Left);
  desktop.run_input();
  EXPECT_EQ(palette->resizeCount, 0);
  EXPECT_GT(palette->GetHeight(), height);
  EXPECT_FALSE(palette->HasSnapshot());
  EXPECT_TRUE(IsWindowVisible(palette->HostWindow()));
}

TEST_F(StandardPalettes, KeysTypedInAPaletteReachTheProgramsKeyboardHandling) {
  auto palette = Load("dock=\"top\" default-aspect-ratio=\"4\"");
  ASSERT_TRUE(palette);
  // The queue is emptied first, so that the next event taken can only come from the messages sent
  // below.
  tbx_flush_events(0xFFFF, 0);
  SendMessageW(palette->HostWindow(), WM_KEYDOWN, 'A', 0);
  SendMessageW(palette->HostWindow(), WM_CHAR, 'a', 0);
  TbxEventRecord event;
  ASSERT_TRUE(tbx_take_next_event(0xFFFF, &event));
  EXPECT_EQ(event.what, kTbxKeyDown);
  // The low byte of the message holds the character. WM_KEYDOWN carries the key code 'A' and
  // WM_CHAR the typed 'a', so the lower-case value shows that the character is what arrives.
  EXPECT_EQ(event.message & 0xFF, static_cast<uintptr_t>('a'));
}

// ---- The standard palette's sizes and shape ------------------------------------------------------

struct SizeCase {
  uint16_t dock;
  // Width over height, whichever side the palette is docked to.
  float ratio;
  const char* limit;
  ObjectSize preferred;
  ObjectSize maximum;
};

// Takes the frame and the loader from the palette fixture and adds one size case for each run.
class StandardSizes : public StandardPalettes, public ::testing::WithParamInterface<SizeCase> {};

// The side that runs along the dock edge is scaled from the frame, by its height for a left dock
// and by its width for a top dock; the other side follows from the ratio.
TEST_P(StandardSizes, FollowTheMainFrameTheDockSideAndTheRatio) {
  MakeFrame(800, 1000);
  const SizeCase& c = GetParam();
  // Any dock value other than kDockTop is loaded as left, so a case for another side needs this
  // line extended.
  std::string dock = c.dock == kDockTop ? "top" : "left";
  auto palette = Load("dock=\"" + dock + "\" default-aspect-ratio=\"" + std::to_string(c.ratio) + "\" limit=\"" +
                      c.limit + "\"");
  ASSERT_TRUE(palette);
  ObjectSize preferred, maximum;
  palette->GetType()->GetDefaultSize(preferred);
  palette->GetType()->GetMaximumSize(maximum);
  EXPECT_EQ(preferred.width, c.preferred.width);
  EXPECT_EQ(preferred.height, c.preferred.height);
  EXPECT_EQ(maximum.width, c.maximum.width);
  EXPECT_EQ(maximum.height, c.maximum.height);
}

// In an 800 by 1000 frame the left dock takes 0.7 and 0.9 of 1000, giving heights 700 and 900 and
// half that in width. The top dock takes the same shares of 800, 560 and 720, and divides by 2.
// The 600 pixel limit caps both long sides, so preferred and maximum size become equal.
INSTANTIATE_TEST_SUITE_P(Cases, StandardSizes,
                         ::testing::Values(SizeCase{kDockLeft, 0.5f, "", {350, 700}, {450, 900}},
                                           SizeCase{kDockTop, 2.0f, "", {560, 280}, {720, 360}},
                                           SizeCase{kDockLeft, 0.5f, "maximum:600px", {300, 600}, {300, 600}}));

TEST_F(StandardPalettes, TheBorderFollowsTheWorkAreaInSinglePrecision) {
  for (auto [height, border] : {std::pair{1080, 5.0f}, {1200, 5.0f}, {1000, 4.0f}}) {
    // Set before each load, and each palette is destroyed at the end of its round. The height
    // streamed into the check names the failing round.
    set_work_area(1600, static_cast<int16_t>(height));
    auto palette = Load("dock=\"left\"");
    ASSERT_TRUE(palette);
    EXPECT_FLOAT_EQ(static_cast<StandardPalette*>(palette->GetType())->borderWidth, border) << height;
  }
}

TEST_F(StandardPalettes, ATopDockedShapeHasItsGripsAtBothEndsAndItsColours) {
  set_work_area(1600, 1200);
  MakeFrame(400, 1000);
  auto palette = Load("dock=\"top\" default-aspect-ratio=\"4\" scale=\"default:1 maximum:1\"");
  ASSERT_TRUE(palette);
  // With both scales at 1 and a frame 400 wide, the maximum is 400 by 400 / 4 = 100, so this size
  // just fits.
  palette->SetSize(400, 100);
  auto* type = static_cast<Win::StandardPalette*>(palette->GetType());
  const ObjectRect client = type->BuildShape();
  // The inset leaves 8 pixels at each end for the grips, 8 + 384 + 8 = 400, and starts half the
  // border of 5 below the top.
  EXPECT_FLOAT_EQ(type->InsetRect().X, 8.0f);
  EXPECT_FLOAT_EQ(type->InsetRect().Y, 2.5f);
  EXPECT_FLOAT_EQ(type->InsetRect().Width, 384.0f);
  EXPECT_FLOAT_EQ(type->InsetRect().Height, 80.5f);
  EXPECT_EQ(client.width, 384);
  EXPECT_EQ(type->HitTest(4, 40), kHitLeft);
  // Both ends of a top-docked palette report the same code, so kHitLeft here stands for either
  // grip.
  EXPECT_EQ(type->HitTest(395, 40), kHitLeft);
  EXPECT_EQ(type->HitTest(200, 40), kHitBody);
  EXPECT_EQ(type->HitTest(200, 150), kHitOutside);
  COLORREF colour = 0x12345678;
  EXPECT_TRUE(type->GetBackgroundColor(colour, 1));
  EXPECT_EQ(colour, 0x00404040u);
  // An index without a colour returns false and leaves the caller's value alone.
  EXPECT_FALSE(type->GetBackgroundColor(colour, 2));
  EXPECT_EQ(colour, 0x00404040u);
  // Edges included: the shape is the content less half the border on each side.
  EXPECT_EQ(type->HitTestShape(2 + 395, 2 + 95), kHitBody);
  EXPECT_EQ(type->HitTestShape(2 + 396, 50), kHitOutside);
}

// The panel has a squared and a rounded side only along the top, left and right edges: docked at
// the bottom it has no outline, so its frame stays see-through and no point of it takes the mouse.
TEST_F(StandardPalettes, APaletteDockedAtTheBottomDrawsNothingAndTakesNoPoint) {
  auto palette = Load("dock=\"bottom\" default-aspect-ratio=\"3\" scale=\"default:0.2 maximum:0.3\"");
  ASSERT_TRUE(palette);
  desktop.clock().advance(ms(400));
  auto* type = static_cast<Win::StandardPalette*>(palette->GetType());
  type->BuildShape();
  ObjectSize maximum;
  type->GetMaximumSize(maximum);
  // 0.3 of the frame's width of 1600 is 480, and 480 / 3 is 160, so the points below all lie
  // within the frame.
  ASSERT_EQ(maximum.width, 480);
  ASSERT_EQ(maximum.height, 160);
  for (const POINT p : {POINT{0, 0}, POINT{240, 80}, POINT{240, 150}, POINT{5, 80}, POINT{479, 159}}) {
    EXPECT_EQ(type->HitTest(p.x, p.y), kHitOutside) << p.x << "," << p.y;
    EXPECT_EQ(desktop.window_pixel(palette->FrameWindow(), p), 0u) << p.x << "," << p.y;
  }
}

// ---- The temporal palette -------------------------------------------------------------------------

TEST(TemporalGrip, ThirdsOfTheShapeInSinglePrecisionGiveTheZones) {
  const ObjectRect square{0, 0, 300, 300};
  EXPECT_EQ(grip_zone(square, 50, 50), kHitTopLeft);
  EXPECT_EQ(grip_zone(square, 150, 50), kHitTop);
  EXPECT_EQ(grip_zone(square, 150, 150), kHitOutside);
  EXPECT_EQ(grip_zone(square, 299, 299), kHitBottomRight);
  const ObjectRect narrow{0, 0, 100, 300};
  // A third of 100 is 33.33, so x = 33 is still left and x = 66 still middle, below 66.67.
  // Whole-number thirds of 33 would move both limits. At y = 150 the point is in the middle third
  // of the height.
  EXPECT_EQ(grip_zone(narrow, 33, 150), kHitLeft);
  EXPECT_EQ(grip_zone(narrow, 66, 150), kHitOutside);
  EXPECT_EQ(grip_zone(narrow, 67, 150), kHitRight);
}

class TemporalPalettes : public StandardPalettes {
 protected:
  // A 500 by 500 palette on a work area 1080 high (a border of 5), unpinned when asked.
  std::unique_ptr<Win::CustomWindow> LoadTemporal(bool pinned) {
    set_work_area(1600, 1080);
    auto palette = Load("scale=\"default:0.5 maximum:0.5\" limit=\"maximum:500px\" x=\"100\" y=\"100\" "
                        "visible=\"data-source:temporal-test-visible\"",
                        "TemporalPalette");
    // Set directly on the type after loading, so the test starts from a known state without a
    // click on the pin button.
    if (palette) Type(*palette)->pinned = pinned;
    return palette;
  }
  static Win::TemporalPalette* Type(Win::CustomWindow& window) {
    return static_cast<Win::TemporalPalette*>(window.GetType());
  }
  // A member rather than a local, so it is there before any palette loads and outlives every
  // palette of the test body.
  DataSource<bool> visible{"temporal-test-visible", true, false};
};

TEST_F(TemporalPalettes, TheDiskTheButtonsAndTheRingAnswerTheirZones) {
  auto palette = LoadTemporal(true);
  ASSERT_TRUE(palette);
  ASSERT_EQ(palette->GetWidth(), 500);
  Win::TemporalPalette* type = Type(*palette);
  EXPECT_FLOAT_EQ(type->borderWidth, 5.0f);
  ObjectRect client;
  palette->GetClientRect(client);
  EXPECT_EQ(client.x, 60);
  EXPECT_EQ(client.y, 84);
  EXPECT_EQ(client.width, 380);
  // Measured from (250, 274), this point and the next are both about 198 pixels out, one straight
  // left and one diagonally up, and the direction picks the resize code. The close and pin points
  // are about 241 out, beyond the disk, and the move point is 74 from the middle.
  EXPECT_EQ(type->HitTest(52, 274), kHitLeft);
  EXPECT_EQ(type->HitTest(390, 134), kHitTopRight);
  EXPECT_EQ(type->HitTest(72, 111), kHitClose);
  EXPECT_EQ(type->HitTest(250, 33), kHitPin);
  EXPECT_EQ(type->HitTest(250, 474 + 5), kHitShadow);
  EXPECT_EQ(type->HitTest(250, 200), kHitMove);
  EXPECT_EQ(type->HitTest(5, 495), kHitOutside);
}

TEST_F(TemporalPalettes, AnUnpinnedPaletteClosesASecondAfterThePointerLeavesUnlessItComesBack) {
  auto palette = LoadTemporal(false);
  ASSERT_TRUE(palette);
  palette->OnMouseLeave();
  desktop.clock().advance(ms(500));
  palette->OnMouseEnter();
  // By now 1500 ms have passed since the pointer left, more than the one second allowed, so only
  // the return of the pointer can have kept the palette open. The next leave has to count a full
  // second anew.
  desktop.clock().advance(ms(1000));
  EXPECT_TRUE(visible.GetValue());
  palette->OnMouseLeave();
  desktop.clock().advance(ms(1100));
  EXPECT_FALSE(visible.GetValue());
  EXPECT_FALSE(palette->IsShown());
}

TEST_F(TemporalPalettes, ThePinButtonStopsAndStartsTheCountdownAndTheHoveredButtonLightsUp) {
  auto palette = LoadTemporal(true);
  ASSERT_TRUE(palette);
  Win::TemporalPalette* type = Type(*palette);
  // The point is the pin button of the zone test. The first click unpins, the second pins again
  // after 500 ms, and the 1500 ms that follow would outlast a countdown that was still running.
  palette->OnMouseUp(250, 33);
  EXPECT_FALSE(type->IsPinned());
  desktop.clock().advance(ms(500));
  palette->OnMouseUp(250, 33);
  EXPECT_TRUE(type->IsPinned());
  desktop.clock().advance(ms(1500));
  EXPECT_TRUE(visible.GetValue());
  palette->OnMouseHover(72, 111);
  EXPECT_FLOAT_EQ(type->closeButtonAlpha, 0.8f);
  EXPECT_FLOAT_EQ(type->pinButtonAlpha, 0.15f);
  // Moving on to the body dims the button again without the pointer leaving the palette.
  palette->OnMouseHover(250, 200);
  EXPECT_FLOAT_EQ(type->closeButtonAlpha, 0.15f);
}

TEST_F(TemporalPalettes, TheMoveAreaDragsThePaletteAcrossTheScreen) {
  auto palette = LoadTemporal(true);
  ASSERT_TRUE(palette);
  desktop.clock().advance(ms(400));
  // This point answers kHitMove in the zone test, so the press starts a move and not a resize.
  const POINT body{250, 200};
  desktop.input().move_to(palette->FrameWindow(), body).after(ms(20)).move_to(palette->FrameWindow(), body);
  desktop.input().press(plat::test::Button::Left);
  desktop.run_input();
  EXPECT_EQ(palette->moveCount, 1);
  desktop.input().drag_by(POINT{60, 40}, 4, ms(16)).release(plat::test::Button::Left);
  desktop.run_input();
  RECT frame{}, host{};
  GetWindowRect(palette->FrameWindow(), &frame);
  GetWindowRect(palette->HostWindow(), &host);
  // The palette opened at (100, 100) and is dragged by (60, 40). The host window must keep the
  // frame's corner, and the palette's own x must follow as well.
  EXPECT_EQ(frame.left, 160);
  EXPECT_EQ(frame.top, 140);
  EXPECT_EQ(host.left, frame.left);
  EXPECT_EQ(host.top, frame.top);
  EXPECT_EQ(palette->x, 160);
  EXPECT_EQ(palette->moveCount, 0);
}

}  // namespace
