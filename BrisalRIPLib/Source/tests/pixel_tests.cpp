/*
 * Checks the colour arithmetic on packed 32-bit pixels: weighted mixing, conversion to hue-based
 * models and back, premultiplied float colours, and mixing through absorption and density tables.
 * Most tests call the routines directly with fixed values; the absorption test must install its
 * tables first.
 */
#include <ostream>
#include <gtest/gtest.h>

#include <cstdint>

#include "pixel_routines.h"
#include "rip.h"

namespace {

TEST(MixColor, WeightZeroKeepsDestinationAndFullWeightReachesSource) {
  for (uint32_t d : {0u, 1u, 127u, 128u, 254u, 255u}) {
    for (uint32_t s : {0u, 1u, 127u, 128u, 254u, 255u}) {
      const uint32_t dst = 0xAA000000u | d << 16 | s << 8 | d;
      const uint32_t src = 0x55000000u | s << 16 | d << 8 | s;
      EXPECT_EQ(mix_color(dst, src, 0), dst & 0xFFFFFF);
      EXPECT_EQ(mix_color(dst, src, 0xFFFF), src & 0xFFFFFF) << d << " " << s;
    }
  }
}

TEST(MixColor, RoundsDownTowardTheSource) {
  // (32767 * -255 + 16383) / 32768 floors to -255; a half weight halves with floor.
  EXPECT_EQ(mix_color(0xFF, 0x00, 0x8000), 0x7Fu);
  // Half of 255 is 127.5, which floors to 127, so a rising mix lands on the same 0x7F as a falling
  // one.
  EXPECT_EQ(mix_color(0x00, 0xFF, 0x8000), 0x7Fu);
}

struct HueCase {
  uint32_t rgb;
  uint32_t hue;
};
std::ostream& operator<<(std::ostream& os, const HueCase& c) { return os << std::hex << c.rgb; }

class HslHue : public ::testing::TestWithParam<HueCase> {};

// The hue fills the top byte, with the primaries a third of 255 apart: blue at 0, red at 85, green
// at 170. Grey also gives 0, so hue alone can't tell it from blue.
TEST_P(HslHue, PrimaryColoursSitOnTheEngineHueCircle) {
  const uint32_t hsl = rgb_to_hsl(GetParam().rgb);
  EXPECT_EQ(hsl >> 24, GetParam().hue);
}

INSTANTIATE_TEST_SUITE_P(Primaries, HslHue,
                         ::testing::Values(HueCase{0xFF0000, 85}, HueCase{0x00FF00, 170},
                                           HueCase{0x0000FF, 0}, HueCase{0x808080, 0}));

TEST(ColourModels, GreyHasNoSaturationAndTheMaskMovesToTheLowByte) {
  const uint32_t hsl = rgb_to_hsl(0x7F404040);
  EXPECT_EQ((hsl >> 16) & 0xFF, 0u);
  EXPECT_EQ(hsl & 0xFF, 0x7Fu);
  EXPECT_EQ(rgb_to_hsv(0x12404040) & 0xFF, 0x12u);
  EXPECT_EQ(hsl_to_rgb(0x00000033) >> 24, 0x33u);
}

TEST(ColourModels, RoundTripsStayClose) {
  for (uint32_t c : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00C08040u, 0x00204060u, 0x00FFFFFFu}) {
    const uint32_t back_hsv = hsv_to_rgb(rgb_to_hsv(c)) & 0xFFFFFF;
    const uint32_t back_hsl = hsl_to_rgb(rgb_to_hsl(c)) & 0xFFFFFF;
    for (int shift = 0; shift <= 16; shift += 8) {
      EXPECT_NEAR(static_cast<int>((back_hsv >> shift) & 0xFF), static_cast<int>((c >> shift) & 0xFF), 8) << std::hex << c;
      EXPECT_NEAR(static_cast<int>((back_hsl >> shift) & 0xFF), static_cast<int>((c >> shift) & 0xFF), 8) << std::hex << c;
    }
  }
}

TEST(FloatColour, PremultipliedUnpackAndPackInvert) {
  float a, r, g, b;
  // The top byte runs opposite to alpha: 0x00 unpacks to 1.0 and 0xFF to 0.0. Colours are
  // multiplied by alpha, so 0x12 in the second pixel becomes 0.
  unpack_float_color(0x00FF8000, &a, &r, &g, &b);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_NEAR(r, 1.0f, 1e-6);
  EXPECT_EQ(pack_float_color(a, r, g, b), 0x00FF8000u);
  unpack_float_color(0xFF123456, &a, &r, &g, &b);
  EXPECT_FLOAT_EQ(a, 0.0f);
  EXPECT_FLOAT_EQ(r, 0.0f);
  EXPECT_EQ(pack_float_color(0.0f, 0.0f, 0.0f, 0.0f), 0xFF000000u);
  scale_float_color(0.5f, &a, &r, &g, &b);
  EXPECT_FLOAT_EQ(a, 0.0f);
}

TEST(AbsorptionMix, WeightZeroGivesTheDensityOfTheDestination) {
  int16_t absorption[256];
  // Two absorptions of up to 255 can add up to 510, beyond a 256-entry table. In the
  // black-over-white case below, the result 1 matches entry 254 (255 - 254), so the weight 0xFFFF
  // falls just short of the full 255.
  uint8_t density[512];
  for (int i = 0; i < 256; ++i) absorption[i] = static_cast<int16_t>(255 - i);
  for (int i = 0; i < 512; ++i) density[i] = static_cast<uint8_t>(i < 256 ? 255 - i : 0);
  IRIP::SetAbsorbtionDensityTables(absorption, density);
  EXPECT_EQ(absorption_mix(0x7F102030, 0x00FFFFFF, 0), 0x00102030u);
  // Absorptions add: white source absorbs nothing, black absorbs 255.
  EXPECT_EQ(absorption_mix(0x00FFFFFF, 0x00000000, 0xFFFF), 0x00010101u);
  IRIP::SetAbsorbtionDensityTables(nullptr, nullptr);
}

}  // namespace
