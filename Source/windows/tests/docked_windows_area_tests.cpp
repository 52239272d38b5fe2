// The document area and the document windows beside the custom windows docked along the main
// window's edges: each takes its edge's strip while it shows, and gives it back when hidden.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "Framework/Object.h"
#include "Framework/Windows/CustomWindow.h"
#include "Framework/Windows/DockedWindows.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"
#include "windows_fixture.h"

namespace {

using namespace Vantyr::Brisal::Framework;
using windowstest::WindowsTest;

// A docked custom window whose content stands where the test puts it; no native windows.
class PlacedWindow : public CustomWindow {
 public:
  PlacedWindow(uint16_t edge, ObjectRect screen) : CustomWindow(nullptr), screen_(screen) {
    dock = edge;
    x = screen.x;
    y = screen.y;
    ready = true;
    shown = true;
  }
  void SetSizingCursor(HitZone) override {}
  void Redraw() override {}
  void ApplyAlpha() override {}
  void ShowNativeWindows() override {}
  void HideNativeWindows() override {}
  void GetContentRect(ObjectRect& rect) override { rect = ObjectRect{0, 0, screen_.width, screen_.height}; }
  void Hide() override {
    shown = false;
    DockedWindows::Instance().Changed(this);
  }

 private:
  ObjectRect screen_;
};

ShortRect area() {
  ShortRect r;
  return document_area_rect(r);
}

RECT frame_of(canvas* c) {
  RECT r{};
  GetWindowRect(c->window->NativeWindow(), &r);
  return r;
}

// Whether the frame stays inside the area at the one edge.
bool clear_at(uint16_t edge, const RECT& r, const ShortRect& a) {
  switch (edge) {
    case kDockTop: return r.top >= a.top;
    case kDockLeft: return r.left >= a.left;
    case kDockRight: return r.right <= a.right;
    default: return r.bottom <= a.bottom;
  }
}

struct EdgeCase {
  const char* name;
  uint16_t dock;
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class DockedEdges : public WindowsTest, public ::testing::WithParamInterface<EdgeCase> {
 protected:
  // A 300 by 80 (or 80 by 300) window against the edge of the free area, off its centre.
  std::unique_ptr<PlacedWindow> DockAt(uint16_t edge, const ShortRect& free) {
    const int32_t w = free.right - free.left, h = free.bottom - free.top;
    ObjectRect r{free.left + w / 3, free.top + h / 3, 300, 80};
    if (edge == kDockTop) r.y = free.top;
    if (edge == kDockBottom) r.y = free.bottom - r.height;
    if (edge == kDockLeft || edge == kDockRight) r = ObjectRect{free.left, free.top + h / 3, 80, 300};
    if (edge == kDockRight) r.x = free.right - r.width;
    return std::make_unique<PlacedWindow>(edge, r);
  }
};

TEST_P(DockedEdges, TheAreaLosesTheStripAndNewAndMovedWindowsStayClearUntilItIsHidden) {
  const uint16_t edge = GetParam().dock;
  const ShortRect before = area();
  auto palette = DockAt(edge, before);
  const ShortRect after = area();
  ShortRect expected = before;
  if (edge == kDockTop) expected.top = static_cast<int16_t>(before.top + 80);
  if (edge == kDockBottom) expected.bottom = static_cast<int16_t>(before.bottom - 80);
  if (edge == kDockLeft) expected.left = static_cast<int16_t>(before.left + 80);
  if (edge == kDockRight) expected.right = static_cast<int16_t>(before.right - 80);
  EXPECT_EQ(after.top, expected.top);
  EXPECT_EQ(after.left, expected.left);
  EXPECT_EQ(after.bottom, expected.bottom);
  EXPECT_EQ(after.right, expected.right);

  // A new window of a picture larger than the room opens inside what is left.
  canvas* c = open(3000, 3000, "Large");
  RECT f = frame_of(c);
  EXPECT_TRUE(clear_at(edge, f, after));

  // A move into the strip is pushed back with the window's size kept; a resize is cut there.
  HWND native = c->window->NativeWindow();
  const int w = f.right - f.left, h = f.bottom - f.top;
  RECT origin{0, 0, 0, 0};
  MapWindowPoints(GetParent(native), nullptr, reinterpret_cast<POINT*>(&origin), 1);
  const int far_x = edge == kDockLeft ? before.left - 40 : edge == kDockRight ? before.right - w + 40 : f.left;
  const int far_y = edge == kDockTop ? before.top - 40 : edge == kDockBottom ? before.bottom - h + 40 : f.top;
  SetWindowPos(native, nullptr, far_x - origin.left, far_y - origin.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT moved = frame_of(c);
  EXPECT_EQ(moved.right - moved.left, w);
  EXPECT_EQ(moved.bottom - moved.top, h);
  EXPECT_TRUE(clear_at(edge, moved, after));
  SetWindowPos(native, nullptr, before.left - origin.left, before.top - origin.top, before.right - before.left,
               before.bottom - before.top, SWP_NOZORDER);
  RECT grown = frame_of(c);
  EXPECT_TRUE(clear_at(edge, grown, after));
  EXPECT_EQ(edge == kDockTop ? grown.top : edge == kDockLeft ? grown.left : edge == kDockRight ? grown.right : grown.bottom,
            edge == kDockTop ? after.top : edge == kDockLeft ? after.left : edge == kDockRight ? after.right : after.bottom);

  // Hidden, it gives its strip back; the windows may use it again.
  palette->Hide();
  const ShortRect freed = area();
  EXPECT_EQ(freed.top, before.top);
  EXPECT_EQ(freed.bottom, before.bottom);
  EXPECT_EQ(freed.left, before.left);
  EXPECT_EQ(freed.right, before.right);
  SetWindowPos(native, nullptr, far_x - origin.left, far_y - origin.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(frame_of(c).left, far_x);
  EXPECT_EQ(frame_of(c).top, far_y);
}

INSTANTIATE_TEST_SUITE_P(EachEdge, DockedEdges,
                         ::testing::Values(EdgeCase{"top", kDockTop}, EdgeCase{"left", kDockLeft},
                                           EdgeCase{"right", kDockRight}, EdgeCase{"bottom", kDockBottom}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowsTest, ADockedWindowThatComesOrGoesMovesTheDocumentsAndAMaximisedOneFollowsIt) {
  const ShortRect free = area();
  canvas* c = open(200, 200, "Low");
  HWND native = c->window->NativeWindow();
  RECT f = frame_of(c);
  RECT origin{0, 0, 0, 0};
  MapWindowPoints(GetParent(native), nullptr, reinterpret_cast<POINT*>(&origin), 1);
  // The window sits against the bottom of the area; then a palette docks there.
  SetWindowPos(native, nullptr, f.left - origin.left, free.bottom - (f.bottom - f.top) - origin.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
  auto palette = std::make_unique<PlacedWindow>(
      kDockBottom, ObjectRect{free.left, free.bottom - 120, free.right - free.left, 120});
  // Its layout along the edge is what tells the documents.
  DockedWindows::Instance().Changed(palette.get());
  EXPECT_LE(frame_of(c).bottom, free.bottom - 120);

  // Maximised, only the client part shows and it ends at the palette; hidden, the room is back.
  ShowWindow(native, SW_MAXIMIZE);
  RECT client{};
  GetClientRect(native, &client);
  MapWindowPoints(native, nullptr, reinterpret_cast<POINT*>(&client), 2);
  EXPECT_LE(client.bottom, free.bottom - 120);
  const int held_height = client.bottom - client.top;
  palette->Hide();
  GetClientRect(native, &client);
  EXPECT_EQ(client.bottom - client.top, held_height + 120);
}

// An icon stands at the slot its client gives it along the client's bottom, whatever is docked
// along that edge.
TEST_F(WindowsTest, ADocumentsIconKeepsItsSlotBesideADockedPalette) {
  windowstest::MdiDocuments mdi;
  const ShortRect free = area();
  canvas* c = open(200, 200, "Minimised");
  HWND native = c->window->NativeWindow();
  // The palette reaches over the client's bottom edge, where the icons stand.
  RECT reach{};
  GetClientRect(mdi.client(), &reach);
  MapWindowPoints(mdi.client(), nullptr, reinterpret_cast<POINT*>(&reach), 2);
  const int32_t palette_top = reach.bottom - 200;
  PlacedWindow palette(kDockBottom, ObjectRect{free.left, palette_top, free.right - free.left, free.bottom - palette_top});
  DockedWindows::Instance().Changed(&palette);
  ShowWindow(native, SW_MINIMIZE);
  SendMessageA(mdi.client(), WM_MDIICONARRANGE, 0, 0);
  RECT client{}, icon{};
  GetClientRect(mdi.client(), &client);
  GetWindowRect(native, &icon);
  MapWindowPoints(nullptr, mdi.client(), reinterpret_cast<POINT*>(&icon), 2);
  EXPECT_EQ(icon.left, 0);
  EXPECT_EQ(icon.top, client.bottom - GetSystemMetrics(SM_CYMINSPACING));
  EXPECT_EQ(icon.right - icon.left, GetSystemMetrics(SM_CXMINIMIZED));
  EXPECT_EQ(icon.bottom - icon.top, GetSystemMetrics(SM_CYMINIMIZED));
  // Restored, the window keeps clear of the palette again.
  ShowWindow(native, SW_RESTORE);
  ShortRect held;
  EXPECT_LE(frame_of(c).bottom, document_area_rect(held).bottom);
  palette.Hide();
}

TEST(DockedFrames, TheInsetPartOfAFrameMayReachIntoTheStripAndWithoutDockedWindowsNothingMoves) {
  const ShortRect frame{900, 100, 1200, 500};
  const ShortRect none{};
  const ShortRect untouched = frame_clear_of_docked_windows(frame, none, false);
  EXPECT_EQ(untouched.bottom, 1200);
  EXPECT_EQ(untouched.top, 900);
  ShortRect free;
  document_area_rect(free);
  PlacedWindow palette(kDockBottom, ObjectRect{free.left, free.bottom - 100, 200, 100});
  const ShortRect whole{static_cast<int16_t>(free.top - 30), static_cast<int16_t>(free.left - 4),
                        static_cast<int16_t>(free.bottom + 4), static_cast<int16_t>(free.right + 4)};
  const ShortRect inset{30, 4, 4, 4};
  const ShortRect held = frame_clear_of_docked_windows(whole, inset, true);
  EXPECT_EQ(held.bottom, free.bottom - 100 + 4);  // the bottom border stays hidden below the palette
  EXPECT_EQ(held.top, whole.top);                 // the edges without a docked window are left
  EXPECT_EQ(held.left, whole.left);
  EXPECT_EQ(held.right, whole.right);
  // A move of a window as tall as the whole area goes up no further than the area's top (its
  // caption stays in reach) and is cut at the palette.
  const ShortRect tall{static_cast<int16_t>(free.top + 20), static_cast<int16_t>(free.left + 10), static_cast<int16_t>(free.bottom + 20),
                       static_cast<int16_t>(free.left + 300)};
  const ShortRect moved = frame_clear_of_docked_windows(tall, none, false);
  EXPECT_EQ(moved.top, free.top);
  EXPECT_EQ(moved.bottom, free.bottom - 100);
  EXPECT_EQ(moved.left, tall.left);
}

}  // namespace
