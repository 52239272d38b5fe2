/*
 * Runs line, shape, blit, clip, object, device-capability and frame-control calls and checks the
 * pixels, return values and handle states they leave. The drawing tests paint on a Canvas and read
 * its memory back, so an expected rectangle or count can be worked out by hand from the
 * coordinates. The clip test goes through a surface DC instead, since it needs an origin and a
 * visible region of its own. Selected objects are part of a DC's state, so the order of selecting,
 * restoring and deleting matters throughout. The parameterized suites run one test body over a
 * table of cases.
 */
#include <gtest/gtest.h>

#include "canvas.h"
#include "gdi.h"
#include "surface_dc.h"
#include "win32_error.h"

namespace plat {
namespace {

using test::Canvas;
using test::operator==;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// For a one-pixel pen the expected count is the larger of the x and y distances: (0,0) to (9,3)
// covers 9 pixels.
struct LineCase {
  POINT from, to;
  int pixels;  // how many pixels the line covers
};

// googletest finds this by argument-dependent lookup and uses it to name the failing line in its
// messages.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << "(" << c.from.x << "," << c.from.y << ")->(" << c.to.x << "," << c.to.y << ")";
}

class LineToTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineToTest, LeavesOutTheEndPoint) {
  Canvas c(20, 20);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(c.dc(), pen);
  const LineCase& l = GetParam();
  MoveToEx(c.dc(), l.from.x, l.from.y, nullptr);
  LineTo(c.dc(), l.to.x, l.to.y);
  EXPECT_EQ(c.count(kRed), l.pixels);
  // In the zero-length case the start is also the end point, so it must stay white.
  EXPECT_EQ(c.at(l.from.x, l.from.y), l.pixels ? kRed : kWhite);
  EXPECT_EQ(c.at(l.to.x, l.to.y), kWhite);
  POINT pos;
  // The current position moves to the end although that pixel was left out, so a following LineTo
  // starts there and a joint is not drawn twice.
  GetCurrentPositionEx(c.dc(), &pos);
  EXPECT_EQ(pos.x, l.to.x);
  EXPECT_EQ(pos.y, l.to.y);
  // The pen has to leave the DC before it is deleted, since a selected object is not freed at
  // once.
  SelectObject(c.dc(), old);
  DeleteObject(pen);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineToTest,
                         ::testing::Values(LineCase{{0, 5}, {19, 5}, 19},   // horizontal
                                           LineCase{{3, 0}, {3, 10}, 10},   // vertical
                                           LineCase{{10, 10}, {2, 2}, 8},   // diagonal, backwards
                                           LineCase{{0, 0}, {9, 3}, 9},     // shallow
                                           LineCase{{4, 4}, {4, 4}, 0}));   // nothing at all

TEST(Draw, DividerRowCoversItsWidth) {
  Canvas c(100, 11);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(204, 204, 204));
  HGDIOBJ old = SelectObject(c.dc(), pen);
  // Integer division gives row 5, hence a box from 5 to 6. The end point x = 100 is already off
  // the canvas, so leaving it out still fills columns 0 to 99.
  MoveToEx(c.dc(), 0, 11 / 2, nullptr);
  LineTo(c.dc(), 100, 11 / 2);
  EXPECT_TRUE(c.extent_not(kWhite) == (RECT{0, 5, 100, 6}));
  // SelectObject returns the object it replaces, here the pen, so one line both deselects and
  // deletes it.
  DeleteObject(SelectObject(c.dc(), old));
}

