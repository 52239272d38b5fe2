// Strokes of the filter and displacement brushes through the stroke calls the brush tool makes
// and the real brush engine: each variant chosen by its plug-in's name, its dab procedure
// installed by the Lock, and the pixels under and beside the stroke checked for what the
// variant does (a scratch filled in from across the stroke, a dark spot spread by Confusion,
// liquid variants that move only the pixels there are, flat areas the filters leave alone).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "paint/brush_plugins.h"
#include "paint/tests/stroke_fixture.h"
#include "plugins/tests/plugin_brush_stroke_test.h"
#include "plugin/brush_plugin_engine.h"
#include "plugins/brushes/graphic_print.h"
#include "plugins/plugin_host.h"
#include "document/undo/undo_redo.h"

namespace {

constexpr int16_t kW = 80, kH = 40;

class FilterBrushStroke : public plugintest::PluginBrushStrokeTest {
 protected:
  void choose(const char* identifier) { choose_variant(identifier); }
  canvas* filled(uint32_t (*pixel)(int16_t x, int16_t y)) {
    canvas* c = make_canvas(kW, kH);
    for (int16_t y = 0; y < kH; ++y) {
      std::vector<uint32_t> row(kW);
      for (int16_t x = 0; x < kW; ++x) row[x] = pixel(x, y);
      c->plane_database(plane_colour)->pb_put_nomask(y, 0, kW, row.data());
    }
    return c;
  }
  // Pixels well away from a horizontal stroke along row 20 keep their value.
  static void expect_untouched_away_from_row_20(picture* p, uint32_t (*pixel)(int16_t, int16_t)) {
    for (int16_t y = 0; y < kH; ++y)
      for (int16_t x = 0; x < kW; ++x)
        if (y < 5 || y > 35 || x < 2 || x > 78) { ASSERT_EQ(at(p, x, y), pixel(x, y)) << x << "," << y; }
  }
};

uint32_t grey(int16_t, int16_t) { return 0x00808080; }
uint32_t red_ramp(int16_t x, int16_t) { return static_cast<uint32_t>(x * 3) << 16; }

TEST_F(FilterBrushStroke, TheReliefFiltersLeaveAFlatAreaAsItIs) {
  for (const char* name : {"KMW TWQ Blur Brush", "KMW TWQ Sharpen Brush", "KMW TWQ Relief Brush", "KMW TWQ Comb Brush"}) {
    canvas* c = filled(grey);
    choose(name);
    paint_stroke(15, 20, 65, 20, 25);
    for (int16_t y = 0; y < kH; ++y)
      for (int16_t x = 0; x < kW; ++x) ASSERT_EQ(at(c, x, y), 0x00808080u) << name << " " << x << "," << y;
  }
}

TEST_F(FilterBrushStroke, ABlurStrokeSoftensAnEdgeOnlyUnderTheStroke) {
  auto edge = [](int16_t x, int16_t) -> uint32_t { return x < 40 ? 0x00000000 : 0x00FFFFFF; };
  canvas* c = filled(edge);
  choose("KMW TWQ Blur Brush");
  paint_stroke(40, 5, 40, 35, 25);
  // Across the edge under the stroke the step is spread over greys, each a mean of its neighbours.
  const uint32_t left = at(c, 39, 20), right = at(c, 40, 20);
  EXPECT_GT(left & 0xFF, 0u);
  EXPECT_LT(right & 0xFF, 0xFFu);
  EXPECT_EQ(left >> 16 & 0xFF, left & 0xFF);
  // Away from the edge the blur finds flat areas; the stroke leaves them as they were.
  for (int16_t y = 0; y < kH; ++y)
    for (int16_t x = 0; x < kW; ++x)
      if (x < 30 || x > 50) { ASSERT_EQ(at(c, x, y), edge(x, y)) << x << "," << y; }
}

TEST_F(FilterBrushStroke, GraphicPrintMapsAFlatGreyThroughItsToneCurve) {
  canvas* c = filled(grey);
  choose("KMW TWQ Graphic Print Brush");
  paint_stroke(15, 20, 65, 20, 25);
  uint8_t tone[256];
  build_graphic_print_tone_curve(tone);
  // The blur leaves the grey as it is and every full-weight dab maps it once more: the middle
  // of the stroke lies on the curve's path down from 128.
  uint32_t v = 0x80;
  std::vector<uint32_t> path;
  for (int i = 0; i < 40; ++i) path.push_back(v = tone[v]);
  const uint32_t middle = at(c, 40, 20);
  EXPECT_EQ(middle >> 16 & 0xFF, middle & 0xFF);
  EXPECT_LT(middle & 0xFF, 0x80u);
  EXPECT_NE(std::find(path.begin(), path.end(), middle & 0xFF), path.end()) << (middle & 0xFF);
  expect_untouched_away_from_row_20(c, grey);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 40, 20), 0x00808080u);
}

