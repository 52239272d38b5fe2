// The routines the palette widgets share, the separators, the brush name label and the stroke
// spline segments.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "app/graphics/packed_colours.h"
#include "desktop.h"
#include "palettes/BrushNameLabel.h"
#include "palettes/objects/palette_drawing_routines.h"
#include "palettes/objects/palette_labels.h"
#include "palettes/palette_redraw.h"
#include "palettes/records/palette_object_factory.h"
#include "palettes/small_pixmap.h"
#include "palettes/spline_segments.h"
#include "palette_stream_builder.h"
#include "tbx_memory.h"

namespace {

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The picture's pixels as rows of '#' (black) and '.' (anything else).
std::vector<std::string> rows_of(TbxHandle picture) {
  std::vector<std::string> rows;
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
  const int16_t width = static_cast<int16_t>(measure_label_width(text) / 2);
  EXPECT_EQ(fit_text_with_ellipsis(text, width), 1);
  const std::string shortened = text_of(text);
  ASSERT_GE(shortened.size(), 5u);
  EXPECT_EQ(shortened.substr(shortened.size() - 3), "...");
  EXPECT_EQ(long_text.rfind(shortened.substr(0, shortened.size() - 3), 0), 0u);
  EXPECT_LE(measure_label_width(text), width);

  unsigned char one[256] = {1, 'W'};
  EXPECT_EQ(fit_text_with_ellipsis(one, 1), 1);
  EXPECT_EQ(text_of(one), "W...");
}

TEST(PaletteDrawingRoutines, ArrowTrianglesNarrowFromTheSideFacingTheirApex) {
  plat::test::Desktop desktop;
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
  EXPECT_FALSE(fill_offscreen_area(offscreen, clip, ShortRect{0, 0, 5, 5}, 0));
  EXPECT_TRUE(fill_offscreen_area(offscreen, clip, ShortRect{12, 22, 30, 30}, 0));
  EXPECT_EQ(rows_of(offscreen), (std::vector<std::string>{"....", "....", "..##", "..##"}));
  clear_picture_from(offscreen, 3, 3);
  EXPECT_EQ(small_pixmap_pixels(offscreen)[15] & 0xFFFFFF, (palette_background_color() & 0xFFFFFF));
  tbx_free_handle(offscreen);
}

TEST(PaletteSeparators, EachKindIsMadeAsItsOwnClassAndTheDividerFitsTwoByTwentyEight) {
  const struct {
    int16_t kind;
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
    PaletteRecordReader reader(bytes.data(), bytes.size());
    palette_obj* object = create_palette_object(reader, nullptr);
    ASSERT_NE(object, nullptr) << c.kind;
    EXPECT_EQ(typeid(*object), c.type) << c.kind;
    delete object;
  }
  vertical_divider_object divider(kPaletteObjLeftPinned, nullptr, 0, ShortRect{5, 6, 40, 90});
  divider.FitToContent();
  EXPECT_EQ(divider.bounds.right, 8);
  EXPECT_EQ(divider.bounds.bottom, 33);
  EXPECT_EQ(divider.draw_rect.bottom, 33);
}

TEST(BrushNameLabels, EmptyLinesDrawOnlyTheSeparatingLine) {
  plat::test::Desktop desktop;
  BrushNameLabel label;
  label.SetFirstLine(nullptr);
  EXPECT_EQ(label.first_line[0], 0);
  TbxHandle picture = new_drawing_pixmap(9, 6);
  {
    SmallPixmapPort port(picture);
    ASSERT_TRUE(port.Open());
    label.Draw(nullptr, ShortRect{0, 0, 9, 6}, true);
  }
  const std::vector<std::string> rows = rows_of(picture);
  for (int v = 0; v < 9; ++v) EXPECT_EQ(rows[v], v == 4 ? "######" : "......") << v;
  tbx_free_handle(picture);
  const unsigned char category[] = {5, 'P', 'e', 'n', 'c', 'i'};
  BrushNameLabel::Instance().SetFirstLine(category);
  EXPECT_EQ(text_of(BrushNameLabel::Instance().first_line), "Penci");
}

TEST(StrokeSplineSegments, ASegmentRunsFromTheSecondControlValueToTheThird) {
  ScalarSplineSegment scalar;
  scalar.q0 = 0.1f, scalar.q1 = 0.4f, scalar.q2 = 0.7f, scalar.q3 = 0.2f;
  scalar.Prepare();
  EXPECT_FLOAT_EQ(scalar.Evaluate(0), 0.4f);
  EXPECT_FLOAT_EQ(scalar.Evaluate(1), 0.7f);
  EXPECT_FLOAT_EQ(scalar.d, 0.4f);
  EXPECT_FLOAT_EQ(scalar.c, 0.3f);

  PathSplineSegment path;
  const float points[4][2] = {{0, 0}, {10, 20}, {20, 40}, {30, 60}};
  float* controls[4] = {path.p0, path.p1, path.p2, path.p3};
  for (int k = 0; k < 4; ++k) controls[k][0] = points[k][0], controls[k][1] = points[k][1];
  path.Prepare();
  float at[2];
  path.Evaluate(0.5f, at);  // evenly spaced points on a line: the curve is the line
  EXPECT_FLOAT_EQ(at[0], 15);
  EXPECT_FLOAT_EQ(at[1], 30);
  path.Evaluate(1, at);
  EXPECT_FLOAT_EQ(at[0], 20);
  EXPECT_FLOAT_EQ(at[1], 40);
}
