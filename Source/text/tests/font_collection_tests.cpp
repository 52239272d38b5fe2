// The font objects: glyph entries built once from the core font's outline with their contour
// trees, advances and bounds, kerning, the collection's lookups and the script tables.
#include <gtest/gtest.h>

#include <memory>

#include "palettes/palette_start_services.h"
#include "QZCharset.h"
#include "QZFont.h"
#include "QZString.h"
#include "shapes/raster/scan_converter.h"
#include "text/fonts/FontCollection.h"
#include "text/interface_vector_font.h"

namespace {

CFont* installed_font() {
  CFont* f = interface_vector_font();
  return f && f->CoreFont()->UnitsPerEm() > 0 ? f : nullptr;
}

TEST(CFontGlyphs, TheLetterOIsOneOuterContourHoldingItsCounter) {
  CFont* font = installed_font();
  if (!font) GTEST_SKIP() << "no font installed";
  const uint16_t o = to_font_character_set('O');
  OutlineList* contours = font->GetGlyphContours(o);
  ASSERT_NE(contours, nullptr);
  ASSERT_EQ(contours->size(), 1u);
  const OutlineNode& outer = *contours->front();
  ASSERT_EQ(outer.children.size(), 1u);
  EXPECT_EQ(contour_orientation(outer), 0);
  EXPECT_EQ(contour_orientation(*outer.children[0]), 1);
  // Em units, y down from the baseline: the letter stands above it within one em.
  const IntRect b = font->Entry(o)->bounds;
  EXPECT_LT(b.top, 0);
  EXPECT_GT(b.top, -0x10000);
  EXPECT_LE(b.bottom, 0x1000);
  EXPECT_GT(b.right, b.left);
  // Built once: the same contours come back.
  EXPECT_EQ(font->GetGlyphContours(o), contours);
}

TEST(CFontGlyphs, ASpaceHasNoContoursAndEmptyBoundsButAnAdvance) {
  CFont* font = installed_font();
  if (!font) GTEST_SKIP() << "no font installed";
  GlyphAdvance advance;
  font->GetGlyphAdvance(' ', &advance);
  EXPECT_GT(advance.advance_x, 0);
  EXPECT_LT(advance.advance_x, 0x10000);
  EXPECT_EQ(advance.advance_y, 0);
  EXPECT_EQ(advance.origin_x, 0);
  EXPECT_TRUE(font->GetGlyphContours(' ')->empty());
  const IntRect b = font->Entry(' ')->bounds;
  EXPECT_LT(b.right, b.left);
  // A code a single-byte table cannot hold has no entry and no advance.
  font->GetGlyphAdvance(0x1241, &advance);
  EXPECT_EQ(advance.advance_x, 0);
  EXPECT_EQ(font->GetGlyphContours(0x1241), nullptr);
}

TEST(CFontGlyphs, DoubleByteCodesUseSubTablesByTheirHighByteAndKernNothing) {
  TFontList* list = TFontList::GetFontList();
  if (!list || list->Count() == 0) GTEST_SKIP() << "no font installed";
  QZSetJapanSystem(true);
  CFont font(installed_font() ? installed_font()->CoreFont() : list->At(0), nullptr, nullptr);
  QZSetJapanSystem(false);
  ASSERT_TRUE(font.DoubleByte());
  ASSERT_TRUE(font.EnsureGlyph(0x1241));
  EXPECT_EQ(font.Entry(0x1341), nullptr);
  ASSERT_TRUE(font.EnsureGlyph(0x1341));
  EXPECT_NE(font.Entry(0x1241), font.Entry(0x1341));
  EXPECT_EQ(font.Entry(0x1241)->built, 1);
  EXPECT_EQ(font.GetKerning('A', 'V'), 0);
}

TEST(CFontGlyphs, AContourTheFontNeverClosesIsDropped) {
  OutlineList contours;
  OutlineBuildState state;
  state.contours = &contours;
  state.scale = 1.0f / 1000;
  const auto square = [&](float l, float t, float r, float b) {
    outline_move_to({l, t}, 0, &state);
    outline_line_to({r, t}, &state);
    outline_line_to({r, b}, &state);
    outline_line_to({l, b}, &state);
  };
  square(0, 0, 100, 100);  // never closed
  square(200, 0, 300, 100);
  outline_close(&state);
  ASSERT_EQ(contours.size(), 1u);
  // Font units y up become em units y down, on the 1/65536 grid.
  EXPECT_FLOAT_EQ(contours[0]->records[0].anchor.x, 13107.0f / 65536);
  EXPECT_FLOAT_EQ(contours[0]->records[2].anchor.y, -6554.0f / 65536);
  // A contour inside it becomes its hole; one inside the hole an island again.
  square(210, 10, 290, 90);
  outline_close(&state);
  square(240, 40, 260, 60);
  outline_close(&state);
  ASSERT_EQ(contours.size(), 1u);
  ASSERT_EQ(contours[0]->children.size(), 1u);
  ASSERT_EQ(contours[0]->children[0]->children.size(), 1u);
  EXPECT_EQ(contour_orientation(*contours[0]), 0);
  EXPECT_EQ(contour_orientation(*contours[0]->children[0]), 1);
  EXPECT_EQ(contour_orientation(*contours[0]->children[0]->children[0]), 0);
}

TEST(FontScripts, ScriptsComeFromTheCharacterSetTables) {
  TQZFont arabic(TQZString("Test Arabic"), "", 0, TQZFont::kTrueType, 178);
  TQZFont unknown(TQZString("Test Other"), "", 0, TQZFont::kTrueType, 255);
  TQZFont symbol(TQZString("Test Symbol"), "", 0, TQZFont::kTrueType, 2);
  TQZFont roman(TQZString("Test Roman"), "", 0, TQZFont::kTrueType, 0);
  EXPECT_EQ(CFont(&arabic, nullptr, nullptr).GetScriptCode(), 31);
  EXPECT_EQ(CFont(&unknown, nullptr, nullptr).GetScriptCode(), 0);
  EXPECT_EQ(CFont(&roman, nullptr, nullptr).GetScriptCode(), 0);
  // Code page 256 has no character set: no font that is not a symbol font shows script 4.
  EXPECT_FALSE(CFont(&roman, nullptr, nullptr).SupportsScript(4));
  EXPECT_FALSE(CFont(&arabic, nullptr, nullptr).SupportsScript(4));
  EXPECT_TRUE(CFont(&roman, nullptr, nullptr).SupportsScript(0));
  EXPECT_TRUE(CFont(&arabic, nullptr, nullptr).SupportsScript(31));
  EXPECT_FALSE(CFont(&symbol, nullptr, nullptr).SupportsScript(1));
  EXPECT_TRUE(CFont(&symbol, nullptr, nullptr).SupportsScript(0));
  // A face the system does not have in the character set.
  EXPECT_FALSE(CFont(&roman, nullptr, nullptr).SupportsScript(7));
}

TEST(FontCollectionLookups, NamesMatchWithoutCaseAndAFilledCollectionOnlyAppends) {
  TFontList* list = TFontList::GetFontList();
  if (!list || list->Count() == 0) GTEST_SKIP() << "no font installed";
  FontCollection c(list, nullptr);
  c.AddInstalledFonts();
  ASSERT_GT(c.Count(), 0u);
  for (size_t i = 1; i < c.Count(); ++i)
    EXPECT_LE(c.At(i - 1)->CoreFont()->Name().Wide(), c.At(i)->CoreFont()->Name().Wide());
  const size_t count = c.Count();
  c.AddInstalledFonts();
  EXPECT_EQ(c.Count(), count);
  CFont* first = c.At(0);
  std::wstring upper = first->CoreFont()->Name().Wide();
  for (wchar_t& ch : upper) ch = static_cast<wchar_t>(towupper(ch));
  EXPECT_EQ(c.FindFont(TQZString(upper)), first);
  // Two names the core list resolves to one substitute give one font.
  CFont* a = c.FindFont(TQZString("No Such Font Anywhere"));
  CFont* b = c.FindFont(TQZString("Another Missing Face"));
  if (a && b && a->CoreFont() == b->CoreFont()) {
    EXPECT_EQ(a, b);
  }
  EXPECT_EQ(c.FontOf(first->CoreFont()), first);
}

}  // namespace