TEST(Draw, RectangleFillsWithTheBrushAndFramesWithThePen) {
  Canvas c(20, 20);
  HBRUSH brush = CreateSolidBrush(RGB(240, 240, 240));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(184, 184, 184));
  HGDIOBJ old_brush = SelectObject(c.dc(), brush);
  HGDIOBJ old_pen = SelectObject(c.dc(), pen);
  // The right and bottom coordinates are exclusive: the frame runs over columns 2 to 11 and rows 3
  // to 9.
  EXPECT_TRUE(Rectangle(c.dc(), 2, 3, 12, 10));
  EXPECT_TRUE(c.extent_not(kWhite) == (RECT{2, 3, 12, 10}));
  EXPECT_EQ(c.at(2, 3), RGB(184, 184, 184));
  EXPECT_EQ(c.at(11, 9), RGB(184, 184, 184));
  EXPECT_EQ(c.at(7, 3), RGB(184, 184, 184));
  EXPECT_EQ(c.at(3, 4), RGB(240, 240, 240));
  EXPECT_EQ(c.at(10, 8), RGB(240, 240, 240));
  // Two full rows of 12 - 2 = 10 pixels, and two sides of 5, because the height of 7 loses the
  // corner rows already counted.
  EXPECT_EQ(c.count(RGB(184, 184, 184)), 2 * 10 + 2 * 5);

  // Without a pen the fill stops one pixel short on the right and bottom.
  c.clear(kWhite);
  // The returned handle can be dropped: pen is still held here, and old_pen keeps the one to put
  // back.
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  Rectangle(c.dc(), 2, 3, 12, 10);
  EXPECT_TRUE(c.extent_not(kWhite) == (RECT{2, 3, 11, 9}));
  SelectObject(c.dc(), old_brush);
  SelectObject(c.dc(), old_pen);
  DeleteObject(brush);
  DeleteObject(pen);
}

TEST(Draw, EllipseStaysInsideItsBox) {
  Canvas c(30, 30);
  // The outline uses the DC's default black pen, so with a black brush the whole shape is one
  // colour and its box covers frame and fill. A stock brush needs no deletion.
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  Ellipse(c.dc(), 5, 5, 25, 15);
  EXPECT_TRUE(c.extent_not(kWhite) == (RECT{5, 5, 25, 15}));
  EXPECT_EQ(c.at(5, 5), kWhite);    // corners stay out
  EXPECT_EQ(c.at(15, 10), RGB(0, 0, 0));
}

TEST(Draw, XorPenTwiceRestores) {
  Canvas c(10, 10, RGB(10, 200, 30));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(c.dc(), pen);
  // The return value is the previous mode, and a new DC starts with R2_COPYPEN.
  EXPECT_EQ(SetROP2(c.dc(), R2_XORPEN), R2_COPYPEN);
  // XOR with a white pen flips each channel: 10, 200, 30 become 245, 55, 225. The second pass
  // flips them again and brings the background back.
  for (int pass = 0; pass < 2; ++pass) {
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 9, 9);
    EXPECT_EQ(c.at(4, 4), pass == 0 ? RGB(245, 55, 225) : RGB(10, 200, 30));
  }
  DeleteObject(SelectObject(c.dc(), old));
}

TEST(Draw, PatBltAndInvertRect) {
  Canvas c(10, 10, RGB(0, 0, 255));
  // The rectangle covers pixels 0 to 4 each way, so (5, 5) keeps its blue.
  RECT r{0, 0, 5, 5};
  EXPECT_TRUE(InvertRect(c.dc(), &r));
  EXPECT_EQ(c.at(0, 0), RGB(255, 255, 0));
  EXPECT_EQ(c.at(5, 5), RGB(0, 0, 255));
  // PatBlt takes a width and height, not a far corner, so this covers pixels 5 to 9. WHITENESS
  // ignores the selected brush.
  EXPECT_TRUE(PatBlt(c.dc(), 5, 5, 5, 5, WHITENESS));
  EXPECT_EQ(c.at(9, 9), kWhite);
  // PATCOPY paints with the selected brush, so black has to be selected first.
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(PatBlt(c.dc(), 0, 9, 10, 1, PATCOPY));
  EXPECT_EQ(c.at(3, 9), RGB(0, 0, 0));
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 1, 1, SRCCOPY));  // needs a source
}

