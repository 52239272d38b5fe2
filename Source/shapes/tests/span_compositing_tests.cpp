// The blend modes on a table of pixels worked out by hand from each mode's channel formula, and
// the weights that coverage, 32-bit weights and opacity give.
#include <gtest/gtest.h>

#include <vector>

#include "color/float_hls.h"
#include "app/values/random_numbers.h"
#include "shapes/raster/numeric_routines.h"
#include "shapes/raster/span_compositing.h"

namespace {

// Destination: top 0x11, red 64, green 128, blue 192. Colour: top 0x22, red 200, green 100,
// blue 32.
constexpr uint32_t kPixel = 0x114080C0u;
constexpr uint32_t kColour = 0x22C86420u;

uint32_t at_full(int16_t mode, uint32_t pixel, uint32_t colour) {
  composite_span_colour(mode, 0x10000, &pixel, colour, 1);
  return pixel;
}

TEST(SpanCompositing, EveryModeAtFullWeightGivesItsTarget) {
  const struct {
    int16_t mode;
    uint32_t pixel, colour, expected;
  } cases[] = {
      {kBlendNormal, kPixel, kColour, 0x22C86420u},
      {kBlendInvert, kPixel, kColour, 0xEEBF7F3Fu},
      {kBlendLightenByLuminance, kPixel, kColour, 0x22C86420u},  // 12252 over 11584
      {kBlendMultiply, kPixel, kColour, 0x00323218u},
      {kBlendScreen, kPixel, kColour, 0x00D6B2C8u},
      {kBlendOverlay, kPixel, kColour, 0x22646490u},
      {kBlendSoftLight, kPixel, kColour, 0x225A799Cu},
      {kBlendHardLight, kPixel, kColour, 0x22AC6430u},
      {kBlendDarken, kPixel, kColour, 0x22406420u},
      {kBlendLighten, kPixel, kColour, 0x22C880C0u},
      {kBlendDifference, kPixel, kColour, 0x11881CA0u},
      // The pixel's hue 235, saturation 170 with the colour's value 200.
      {kBlendValue, kPixel, kColour, 0x114381C8u},
      // Blue's hue and saturation with a mid grey's lightness; then the pixel's hue replaced by
      // black's lightness.
      {kBlendHlsColour, 0x11808080u, 0x000000FFu, 0x110101FFu},
      {kBlendLightnessAsHue, 0x11FF0000u, 0x00000000u, 0x110101FFu},
      // Same hue: the hue mode keeps the pixel; a grey colour's saturation changes nothing.
      {kBlendHue, 0x00FF0000u, 0x00800000u, 0x00FF0000u},
      {kBlendSaturation, kPixel, 0x00777777u, kPixel},
      {kBlendHsvColour, 0x00808080u, 0x00FF0000u, 0x00800000u},
  };
  for (const auto& k : cases) EXPECT_EQ(at_full(k.mode, k.pixel, k.colour), k.expected) << "mode " << k.mode;
  // Mode 3 leaves a pixel of the same luminance; mode 6 of white on white and mode 7 of black.
  EXPECT_EQ(at_full(kBlendLightenByLuminance, 0x00102030u, 0x00102030u), 0x00102030u);
  EXPECT_EQ(at_full(kBlendMultiply, 0x00FFFFFFu, 0x00FFFFFFu), 0x00FEFEFEu);
  EXPECT_EQ(at_full(kBlendScreen, kPixel, 0x00000000u) & 0x00FFFFFFu, kPixel & 0x00FFFFFFu);
  EXPECT_EQ(at_full(kBlendDifference, kPixel, kPixel), 0x11000000u);
}

TEST(SpanCompositing, NothingHappensWithoutOpacityCountOrAKnownMode) {
  g_random_seeded = 1;
  g_random_state = 1;
  std::vector<uint32_t> span(4, kPixel);
  const std::vector<uint8_t> coverage(4, 255);
  composite_span_colour_coverage(kBlendDissolve, 0, span.data(), kColour, coverage.data(), 4);
  EXPECT_EQ(g_random_state, 1);  // no value drawn
  composite_span_colour_coverage(18, 0x10000, span.data(), kColour, coverage.data(), 4);
  composite_span_colour_coverage(-1, 0x10000, span.data(), kColour, coverage.data(), 4);
  composite_span_colour_coverage(kBlendNormal, 0x10000, span.data(), kColour, coverage.data(), 0);
  EXPECT_EQ(span, std::vector<uint32_t>(4, kPixel));
}

TEST(SpanCompositing, DissolveDrawsOneValueForEveryPixel) {
  // From state 1 the draws are 16807 (bits 12-27: 4) and 282475249 (3427).
  g_random_seeded = 1;
  g_random_state = 1;
  uint32_t span[2] = {kPixel, kPixel};
  const uint8_t coverage[2] = {0, 0};
  composite_span_colour(kBlendDissolve, 4, span, kColour, 2);
  EXPECT_EQ(span[0], kColour);
  EXPECT_EQ(span[1], kPixel);
  EXPECT_EQ(g_random_state, 282475249);
  // Zero coverage still draws, and the coverage member keeps the pixel's top byte.
  composite_span_colour_coverage(kBlendDissolve, 0x10000, span, kColour, coverage, 2);
  EXPECT_NE(g_random_state, 282475249);
  g_random_seeded = 1;
  g_random_state = 1;
  const uint8_t full[1] = {255};
  uint32_t one = kPixel;
  composite_span_colour_coverage(kBlendDissolve, 0x10000, &one, kColour, full, 1);
  EXPECT_EQ(one, 0x11C86420u);
}

TEST(SpanCompositing, CoverageAndWeightsScaleTheMove) {
  uint32_t span[3] = {0x11000000u, 0x11000000u, 0x11000000u};
  const uint8_t coverage[3] = {255, 128, 0};
  composite_span_colour_coverage(kBlendNormal, 0x10000, span, 0x00FFFFFFu, coverage, 3);
  EXPECT_EQ(span[0], 0x11FFFFFFu);
  EXPECT_EQ(span[1], 0x11808080u);
  EXPECT_EQ(span[2], 0x11000000u);
  // Half opacity and full coverage: w = 32767, just short of half way.
  uint32_t half = 0x00000000u;
  composite_span_colour_coverage(kBlendNormal, 0x8000, &half, 0x00FF00FFu, coverage, 1);
  EXPECT_EQ(half, 0x007F007Fu);
  // Weights: negative leaves the pixel, full writes the colour word whole; black darkens.
  uint32_t weighted[3] = {0x11C8C8C8u, 0x11C8C8C8u, 0x11C8C8C8u};
  const int32_t weights[3] = {-5, 0x10000, 0x8000};
  composite_span_colour_weight(kBlendNormal, 0x10000, weighted, 0x22102030u, weights, 3);
  EXPECT_EQ(weighted[0], 0x11C8C8C8u);
  EXPECT_EQ(weighted[1], 0x22102030u);
  EXPECT_EQ(weighted[2], 0x116C747Cu);  // d + floor(h (c - d) / 32768), no rounding term
  uint32_t darkened[2] = {0x11C8C8C8u, 0x11C8C8C8u};
  const int32_t black_weights[2] = {0x8000, 0x10000};
  composite_span_colour_weight(kBlendNormal, 0x10000, darkened, 0, black_weights, 2);
  EXPECT_EQ(darkened[0], 0x11646464u);
  EXPECT_EQ(darkened[1], 0u);
  // Multiply through a weight at other than full opacity.
  uint32_t multiplied = 0x00FFFFFFu;
  const int32_t full_weight[1] = {0x10000};
  composite_span_colour_weight(kBlendMultiply, 0x8000, &multiplied, 0x00000000u, full_weight, 1);
  EXPECT_EQ(multiplied, 0x00808080u);
}

TEST(SpanCompositing, SourcePixelsBringTheirOwnColourAndTopByte) {
  uint32_t span[3] = {kPixel, kPixel, kPixel};
  const uint32_t source[3] = {0x33000000u, 0x33FFFFFFu, 0x00777777u};
  const uint8_t coverage[3] = {255, 255, 255};
  composite_span_pixels_coverage(kBlendNormal, 0x10000, span, source, coverage, 2);
  EXPECT_EQ(span[0], 0x33000000u);
  EXPECT_EQ(span[1], 0x33FFFFFFu);
  // Multiply of a source pixel keeps that pixel's top byte once the weight is full.
  uint32_t product = 0x00FFFFFFu;
  const int32_t full_weight[1] = {0x10000};
  composite_span_pixels_weight(kBlendMultiply, 0x10000, &product, &source[1], full_weight, 1);
  EXPECT_EQ(product, 0x33FEFEFEu);
  // A grey source pixel leaves its pixel under the saturation mode, others still change.
  uint32_t saturated[2] = {kPixel, 0x00808080u};
  const uint32_t sources[2] = {0x00777777u, 0x00FF0000u};
  composite_span_pixels_weight(kBlendSaturation, 0x10000, saturated, sources, std::vector<int32_t>(2, 0x10000).data(), 2);
  EXPECT_EQ(saturated[0], kPixel);
  EXPECT_EQ(saturated[1], 0x00000080u);  // red's saturation at the grey's hue 0 (blue) and value
}

TEST(SpanCompositing, BlendTowardAndTheHsvWords) {
  EXPECT_EQ(blend_toward(0x10000, 0x11000000u, 0x22FFFFFFu), 0x22FFFFFFu);
  EXPECT_EQ(blend_toward(0, 0x11000000u, 0x22FFFFFFu), 0x11000000u);
  EXPECT_EQ(blend_toward(0x11000000u, 0x22FFFFFFu, 0x8000), 0x11808080u);
  EXPECT_EQ(rgb_to_hsv_packed(0x00FF0000u), 0x55FFFF00u);
  EXPECT_EQ(hsv_to_rgb_packed(0x55FFFF00u), 0x00FF0000u);
  EXPECT_EQ(rgb_to_hsv_packed(0xAB0000FFu), 0x00FFFFABu);
  EXPECT_EQ(hsv_to_rgb_packed(0x00FFFFABu), 0xAB0000FFu);
  EXPECT_EQ(rgb_to_hsv_packed(0x0000FF00u) >> 24, 171u);
  EXPECT_EQ(rgb_to_hls_packed_float(0x000000FFu), 0x00FF8000u);
  EXPECT_EQ(rgb_to_hls_packed_float(0x7700FF00u), 0xABFF8077u);
  EXPECT_EQ(rgb_to_hls_packed_float(0x00FF0000u) >> 24, 0x55u);
  EXPECT_EQ(hls_to_rgb_packed_float(rgb_to_hls_packed_float(0x44999999u)), 0x44999999u);
}

TEST(SpanCompositing, CoverageRowsDriveTheCoverageMemberOverAView) {
  ScanBitmap mask, pixels;
  alloc_coverage_bitmap(mask, IntRect{0, 0, 2, 2});
  alloc_pixel_bitmap(pixels, IntRect{0, 0, 3, 3});
  ASSERT_TRUE(mask.pixels && pixels.pixels);
  fill_pixel_bitmap(pixels, 0x11000000u);
  mask.row(0)[0] = 255;
  mask.row(0)[1] = 0;
  mask.row(1)[0] = 0;
  mask.row(1)[1] = 255;
  ScanBitmap view;
  scan_bitmap_view(pixels, IntRect{0, 0, 3, 3}, IntRect{1, 1, 3, 3}, view);
  composite_coverage_rows(mask, view, 0x00FFFFFFu, kBlendNormal, 0x10000);
  EXPECT_EQ(pixels.pixel_row(1)[1], 0x11FFFFFFu);
  EXPECT_EQ(pixels.pixel_row(1)[2], 0x11000000u);
  EXPECT_EQ(pixels.pixel_row(2)[2], 0x11FFFFFFu);
  EXPECT_EQ(pixels.pixel_row(0)[0], 0x11000000u);
  release_scan_bitmap(mask);
  release_scan_bitmap(pixels);
}

}  // namespace