namespace {

// The program's converter, counting the polygons it is asked to start.
class CountingConverter : public CScanConverterBase {
 public:
  CountingConverter() : real_(create_scan_converter()) {}
  bool Begin(bool non_zero, int16_t width, int16_t height) override {
    ++begun;
    return real_->Begin(non_zero, width, height);
  }
  bool AddEdge(float x0, float y0, float x1, float y1) override { return real_->AddEdge(x0, y0, x1, y1); }
  bool AddFixedEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override {
    return real_->AddFixedEdge(x0, y0, x1, y1);
  }
  bool Render(void* user, ScanSpanProc proc) override { return real_->Render(user, proc); }
  int begun = 0;

 private:
  std::unique_ptr<CScanConverterBase> real_;
};

}  // namespace

// A shutdown frees the outline text engine's converter and the next start makes another; the
// collection's fonts, which stay, render through the one the program has now.
TEST(FontCollectionFonts, AGlyphRenderedAfterTheEngineIsMadeAgainUsesTheProgramsNewConverter) {
  ASSERT_TRUE(init_outline_text_engine());
  CFont* font = installed_font();
  if (!font) {
    release_outline_text_engine();
    GTEST_SKIP() << "no font installed";
  }
  release_outline_text_engine();
  CountingConverter counting;
  program_scan_converter = &counting;
  GlyphBitmap* bitmap = font->RenderGlyphBitmap(to_font_character_set('A'), 14 << 16, 0, 0);
  program_scan_converter = nullptr;
  ASSERT_NE(bitmap, nullptr);
  EXPECT_GT(counting.begun, 0);
}
