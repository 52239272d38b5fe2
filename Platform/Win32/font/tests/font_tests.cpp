/*
 * Checks font matching, metrics, glyph images, outlines, caching and enumeration against real
 * installed fonts. The DejaVu Sans, Sans Mono and Serif families must be present, because expected
 * names and sizes refer to them. The tests share the process-wide cache and configured face, so a
 * test that changes the setting has to put "DejaVu Sans" back before it ends.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "font.h"

namespace plat {
namespace {

struct MatchCase {
  const char* face;
  const char* family;
};

// Google Test finds this by argument-dependent lookup and shows the face name in place of raw
// bytes when a case is reported.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << '"' << c.face << '"'; }

class FontMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FontMatchTest, ResolvesToInstalledOrConfiguredFace) {
  FontRequest req;
  req.face = GetParam().face;
  req.height = -11;
  FontMatch m = match_font(req);
  EXPECT_EQ(m.family, GetParam().family);
  EXPECT_FALSE(m.file.empty());
}

// Covers three interface names including the empty one, a family that is not installed, one found
// despite different letter case, and an exact name.
INSTANTIATE_TEST_SUITE_P(Names, FontMatchTest,
                         ::testing::Values(MatchCase{"MS Shell Dlg", "DejaVu Sans"},
                                           MatchCase{"", "DejaVu Sans"},
                                           MatchCase{"GenericSansSerif", "DejaVu Sans"},
                                           MatchCase{"No Such Family 42", "DejaVu Sans"},
                                           MatchCase{"dejavu sans mono", "DejaVu Sans Mono"},
                                           MatchCase{"DejaVu Serif", "DejaVu Serif"}));

TEST(FontMatch, BoldAndItalicPickStyledFiles) {
  FontRequest regular{"DejaVu Sans", -12, 400, false};
  FontRequest bold{"DejaVu Sans", -12, 700, false};
  FontRequest italic{"DejaVu Sans", -12, 400, true};
  EXPECT_NE(match_font(regular).file, match_font(bold).file);
  // Without an installed oblique face the upright one is slanted (also where the configuration
  // reports synthesised italics as oblique); an installed one is used as it is.
  FontMatch slanted = match_font(italic);
  // Matching the regular file means no slanted face was found, and exactly then the oblique flag
  // must be set.
  EXPECT_EQ(slanted.oblique, slanted.file == match_font(regular).file) << slanted.file;
  EXPECT_TRUE(open_font(italic)->italic());
  // Either way italic text leans: an upright stroke covers more columns.
  auto upright_l = open_font({"DejaVu Sans", -40, 400, false})->glyph(U'l');
  // At 40 pixels the stroke is roughly 30 high, so a lean of about 0.21 adds some 6 columns;
  // asking for more than 3 leaves room for rounding.
  auto italic_l = open_font({"DejaVu Sans", -40, 400, true})->glyph(U'l');
  ASSERT_TRUE(upright_l && italic_l);
  EXPECT_GT(italic_l->width, upright_l->width + 3);
}

TEST(FontMetrics, NegativeHeightIsTheEmAndPositiveTheCell) {
  auto em = open_font({"DejaVu Sans", -20, 400, false});
  ASSERT_TRUE(em);
  const FontMetrics& a = em->metrics();
  EXPECT_EQ(a.em_pixels, 20);
  EXPECT_EQ(a.height, a.ascent + a.descent);
  EXPECT_EQ(a.internal_leading, a.height - 20);
  // The cell of this face is taller than its em, so some leading has to remain.
  EXPECT_GT(a.internal_leading, 0);
  EXPECT_GT(a.average_width, 0);
  EXPECT_GE(a.max_width, a.average_width);

  auto cell = open_font({"DejaVu Sans", 20, 400, false});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->metrics().height, 20);
  // To fit ascent and descent into 20 pixels, the em itself must come out smaller.
  EXPECT_LT(cell->metrics().em_pixels, 20);
}

TEST(FontGlyphs, AdvancesCoverageAndOutlines) {
  auto font = open_font({"DejaVu Sans", -16, 400, false});
  ASSERT_TRUE(font);
  EXPECT_GT(font->advance(U'W'), font->advance(U'i'));
  const char32_t text[] = U"Hello";
  // Holds only while text_width leaves kerning out; the double l counts twice.
  EXPECT_EQ(font->text_width(text, 5), font->advance(U'H') + font->advance(U'e') +
                                           2 * font->advance(U'l') + font->advance(U'o'));
  EXPECT_TRUE(font->has_glyph(U'A'));
  EXPECT_FALSE(font->has_glyph(U'\U000F0000'));  // private-use plane

  auto a = font->glyph(U'A');
  ASSERT_GT(a->width * a->height, 0);
  // The maximum shows that some pixel is nearly fully covered, so the rows were really copied and
  // not just allocated.
  EXPECT_GT(*std::max_element(a->coverage.begin(), a->coverage.end()), 200);
  EXPECT_GT(a->top, 0);
  EXPECT_EQ(a->advance, font->advance(U'A'));
  auto space = font->glyph(U' ');
  // A blank glyph is a valid result: no pixels, but a pen movement.
  EXPECT_EQ(space->width * space->height, 0);
  EXPECT_GT(space->advance, 0);

  GlyphOutline o = font->outline(U'O');
  ASSERT_FALSE(o.steps.empty());
  EXPECT_EQ(o.steps.front().verb, OutlineVerb::Move);
  int moves = 0, curves = 0;
  for (const auto& s : o.steps) {
    moves += s.verb == OutlineVerb::Move;
    curves += s.verb == OutlineVerb::Conic || s.verb == OutlineVerb::Cubic;
  }
  EXPECT_EQ(moves, 2);  // outer and inner contour
  EXPECT_GT(curves, 0);
  // The outline advance is unhinted and fractional while the other is in whole pixels, so they may
  // differ by up to one.
  EXPECT_NEAR(o.advance, font->advance(U'O'), 1.0);
}

// Eight threads use two fonts, heights -13 and -14 by parity of t, and load glyphs and measure at
// the same time. Each writes its own element of widths, so the vector needs no lock. Threads 0 and
// 1 serve as the reference for the even and odd ones.
TEST(FontCache, SameRequestSameFontAndThreadsAgree) {
  FontRequest req{"DejaVu Sans", -13, 400, false};
  auto first = open_font(req);
  EXPECT_EQ(first, open_font(req));
  std::vector<std::thread> threads;
  std::vector<int32_t> widths(8);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      auto f = open_font({"DejaVu Sans", -13 - (t % 2), 400, false});
      const char32_t s[] = U"concurrent text";
      for (int i = 0; i < 20; ++i) {
        f->glyph(static_cast<char32_t>(U'a' + (i % 26)));
        widths[t] = f->text_width(s, 15);
      }
    });
  for (auto& th : threads) th.join();
  for (int t = 2; t < 8; ++t) EXPECT_EQ(widths[t], widths[t % 2]);
}

// Fontconfig reports one entry per style, so a count of exactly 1 shows that repeats were merged.
TEST(FontCatalogue, ListsInstalledFamiliesOnce) {
  auto families = font_families();
  int dejavu = 0;
  for (const auto& f : families) {
    if (f.name == "DejaVu Sans") ++dejavu;
    if (f.name == "DejaVu Sans Mono") {
      EXPECT_TRUE(f.fixed_pitch);
    }
  }
  EXPECT_EQ(dejavu, 1);
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end(),
                             [](const auto& a, const auto& b) { return a.name < b.name; }));
}

// Opens the same request before and after the second change. The cache key is identical both
// times, so the last check passes only if changing the face emptied the cache.
TEST(FontConfiguredFace, InterfaceNamesFollowTheSetting) {
  set_configured_face("DejaVu Serif");
  EXPECT_EQ(match_font({"MS Shell Dlg", -11, 400, false}).family, "DejaVu Serif");
  EXPECT_EQ(open_font({"MS Shell Dlg", -11, 400, false})->family(), "DejaVu Serif");
  set_configured_face("DejaVu Sans");
  EXPECT_EQ(open_font({"MS Shell Dlg", -11, 400, false})->family(), "DejaVu Sans");
}

}  // namespace
}  // namespace plat
