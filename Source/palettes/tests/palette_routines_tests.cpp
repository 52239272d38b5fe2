// The routines the palette widgets share, the separators, the brush name label and the stroke
// spline segments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/graphics/packed_colours.h"
#include "desktop.h"
#include "document/tree/FixedPoint.h"
#include "shapes/raster/scan_bitmap.h"
#include "palettes/BrushNameLabel.h"
#include "palettes/objects/palette_drawing_routines.h"
#include "palettes/objects/palette_labels.h"
#include "palettes/palette_redraw.h"
#include "palettes/records/palette_object_factory.h"
#include "palettes/small_pixmap.h"
#include "palettes/spline_segments.h"
#include "palette_stream_builder.h"
#include "tbx_memory.h"
#include "text/interface_vector_font.h"

namespace {

// The first byte holds the length and the characters follow it, so the bytes {2, 'O', 'K'} give
// "OK". No terminating zero is needed or looked for.
std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The picture's pixels as rows of '#' (black) and '.' (anything else).
std::vector<std::string> rows_of(TbxHandle picture) {
  std::vector<std::string> rows;
  // The pixels are read as one block with no padding between rows: pixel (v, h) is at v * columns
  // + h. The mask drops the top byte, so only the three colour bytes decide whether a pixel counts
  // as black.
  const uint32_t* px = small_pixmap_pixels(picture);
  const int columns = small_pixmap_columns(picture);
  for (int v = 0; v < small_pixmap_rows(picture); ++v) {
    std::string row;
    for (int h = 0; h < columns; ++h) row += (px[v * columns + h] & 0xFFFFFF) == 0 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(PaletteDrawingRoutines, RecordMenuIdsBecomeTheirRunTimePartners) {
  // Ids without a partner must come back unchanged, which 5, 542, 3011 and the negative -1 check.
  const struct {
    int16_t record, run_time;
  } cases[] = {{212, 169}, {300, 172}, {5, 5}, {132, 179}, {149, 185}, {26, 16}, {542, 542}, {-1, -1}, {3011, 3011}};
  for (const auto& c : cases) EXPECT_EQ(map_record_menu_id(c.record), c.run_time) << c.record;
}

TEST(PaletteDrawingRoutines, ALabelTooWideIsShortenedWithAnEllipsisButKeepsTwoCharacters) {
  plat::test::Desktop desktop;
  unsigned char fits[256] = {2, 'O', 'K'};
  EXPECT_EQ(fit_text_with_ellipsis(fits, 200), 0);
  EXPECT_EQ(text_of(fits), "OK");

  const std::string long_text = "Artists' Oils Brush Tip";
  unsigned char text[256] = {static_cast<unsigned char>(long_text.size())};
  long_text.copy(reinterpret_cast<char*>(text + 1), long_text.size());
  // Half the measured width of the 23 characters is certain to be too narrow, whatever font the
  // desktop supplies, so no pixel width is fixed here.
  const int16_t width = static_cast<int16_t>(measure_label_width(text) / 2);
  EXPECT_EQ(fit_text_with_ellipsis(text, width), 1);
  const std::string shortened = text_of(text);
  // Five is the two characters that are always kept plus three dots. This has to be an ASSERT,
  // because the substr calls below subtract 3 from the size and would throw on a shorter string.
  ASSERT_GE(shortened.size(), 5u);
  EXPECT_EQ(shortened.substr(shortened.size() - 3), "...");
  // Calling rfind with position 0 can match only at the start, so this checks that what precedes
  // the dots is an unchanged prefix of the original.
  EXPECT_EQ(long_text.rfind(shortened.substr(0, shortened.size() - 3), 0), 0u);
  EXPECT_LE(measure_label_width(text), width);

  // With a limit of 1 and nothing left to remove, the dots are still added. The text grows in
  // place from one character to four, so the caller's buffer needs room beyond the original
  // length.
  unsigned char one[256] = {1, 'W'};
  EXPECT_EQ(fit_text_with_ellipsis(one, 1), 1);
  EXPECT_EQ(text_of(one), "W...");
}

TEST(PaletteDrawingRoutines, ArrowTrianglesNarrowFromTheSideFacingTheirApex) {
  plat::test::Desktop desktop;
  // The rectangles are in top, left, bottom, right order: {0, 0, 4, 7} is four rows of seven
  // columns. The last case has a direction that is none of the four arrows and must leave the
  // picture untouched.
  const struct {
    int16_t direction;
    ShortRect rect;
    std::vector<std::string> rows;
  } cases[] = {
      {kArrowUp, ShortRect{0, 0, 4, 7}, {"...#...", "..###..", ".#####.", "#######"}},
      {kArrowDown, ShortRect{0, 0, 3, 5}, {"#####", ".###.", "..#.."}},
      {kArrowRight, ShortRect{0, 0, 5, 3}, {"#..", "##.", "###", "##.", "#.."}},
      {kArrowLeft, ShortRect{0, 0, 3, 2}, {".#", "##", ".#"}},
      {7, ShortRect{0, 0, 2, 2}, {"..", ".."}},
  };
  for (const auto& c : cases) {
    TbxHandle picture = new_drawing_pixmap(c.rect.bottom, c.rect.right);
    {
      // The inner block ends the port's lifetime before the pixels are read and the handle is
      // freed.
      SmallPixmapPort port(picture);
      ASSERT_TRUE(port.Open());
      set_fore_color_packed(0);
      draw_arrow_triangle(c.rect, c.direction);
    }
    EXPECT_EQ(rows_of(picture), c.rows) << c.direction;
    tbx_free_handle(picture);
  }
}

TEST(PaletteDrawingRoutines, AreasAreFilledOnlyWhereTheyMeetTheClip) {
  TbxHandle offscreen = new_drawing_pixmap(4, 4);
  // The offscreen holds the window area (10, 20)-(14, 24).
  const ShortRect clip{10, 20, 14, 24};
  // This area ends at row 5 and column 5, before the clip begins at (10, 20), so nothing is filled
  // and the result is false.
  EXPECT_FALSE(fill_offscreen_area(offscreen, clip, ShortRect{0, 0, 5, 5}, 0));
  // The overlap with the clip is rows 12 to 14 and columns 22 to 24. Taking off the clip's origin
  // (10, 20) gives rows and columns 2 to 4 of the offscreen, its lower right quarter.
  EXPECT_TRUE(fill_offscreen_area(offscreen, clip, ShortRect{12, 22, 30, 30}, 0));
  EXPECT_EQ(rows_of(offscreen), (std::vector<std::string>{"....", "....", "..##", "..##"}));
  // Row 3, column 3 of a picture four columns wide is index 3 * 4 + 3 = 15. The fill above left
  // that pixel black, so finding the background colour there shows that the clearing reached it.
  clear_picture_from(offscreen, 3, 3);
  EXPECT_EQ(small_pixmap_pixels(offscreen)[15] & 0xFFFFFF, (palette_background_color() & 0xFFFFFF));
  tbx_free_handle(offscreen);
}

TEST(PaletteSeparators, EachKindIsMadeAsItsOwnClassAndTheDividerFitsTwoByTwentyEight) {
  const struct {
    int16_t kind;
    // A type_info cannot be copied, so the table holds references to the ones typeid returns,
    // which last for the whole program.
    const std::type_info& type;
  } cases[] = {{4, typeid(vertical_divider_object)},
               {5, typeid(horiz_divider_object)},
               {13, typeid(vertical_rail_object)},
               {25, typeid(horizontal_rail_object)}};
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes;
    palettetest::Header h;
    h.kind = c.kind;
    h.bounds = ShortRect{5, 6, 40, 9};
    palettetest::add_record(bytes, h, 0, [](PaletteRecordWriter&) {});
    // The reader is given a bare pointer and size, so it is made only after the record has been
    // added; appending to the vector could move its storage.
    PaletteRecordReader reader(bytes.data(), bytes.size());
    palette_obj* object = create_palette_object(reader, nullptr);
    ASSERT_NE(object, nullptr) << c.kind;
    // This compares the exact class of the object, so a base class or a further derived class
    // would not pass. The null check above must come first, since typeid of a dereferenced null
    // pointer throws for a polymorphic type.
    EXPECT_EQ(typeid(*object), c.type) << c.kind;
    delete object;
  }
  vertical_divider_object divider(kPaletteObjLeftPinned, nullptr, 0, ShortRect{5, 6, 40, 90});
  // The bounds start at top 5 and left 6, so a width of 2 gives right 8 and a height of 28 gives
  // bottom 33. The drawing rectangle's bottom has to follow the bounds.
  divider.FitToContent();
  EXPECT_EQ(divider.bounds.right, 8);
  EXPECT_EQ(divider.bounds.bottom, 33);
  EXPECT_EQ(divider.draw_rect.bottom, 33);
}

TEST(BrushNameLabels, EmptyLinesDrawOnlyTheSeparatingLine) {
  plat::test::Desktop desktop;
  BrushNameLabel label;
  // A null line is accepted and stored as an empty one, with a length byte of 0.
  label.SetFirstLine(nullptr);
  EXPECT_EQ(label.first_line[0], 0);
  TbxHandle picture = new_drawing_pixmap(9, 6);
  {
    SmallPixmapPort port(picture);
    ASSERT_TRUE(port.Open());
    label.Draw(nullptr, ShortRect{0, 0, 9, 6}, true);
  }
  const std::vector<std::string> rows = rows_of(picture);
  // Row 4 is the middle of the nine rows, and the line spans the full width.
  for (int v = 0; v < 9; ++v) EXPECT_EQ(rows[v], v == 4 ? "######" : "......") << v;
  tbx_free_handle(picture);
  const unsigned char category[] = {5, 'P', 'e', 'n', 'c', 'i'};
  // The text is set through one call of Instance and read back through another, so both calls must
  // reach the same label.
  BrushNameLabel::Instance().SetFirstLine(category);
  EXPECT_EQ(text_of(BrushNameLabel::Instance().first_line), "Penci");
}

TEST(StrokeSplineSegments, ASegmentRunsFromTheSecondControlValueToTheThird) {
  ScalarSplineSegment scalar;
  scalar.q0 = 0.1f, scalar.q1 = 0.4f, scalar.q2 = 0.7f, scalar.q3 = 0.2f;
  scalar.Prepare();
  EXPECT_FLOAT_EQ(scalar.Evaluate(0), 0.4f);
  EXPECT_FLOAT_EQ(scalar.Evaluate(1), 0.7f);
  // Here d is the value at the start of the segment, q1. The expected c agrees with the
  // Catmull-Rom slope at that point, (q2 - q0) / 2 = (0.7 - 0.1) / 2 = 0.3.
  EXPECT_FLOAT_EQ(scalar.d, 0.4f);
  EXPECT_FLOAT_EQ(scalar.c, 0.3f);

  PathSplineSegment path;
  const float points[4][2] = {{0, 0}, {10, 20}, {20, 40}, {30, 60}};
  // These pointers refer to the segment's own arrays, so the loop below writes the control points
  // straight into path. They must all be in place before Prepare is called.
  float* controls[4] = {path.p0, path.p1, path.p2, path.p3};
  for (int k = 0; k < 4; ++k) controls[k][0] = points[k][0], controls[k][1] = points[k][1];
  path.Prepare();
  float at[2];
  // The segment runs from (10, 20) to (20, 40), so halfway along it is (15, 30).
  path.Evaluate(0.5f, at);  // evenly spaced points on a line: the curve is the line
  EXPECT_FLOAT_EQ(at[0], 15);
  EXPECT_FLOAT_EQ(at[1], 30);
  path.Evaluate(1, at);
  EXPECT_FLOAT_EQ(at[0], 20);
  EXPECT_FLOAT_EQ(at[1], 40);
}

namespace {

// A white 60 by 40 bitmap over a vector of pixels.
struct WhiteBitmap {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(60 * 40, 0x00FFFFFF);
  ScanBitmap bitmap;
  WhiteBitmap() {
    // The last argument is the length of a row in bytes: 60 pixels of 4 bytes.
    describe_pixel_buffer(bitmap, pixels.data(), 60, 40, 60 * 4);
  }
  // The columns and rows that the text darkened.
  IntRect inked() const {
    // The rectangle starts inside out, so the first dark pixel sets all four sides. Right and
    // bottom lie one past the ink: a single dark pixel at x 5, y 7 gives left 5, top 7, right 6,
    // bottom 8. With no ink, right and bottom stay 0. Pixels whose low byte is 0x80 or more, such
    // as faint smoothed edges, do not count.
    IntRect r{60, 40, 0, 0};
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x)
        if ((pixels[static_cast<size_t>(y * 60 + x)] & 0xFF) < 0x80) {
          r.left = std::min(r.left, x), r.top = std::min(r.top, y);
          r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, y + 1);
        }
    return r;
  }
};

// Sizes and positions are 16.16 fixed point, with the whole pixels in the upper 16 bits.
constexpr int32_t kPoints10 = 10 << 16;

}  // namespace