// Clipping: the application's clip region and a surface DC's visible region both limit fills.
TEST(Clip, FillRectHonoursClipRegionAndVisibleRegion) {
  auto surface = Surface::create(40, 40);
  Region visible(RECT{0, 0, 20, 40});  // in DC coordinates
  // The DC's origin sits at surface (10, 0), so DC column x is surface column x + 10, and the
  // visible columns 0 to 19 are surface columns 10 to 29.
  HDC dc = create_surface_dc(surface, POINT{10, 0}, &visible);
  ASSERT_TRUE(dc);
  // Larger than the surface on every side, so that where a fill stops is decided by clipping and
  // not by the rectangle.
  RECT all{-100, -100, 100, 100};
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_TRUE(box == (RECT{0, 0, 20, 40}));

  HRGN clip = CreateRectRgn(5, 5, 15, 15);
  HRGN hole = CreateRectRgn(8, 8, 10, 10);
  // The destination may also be a source. The result is the square from 5 to 15 without the four
  // pixels at 8 and 9.
  CombineRgn(clip, clip, hole, RGN_DIFF);
  EXPECT_EQ(SelectClipRgn(dc, clip), COMPLEXREGION);
  DeleteObject(clip);  // the DC keeps its own copy
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // A painted pixel carries full alpha in its top byte, which tells black apart from an untouched
  // pixel, whose word is 0.
  auto black = [&](int x, int y) { return surface->pixel(x, y) == 0xFF000000u; };
  EXPECT_TRUE(black(15, 5));    // DC (5,5) lands at surface (15,5)
  // Surface (18, 8) is DC (8, 8), the first pixel of the hole.
  EXPECT_FALSE(black(18, 8));   // the hole
  // Surface (25, 15) is DC (15, 15), just past the clip's exclusive corner.
  EXPECT_FALSE(black(25, 15));  // outside the clip
  // The box encloses the region and so hides the hole; the return value still tells that the
  // region is not a plain rectangle.
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_TRUE(box == (RECT{5, 5, 15, 15}));

  // Without an application clip, only the visible region limits drawing.
  EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  // DC (19, 39) is the last visible pixel. The next two checks are DC columns 20 and -1, one step
  // outside on either side.
  EXPECT_EQ(surface->pixel(29, 39), 0xFF808080u);
  EXPECT_EQ(surface->pixel(30, 0), 0u);
  EXPECT_EQ(surface->pixel(9, 0), 0u);

  Region narrow(RECT{0, 0, 2, 2});
  EXPECT_TRUE(set_dc_visible_region(dc, &narrow));
  // With no application clip left, this starts a new one. Together with the 2 by 2 visible region
  // it leaves the single pixel {1, 1, 2, 2}, which the exclusion below then removes.
  EXPECT_EQ(IntersectClipRect(dc, 1, 1, 10, 10), SIMPLEREGION);
  GetClipBox(dc, &box);
  EXPECT_TRUE(box == (RECT{1, 1, 2, 2}));
  EXPECT_EQ(ExcludeClipRect(dc, 0, 0, 5, 5), NULLREGION);
  EXPECT_TRUE(release_surface_dc(dc));
  EXPECT_FALSE(is_dc(dc));
  DeleteObject(hole);
}

TEST(Objects, SelectReturnsPreviousAndDeletedSelectionSurvives) {
  Canvas c(4, 4);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(c.dc(), red);
  // A new DC starts with the stock white brush, so that is what the first selection hands back.
  EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteObject(red));  // still selected: stays usable
  EXPECT_TRUE(PatBlt(c.dc(), 0, 0, 4, 4, PATCOPY));
  EXPECT_EQ(c.at(0, 0), kRed);
  // The deleted brush's handle is still returned as the previous object. This deselection is what
  // finally ends it, so its type can be 0 only afterwards.
  EXPECT_EQ(SelectObject(c.dc(), old), red);
  EXPECT_EQ(GetObjectType(red), 0u);  // gone once deselected
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects ignore deletion
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
}

