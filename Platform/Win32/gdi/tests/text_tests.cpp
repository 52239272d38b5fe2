/*
 * Checks text measuring, drawing, line layout and font enumeration. The fixture selects the stock
 * interface font into a fresh canvas for each test, so colours and modes set in one test do not
 * reach the next. Expected sizes are not written as pixel constants where they depend on glyphs:
 * they are measured with extent() and GetTextMetricsW on the same DC, and then compared with what
 * DrawTextW computes or with the box of pixels it really changed. Font enumeration needs no canvas
 * and uses a bare memory DC.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "canvas.h"
#include "font.h"
#include "gdi.h"

namespace plat {
namespace {

using test::Canvas;
using test::operator==;

constexpr COLORREF kWhite = RGB(255, 255, 255);

class TextTest : public ::testing::Test {
 protected:
  // The selected font is a stock object, so there is nothing to restore or delete.
  TextTest() : canvas_(200, 60) {
    SelectObject(canvas_.dc(), GetStockObject(DEFAULT_GUI_FONT));
  }
  HDC dc() { return canvas_.dc(); }
  // Measures with whatever font is selected at the time, so a test that changes the font must call
  // it in the right order.
  SIZE extent(const wchar_t* s) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc(), s, static_cast<int>(wcslen(s)), &size));
    return size;
  }
  Canvas canvas_;
};

TEST_F(TextTest, ExtentGrowsWithLengthAndHeightIsTheCell) {
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc(), &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  // The cell height without internal leading is the em height: 8 points * 96 / 72 = 10.67, rounded
  // to 11.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11);  // the 8-point interface font at 96 dpi
  int previous = 0;
  for (const wchar_t* s : {L"", L"a", L"ab", L"abc", L"abc def", L"abc defghij"}) {
    SIZE size = extent(s);
    // While previous is 0 the bound is -1, so the empty string's width of 0 passes. After a string
    // with some width, the next must be strictly wider.
    EXPECT_GT(size.cx, previous - (previous == 0 ? 1 : 0)) << s;
    EXPECT_EQ(size.cy, tm.tmHeight);
    previous = size.cx;
  }
  SIZE a{};
  GetTextExtentPoint32A(dc(), "abc def", 7, &a);
  EXPECT_EQ(a.cx, extent(L"abc def").cx);
  char face[LF_FACESIZE];
  GetTextFaceA(dc(), LF_FACESIZE, face);
  // This is the font really in use; GetObjectA on the same stock font reports the requested name,
  // "MS Shell Dlg".
  EXPECT_STREQ(face, "DejaVu Sans");
}

TEST_F(TextTest, FontsRoundTripThroughLogfont) {
  LOGFONTA lf{};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  HFONT bold = CreateFontIndirectA(&lf);
  LOGFONTA back{};
  EXPECT_EQ(GetObjectA(bold, sizeof back, &back), 60);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_STREQ(back.lfFaceName, "MS Shell Dlg");
  // Measured before the bold font is selected, since extent() uses the current one.
  SIZE normal = extent(L"Bold text");
  HGDIOBJ old = SelectObject(dc(), bold);
  EXPECT_GT(extent(L"Bold text").cx, normal.cx);
  SelectObject(dc(), old);
  DeleteObject(bold);
}

TEST_F(TextTest, BackgroundModeDecidesTheCell) {
  SetBkColor(dc(), RGB(0, 0, 255));
  SetTextColor(dc(), RGB(0, 0, 0));
  TextOutW(dc(), 10, 10, L"Hi", 2);
  SIZE size = extent(L"Hi");
  // In the default opaque mode the whole cell is painted, so the changed pixels match the measured
  // extent exactly.
  EXPECT_TRUE(canvas_.extent_not(kWhite) == (RECT{10, 10, 10 + size.cx, 10 + size.cy}));
  EXPECT_EQ(canvas_.at(10, 10), RGB(0, 0, 255));

  canvas_.clear(kWhite);
  SetBkMode(dc(), TRANSPARENT);
  TextOutW(dc(), 10, 10, L"Hi", 2);
  EXPECT_EQ(canvas_.count(RGB(0, 0, 255)), 0);
  RECT ink = canvas_.extent_not(kWhite);
  EXPECT_GE(ink.left, 10);
  // One pixel of slack, as a glyph may reach slightly past its advance width.
  EXPECT_LE(ink.right, 10 + size.cx + 1);
  EXPECT_GT(ink.bottom, ink.top);

  canvas_.clear(kWhite);
  RECT box{0, 0, 50, 30};
  // ETO_OPAQUE fills the box even though the background mode is still TRANSPARENT. The text starts
  // at x = 60, beyond the box's edge at 50, so clipping removes all of it.
  ExtTextOutW(dc(), 60, 0, ETO_OPAQUE | ETO_CLIPPED, &box, L"clipped away", 12, nullptr);
  EXPECT_TRUE(canvas_.extent_not(kWhite) == box);  // the text itself lies outside the box
}

struct CalcCase {
  const wchar_t* text;
  UINT format;
  int width;        // box width
  const wchar_t* same_width_as;  // expected right edge: this string's extent (null: box width)
  int lines;
};

// Takes the parameter interface alone, because TextTest already brings in testing::Test and
// TestWithParam would add a second copy.
class DrawTextCalcTest : public TextTest, public ::testing::WithParamInterface<CalcCase> {};

TEST_P(DrawTextCalcTest, ComputesTheBoxItNeeds) {
  const CalcCase& c = GetParam();
  TEXTMETRICW tm{};
  GetTextMetricsW(dc(), &tm);
  // An origin away from zero shows that the left edge is kept and that sizes are counted from it.
  // The bottom of 100 is replaced by the computed one.
  RECT r{5, 7, 5 + c.width, 100};
  int height = DrawTextW(dc(), c.text, -1, &r, c.format | DT_CALCRECT);
  EXPECT_EQ(height, c.lines * tm.tmHeight);
  EXPECT_EQ(r.bottom - r.top, c.lines * tm.tmHeight);
  EXPECT_EQ(r.left, 5);
  if (c.same_width_as) {
    EXPECT_EQ(r.right - r.left, extent(c.same_width_as).cx);
  } else {
    EXPECT_LE(r.right - r.left, c.width);
  }
  EXPECT_EQ(canvas_.extent_not(kWhite).right, 0);  // nothing drawn
}

// "Single line" must grow past its box of 10. A single & is dropped from the width unless
// DT_NOPREFIX is given, and && counts as one. With several lines the widest sets the width, and a
// word that cannot break widens the box.
INSTANTIATE_TEST_SUITE_P(
    Layout, DrawTextCalcTest,
    ::testing::Values(CalcCase{L"Single line", DT_SINGLELINE, 10, L"Single line", 1},
                      CalcCase{L"&File", DT_SINGLELINE, 200, L"File", 1},
                      CalcCase{L"&File", DT_SINGLELINE | DT_NOPREFIX, 200, L"&File", 1},
                      CalcCase{L"a && b", DT_SINGLELINE, 200, L"a & b", 1},
                      CalcCase{L"one\ntwo\r\nthree", 0, 200, L"three", 3},
                      CalcCase{L"alpha beta gamma delta", DT_WORDBREAK, 60, nullptr, 3},
                      CalcCase{L"unbreakableword", DT_WORDBREAK, 20, L"unbreakableword", 1}));

// An edit-control break cuts a word wider than the box where it reaches the edge; words that
// fit still break at their spaces.
TEST_F(TextTest, EditControlBreakCutsAWordWiderThanTheBox) {
  TEXTMETRICW tm{};
  GetTextMetricsW(dc(), &tm);
  // The box is exactly as wide as "unbreak", so a cut falls after each 7 letters: the 16 of
  // "unbreakunbreakun" make lines of 7, 7 and 2.
  const int width = extent(L"unbreak").cx;
  struct Case {
    const wchar_t* text;
    int lines;
    const wchar_t* widest;
  } const cases[] = {
      {L"unbreakunbreak", 2, L"unbreak"},
      {L"unbreakunbreakun", 3, L"unbreak"},
      {L"ab unbreakunbreak", 3, L"unbreak"},  // the short word keeps its line
      {L"a b", 1, L"a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<const void*>(c.text));
    RECT r{0, 0, width, 0};
    DrawTextW(dc(), c.text, -1, &r, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
    EXPECT_EQ(r.bottom, c.lines * tm.tmHeight);
    EXPECT_EQ(r.right, extent(c.widest).cx);
  }
  // A box narrower than one letter still ends, one letter a line.
  RECT narrow{0, 0, 1, 0};
  // Each line must take at least one letter even if it does not fit, or the layout would make no
  // progress.
  DrawTextW(dc(), L"abc", -1, &narrow, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
  EXPECT_EQ(narrow.bottom, 3 * tm.tmHeight);
  // Drawn, the cut word stays inside the box but for a glyph's overhang; kept whole, it runs on.
  SetBkMode(dc(), TRANSPARENT);
  RECT box{0, 0, width, 60};
  const wchar_t* long_word = L"unbreakunbreakunbreakunbreak";
  // DT_NOCLIP lets the ink show where the lines really break; clipping would hide an overrun.
  DrawTextW(dc(), long_word, -1, &box, DT_WORDBREAK | DT_EDITCONTROL | DT_NOCLIP);
  EXPECT_LE(canvas_.extent_not(kWhite).right, width + 2);
  canvas_.clear(kWhite);
  DrawTextW(dc(), long_word, -1, &box, DT_WORDBREAK | DT_NOCLIP);
  // Uncut, four copies of the word share one line, which runs far past twice the box width.
  EXPECT_GT(canvas_.extent_not(kWhite).right, 2 * width);
}

TEST_F(TextTest, EndEllipsisKeepsTextInsideTheBox) {
  SetBkMode(dc(), TRANSPARENT);
  const wchar_t* text = L"A label far too long for its box";
  RECT box{10, 5, 70, 25};
  // Without clipping, text that stays inside the box does so because it was shortened.
  UINT format = DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;
  DrawTextW(dc(), text, -1, &box, format);
  RECT ink = canvas_.extent_not(kWhite);
  EXPECT_LE(ink.right, box.right);
  // The shortened text should end near the edge at 70: at most the width of the dots plus 8 pixels
  // may stay unused.
  EXPECT_GT(ink.right, box.right - extent(L"...").cx - 8);  // it does use the room

  canvas_.clear(kWhite);
  DrawTextW(dc(), text, -1, &box, format & ~DT_END_ELLIPSIS);
  EXPECT_GT(canvas_.extent_not(kWhite).right, box.right);  // unclipped, it runs over

  canvas_.clear(kWhite);
  // Text that fits gets no dots, so its ink ends at its own width.
  DrawTextW(dc(), L"short", -1, &box, format);
  ink = canvas_.extent_not(kWhite);
  EXPECT_LE(ink.right, box.left + extent(L"short").cx + 1);
}

TEST_F(TextTest, AlignmentAndVerticalCentre) {
  // An opaque background makes the whole cell visible, so its edges can be compared exactly.
  SetBkMode(dc(), OPAQUE);
  SetBkColor(dc(), RGB(0, 255, 0));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc(), &tm);
  RECT box{0, 0, 200, 40};
  int result = DrawTextW(dc(), L"right", -1, &box, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
  int top = (40 - tm.tmHeight) / 2;
  // With DT_VCENTER the result is the distance from the box's top to the text's bottom, not the
  // text height alone.
  EXPECT_EQ(result, top + tm.tmHeight);
  RECT cell = canvas_.extent_not(kWhite);
  EXPECT_EQ(cell.right, 200);
  EXPECT_EQ(cell.left, 200 - extent(L"right").cx);
  EXPECT_EQ(cell.top, top);
}

TEST_F(TextTest, PrefixUnderlinesItsLetter) {
  SetBkMode(dc(), TRANSPARENT);
  RECT box{0, 0, 200, 40};
  DrawTextW(dc(), L"&File", -1, &box, DT_SINGLELINE);
  RECT with = canvas_.extent_not(kWhite);
  canvas_.clear(kWhite);
  // DT_HIDEPREFIX still drops the & but draws no underline. "File" has no descenders, so the
  // underline can only lower the ink's bottom edge.
  DrawTextW(dc(), L"&File", -1, &box, DT_SINGLELINE | DT_HIDEPREFIX);
  RECT without = canvas_.extent_not(kWhite);
  EXPECT_GE(with.bottom, without.bottom);
  EXPECT_NE(canvas_.count(kWhite), 0);
}

TEST(FontEnumeration, FindsInstalledFamilies) {
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTA filter{};
  // DEFAULT_CHARSET with an empty face name matches every family.
  filter.lfCharSet = DEFAULT_CHARSET;
  std::vector<std::string> names;
  // The callback cannot capture, so the list travels through the LPARAM. Returning nonzero asks
  // for the next font.
  auto collect = [](const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM p) -> int {
    EXPECT_EQ(type, TRUETYPE_FONTTYPE);
    reinterpret_cast<std::vector<std::string>*>(p)->push_back(lf->lfFaceName);
    return 1;
  };
  // The call returns what the last callback returned.
  EXPECT_EQ(EnumFontFamiliesExA(dc, &filter, collect, reinterpret_cast<LPARAM>(&names), 0), 1);
  EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());

  std::strcpy(filter.lfFaceName, "dejavu sans");
  names.clear();
  EnumFontFamiliesExA(dc, &filter, collect, reinterpret_cast<LPARAM>(&names), 0);
  // The name matches whatever its case, is reported in its installed spelling and appears once.
  EXPECT_EQ(names, std::vector<std::string>{"DejaVu Sans"});

  filter.lfCharSet = SHIFTJIS_CHARSET;  // only families that can show kana
  filter.lfFaceName[0] = 0;
  names.clear();
  EnumFontFamiliesExA(dc, &filter, collect, reinterpret_cast<LPARAM>(&names), 0);
  EXPECT_EQ(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());
  // Each family listed must have a glyph for the kana U+3042. With no such font installed the loop
  // has nothing to check.
  for (const auto& n : names) EXPECT_TRUE(open_font({n, -16, 400, false})->has_glyph(U'\u3042')) << n;
  filter.lfCharSet = DEFAULT_CHARSET;

  // Returning 0 ends the enumeration, and that 0 becomes the call's result.
  auto stop = [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM) -> int { return 0; };
  filter.lfFaceName[0] = 0;
  EXPECT_EQ(EnumFontFamiliesExA(dc, &filter, stop, 0, 0), 0);
  DeleteDC(dc);
}

}  // namespace
}  // namespace plat