TEST(PaletteVectorText, WidthsAreTheScaledAdvancesAndKerningsAndNothingWithoutAFont) {
  EXPECT_EQ(measure_text_width(nullptr, "Size", kPoints10), 0);
  CFont* font = interface_vector_font();
  ASSERT_NE(font, nullptr) << "the interface font must load";
  GlyphAdvance ra, rv;
  font->GetGlyphAdvance(to_font_character_set('A'), &ra);
  font->GetGlyphAdvance(to_font_character_set('V'), &rv);
  const int32_t a = ra.advance_x, v = rv.advance_x;
  ASSERT_GT(a, 0);
  ASSERT_GT(v, 0);
  // The product needs 64 bits: a metric of 0x8000 (one half) times size 10 << 16 already exceeds
  // 32 bits. Adding 0x8000 before the shift rounds to nearest, and that example gives 5 << 16.
  const auto scaled = [](int32_t metric, int32_t size) { return static_cast<int32_t>((int64_t{metric} * size + 0x8000) >> 16); };
  const int32_t kern = font->GetKerning(to_font_character_set('A'), to_font_character_set('V'));
  // Each advance and the kerning are scaled and rounded separately. Rounding their sum once could
  // differ in the last unit and break this exact comparison.
  EXPECT_EQ(measure_text_width(font, "AV", kPoints10), scaled(a, kPoints10) + scaled(kern, kPoints10) + scaled(v, kPoints10));
  // Twice the size is twice the width, within the rounding of each term.
  EXPECT_NEAR(measure_text_width(font, "Opacity", 2 * kPoints10), 2 * measure_text_width(font, "Opacity", kPoints10), 8);
  // A pair after a control character is not kerned.
  EXPECT_EQ(measure_text_width(font, "\tV", kPoints10), measure_text_width(font, "\t", kPoints10) + scaled(v, kPoints10));
}

