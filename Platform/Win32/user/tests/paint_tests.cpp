// Invalidation and WM_PAINT, clipping of children and siblings, scrolling, window regions and
// layered windows, read back from the headless screen.
#include <thread>

#include "user_fixture.h"
#include "win32_kernel.h"

using namespace user_test;
using ::testing::ElementsAre;

namespace {

// Creates windows, lets pump() deliver the paints that creation left pending, then changes
// something and checks the outcome. Outcomes come from several places: message counts in the
// recorder, the update region, screen pixels, and the surface state kept by the backend. Tests
// that count messages clear the recorder after the first pump, so creation does not add to their
// numbers. Pixel tests draw with fill(), which goes round WM_PAINT, so the order of the fills and
// the clipping in force decide what a pixel shows.
class PaintTest : public UserTest {
 protected:
  // The top byte is masked off so that a pixel compares directly with a 0xRRGGBB literal.
  uint32_t rgb_at(POINT p) { return hb->screen_pixel(p) & 0x00FFFFFF; }
  // A COLORREF holds red in its low byte and blue in its third, so the ends are swapped: RGB(255,
  // 0, 0) is 0x0000FF and comes out as 0xFF0000.
  static uint32_t rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
  // Draws through GetDC rather than BeginPaint, so the window's update region stays as it was and
  // no message is needed. The brush is handed to FillRect and not selected into the DC, which is
  // why it can be deleted before the DC is released.
  void fill(HWND h, COLORREF c) {
    HDC dc = GetDC(h);
    RECT r;
    GetClientRect(h, &r);
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(h, dc);
  }
};

struct EraseCase {
  BOOL erase;
  int erase_messages;
};
// googletest finds this by argument-dependent lookup, so a failing case prints its name rather
// than the raw bytes of the struct.
void PrintTo(const EraseCase& c, std::ostream* os) { *os << (c.erase ? "erase" : "no-erase"); }
class InvalidateTest : public PaintTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(InvalidateTest, EraseFlagDecidesOnEraseBackground) {
  HWND h = top(10, 10, 100, 100);
  pump();
  recorder().calls.clear();
  // A null rectangle marks the whole client area. The erase flag is kept with the update region,
  // and BeginPaint sends WM_ERASEBKGND on the strength of it.
  InvalidateRect(h, nullptr, GetParam().erase);
  pump();
  EXPECT_EQ(recorder().count(WM_PAINT, h), 1);
  EXPECT_EQ(recorder().count(WM_ERASEBKGND, h), GetParam().erase_messages);
}
INSTANTIATE_TEST_SUITE_P(Erase, InvalidateTest, ::testing::Values(EraseCase{TRUE, 1}, EraseCase{FALSE, 0}));

TEST_F(PaintTest, BeginPaintValidatesAndValidateRectCancels) {
  HWND h = top(0, 0, 50, 50);
  pump();
  recorder().calls.clear();
  InvalidateRect(h, nullptr, FALSE);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(h, &u, FALSE));
  EXPECT_EQ(u.right, 50);
  pump();
  // A second pump would bring another WM_PAINT if the first paint had left the update region
  // standing.
  pump();
  EXPECT_EQ(recorder().count(WM_PAINT, h), 1);
  EXPECT_FALSE(GetUpdateRect(h, &u, FALSE));
  InvalidateRect(h, nullptr, FALSE);
  // Validating before the pump empties the update region, so no WM_PAINT is made and the count
  // stays at the 1 from the earlier paint.
  ValidateRect(h, nullptr);
  pump();
  EXPECT_EQ(recorder().count(WM_PAINT, h), 1);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnce) {
  HWND h = top(0, 0, 50, 50);
  pump();
  recorder().calls.clear();
  RECT part{0, 0, 10, 10};
  InvalidateRect(h, &part, TRUE);
  // No pump runs between here and the end of the test: the counts rise only if WM_PAINT is sent
  // straight to the window procedure before the call returns.
  UpdateWindow(h);
  EXPECT_EQ(recorder().count(WM_PAINT, h), 1);
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(recorder().count(WM_PAINT, h), 2);
}

TEST_F(PaintTest, ClassBrushErasesWithTheSystemColour) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = recording_proc;
  // A class may give a system colour index plus one in place of a brush handle; the added one
  // keeps colour index 0 apart from a null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = "Brisal_Brush";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "Brisal_Brush", "", WS_POPUP | WS_VISIBLE, 20, 20, 40, 40, nullptr, nullptr, nullptr, nullptr);
  pump();
  EXPECT_EQ(rgb_at({30, 30}), rgb(GetSysColor(COLOR_WINDOW)));
  // The window has to go first, since a class cannot be unregistered while a window of it exists.
  DestroyWindow(h);
  UnregisterClassA("Brisal_Brush", nullptr);
}

