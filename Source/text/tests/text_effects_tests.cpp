// The text's effects in pixels: the drop shadow beside the text, the inner shadow inside it, the
// blurs spreading the coverage, the layers a text is made into, and the coverage blur itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/tree/layer.h"
#include "document/tree/text_cruiser.h"
#include "shapes/coverage_blurs.h"
#include "text/TextRecord.h"
#include "text/text_rendering.h"
#include "windows/view/FixedAffine.h"

namespace {

constexpr uint32_t kPaper = 0x00FFFFFF;
constexpr uint32_t kInk = 0x000000FF;
constexpr uint32_t kShade = 0x00FF0000;
constexpr int32_t kW = 200, kH = 100;

class TextEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    text = new text_cruiser;
    text->bounds = ShortRect{60, 30, 60, 30};
    text->text_record = new TextRecord();
    text->text_record->construct(text, nullptr, nullptr);
    r = text->text_record;
    if (!r->font) GTEST_SKIP() << "no font installed";
    for (unsigned char ch : std::string("HI")) r->insert_character(ch, false);
    r->set_color(kInk);
    r->set_shadow_color(kShade);
  }
  void TearDown() override { delete text; }
  std::vector<uint32_t> drawn() {
    std::vector<uint32_t> band(kW * kH, kPaper);
    FixedAffine identity;
    render_text_to_buffer(text, identity, band.data(), kH, kW);
    return band;
  }
  static int count(const std::vector<uint32_t>& band, uint32_t colour) {
    int n = 0;
    for (uint32_t p : band) n += (p & 0x00FFFFFF) == colour;
    return n;
  }
  // Pixels neither paper nor one of the two colours: blended edges and blur.
  static int blended(const std::vector<uint32_t>& band) {
    int n = 0;
    for (uint32_t p : band) n += (p & 0x00FFFFFF) != kPaper && (p & 0x00FFFFFF) != kInk && (p & 0x00FFFFFF) != kShade;
    return n;
  }
  text_cruiser* text = nullptr;
  TextRecord* r = nullptr;
};

// A drop shadow lies beside the text by its offset and under it; an inner shadow shows only
// inside the glyphs, where the displaced copy does not reach.
TEST_F(TextEffects, ADropShadowLiesBesideTheTextAndAnInnerShadowInsideIt) {
  const std::vector<uint32_t> plain = drawn();
  const int ink = count(plain, kInk);
  EXPECT_GT(ink, 50);
  EXPECT_EQ(count(plain, kShade), 0);
  r->set_shadow_method(1);
  r->set_shadow_offset(FloatPoint{3, 3});
  const std::vector<uint32_t> dropped = drawn();
  EXPECT_EQ(count(dropped, kInk), ink);  // the text stays whole over its shadow
  EXPECT_GT(count(dropped, kShade), 20);
  // No shadow pixel lies where the text was not shifted by the offset.
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      if ((dropped[y * kW + x] & 0x00FFFFFF) == kShade) {
        ASSERT_GE(x, 3);
        ASSERT_GE(y, 3);
        EXPECT_NE(plain[(y - 3) * kW + (x - 3)] & 0x00FFFFFF, kPaper) << x << "," << y;
      }
  r->set_shadow_method(2);
  const std::vector<uint32_t> inner = drawn();
  int outside = 0, tinted = 0;
  for (int32_t i = 0; i < kW * kH; ++i) {
    if ((plain[i] & 0x00FFFFFF) == kPaper && (inner[i] & 0x00FFFFFF) != kPaper) ++outside;
    if ((inner[i] & 0x00FFFFFF) == kShade) ++tinted;
  }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(tinted, 10);
  EXPECT_LT(count(inner, kInk), ink);
}

// A soft blur spreads the text past its glyphs into blended pixels; opacity 0 for text and
// shadow draws nothing.
TEST_F(TextEffects, ABlurSpreadsTheTextAndNothingShowsWhenBothAreInvisible) {
  const std::vector<uint32_t> plain = drawn();
  r->set_blur_method(0);
  r->set_blur(4.0f);
  const std::vector<uint32_t> soft = drawn();
  EXPECT_GT(blended(soft), blended(plain) * 2);
  EXPECT_LT(count(soft, kInk), count(plain, kInk));
  r->set_blur(0);
  r->set_opacity(0);
  r->set_shadow_method(1);
  r->set_shadow_opacity(0);
  EXPECT_EQ(drawn(), std::vector<uint32_t>(kW * kH, kPaper));
}