TEST(PaletteVectorText, GlyphsAreDrawnAlongTheBaselineInsideTheClipAndTabsJumpToTheirStops) {
  CFont* font = interface_vector_font();
  ASSERT_NE(font, nullptr);
  // The ready-made images (whole size, whole baseline) and the outlines (fractional size) put the
  // same letters in the same place.
  for (int32_t size : {kPoints10, kPoints10 + 0x8000}) {
    WhiteBitmap w;
    // The pen starts at x 2 on baseline row 20, and the result is the number of glyphs drawn.
    EXPECT_EQ(draw_vector_text(&w.bitmap, font, "Hi", size, FixedPoint{2 << 16, 20 << 16}, 0, 0x10000, false, false), 2);
    const IntRect ink = w.inked();
    EXPECT_GE(ink.left, 2) << size;
    EXPECT_LE(ink.bottom, 21) << size;  // above the baseline
    EXPECT_GE(ink.top, 8) << size;      // no taller than the size
    // Adding 0xFFFF before the shift rounds the width up to whole pixels, so 1.5 becomes 2. The 2
    // is the starting x, and the final 1 allows for a smoothed edge.
    EXPECT_LE(ink.right, 2 + ((measure_text_width(font, "Hi", size) + 0xFFFF) >> 16) + 1) << size;
  }
  // A tab moves the pen to 2.5 times the size: the letter after it starts at 25 pixels.
  WhiteBitmap tabbed;
  draw_vector_text(&tabbed.bitmap, font, "\tl", kPoints10, FixedPoint{0, 20 << 16}, 0, 0x10000, false, false);
  EXPECT_GE(tabbed.inked().left, 25);
  EXPECT_LE(tabbed.inked().left, 28);
  // Nothing outside a narrower view of the same pixels, and a space draws nothing.
  WhiteBitmap clipped;
  // Only the width is reduced; the row length still covers 60 pixels. Since inked scans the full
  // buffer, it would find any ink that spilled past column 6.
  clipped.bitmap.width = 6;
  draw_vector_text(&clipped.bitmap, font, "MMM", kPoints10, FixedPoint{2 << 16, 20 << 16}, 0, 0x10000, false, false);
  EXPECT_LE(clipped.inked().right, 6);
  WhiteBitmap blank;
  draw_vector_text(&blank.bitmap, font, "  \r\n", kPoints10, FixedPoint{2 << 16, 20 << 16}, 0, 0x10000, false, false);
  // A right side of 0 is what inked returns when it finds no dark pixel.
  EXPECT_EQ(blank.inked().right, 0);
  // Vertical text runs down: the ink is taller than it is wide.
  WhiteBitmap down;
  draw_vector_text(&down.bitmap, font, "mmm", kPoints10, FixedPoint{30 << 16, 2 << 16}, 0, 0x10000, false, true);
  const IntRect v = down.inked();
  EXPECT_GT(v.bottom - v.top, v.right - v.left);
}