TEST(Objects, SaveAndRestoreBringBackStateAndClip) {
  Canvas c(10, 10);
  // Levels count from 1. RestoreDC(-1) pops the newest one, which here is also level 1.
  int level = SaveDC(c.dc());
  EXPECT_EQ(level, 1);
  SetBkColor(c.dc(), kRed);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(c.dc(), pen);
  // The pen is deleted while selected, so it lives on until RestoreDC puts the black pen back;
  // after that its handle names nothing.
  DeleteObject(pen);
  IntersectClipRect(c.dc(), 0, 0, 2, 2);
  EXPECT_TRUE(RestoreDC(c.dc(), -1));
  EXPECT_EQ(GetBkColor(c.dc()), kWhite);
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetObjectType(pen), 0u);
  RECT box;
  GetClipBox(c.dc(), &box);
  // With the intersection undone, the clip box is the whole bitmap again.
  EXPECT_TRUE(box == (RECT{0, 0, 10, 10}));
  EXPECT_FALSE(RestoreDC(c.dc(), 1));  // nothing saved any more
}

TEST(Objects, GetObjectDescribesWhatWasCreated) {
  LOGPEN lp{};
  HPEN pen = CreatePen(PS_SOLID, 3, kRed);
  EXPECT_EQ(GetObjectA(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  // lopnWidth is a POINT, and the pen width is kept in its x.
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, kRed);
  LOGBRUSH lb{};
  EXPECT_EQ(GetObjectA(GetStockObject(NULL_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, BS_NULL);
  LOGFONTA lf{};
  // A LOGFONTA is 60 bytes: five 4-byte fields, eight single bytes and a 32-character face name.
  EXPECT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf), 60);
  EXPECT_STREQ(lf.lfFaceName, "MS Shell Dlg");
  // A negative height asks for a character height, without the internal leading, rather than a
  // cell height.
  EXPECT_LT(lf.lfHeight, 0);
  DeleteObject(pen);
}

struct CapsCase {
  int index;
  int value;
};
class DeviceCapsTest : public ::testing::TestWithParam<CapsCase> {};
TEST_P(DeviceCapsTest, FixedAnswers) {
  // Set before the query, because the HORZRES and VERTRES rows expect exactly this size.
  set_screen_size(1920, 1080);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, GetParam().index), GetParam().value);
  DeleteDC(dc);
}
INSTANTIATE_TEST_SUITE_P(Caps, DeviceCapsTest,
                         ::testing::Values(CapsCase{BITSPIXEL, 32}, CapsCase{PLANES, 1},
                                           CapsCase{LOGPIXELSX, 96}, CapsCase{LOGPIXELSY, 96},
                                           CapsCase{TECHNOLOGY, DT_RASDISPLAY},
                                           CapsCase{HORZRES, 1920}, CapsCase{VERTRES, 1080}));

TEST(DeviceCaps, NoPaletteBit) {
  EXPECT_EQ(GetDeviceCaps(nullptr, RASTERCAPS) & RC_PALETTE, 0);
  // A set bit in the same answer shows that the palette check above does not pass merely because
  // the call returned 0.
  EXPECT_NE(GetDeviceCaps(nullptr, RASTERCAPS) & RC_STRETCHBLT, 0);
}

