// The drawer: its attributes, the two windows closed and open, the slide driven by its bound
// source, the shared tooltip text and "drawer-toggle" reaching its children, closing when the
// keyboard focus leaves it, and the notifications it reacts to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_fixture.h"
#include "Framework/DataSource.h"
#include "Framework/DrawerSources.h"
#include "Framework/StringTable.h"
#include "Framework/Windows/Win/Drawer.h"
#include "gdi.h"

namespace fwtest {
namespace {

// A child that records the notifications it hears.
class Listening : public Object {
 public:
  explicit Listening(IFrameworkObject* parent) : Object(parent) {}
  // A toggle without its value is recorded as an empty string, so it still shows up in the list.
  // The base call keeps the normal handling going.
  void HandleNotification(const std::string& name, const NotificationData& data) override {
    if (name == "drawer-toggle") toggles.push_back(data.count("drawer-toggle") ? data.at("drawer-toggle") : "");
    Object::HandleNotification(name, data);
  }
  std::vector<std::string> toggles;
};

class DrawerTest : public WinControlTest {
 protected:
  // The base makes a main frame of its own, which is replaced here. The global must be set to the
  // new window, because the helpers below measure against it and its old value would name a
  // destroyed one.
  void SetUp() override {
    WinControlTest::SetUp();
    // A frame like the program's, which clips its children.
    DestroyWindow(main_frame);
    main_frame = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600, nullptr,
                                 nullptr, nullptr, nullptr);
    TWIN_QZGlobals::ghMainFrame = main_frame;
    // The drawer's windows are the main frame's; the element parent's own window stays aside.
    ShowWindow(parent.window, SW_HIDE);
  }
  // The defaults give a travel of 250 - 50 = 200 pixels between shut and open, which the positions
  // in the tests build on. An extra attribute replaces a default of the same name. Callers check
  // the result for null.
  Win::Drawer* Make(AttributeMap extra = {}) {
    AttributeMap attributes{{"x", "20"}, {"y", "30"}, {"width", "250"}, {"height", "400"}, {"closed-width", "50"}};
    for (auto& [k, v] : extra) attributes[k] = v;
    return make<Win::Drawer>("drawer", attributes);
  }
  // The window's left and top in the main frame's client area.
  static POINT place(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    POINT p{r.left, r.top};
    ScreenToClient(TWIN_QZGlobals::ghMainFrame, &p);
    return p;
  }
  static int width_of(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r.right - r.left;
  }
  // GetWindowRgn copies into a region that must already exist, so an empty one is made first and
  // deleted afterwards. A window that has no region leaves it empty, which reads as a box of
  // zeros.
  static RECT region_box(HWND window) {
    RECT box{};
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetWindowRgn(window, region);
    GetRgnBox(region, &box);
    DeleteObject(region);
    return box;
  }
  static std::wstring tooltip(const wchar_t* key) { return StringTable::Instance()->Lookup(L"Toolbox Tooltips", key); }
};

// Numbers are read from the front of the text: " 80px" gives 80 and "250ms" gives 250. The state
// must match "open" exactly, including case. A closed width without a number gives 51, while a
// negative one is kept as it is.
TEST(DrawerAttributes, StateAnimationTimeAndClosedWidthAsTheLayoutGivesThem) {
  struct Case {
    const char* state;
    const char* time;
    const char* closed;
    bool open;
    int32_t animation;
    int32_t closed_width;
  } cases[] = {
      {"open", "250ms", " 80px", true, 250, 80},
      {"Open", "", "", false, 0, 51},
      {"opened", "fast", "wide", false, 0, 51},
      {"", "0", "-5", false, 0, -5},
  };
  for (const Case& c : cases) {
    // Reading attributes needs neither a parent nor windows, so this test does without the
    // fixture.
    Win::Drawer drawer(nullptr);
    AttributeMap attributes{{"state", c.state}, {"animation-time", c.time}, {"closed-width", c.closed}};
    drawer.ReadAttributes(attributes);
    EXPECT_EQ(drawer.isOpen, c.open) << c.state;
    EXPECT_EQ(drawer.animationTime, c.animation) << c.time;
    EXPECT_EQ(drawer.GetClosedWidth(), c.closed_width) << c.closed;
  }
  Win::Drawer unread(nullptr);
  // A drawer that never read its attributes has 50, not the 51 that an empty attribute gives.
  EXPECT_EQ(unread.GetClosedWidth(), 50);
}

TEST_F(DrawerTest, ShutAtBindWithOnlyTheClosedStripInViewThenOpensAndClosesFromItsSource) {
  // Made before the drawer, so that its name is already registered when the drawer binds to it.
  DataSource<bool> open("test-drawer-open", false, false);
  Win::Drawer* drawer = Make({{"data-source", "test-drawer-open"}});
  ASSERT_NE(drawer, nullptr);
  // Added after the bind, so its list holds only the slides that the source starts below.
  auto* child = new Listening(drawer);
  HWND body = drawer->GetHandle(), shadow = drawer->ShadowWindow();
  ASSERT_NE(body, nullptr);
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(GetParent(body), main_frame);
  EXPECT_EQ(GetParent(shadow), main_frame);
  EXPECT_TRUE(GetWindowLongA(body, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(GetWindowLongA(shadow, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_FALSE(drawer->isOpen);
  // Shut, the body is moved left by its whole travel of 200 and so starts at -180. The shadow
  // window stays at 20 and shrinks to the closed width instead.
  EXPECT_EQ(place(body).x, 20 - 200);
  EXPECT_EQ(place(body).y, 30);
  EXPECT_EQ(place(shadow).x, 20);
  EXPECT_EQ(width_of(shadow), 50);
  RECT box = region_box(body);
  // The region hides the first 200 columns, so the visible part begins at -180 + 200 = 20, where
  // the drawer was placed. The other sides lie 8 pixels in: 250 - 8 = 242 and 400 - 8 = 392.
  EXPECT_EQ(box.left, 200);
  EXPECT_EQ(box.top, 8);
  EXPECT_EQ(box.right, 242);
  EXPECT_EQ(box.bottom, 392);
  EXPECT_EQ(drawer_open_close_button_tooltip_source().GetValue(), tooltip(L"Open Brush Drawer"));

  // The slide has finished by the time SetValue returns, so the checks follow without moving the
  // clock.
  open.SetValue(true);
  EXPECT_TRUE(drawer->isOpen);
  EXPECT_EQ(place(body).x, 20);
  EXPECT_EQ(region_box(body).left, 0);
  EXPECT_EQ(width_of(shadow), 250);
  EXPECT_TRUE(IsWindowVisible(shadow));
  EXPECT_EQ(drawer_open_close_button_tooltip_source().GetValue(), tooltip(L"Close Brush Drawer"));
  EXPECT_EQ(child->toggles, (std::vector<std::string>{"open"}));
  EXPECT_EQ(GetFocus(), body);

  open.SetValue(false);
  EXPECT_FALSE(drawer->isOpen);
  EXPECT_EQ(place(body).x, 20 - 200);
  EXPECT_EQ(region_box(body).left, 200);
  EXPECT_EQ(width_of(shadow), 50);
  EXPECT_EQ(child->toggles, (std::vector<std::string>{"open", "close"}));
}

TEST_F(DrawerTest, AStateOfOpenSlidesOpenAtBindUnlessTheSourceSaysShut) {
  Win::Drawer* alone = Make({{"state", "open"}});
  ASSERT_NE(alone, nullptr);
  EXPECT_TRUE(alone->isOpen);
  EXPECT_EQ(place(alone->GetHandle()).x, 20);
  EXPECT_EQ(alone->animationTime, 1);  // the first slide takes 0 as 1 ms

  // The bound source outranks the attribute: its false value keeps the drawer shut although the
  // state says open.
  DataSource<bool> shut("test-drawer-shut", false, false);
  Win::Drawer* bound = Make({{"state", "open"}, {"data-source", "test-drawer-shut"}});
  ASSERT_NE(bound, nullptr);
  EXPECT_FALSE(bound->isOpen);
  EXPECT_EQ(place(bound->GetHandle()).x, 20 - 200);
}

TEST_F(DrawerTest, TheFocusLeavingAnOpenDrawerClosesItThroughItsSourceWithinATick) {
  DataSource<bool> open("test-drawer-focus", true, false);
  Win::Drawer* drawer = Make({{"data-source", "test-drawer-focus"}});
  ASSERT_NE(drawer, nullptr);
  ASSERT_TRUE(drawer->isOpen);
  HWND inside = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 10, 10, 80, 20, drawer->GetHandle(), nullptr,
                                nullptr, nullptr);
  desktop.clock().advance(std::chrono::milliseconds(120));  // the first tick gives the body the focus
  EXPECT_FALSE(drawer->FocusPending());
  // The edit window is a child of the body, so focus there still counts as being inside the
  // drawer. The wait of 250 ms shows that it stays open while time passes.
  SetFocus(inside);
  desktop.clock().advance(std::chrono::milliseconds(250));
  EXPECT_TRUE(drawer->isOpen);
  EXPECT_TRUE(open.GetValue());
  SetFocus(main_frame);
  desktop.clock().advance(std::chrono::milliseconds(110));
  // The source itself is set to false, not just the drawer, so whatever else is bound to it learns
  // of the closing.
  EXPECT_FALSE(open.GetValue());
  EXPECT_FALSE(drawer->isOpen);
}

TEST_F(DrawerTest, AResizeOfTheMainFrameClosesAndModalRunsDisableBothWindows) {
  Win::Drawer* drawer = Make({{"state", "open"}});
  ASSERT_NE(drawer, nullptr);
  // Sent first, while the drawer is open, to show that the end of a resize closes nothing; only
  // the resize itself does.
  drawer->HandleNotification("main-frame-resize-complete", {});
  EXPECT_TRUE(drawer->isOpen);
  drawer->HandleNotification("main-frame-resize", {});
  EXPECT_FALSE(drawer->isOpen);
  drawer->HandleNotification("show-modal", {});
  EXPECT_FALSE(IsWindowEnabled(drawer->GetHandle()));
  // The shadow is a child of the main frame and not of the body, so disabling the body would not
  // reach it.
  EXPECT_FALSE(IsWindowEnabled(drawer->ShadowWindow()));
  drawer->HandleNotification("close-modal", {});
  EXPECT_TRUE(IsWindowEnabled(drawer->GetHandle()));
  EXPECT_TRUE(IsWindowEnabled(drawer->ShadowWindow()));
}

TEST_F(DrawerTest, ItsVisibleSourceHidesBothWindowsShuttingAnOpenDrawerAndShowsTheStripAgain) {
  DataSource<bool> open("test-drawer-open", true, false);
  DataSource<bool> visible("test-drawer-visible", true, false);
  Win::Drawer* drawer = Make({{"data-source", "test-drawer-open"}, {"visible", "data-source:test-drawer-visible"}});
  ASSERT_NE(drawer, nullptr);
  ASSERT_TRUE(drawer->isOpen);
  HWND body = drawer->GetHandle(), shadow = drawer->ShadowWindow();
  EXPECT_TRUE(IsWindowVisible(body));
  EXPECT_TRUE(IsWindowVisible(shadow));
  visible.SetValue(false);
  EXPECT_FALSE(IsWindowVisible(body));
  EXPECT_FALSE(IsWindowVisible(shadow));
  // Hiding also writes false to the open source. That is why making the drawer visible again
  // brings back only the 50 pixel strip.
  EXPECT_FALSE(open.GetValue());
  EXPECT_FALSE(drawer->isOpen);
  visible.SetValue(true);
  EXPECT_TRUE(IsWindowVisible(body));
  EXPECT_TRUE(IsWindowVisible(shadow));
  EXPECT_FALSE(drawer->isOpen);
  EXPECT_EQ(width_of(shadow), 50);
}

TEST_F(DrawerTest, ShuttingLeavesTheWindowUnderTheOpenBodyInViewAgain) {
  DataSource<bool> open("test-drawer-open", false, false);
  // A white window where a document would lie, partly under the drawer.
  HWND under = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 100, 100, 500, 400,
                               main_frame, nullptr, nullptr, nullptr);
  Win::Drawer* drawer = Make({{"data-source", "test-drawer-open"}});
  ASSERT_NE(drawer, nullptr);
  desktop.run_until_idle();
  // The open body spans 20 to 270 across and covers this point, while the shut strip ends at 70.
  // The white window starts at (100, 100), so it is what lies beneath.
  const POINT inside{200, 200};  // under the open body, right of the shut strip
  // The mask drops the top byte and leaves the colour alone. Idling before each reading lets
  // pending paints reach the screen.
  EXPECT_EQ(desktop.screen_image().at(inside.x, inside.y) & 0xFFFFFF, 0xFFFFFFu);
  open.SetValue(true);
  desktop.run_until_idle();
  EXPECT_EQ(desktop.screen_image().at(inside.x, inside.y) & 0xFFFFFF, 0xF0F0F0u);
  open.SetValue(false);
  desktop.run_until_idle();
  EXPECT_EQ(desktop.screen_image().at(inside.x, inside.y) & 0xFFFFFF, 0xFFFFFFu);
  DestroyWindow(under);
}

TEST_F(DrawerTest, NoTravelMovesNothingAndTheBodyPaintsItsShadedEdge) {
  // With the closed width equal to the full width the travel is 250 - 250 = 0, so opening and
  // closing leave the body at the same place.
  Win::Drawer* flat = Make({{"closed-width", "250"}, {"state", "open"}});
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(place(flat->GetHandle()).x, 20);
  flat->Close();
  EXPECT_EQ(place(flat->GetHandle()).x, 20);
  EXPECT_EQ(width_of(flat->ShadowWindow()), 250);

  Win::Drawer* drawer = Make({{"state", "open"}});
  ASSERT_NE(drawer, nullptr);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // Made to match the screen, because a new memory DC holds a monochrome bitmap of one pixel and
  // could not show the greys.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 250, 400);
  HGDIOBJ old = SelectObject(memory, bitmap);
  drawer->PaintBody(memory);
  const COLORREF edge[] = {RGB(196, 196, 196), RGB(205, 205, 205), RGB(213, 213, 213),
                           RGB(220, 220, 220), RGB(226, 226, 226), RGB(231, 231, 231), RGB(240, 240, 240)};
  // The shading runs across the first six columns, from dark to light, and the seventh already has
  // the plain body colour. Row 200 is halfway down, away from the corners.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(GetPixel(memory, i, 200), edge[i]) << i;
  drawer->Close();
  drawer->PaintBody(memory);
  EXPECT_EQ(GetPixel(memory, 0, 200), RGB(240, 240, 240));
  // Once shut, the shaded edge moves to column 200, the first one the region leaves visible, and
  // column 0 is painted plain.
  EXPECT_EQ(GetPixel(memory, 200, 200), edge[0]);
  // The old bitmap goes back first, since a bitmap must not be deleted while it is selected into a
  // DC.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

}  // namespace
}  // namespace fwtest