TEST(PaletteVectorText, ALabelIsDrawnIntoTheOffscreenRelativeToItsArea) {
  plat::test::Desktop desktop;
  TbxHandle offscreen = new_small_pixmap(20, 60);
  ASSERT_NE(offscreen, nullptr);
  uint32_t* px = small_pixmap_pixels(offscreen);
  std::fill(px, px + 20 * 60, 0x00FFFFFFu);
  // The first byte is the length, 4. The hex escape ends there because S is not a hexadecimal
  // digit.
  static const unsigned char kText[] = "\x04Size";
  // The area starts at (100, 50) in the window; the label's baseline at window row 65.
  draw_label_into_offscreen(offscreen, ShortRect{50, 100, 70, 160}, kText, 104, 65, 0);
  // Taking the area's origin from the label's position gives x 104 - 100 = 4 and baseline 65 - 50
  // = 15 in the offscreen, which are the limits tested in the loop. No letter of "Size" descends
  // below the baseline.
  int dark = 0, below_baseline = 0, left_of_start = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x)
      if ((px[y * 60 + x] & 0xFF) < 0x80) {
        ++dark;
        below_baseline += y > 15;
        left_of_start += x < 4;
      }
  // Without this check, the two zero counts below would also pass on an offscreen where nothing
  // had been drawn.
  EXPECT_GT(dark, 10);
  EXPECT_EQ(below_baseline, 0);
  EXPECT_EQ(left_of_start, 0);
  tbx_free_handle(offscreen);
}