TEST(FrameControl, PushButtonFacesAndGrip) {
  // An unusual background colour, so that an area the control failed to paint cannot pass for a
  // system colour.
  Canvas c(30, 20, RGB(1, 2, 3));
  RECT r{0, 0, 30, 20};
  EXPECT_TRUE(DrawFrameControl(c.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH));
  EXPECT_EQ(c.at(15, 10), sys_color(COLOR_BTNFACE));
  // A raised button has its darkest edge at the bottom right. Pushed, the shadow moves to the top
  // left, which the second drawing checks at (0, 0).
  EXPECT_EQ(c.at(29, 19), sys_color(COLOR_3DDKSHADOW));
  EXPECT_TRUE(DrawFrameControl(c.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED));
  EXPECT_EQ(c.at(0, 0), sys_color(COLOR_BTNSHADOW));
  RECT grip{10, 0, 30, 20};
  EXPECT_TRUE(DrawFrameControl(c.dc(), &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP));
  EXPECT_GT(c.count(sys_color(COLOR_BTNSHADOW)), 0);
  EXPECT_EQ(c.at(10, 0), sys_color(COLOR_BTNFACE));
  EXPECT_FALSE(DrawFrameControl(c.dc(), &r, DFC_CAPTION, 0));
}

// A call given a handle that names no DC (or no object) fails with its own failure value and
// leaves the invalid-handle error, whichever call it is.
struct StaleHandleCase {
  const char* call;
  // Returns true when the call gave its own failure value, which differs by call: FALSE, 0, null,
  // CLR_INVALID or RGN_ERROR. Lambdas without captures convert to this pointer type.
  bool (*fails)(HDC dc, HGDIOBJ object);
};

void PrintTo(const StaleHandleCase& c, std::ostream* os) { *os << c.call; }

class StaleHandleTest : public ::testing::TestWithParam<StaleHandleCase> {};

TEST_P(StaleHandleTest, FailsWithTheInvalidHandleError) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  // Creating and then deleting gives handles that once named real objects, a harder case than
  // null.
  ASSERT_TRUE(DeleteDC(dc));
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  ASSERT_TRUE(DeleteObject(pen));
  // Cleared so that an error left by an earlier call cannot satisfy the last check.
  SetLastError(ERROR_SUCCESS);
  EXPECT_TRUE(GetParam().fails(dc, pen));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// The call names become the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Calls, StaleHandleTest,
    ::testing::Values(
        StaleHandleCase{"DeleteDC", [](HDC dc, HGDIOBJ) { return DeleteDC(dc) == FALSE; }},
        StaleHandleCase{"SaveDC", [](HDC dc, HGDIOBJ) { return SaveDC(dc) == 0; }},
        StaleHandleCase{"RestoreDC", [](HDC dc, HGDIOBJ) { return RestoreDC(dc, -1) == FALSE; }},
        StaleHandleCase{"GetCurrentObject", [](HDC dc, HGDIOBJ) { return GetCurrentObject(dc, OBJ_PEN) == nullptr; }},
        StaleHandleCase{"GetObjectType", [](HDC, HGDIOBJ o) { return GetObjectType(o) == 0; }},
        StaleHandleCase{"GetObjectW", [](HDC, HGDIOBJ o) { LOGPEN p{}; return GetObjectW(o, sizeof p, &p) == 0; }},
        StaleHandleCase{"SetTextColor", [](HDC dc, HGDIOBJ) { return SetTextColor(dc, kRed) == CLR_INVALID; }},
        StaleHandleCase{"GetROP2", [](HDC dc, HGDIOBJ) { return GetROP2(dc) == 0; }},
        StaleHandleCase{"SetBrushOrgEx", [](HDC dc, HGDIOBJ) { return SetBrushOrgEx(dc, 1, 1, nullptr) == FALSE; }},
        StaleHandleCase{"IntersectClipRect", [](HDC dc, HGDIOBJ) { return IntersectClipRect(dc, 0, 0, 4, 4) == RGN_ERROR; }},
        StaleHandleCase{"ExcludeClipRect", [](HDC dc, HGDIOBJ) { return ExcludeClipRect(dc, 0, 0, 4, 4) == RGN_ERROR; }},
        StaleHandleCase{"SelectClipRgn", [](HDC dc, HGDIOBJ) { return SelectClipRgn(dc, nullptr) == RGN_ERROR; }}),
    [](const ::testing::TestParamInfo<StaleHandleCase>& info) { return std::string(info.param.call); });

}  // namespace
}  // namespace plat