// The extra style given to the parent, and whether the child's pixels should survive the parent's
// drawing.
struct ClipCase {
  DWORD parent_style;
  bool child_keeps_colour;
};
void PrintTo(const ClipCase& c, std::ostream* os) { *os << (c.parent_style ? "clipchildren" : "noclip"); }
class ClipChildrenTest : public PaintTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipChildrenTest, ParentDrawingSparesChildrenOnlyWithClipChildren) {
  HWND p = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE | GetParam().parent_style);
  HWND c = child(p, 20, 20, 30, 30);
  pump();
  // The child is filled before the parent. The other way round, the child's green would end on top
  // with or without the style, and the two cases would look alike.
  fill(c, RGB(0, 255, 0));
  fill(p, RGB(255, 0, 0));
  EXPECT_EQ(rgb_at({5, 5}), 0xFF0000u);
  EXPECT_EQ(rgb_at({30, 30}), GetParam().child_keeps_colour ? 0x00FF00u : 0xFF0000u);
}
INSTANTIATE_TEST_SUITE_P(Clip, ClipChildrenTest,
                         ::testing::Values(ClipCase{WS_CLIPCHILDREN, true}, ClipCase{0, false}));

// The upper child covers 30 to 69 both ways and the lower 10 to 49, so they overlap from 30 to 49:
// (35, 35) lies in both, (15, 15) in the lower alone.
TEST_F(PaintTest, SiblingsClipOnlyWithClipSiblings) {
  HWND p = top(0, 0, 100, 100);
  HWND upper = child(p, 30, 30, 40, 40, WS_CHILD | WS_VISIBLE);  // created first: on top
  HWND lower = child(p, 10, 10, 40, 40, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  pump();
  fill(upper, RGB(0, 0, 255));
  fill(lower, RGB(255, 255, 0));
  EXPECT_EQ(rgb_at({35, 35}), 0x0000FFu);  // the overlap stays the upper sibling's
  EXPECT_EQ(rgb_at({15, 15}), 0xFFFF00u);
  // The new style drops WS_CLIPSIBLINGS and keeps the rest, so the same fill now runs over the
  // overlap.
  SetWindowLongA(lower, GWL_STYLE, WS_CHILD | WS_VISIBLE);
  fill(lower, RGB(255, 255, 0));
  EXPECT_EQ(rgb_at({35, 35}), 0xFFFF00u);
}

TEST_F(PaintTest, WhatAMovedOrReshapedWindowLeavesIsRepaintedByTheSiblingsBeneathIt) {
  // A frame that clips its children, as the program's main window does.
  HWND p = top(0, 0, 300, 200, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND upper = child(p, 10, 10, 100, 100, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);  // created first: on top
  HWND lower = child(p, 0, 0, 250, 150, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  HWND apart = child(p, 260, 160, 30, 30);
  pump();
  recorder().calls.clear();
  // The old place, 10 to 109 both ways, lies within the lower child and clear of the one set
  // apart, so only the lower one has something to repaint. SWP_NOSIZE makes the two zeros for the
  // size count for nothing.
  SetWindowPos(upper, nullptr, 130, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  pump();
  EXPECT_EQ(recorder().count(WM_PAINT, lower), 1);
  EXPECT_EQ(recorder().count(WM_PAINT, apart), 0);

  // A region that leaves part of the rectangle out uncovers that part; one that covers it all
  // uncovers nothing.
  recorder().calls.clear();
  // A null region gives the window its full rectangle, which it already had.
  SetWindowRgn(upper, nullptr, TRUE);
  pump();
  EXPECT_EQ(recorder().count(WM_PAINT, lower), 0);
  // The region is in the window's own coordinates: columns 40 to 99 are cut away, which uncovers
  // 170 to 229 of the parent, again over the lower child. Once set, the region belongs to the
  // system and must not be deleted here.
  SetWindowRgn(upper, CreateRectRgn(0, 0, 40, 100), TRUE);
  pump();
  EXPECT_EQ(recorder().count(WM_PAINT, lower), 1);
  EXPECT_EQ(recorder().count(WM_PAINT, apart), 0);
}

TEST_F(PaintTest, WindowRegionClipsDrawing) {
  HWND h = top(0, 0, 100, 100);
  pump();
  fill(h, RGB(0, 0, 0));
  SetWindowRgn(h, CreateRectRgn(0, 0, 50, 50), FALSE);
  fill(h, RGB(255, 255, 255));
  EXPECT_EQ(rgb_at({10, 10}), 0xFFFFFFu);
  // GetWindowRgn copies into a region that must already exist, so an empty one is made first. This
  // copy stays the caller's to delete, unlike the region given to SetWindowRgn.
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(h, r), SIMPLEREGION);
  RECT box;
  GetRgnBox(r, &box);
  EXPECT_EQ(box.right, 50);
  DeleteObject(r);
  // The backend shows only the region.
  auto state = hb->surface_state(plat::surface_of_window(h));
  ASSERT_TRUE(state && state->shape);
  EXPECT_EQ(state->shape->size(), 1u);
}

TEST_F(PaintTest, ScrollWindowMovesPixelsAndInvalidatesTheUncoveredStrip) {
  HWND h = top(0, 0, 100, 100);
  pump();
  HDC dc = GetDC(h);
  for (int y = 0; y < 100; ++y) {
    RECT row{0, y, 100, y + 1};
    // Each row's red value is its own number, so a pixel read later tells which row it came from.
    HBRUSH b = CreateSolidBrush(RGB(y, 0, 0));
    FillRect(dc, &row, b);
    DeleteObject(b);
  }
  ReleaseDC(h, dc);
  // Moving the content up by 10 brings row 30 to row 20, hence the red of 30 expected there, and
  // leaves rows 90 to 99 with nothing moved into them.
  ScrollWindow(h, 0, -10, nullptr, nullptr);
  EXPECT_EQ(rgb_at({50, 20}), static_cast<uint32_t>(30 << 16));
  RECT u;
  ASSERT_TRUE(GetUpdateRect(h, &u, FALSE));
  EXPECT_EQ(u.top, 90);
  EXPECT_EQ(u.bottom, 100);
  EXPECT_EQ(u.left, 0);
  EXPECT_EQ(u.right, 100);
}

TEST_F(PaintTest, LayeredWindowsHandTheirAlphaToTheBackend) {
  HWND h = top(0, 0, 20, 20, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED);
  pump();
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 20;
  // A negative height makes the bitmap top-down, with its first row in memory at the top.
  bi.bmiHeader.biHeight = -20;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  SelectObject(mem, bmp);
  // Premultiplied means that no colour channel may exceed alpha: here red is 0x40 under an alpha
  // of 0x80.
  for (int i = 0; i < 400; ++i) static_cast<uint32_t*>(bits)[i] = 0x80400000;  // premultiplied red, half alpha
  SIZE size{20, 20};
  POINT src{0, 0};
  // The constant alpha of 200 applies to the whole window on top of each pixel's own alpha, and is
  // what the backend reports as opacity.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(h, nullptr, nullptr, &size, mem, &src, 0, &blend, ULW_ALPHA));
  auto st = hb->surface_state(plat::surface_of_window(h));
  ASSERT_TRUE(st);
  EXPECT_TRUE(st->per_pixel_alpha);
  EXPECT_EQ(st->opacity, 200);
  // Opacity-only updates and attributes may come from another thread; they apply on the
  // window's own thread.
  std::thread t([h] { SetLayeredWindowAttributes(h, 0, 77, LWA_ALPHA); });
  t.join();
  // The hand-over is the layer's own post: a look for posted messages does it and finds none, so
  // a GetMessage after it would not wait for a message that never comes.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE), WAIT_TIMEOUT);
  EXPECT_EQ(hb->surface_state(plat::surface_of_window(h))->opacity, 77);
  // The same hand-over once more, this time brought about by GetQueueStatus rather than by a wait.
  std::thread again([h] { SetLayeredWindowAttributes(h, 0, 90, LWA_ALPHA); });
  again.join();
  EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE) & QS_POSTMESSAGE, 0u);
  EXPECT_EQ(hb->surface_state(plat::surface_of_window(h))->opacity, 90);
  pump();
  // The DC goes before the bitmap, because a bitmap still selected into a DC cannot be deleted.
  DeleteDC(mem);
  DeleteObject(bmp);
}

TEST_F(PaintTest, OurNonClientAreaShowsTheActiveCaption) {
  HWND h = top(50, 50, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SetActiveWindow(h);
  pump();
  int frame = GetSystemMetrics(SM_CXFRAME);
  // Two pixels in from the frame at the top left corner is caption background.
  EXPECT_EQ(rgb_at({50 + frame + 2, 50 + frame + 2}), rgb(GetSysColor(COLOR_ACTIVECAPTION)));
  // Placed at x = 400, well past the first window's right edge at 250, so it cannot cover the
  // pixel being read.
  HWND other = top(400, 50, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SetActiveWindow(other);
  pump();
  EXPECT_EQ(rgb_at({50 + frame + 2, 50 + frame + 2}), rgb(GetSysColor(COLOR_INACTIVECAPTION)));
}

TEST_F(PaintTest, RegionsAccumulateAndFramesRepaintOnRequest) {
  HWND h = top(0, 0, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  pump();
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(50, 50, 60, 60);
  InvalidateRgn(h, a, FALSE);
  InvalidateRgn(h, b, FALSE);
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  // Two squares that do not touch make a complex region. (30, 30) lies inside their bounding box
  // but in neither square, so a region kept as one box would fail the check below.
  EXPECT_EQ(GetUpdateRgn(h, got, FALSE), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(got, 55, 55));
  EXPECT_FALSE(PtInRegion(got, 30, 30));
  // Taking the second square away leaves one rectangle, hence the simple region.
  ValidateRgn(h, b);
  EXPECT_EQ(GetUpdateRgn(h, got, FALSE), SIMPLEREGION);
  ValidateRect(h, nullptr);
  recorder().calls.clear();
  // RDW_FRAME has effect only together with RDW_INVALIDATE, and RDW_UPDATENOW sends both messages
  // before the call returns.
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(recorder().count(WM_NCPAINT, h), 1);
  EXPECT_EQ(recorder().count(WM_PAINT, h), 1);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(got);
}

TEST_F(PaintTest, TransparentChildLeavesItsParentPaintingAndPaintsAfterIt) {
  HWND p = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND host = CreateWindowExW(WS_EX_TRANSPARENT, L"Static", L"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, p, nullptr,
                              nullptr, nullptr);
  HWND solid = child(p, 70, 10, 20, 20);
  pump();
  // The parent clips its children, yet the fill reaches the pixels under the transparent one at 10
  // to 59.
  fill(p, RGB(255, 0, 0));
  EXPECT_EQ(rgb_at({30, 30}), 0xFF0000u);  // under the transparent child
  EXPECT_NE(rgb_at({75, 15}), 0xFF0000u);  // an ordinary child still clips its parent
  recorder().calls.clear();
  InvalidateRect(p, nullptr, TRUE);
  // The transparent child repaints over the parent; the ordinary one is left alone.
  EXPECT_TRUE(GetUpdateRect(host, nullptr, FALSE));
  // With a null rectangle GetUpdateRect only answers whether anything is waiting to be painted.
  EXPECT_FALSE(GetUpdateRect(solid, nullptr, FALSE));
}

TEST_F(PaintTest, LayeredChildIsComposedOverItsParent) {
  HWND p = top(0, 0, 100, 100);
  HWND c = CreateWindowExA(WS_EX_LAYERED, recording_class(), "", WS_CHILD | WS_VISIBLE, 20, 20, 40, 40, p, nullptr,
                           nullptr, nullptr);
  pump();
  fill(p, RGB(0, 0, 255));
  // 128 of 255 is about half: red becomes 255 * 128 / 255 = 128, and the parent's blue keeps 255 *
  // 127 / 255 = 127. The tolerance of 2 leaves room for rounding.
  ASSERT_TRUE(SetLayeredWindowAttributes(c, 0, 128, LWA_ALPHA));
  fill(c, RGB(255, 0, 0));
  uint32_t mixed = rgb_at({30, 30});
  EXPECT_NEAR(static_cast<int>(mixed >> 16), 128, 2);
  EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 127, 2);
  EXPECT_EQ(rgb_at({10, 10}), 0x0000FFu);
  // The parent painting beneath it does not wipe it out.
  fill(p, RGB(0, 255, 0));
  mixed = rgb_at({30, 30});
  EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 127, 2);
  EXPECT_NEAR(static_cast<int>(mixed >> 16), 128, 2);
  // Per-pixel content through UpdateLayeredWindow: a half-transparent white.
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 40;
  bi.bmiHeader.biHeight = -40;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  // White at half alpha, premultiplied: all four bytes are 0x80.
  for (int i = 0; i < 40 * 40; ++i) static_cast<uint32_t*>(bits)[i] = 0x80808080u;
  HGDIOBJ old = SelectObject(mem, dib);
  POINT src{0, 0};
  SIZE size{40, 40};
  // A constant alpha of 255 adds no fading, so the pixels' own alpha alone sets the mix.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(c, screen, nullptr, &size, mem, &src, 0, &blend, ULW_ALPHA));
  mixed = rgb_at({30, 30});
  EXPECT_NEAR(static_cast<int>(mixed >> 16), 128, 2);          // 0x80 + 0 * (1 - 0.5)
  EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 255, 2);  // 0x80 + 0xFF * (1 - 0.5)
  // The bitmap must leave the DC before it can be deleted.
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  // Hidden, it shows nothing.
  ShowWindow(c, SW_HIDE);
  fill(p, RGB(0, 0, 255));
  EXPECT_EQ(rgb_at({30, 30}), 0x0000FFu);
}

TEST_F(PaintTest, ALayeredChildLiesUnderTheSiblingsAboveIt) {
  HWND p = top(0, 0, 100, 100);
  HWND above = child(p, 10, 10, 40, 40);
  HWND c = CreateWindowExA(WS_EX_LAYERED, recording_class(), "", WS_CHILD | WS_VISIBLE, 30, 30, 40, 40, p, nullptr,
                           nullptr, nullptr);
  // Naming a window as the second argument puts the layered child directly beneath it in the order
  // of siblings.
  SetWindowPos(c, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  pump();
  fill(p, RGB(0, 0, 255));
  fill(above, RGB(0, 255, 0));
  // Full opacity keeps the colours unmixed, so each pixel shows plainly which window won. The
  // overlap runs from 30 to 49 both ways.
  ASSERT_TRUE(SetLayeredWindowAttributes(c, 0, 255, LWA_ALPHA));
  fill(c, RGB(255, 0, 0));
  EXPECT_EQ(rgb_at({40, 40}), 0x00FF00u);  // where the sibling above covers it
  EXPECT_EQ(rgb_at({60, 60}), 0xFF0000u);  // where nothing does
}

TEST_F(PaintTest, MovedChildShowsAtItsNewPlaceBeforeAnyPaint) {
  HWND p = top(0, 0, 200, 100);
  HWND c = child(p, 10, 10, 30, 30);
  pump();
  fill(p, RGB(255, 255, 255));
  fill(c, RGB(0, 128, 0));
  // The last step leaves the child at 100 to 129, so (115, 25) is inside it. Nothing is pumped on
  // the way, so the green can only have come along with the moves.
  for (int x = 20; x <= 100; x += 20) SetWindowPos(c, nullptr, x, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(rgb_at({115, 25}), 0x008000u);
  // Without copying the bits the window shows only when it paints.
  fill(p, RGB(255, 255, 255));
  // The child now covers 150 to 179, but (165, 25) keeps the parent's white until the child
  // paints.
  SetWindowPos(c, nullptr, 150, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  EXPECT_EQ(rgb_at({165, 25}), 0xFFFFFFu);
}

// A window's styles with the surface kind they should lead to; the name serves only to label the
// case.
struct KindCase {
  const char* name;
  DWORD style;
  DWORD ex;
  plat::SurfaceKind kind;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
class SurfaceKindTest : public PaintTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SurfaceKindTest, OnlyTransientPopUpsStandOutsideTheWindowManager) {
  HWND h = CreateWindowExA(GetParam().ex, recording_class(), "", GetParam().style, 0, 0, 50, 50, nullptr, nullptr,
                           nullptr, nullptr);
  // The styles leave out WS_VISIBLE, so the surface must exist, with its kind settled, before the
  // window is first shown.
  auto st = hb->surface_state(plat::surface_of_window(h));
  ASSERT_TRUE(st);
  EXPECT_EQ(st->desc.kind, GetParam().kind);
}

// Neighbouring cases differ in what tips the choice: WS_CAPTION turns a plain pop-up from Tool to
// Normal, and WS_EX_LAYERED alone leaves it Tool, while adding WS_EX_TRANSPARENT to that makes it
// Popup.
INSTANTIATE_TEST_SUITE_P(
    Styles, SurfaceKindTest,
    ::testing::Values(KindCase{"palette_pop_up", WS_POPUP, 0, plat::SurfaceKind::Tool},
                      KindCase{"layered_palette", WS_POPUP, WS_EX_LAYERED, plat::SurfaceKind::Tool},
                      KindCase{"dialog", WS_POPUP | WS_CAPTION, 0, plat::SurfaceKind::Normal},
                      KindCase{"frame", WS_OVERLAPPEDWINDOW, 0, plat::SurfaceKind::Normal},
                      KindCase{"menu", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, plat::SurfaceKind::Popup},
                      KindCase{"click_through", WS_POPUP, WS_EX_LAYERED | WS_EX_TRANSPARENT, plat::SurfaceKind::Popup}));

}  // namespace