TEST_F(FilterBrushStroke, ScratchRemoverFillsAScratchInFromAcrossTheStroke) {
  auto scratched = [](int16_t, int16_t y) -> uint32_t { return y == 20 ? 0x00000000 : 0x00C0C0C0; };
  canvas* c = filled(scratched);
  choose("KMW TWQ Scratch Remover Brush");
  paint_stroke(10, 20, 70, 20, 40);
  // Along the stroke the samples lie above and below the scratch: it comes back close to the
  // light grey around it.
  for (int16_t x = 30; x < 50; ++x) EXPECT_GT(at(c, x, 20) & 0xFF, 0x60u) << x;
  for (int16_t x = 0; x < kW; ++x) EXPECT_EQ(at(c, x, 2), 0x00C0C0C0u);
}

TEST_F(FilterBrushStroke, ConfusionSpreadsADarkSpotIntoItsNeighbours) {
  auto spot = [](int16_t x, int16_t y) -> uint32_t { return x == 40 && y == 20 ? 0x00000000 : 0x00E0E0E0; };
  canvas* c = filled(spot);
  choose("KMW TWQ Confusion Brush");
  paint_stroke(30, 20, 50, 20, 10);
  // The first dab over the spot pulls its eight neighbours towards it; later dabs pull pixels
  // towards whichever neighbour stands out then, so the dark spreads but stays grey.
  int darkened = 0;
  for (int16_t y = 0; y < kH; ++y)
    for (int16_t x = 0; x < kW; ++x) {
      const uint32_t p = at(c, x, y);
      ASSERT_EQ(p >> 16 & 0xFF, p & 0xFF);
      if ((p & 0xFF) < 0xE0) ++darkened;
      if (x < 15 || x > 65) { ASSERT_EQ(p, spot(x, y)) << x << "," << y; }
    }
  EXPECT_GT(darkened, 8);
}

TEST_F(FilterBrushStroke, TheLiquidVariantsMoveOnlyThePixelsThereAre) {
  for (const char* name : {"KMW TWQ Bulge Brush", "KMW TWQ Left Twirl Brush", "KMW TWQ Pinch Brush",
                           "KMW TWQ Horizontal Crease Brush", "KMW TWQ Simple Diffuse Brush"}) {
    canvas* c = filled(red_ramp);
    choose(name);
    paint_stroke(15, 20, 65, 20, 25);
    int changed = 0;
    for (int16_t y = 0; y < kH; ++y)
      for (int16_t x = 0; x < kW; ++x) {
        const uint32_t p = at(c, x, y);
        // Samples of a red ramp are red: green, blue and byte 3 stay 0.
        ASSERT_EQ(p & 0xFF00FFFF, 0u) << name << " " << x << "," << y;
        ASSERT_LE(p >> 16 & 0xFF, 79u * 3) << name;
        if (p != red_ramp(x, y)) ++changed;
      }
    EXPECT_GT(changed, 50) << name;
    expect_untouched_away_from_row_20(c, red_ramp);
  }
}

TEST_F(FilterBrushStroke, TheLiquidBrushMixesThePaintIntoWhatItSmears) {
  canvas* c = filled([](int16_t, int16_t) -> uint32_t { return 0x00FF0000; });
  brush_host_globals.painting_colour[0] = 0x000000FF;
  choose("KMW TWQ Liquid Brush");
  paint_stroke(15, 20, 65, 20, 25);
  const uint32_t middle = at(c, 40, 20);
  EXPECT_GT(middle & 0xFF, 0x80u);
  EXPECT_LT(middle >> 16 & 0xFF, 0x80u);
  EXPECT_EQ(at(c, 40, 2), 0x00FF0000u);
}

// Each dab reads its rows, writes them back, and saves the tiles it touches first: undoing the
// stroke gives every pixel back, for a variant that samples and one that draws random numbers.
TEST_F(FilterBrushStroke, ALiquidStrokeIsOneUndoStepThatGivesEveryPixelBack) {
  for (const char* name : {"KMW TWQ Right Twirl Brush", "KMW TWQ Diffuse Motion Brush"}) {
    canvas* c = filled(red_ramp);
    choose(name);
    paint_stroke(15, 20, 65, 20, 25);
    int changed = 0;
    for (int16_t y = 0; y < kH; ++y)
      for (int16_t x = 0; x < kW; ++x)
        if (at(c, x, y) != red_ramp(x, y)) ++changed;
    ASSERT_GT(changed, 50) << name;
    undo_last_operation(false);
    for (int16_t y = 0; y < kH; ++y)
      for (int16_t x = 0; x < kW; ++x) ASSERT_EQ(at(c, x, y), red_ramp(x, y)) << name << " " << x << "," << y;
  }
}

}  // namespace