// Made into layers, the text and a drop shadow each get a layer in their colour carrying their
// opacity, the shadow's below; an inner shadow goes above and covers the text's rectangle too.
TEST_F(TextEffects, TheTextAndItsShadowBecomeLayersOfTheirOwn) {
  r->set_shadow_method(1);
  r->set_shadow_opacity(0.5f);
  layer* main = nullptr;
  layer* shadow = nullptr;
  bool below = false;
  ASSERT_TRUE(rasterize_text_to_layers(text, &main, &shadow, &below));
  ASSERT_NE(main, nullptr);
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(below);
  EXPECT_EQ(main->attributes.opacity, 0xFFFF);
  EXPECT_EQ(shadow->attributes.opacity, 0x8000);
  EXPECT_GT(shadow->bounds.left, main->bounds.left);
  release_cruiser(main);
  release_cruiser(shadow);
  r->set_shadow_method(2);
  ASSERT_TRUE(rasterize_text_to_layers(text, &main, &shadow, &below));
  EXPECT_FALSE(below);
  ASSERT_TRUE(main && shadow);
  EXPECT_LE(shadow->bounds.left, main->bounds.left);
  EXPECT_LE(shadow->bounds.top, main->bounds.top);
  release_cruiser(main);
  release_cruiser(shadow);
}

// One pass of step 1: a lone full pixel spreads as [1 2 1]/4 both ways; radii below 1.0 change
// nothing.
TEST(CoverageBlur, ALonePixelSpreadsByTheThreeTapFilter) {
  std::vector<uint8_t> pixels(15 * 15, 0);
  pixels[7 * 15 + 7] = 255;
  CoverageBitmap b{pixels.data(), 15, 15, 15};
  std::vector<uint8_t> kept = pixels;
  blur_coverage(b, 0x8000);
  EXPECT_EQ(pixels, kept);
  blur_coverage(b, 0x20000);
  EXPECT_EQ(pixels[7 * 15 + 7], 63);
  EXPECT_EQ(pixels[7 * 15 + 8], 31);
  EXPECT_EQ(pixels[6 * 15 + 7], 31);
  EXPECT_EQ(pixels[6 * 15 + 6], 15);
  EXPECT_EQ(pixels[7 * 15 + 10], 0);
  EXPECT_EQ(blur_margin(0x40000), 6);
  std::vector<uint8_t> line(21 * 5, 0);
  line[2 * 21 + 10] = 255;
  CoverageBitmap m{line.data(), 21, 5, 21};
  motion_blur_coverage(m, 0x40000, 0);
  EXPECT_GT(line[2 * 21 + 12], 0);   // spread along the direction
  EXPECT_EQ(line[0 * 21 + 10], 0);   // not across it
}

}  // namespace

namespace {

// The coverage at one pixel: the text's where a glyph covers it, the shadow's where the shadow
// does, each weighed by its opacity; an inner shadow does not lie under the text.
TEST_F(TextEffects, TheCoverageAtAPointTellsTheTextAndTheShadowApart) {
  const std::vector<uint32_t> plain = drawn();
  int32_t hx = -1, hy = -1;
  for (int32_t y = 0; y < kH && hx < 0; ++y)
    for (int32_t x = 0; x + 8 < kW; ++x)
      if ((plain[y * kW + x] & 0x00FFFFFF) == kInk && (plain[y * kW + x + 8] & 0x00FFFFFF) == kPaper &&
          (plain[(y + 1) * kW + x] & 0x00FFFFFF) == kInk) {
        hx = x;
        hy = y;
        break;
      }
  ASSERT_GE(hx, 0);
  r->set_shadow_method(1);
  r->set_shadow_offset(FloatPoint{6, 0});
  r->set_shadow_opacity(0.5f);
  const auto at = [&](int32_t x, int32_t y, uint8_t* t, uint8_t* s, bool* over) {
    FixedAffine to_pixel;
    to_pixel.tx = -x * 65536;
    to_pixel.ty = -y * 65536;
    r->coverage_at_point(to_pixel, t, s, over);
  };
  uint8_t t = 0, s = 0;
  bool over = false;
  at(hx, hy, &t, &s, &over);
  EXPECT_EQ(t, 255);
  EXPECT_TRUE(over);
  at(hx + 6, hy, &t, &s, &over);
  EXPECT_EQ(s, 128);  // the shadow's full coverage at half its opacity
  r->set_shadow_method(2);
  at(hx, hy, &t, &s, &over);
  EXPECT_FALSE(over);
}

}  // namespace
