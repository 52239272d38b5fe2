/*
 * Looks fonts up in the font list and walks glyph outlines through callbacks that count the
 * segments and record the height range. The fixture sets the callbacks on the font before each
 * test, and BuildOutline passes the test's Counts through to them as an untyped pointer. A
 * callback returns 0 to go on; another value ends the walk and becomes BuildOutline's result.
 */
#include <gtest/gtest.h>

#include "QZErrors.h"
#include "QZFont.h"

namespace {

struct Counts {
  int moves = 0, lines = 0, quads = 0, cubics = 0, closes = 0;
  // Starting beyond any real coordinate lets the first tracked point replace both limits.
  float min_y = 1e9f, max_y = -1e9f;
  // Number of lines to accept before on_line reports an error; a negative value means it does not
  // fail.
  int fail_after_lines = -1;
};

void track(Counts* c, const TOutlinePoint& p) {
  c->min_y = std::min(c->min_y, p.y);
  c->max_y = std::max(c->max_y, p.y);
}

int32_t on_move(const TOutlinePoint& p, int32_t, void* s) {
  auto* c = static_cast<Counts*>(s);
  ++c->moves;
  track(c, p);
  return 0;
}
int32_t on_line(const TOutlinePoint& p, void* s) {
  auto* c = static_cast<Counts*>(s);
  // Tested before counting, so the refused line is left out: with a limit of 1 the second line
  // fails and lines stays 1.
  if (c->fail_after_lines >= 0 && c->lines >= c->fail_after_lines) return kQZErrOutline;
  ++c->lines;
  track(c, p);
  return 0;
}
// Only the end point is tracked, since a control point may lie outside the curve and would widen
// the height range.
int32_t on_quad(const TOutlinePoint&, const TOutlinePoint& p, void* s) {
  ++static_cast<Counts*>(s)->quads;
  track(static_cast<Counts*>(s), p);
  return 0;
}
int32_t on_cubic(const TOutlinePoint&, const TOutlinePoint&, const TOutlinePoint& p, void* s) {
  ++static_cast<Counts*>(s)->cubics;
  track(static_cast<Counts*>(s), p);
  return 0;
}
int32_t on_close(void* s) {
  ++static_cast<Counts*>(s)->closes;
  return 0;
}

class Fonts : public ::testing::Test {
 protected:
  void SetUp() override {
    list = TFontList::GetFontList();
    if (!list->FindFont(TQZString(L"DejaVu Sans"), -1, 0, 0, &sans, -1))
      GTEST_SKIP() << "DejaVu Sans is not installed";
    TQZFont::SetCallBacks(sans, on_move, on_line, on_quad, on_cubic, on_close);
  }
  TFontList* list = nullptr;
  TQZFont* sans = nullptr;
};

TEST_F(Fonts, ListIsSortedAndFindsByNameIgnoringCase) {
  ASSERT_GT(list->Count(), 0u);
  // The order is that of a plain wide-string comparison, and equal names may stand next to each
  // other.
  for (size_t i = 1; i < list->Count(); ++i) EXPECT_LE(list->At(i - 1)->Name().Wide(), list->At(i)->Name().Wide());
  TQZFont* f = nullptr;
  ASSERT_TRUE(list->FindFont(TQZString(L"dejavu SANS"), -1, 0, 0, &f, -1));
  // Compares pointers: both lookups must give the same font object, not an equal one.
  EXPECT_EQ(f, sans);
  EXPECT_EQ(sans->FontType(), TQZFont::kTrueType);
  EXPECT_EQ(sans->WindowsCharset(), 0);
  EXPECT_EQ(sans->UnitsPerEm(), 2048);
  // A name nobody has: another font comes back under its own name.
  TQZFont* sub = nullptr;
  ASSERT_TRUE(list->FindFont(TQZString(L"No Such Face Anywhere"), -1, 0, 0, &sub, -1));
  EXPECT_FALSE(sub->Name().IsEqualNotCaseSensitive(TQZString(L"No Such Face Anywhere")));
}

TEST_F(Fonts, OutlineWalkClosesEveryContour) {
  Counts c;
  TQZCharacterMetrics m;
  ASSERT_EQ(TQZFont::BuildOutline(sans, 'O', &m, &c), 0);
  EXPECT_EQ(c.moves, 2);  // outer ring and hole
  EXPECT_EQ(c.closes, c.moves);
  EXPECT_GT(c.quads, 0);
  EXPECT_GT(m.m1, 0);
  EXPECT_LT(c.min_y, 0.1f * 2048);  // y up, font units: from the baseline to cap height
  // 0.6 of 2048 units is 1228.8. With y running down, the top of the letter would be negative and
  // fail this check.
  EXPECT_GT(c.max_y, 0.6f * 2048);
  // Portable code 0x8E is e acute: a glyph with an accent above x-height.
  Counts e;
  ASSERT_EQ(TQZFont::BuildOutline(sans, 0x8E, &m, &e), 0);
  EXPECT_GE(e.moves, 2);
}

TEST_F(Fonts, FailingCallbackStopsTheWalk) {
  Counts c;
  c.fail_after_lines = 1;
  EXPECT_EQ(TQZFont::BuildOutline(sans, 'H', nullptr, &c), kQZErrOutline);
  EXPECT_EQ(c.lines, 1);
  EXPECT_EQ(TQZFont::BuildOutline(nullptr, 'H', nullptr, &c), kQZErrParam);
}

TEST_F(Fonts, KerningIsInFontUnits) {
  if (sans->NoKerning()) {
    EXPECT_EQ(TQZFont::FindKerning(sans, 'A', 'V'), 0);
  } else {
    EXPECT_LT(TQZFont::FindKerning(sans, 'A', 'V'), 0);  // the pair moves closer
  }
  EXPECT_EQ(TQZFont::FindKerning(nullptr, 'A', 'V'), 0);
}

}  // namespace
