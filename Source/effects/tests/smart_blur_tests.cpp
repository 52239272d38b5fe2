// The luma flow of the smart blur over a real document: a flat picture stays as it is, a lone
// speck flattens while the chroma and the top byte stay, and the derivatives at the rectangle's
// edges.
#include <gtest/gtest.h>

#include "document_window_test.h"

#include <bit>
#include <vector>

#include "effects/smart_blur.h"
#include "PicDB/picture_database.h"
#include "rip.h"

namespace {

class SmartBlur : public effectstest::DocumentWindowTest {
 protected:
  SmartBlur() : DocumentWindowTest(20, 20, 0x00FFFFFF) {}
  void fill(uint32_t value) {
    std::vector<uint32_t> row(20, value);
    for (int16_t y = 0; y < 20; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 20, row.data());
  }
  uint32_t pixel(int16_t x, int16_t y) { return c->plane_database(plane_colour)->GetPixel(y, x); }
};

TEST_F(SmartBlur, AFlatPictureComesBackAsItWas) {
  fill(0x80336699u);
  const ShortRect rect{0, 0, 20, 20};
  smart_blur(c, &rect, false, false, false, 1.0f);
  for (int16_t y : {0, 9, 19})
    for (int16_t x : {0, 10, 19}) EXPECT_EQ(pixel(x, y), 0x80336699u) << x << "," << y;
}

TEST_F(SmartBlur, ALoneSpeckFlattensAndKeepsItsTopByte) {
  fill(0xFF404040u);
  c->plane_database(plane_colour)->pb_put(10, 10, 1, std::vector<uint32_t>{0x7FC0C0C0u}.data());
  const ShortRect rect{0, 0, 20, 20};
  smart_blur(c, &rect, false, false, false, 0.25f);
  const uint32_t speck = pixel(10, 10);
  EXPECT_EQ(speck >> 24, 0x7Fu);
  EXPECT_LT(speck & 0xFF, 0xC0u) << "the speck's luma moved toward its surroundings";
  EXPECT_NEAR(static_cast<int>(pixel(2, 2) & 0xFF), 0x40, 2) << "far from the speck hardly anything moves";
  EXPECT_EQ(pixel(2, 2) >> 24, 0xFFu);
  // Grey in, grey out: the flow moves the luma only.
  EXPECT_EQ(speck >> 16 & 0xFF, speck & 0xFF);
  // No rectangle, nothing.
  smart_blur(c, nullptr, false, false, false, 1.0f);
  EXPECT_EQ(pixel(10, 10), speck);
}

TEST_F(SmartBlur, DerivativesUseOneSidedDifferencesAtTheEdgesAndNoneAcrossOneColumn) {
  picture_database values, out;
  ASSERT_TRUE(values.adopt(IRIP::CreatePictureDatabase(20, 20, 0, tdt_pixel32, 0.0, 0.0), nullptr));
  ASSERT_TRUE(out.adopt(IRIP::CreatePictureDatabase(20, 20, 0, tdt_pixel32, 0.0, 0.0), nullptr));
  std::vector<uint32_t> row(4);
  for (int i = 0; i < 4; ++i) row[static_cast<size_t>(i)] = std::bit_cast<uint32_t>(static_cast<float>(i * i));
  values.database()->pb_put(0, 0, 4, row.data());
  horizontal_derivative(values, out, ShortRect{0, 0, 1, 4}, nullptr);
  out.database()->pb_get(0, 0, 4, row.data());
  EXPECT_FLOAT_EQ(std::bit_cast<float>(row[0]), 1.0f);   // 1 - 0
  EXPECT_FLOAT_EQ(std::bit_cast<float>(row[1]), 2.0f);   // (4 - 0) / 2
  EXPECT_FLOAT_EQ(std::bit_cast<float>(row[3]), 5.0f);   // 9 - 4
  horizontal_derivative(values, out, ShortRect{0, 2, 1, 3}, nullptr);
  out.database()->pb_get(0, 2, 1, row.data());
  EXPECT_FLOAT_EQ(std::bit_cast<float>(row[0]), 0.0f);
}

}  // namespace
