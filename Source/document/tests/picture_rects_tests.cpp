/*
 * Checks fills, rectangle copies and column writes on the 32-bit pixel planes of layers and
 * canvases. The tests create small pictures, change one area and read single pixels on both sides
 * of its edge. The column write also depends on the global current_canvas, whose colour plane
 * carries the selection in its top byte. Pictures are given back with release_cruiser, and the
 * fixture does so for a canvas left current.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/tree/canvas_creation.h"
#include "document/tree/picture_rects.h"
#include "document_fixture.h"
#include "rip.h"

namespace {

using doctest::DocumentTest;

class PictureRectsTest : public DocumentTest {
 protected:
  // The canvas is released while the base fixture is still set up, and the global is cleared so
  // that it does not keep pointing at a released object.
  void TearDown() override {
    if (current_canvas) release_cruiser(current_canvas);
    current_canvas = nullptr;
    DocumentTest::TearDown();
  }
  // The extra planes start out as 0x12345678, so a plane the fill left alone can be told from one
  // it emptied.
  static void give_planes(picture* p, std::initializer_list<int16_t> planes) {
    for (int16_t plane : planes)
      p->planes[plane].adopt(IRIP::CreatePictureDatabase(p->width, p->height, 0x12345678,
                                                         tdt_pixel32, 0.0, 0.0), p);
  }
  static uint32_t at(picture* p, int16_t plane, int16_t row, int16_t col) {
    return p->plane_database(plane)->GetPixel(row, col);
  }
};

struct FillCase {
  int16_t kind;
  uint32_t extra, depth, wet;  // planes 1, 2, 3 after the fill
};
class FillKindTest : public PictureRectsTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillKindTest, EachKindEmptiesItsOwnPlanes) {
  layer* l = create_layer(50, 60, 0x00AABBCC);
  l->kind = GetParam().kind;
  give_planes(l, {plane_extra, plane_depth, plane_wet_1});
  // The rectangle is top, left, bottom, right: row 15 lies inside it, row 25 below it.
  const ShortRect r{10, 10, 20, 20};
  fill_picture_rect(l, &r, 0xFF000000, true, false);
  EXPECT_EQ(at(l, plane_colour, 15, 15), 0xFF000000u);
  EXPECT_EQ(at(l, plane_colour, 25, 15), 0x00AABBCCu);
  EXPECT_EQ(at(l, plane_extra, 15, 15), GetParam().extra);
  EXPECT_EQ(at(l, plane_depth, 15, 15), GetParam().depth);
  EXPECT_EQ(at(l, plane_wet_1, 15, 15), GetParam().wet);
  l->kind = kind_image_layer;
  release_cruiser(l);
}

// Watercolour empties all three planes. Liquid ink sets the extra and depth planes to values of
// its own and leaves the wet plane. An image layer loses only its wet paint.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FillKindTest,
    ::testing::Values(FillCase{kind_watercolour_layer, 0, 0, 0},
                      FillCase{kind_liquid_ink_layer, 0xFF000000, 0xBF000000, 0x12345678},
                      FillCase{kind_image_layer, 0x12345678, 0x12345678, 0}));

TEST_F(PictureRectsTest, ColourOnlyFillKeepsTheSelectionBytes) {
  canvas* c = create_canvas(40, 40, "c", 0x7F000000, false);
  const ShortRect r{0, 0, 40, 40};
  fill_picture_rect(c, &r, 0x00102030, false, false);
  EXPECT_EQ(at(c, plane_colour, 5, 5), 0x7F102030u);
  release_cruiser(c);
}

// dv is the row where the copy's top lands, not a distance; mask picks the bits of each pixel that
// are replaced.
struct CopyCase {
  int16_t dv;
  uint32_t mask;
};
class CopyTest : public PictureRectsTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTest, OverlappingCopiesReadTheRowsAsTheyWere) {
  layer* l = create_layer(100, 20, 0);
  // Each row holds its own number in the low byte, so a copied pixel tells which row it was read
  // from.
  for (int16_t y = 0; y < 100; ++y) {
    std::vector<uint32_t> row(20, 0xAB000000u | static_cast<uint32_t>(y));
    l->plane_database(plane_colour)->pb_put(y, 0, 20, row.data());
  }
  const ShortRect r{30, 0, 60, 20};
  copy_picture_rect(&r, 0, GetParam().dv, GetParam().mask, l, l);
  for (int16_t i = 0; i < 30; ++i) {
    const uint32_t original = 0xAB000000u | static_cast<uint32_t>(30 + i);
    const uint32_t old_dest = 0xAB000000u | static_cast<uint32_t>(GetParam().dv + i);
    EXPECT_EQ(at(l, plane_colour, static_cast<int16_t>(GetParam().dv + i), 3),
              (original & GetParam().mask) | (old_dest & ~GetParam().mask))
        << i;
  }
  release_cruiser(l);
}

// The source is rows 30 to 59. Landing at 40 moves it down over itself, so copying from the top
// would overwrite row 40 before it is read for row 50; landing at 20 has the same trouble from the
// bottom. The third case replaces only the low byte: row 45 turns from 0xAB00002D into 0xAB00001E.
INSTANTIATE_TEST_SUITE_P(Moves, CopyTest,
                         ::testing::Values(CopyCase{40, 0xFFFFFFFF}, CopyCase{20, 0xFFFFFFFF},
                                           CopyCase{45, 0x000000FF}));

TEST_F(PictureRectsTest, SourceStickingOutOnTheLeftShiftsTheDestination) {
  layer* a = create_layer(10, 20, 0x00000001);
  layer* b = create_layer(10, 20, 0);
  // Columns -5 to -1 do not exist in the source, so its column 0 lands at destination column 5 and
  // column 9 at 14. Columns 4 and 15 must stay empty.
  const ShortRect r{0, -5, 10, 10};
  copy_picture_rect(&r, 0, 0, 0xFFFFFFFF, a, b);
  EXPECT_EQ(at(b, plane_colour, 0, 4), 0u);
  EXPECT_EQ(at(b, plane_colour, 0, 5), 1u);
  EXPECT_EQ(at(b, plane_colour, 0, 14), 1u);
  EXPECT_EQ(at(b, plane_colour, 0, 15), 0u);
  release_cruiser(a);
  release_cruiser(b);
}

TEST_F(PictureRectsTest, ColumnsThroughTheCanvasSelection) {
  current_canvas = create_canvas(20, 20, "c", 0x00000000, false);
  layer* l = create_layer(20, 20, 0x00111111);
  uint32_t mask_word = 0xFF000000;  // unselected at (2, 3)
  current_canvas->plane_database(plane_colour)->pb_put(2, 3, 1, &mask_word);
  // Without the limit the stored top bytes stay and the caller's pixels are untouched.
  std::vector<uint32_t> px(4, 0x80222222);
  put_column_by_mask(l, 0, 3, 4, px.data(), nullptr);
  EXPECT_EQ(at(l, plane_colour, 2, 3), 0x00222222u);
  EXPECT_EQ(px[0], 0x80222222u);
  // With it, the unselected pixel keeps the stored colour, the others take the new one.
  current_canvas->draw_restricted = 1;
  current_canvas->draw_inside = 1;  // inside the selection
  // A new colour, different from the one the first call stored, shows which pixels were kept.
  std::fill(px.begin(), px.end(), 0x00333333);
  put_column_by_mask(l, 0, 3, 4, px.data(), nullptr);
  EXPECT_EQ(at(l, plane_colour, 2, 3), 0x00222222u);
  EXPECT_EQ(at(l, plane_colour, 1, 3), 0x00333333u);
  release_cruiser(l);
}

}  // namespace
