// The rectangle routines over the planes of a small document: the exchange, the plane shift and
// its brick tiling, the checkerboard's bands, the palette of one colour, and the float passes
// with the contours' edge cases.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "effects/database_rects.h"
#include "PicDB/picture_database.h"
#include "tile_engine_run.h"

namespace {

int progress_calls = 0;
void count_progress(float) { ++progress_calls; }

uint32_t bits(float f) {
  uint32_t v;
  std::memcpy(&v, &f, sizeof v);
  return v;
}
float value(uint32_t v) {
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}

class DatabaseRects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("database_rects", 0, 20));
    c = keep(create_canvas(8, 12, "/tmp/database-rects.rif", 0x00FFFFFF, false));
    ASSERT_NE(c, nullptr);
    progress_calls = 0;
  }
  void TearDown() override {
    for (picture* p : made_) p->release();
    tiles_.stop();
  }
  template <class P>
  P* keep(P* p) {
    if (p) made_.push_back(p);
    return p;
  }
  IPictureDatabase* pixels() { return c->plane_database(plane_colour); }
  uint32_t at(int16_t x, int16_t y) {
    uint32_t v = 0;
    pixels()->pb_get(y, x, 1, &v);
    return v;
  }
  void put(int16_t x, int16_t y, uint32_t v) { pixels()->pb_put(y, x, 1, &v); }
  void fill(uint32_t (*f)(int16_t x, int16_t y)) {
    for (int16_t y = 0; y < c->height; ++y)
      for (int16_t x = 0; x < c->width; ++x) put(x, y, f(x, y));
  }
  picture* c = nullptr;
  std::vector<picture*> made_;
  riptest::TileEngineRun tiles_;
};

TEST_F(DatabaseRects, TheShiftBringsItsAmountIntoHalfThePlaneAndCarriesTheBrickOffset) {
  const auto numbered = [](int16_t x, int16_t y) { return static_cast<uint32_t>(y * 100 + x); };
  fill(numbered);
  shift_picture_plane(c, 0, 12, 0);  // a shift by the width is no shift
  EXPECT_EQ(at(0, 0), 0u);
  shift_picture_plane(c, 0, 6, 0);  // half the width keeps its sign
  EXPECT_EQ(at(6, 0), 0u);
  EXPECT_EQ(at(0, 3), 306u);
  shift_picture_plane(c, 0, -6, 1);
  EXPECT_EQ(at(0, 1), 0u);
  EXPECT_EQ(at(5, 0), 705u);
  // Brick rows: the rows crossing the lower edge take the offset with them.
  fill(numbered);
  c->wrap_around = 1;
  c->wrap_values[0] = 2;
  c->wrap_values[1] = 4;
  shift_picture_plane(c, 0, 0, 1);
  EXPECT_EQ(at(0, 0), 704u);  // row 7 came round to row 0 shifted back by the offset of 4
  EXPECT_EQ(at(0, 1), 0u);    // row 0 moved down plainly
}

TEST_F(DatabaseRects, TheCheckerboardsFirstBandIsOnePixelNarrower) {
  fill_checkerboard(c, 0, 0xE6E6E6, 0xCCCCCC, 1);
  EXPECT_EQ(at(0, 0) & 0xFFFFFF, 0xE6E6E6u);
  EXPECT_EQ(at(1, 0) & 0xFFFFFF, 0xCCCCCCu);
  EXPECT_EQ(at(0, 1) & 0xFFFFFF, 0xCCCCCCu);
  fill_checkerboard(c, 0, 0xE6E6E6, 0xCCCCCC, 11);
  EXPECT_EQ(at(9, 0) & 0xFFFFFF, 0xE6E6E6u);
  EXPECT_EQ(at(10, 0) & 0xFFFFFF, 0xCCCCCCu);
}

TEST_F(DatabaseRects, TheExchangeAndThePaletteOfOneColour) {
  canvas* other = keep(create_canvas(8, 12, "/tmp/database-rects-2.rif", 0x00123456, false));
  ASSERT_NE(other, nullptr);
  swap_database_rects(c->planes[plane_colour], other->planes[plane_colour], ShortRect{0, 0, 4, 12}, count_progress);
  EXPECT_EQ(at(3, 3) & 0xFFFFFF, 0x123456u);
  EXPECT_EQ(at(3, 4) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(other->plane_database(plane_colour)->GetPixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(progress_calls, 4);
  uint32_t colour = 0;
  median_cut_rect_colors(other->planes[plane_colour], ShortRect{4, 0, 8, 12}, 1, &colour, nullptr);
  EXPECT_NEAR(static_cast<int>(colour >> 16), 0x12, 8);
  EXPECT_NEAR(static_cast<int>(colour & 0xFF), 0x56, 8);
  // An empty rectangle reads and writes nothing and reports nothing.
  progress_calls = 0;
  swap_database_rects(c->planes[plane_colour], other->planes[plane_colour], ShortRect{2, 0, 2, 12}, count_progress);
  EXPECT_EQ(progress_calls, 0);
}

// The float fields live in a layer, whose planes keep all 32 bits of a value.
TEST_F(DatabaseRects, TheFloatPassesAndTheContoursEdgeCases) {
  const ShortRect all{0, 0, 8, 12};
  layer* field = keep(create_layer(8, 12, 0));
  ASSERT_NE(field, nullptr);
  c = field;
  fill([](int16_t, int16_t) { return 0x00FFFFFFu; });
  luminance_rect_to_float(c->planes[plane_colour], all, nullptr);
  EXPECT_NEAR(value(at(5, 5)), 1.0f, 1e-5f);
  fill([](int16_t x, int16_t) { return bits(static_cast<float>(x) - 2.0f); });
  normalize_float_rect(c->planes[plane_colour], all, 0.0f, 4.0f, nullptr);
  EXPECT_EQ(value(at(0, 0)), 0.0f);
  EXPECT_EQ(value(at(4, 0)), 0.5f);
  EXPECT_EQ(value(at(11, 0)), 1.0f);
  float_rect_to_grey(&c->planes[plane_colour], &all, nullptr);
  EXPECT_EQ(at(4, 0) & 0xFFFFFF, 0x808080u);
  float_rect_to_grey(nullptr, &all, nullptr);  // nothing to convert: nothing happens
  // A field above the level everywhere covers everything; one at the level nothing.
  fill([](int16_t, int16_t) { return bits(0.75f); });
  contour_to_grey_rect(c->planes[plane_colour], all, 0.5f, nullptr);
  EXPECT_EQ(at(11, 7) & 0xFFFFFF, 0xFFFFFFu);
  fill([](int16_t, int16_t) { return bits(0.5f); });
  contour_to_alpha_rect(c->planes[plane_colour], all, 0.5f, 0xFF112233, nullptr);
  EXPECT_EQ(at(3, 3), 0x00112233u);
  // One corner inside at the crossing's middle of both edges covers an eighth.
  EXPECT_FLOAT_EQ(contour_square_coverage(1.0f, -1.0f, -1.0f, -1.0f), 0.125f);
  EXPECT_FLOAT_EQ(contour_square_coverage(1.0f, 1.0f, -1.0f, -1.0f), 0.5f);
}

}  // namespace
