// The dab models: the table the host rebuilds through, the holder's seed, and what each model
// does to the canvas: hairs that streak and run dry, the flat's broad and thin sides, the knife's
// smear, the tilted airbrush, the brush sources, the oils' load, blend and dirty mode, the oil
// tool's tips and the deformable tuft's bend.
#include <algorithm>
#include <cmath>
#include <set>

#include "dab_models.h"
#include "host_harness.h"

namespace {

using harness::EngineHarness;

constexpr int16_t kW = 600, kH = 300;

int channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

class Models : public EngineHarness {
 protected:
  void SetUp() override {
    EngineHarness::SetUp();
    host_->current.radius = 16.0f;
    host_->current.advance = 0.1f;
    host_->current.opacity = 1.0f;
  }
  void use(int32_t dab_type) {
    host_->current.dab_type = dab_type;
    build();
  }
  uint32_t at(canvas* cv, int32_t x, int32_t y) { return cv->planes[0]->GetPixel(static_cast<int16_t>(y), static_cast<int16_t>(x)); }
  // A 32 x 32 pattern of scattered colours, tiled as asked, made the pattern brush's source; the
  // tile's pixels are returned to be looked up under the strokes.
  std::vector<uint32_t> use_pattern_source(int16_t tiling, uint16_t offset) {
    host_->current.brush_source = 3;
    picture* pattern = make_picture(32, 32, 0);
    pattern->tiling = tiling;
    pattern->tiling_offset = offset;
    std::vector<uint32_t> tile(32 * 32);
    for (size_t i = 0; i < tile.size(); ++i) tile[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00FFFFFFu;
    put_pixels(pattern->planes[0], 32, 32, tile);
    host_->clone_source = pattern;
    host_->current.radius = 10.0f;
    use(13);
    return tile;
  }
  // Painted pixels of one column or row.
  int32_t painted_across(canvas* cv, int32_t x, uint32_t ground) {
    int32_t n = 0;
    for (int16_t y = 0; y < kH; ++y) n += at(cv, x, y) != ground;
    return n;
  }
};

TEST_F(Models, TheTableHoldsTwentyTwoModelsInTheHostsOrder) {
  const int32_t order[kDabModelCount] = {5, 6, 9, 10, 12, 13, 7, 8, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
  DabModel** table = dab_model_table();
  std::set<DabModel*> distinct;
  for (int32_t i = 0; i < kDabModelCount; ++i) {
    ASSERT_NE(table[i], nullptr);
    EXPECT_EQ(table[i]->dab_type(), order[i]) << i;
    EXPECT_EQ(dab_model_entry(order[i]), i);
    distinct.insert(table[i]);
    // The host's rebuild takes the current record.
    host_->current.dab_type = order[i];
    table[i]->rebuild();
  }
  EXPECT_EQ(distinct.size(), 22u);
  EXPECT_EQ(dab_model_entry(4), -1);
  EXPECT_EQ(dab_model_entry(27), -1);
  // Building a model's brush makes it the holder's current model.
  use(9);
  EXPECT_EQ(dab_model_holder().current, table[2]);
  EXPECT_TRUE(test_brush_buffers_allocated());
}

TEST_F(Models, TheDabPreviewShowsAModelsDab) {
  host_->current.radius = 10.0f;
  use(6);
  std::vector<uint32_t> buffer(25 * 25, 0xFFFFFFFFu);
  display_brush_dab(nullptr, 10 << 16, 0, buffer.data(), 25, 25, 25 * 4);
  int32_t dark = 0;
  for (uint32_t p : buffer) dark += (p & 0xFF) < 128;
  EXPECT_GT(dark, 10);
  EXPECT_EQ(buffer[0], 0xFFFFFFFFu);
}

TEST_F(Models, TheHoldersSeedReplaysTheSameSpray) {
  host_->current.flow = 60.0f;
  use(9);
  auto paint = [&](uint32_t seed) {
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    reseed_dab_random(seed);
    EXPECT_EQ(dab_model_holder().random.seed, seed);
    stroke(40, 150, 560, 150, 20);
    return pixels(cv->planes[0], kW, kH);
  };
  const auto first = paint(5);
  EXPECT_EQ(paint(5), first);
  EXPECT_NE(paint(6), first);
}

// Every dry model paints, inside its reports.
class EveryModel : public Models, public ::testing::WithParamInterface<int32_t> {};

TEST_P(EveryModel, PaintsInsideItsReports) {
  host_->current.flow = 80.0f;
  use(GetParam());
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  host_->colour_pair[0] = 0x00203050;
  stroke(40, 150, 560, 170, 30);
  int32_t changed = 0;
  for (int16_t y = 0; y < kH; ++y)
    for (int16_t x = 0; x < kW; ++x)
      if (at(cv, x, y) != 0x00FFFFFFu) {
        ++changed;
        ASSERT_TRUE(harness::inside_any(host_->reports, x, y)) << x << "," << y;
      }
  EXPECT_GT(changed, 500) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(DryModels, EveryModel, ::testing::Values(5, 6, 7, 8, 9, 10, 11, 12, 13, 24, 25, 26));

// The flow of every spray follows its expression down to the minimum flow: a light pen lays
// less than a firm one, and a higher minimum flow lays more under the light pen.
class SprayFlow : public Models, public ::testing::WithParamInterface<int32_t> {
 protected:
  double ink_of_one_dab(double pressure) {
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    reseed_dab_random(4711);
    BrushSavePnt s = sample(300, 150, pressure);
    StrokeParams params{};
    StructuredCloneParams clone{};
    well_init(nullptr, 0, false, false);
    Dabworks_brush_first_point(&s, params, clone, false);
    Dabworks_brush_draw_end();
    double ink = 0;
    for (int16_t y = 100; y < 200; ++y)
      for (int16_t x = 250; x < 350; ++x) ink += 255 - channel(at(cv, x, y), 8);
    return ink;
  }
};

TEST_P(SprayFlow, ALightPenLaysLessDownToTheMinimumFlow) {
  host_->current.flow = 200.0f;
  host_->current.opacity = 0.5f;
  host_->current.flow_animator = brush::kExprPressure;
  host_->current.min_flow = 0.0f;
  use(GetParam());
  const double light = ink_of_one_dab(0.25), firm = ink_of_one_dab(1.0);
  ASSERT_GT(firm, 0.0);
  EXPECT_LT(light, 0.7 * firm);
  host_->current.min_flow = 1.0f;
  use(GetParam());
  EXPECT_GT(ink_of_one_dab(0.25), 1.2 * light);
}

INSTANTIATE_TEST_SUITE_P(Sprays, SprayFlow, ::testing::Values(8, 9, 10, 11, 12));

TEST_F(Models, CamelHairSplaysUnderPressureAndItsHairsStreakWhatTheyPickUp) {
  use(5);
  canvas* light = make_canvas(kW, kH, 0x00FFFFFF);
  stroke(40, 150, 560, 150, 30, 0.1, 0.1);
  canvas* heavy = make_canvas(kW, kH, 0x00FFFFFF);
  stroke(40, 150, 560, 150, 30, 1.0, 1.0);
  EXPECT_LT(painted_across(light, 300, 0x00FFFFFF) + 6, painted_across(heavy, 300, 0x00FFFFFF));
  // Dragged from stripes into white, each hair carries its own stripe on.
  host_->current.resat = 0.0f;
  host_->current.bleed = 1.0f;
  use(5);
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  for (int16_t y = 0; y < kH; ++y) {
    std::vector<uint32_t> row(150, (y / 4) % 2 ? 0x00E01010u : 0x001010E0u);
    cv->planes[0]->pb_put(y, 0, 150, row.data());
  }
  stroke(60, 150, 400, 150, 30);
  int32_t reds = 0, blues = 0;
  for (int16_t y = 135; y < 165; ++y) {
    const uint32_t p = at(cv, 170, y);
    reds += channel(p, 16) > channel(p, 0) + 60;
    blues += channel(p, 0) > channel(p, 16) + 60;
  }
  EXPECT_GT(reds, 2);
  EXPECT_GT(blues, 2);
}

TEST_F(Models, HairsWithoutResaturationRunDry) {
  host_->current.resat = 0.0f;
  host_->current.bleed = 0.0f;
  use(5);
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  host_->colour_pair[0] = 0;
  stroke(20, 150, 580, 150, 40);
  const int32_t early = painted_across(cv, 60, 0x00FFFFFF);
  int32_t late_ink = 0, early_ink = 0;
  for (int16_t y = 130; y < 170; ++y) {
    early_ink += 255 - channel(at(cv, 60, y), 0);
    late_ink += 255 - channel(at(cv, 560, y), 0);
  }
  EXPECT_GT(early, 10);
  EXPECT_LT(late_ink * 2, early_ink);
}

TEST_F(Models, AFlatIsBroadAcrossItsAngleAndThinAlongIt) {
  host_->current.base_angle = 1.5707963f;   // the hairs lie in a column
  use(6);
  canvas* across = make_canvas(kW, kH, 0x00FFFFFF);
  stroke(40, 150, 560, 150, 30);
  const int32_t broad = painted_across(across, 300, 0x00FFFFFF);
  host_->current.base_angle = 0.0f;
  use(6);
  canvas* along = make_canvas(kW, kH, 0x00FFFFFF);
  stroke(40, 150, 560, 150, 30);
  const int32_t thin = painted_across(along, 300, 0x00FFFFFF);
  EXPECT_GT(broad, 2 * thin);
}

TEST_F(Models, ThePaletteKnifeSmearsWhatIsThereAndAddsLittle) {
  host_->current.angle_animator = brush::kExprDirection;
  host_->current.base_angle = 3.14159265f;  // the blade trails the pen
  host_->current.resat = 0.0f;
  use(7);
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  std::vector<uint32_t> red(200, 0x00D02020);
  for (int16_t y = 100; y < 200; ++y) cv->planes[0]->pb_put(y, 0, 200, red.data());
  host_->colour_pair[0] = 0x0000FF00;
  stroke(150, 150, 450, 150, 30);
  int32_t carried = 0;
  for (int16_t x = 210; x < 300; ++x) carried += channel(at(cv, x, 150), 8) < 200;
  EXPECT_GT(carried, 30) << "red dragged into the white";
  for (int16_t x = 0; x < kW; ++x) ASSERT_LE(channel(at(cv, x, 150), 8), channel(at(cv, x, 150), 0) + 2) << x;
}

// A dab turning with the stroke lies across it from the first dab on: a stroke drawn straight
// down with a blade or a flat's hairs across it lays nothing above its start further than the
// dab's thin side reaches, where a first dab laid before the pen showed its way would stand up
// as a tab the dab's whole length.
TEST_F(Models, ADabTurningWithTheStrokeLiesAcrossItFromItsFirstDab) {
  for (const int32_t dab_type : {static_cast<int32_t>(brush::kDabCircular), 6, 7}) {
    SCOPED_TRACE(dab_type);
    host_->current.angle_animator = brush::kExprDirection;
    host_->current.base_angle = 1.5707963f;
    host_->current.thinness = 0.25f;
    use(dab_type);
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    host_->colour_pair[0] = 0x00204080;
    stroke(300, 100, 300, 250, 30);
    int32_t top = kH;
    for (int16_t y = 0; y < kH && top == kH; ++y)
      for (int16_t x = 250; x < 350; ++x)
        if (at(cv, x, y) != 0x00FFFFFFu) {
          top = y;
          break;
        }
    ASSERT_LT(top, 120) << "the stroke is missing";
    EXPECT_GE(top, 100 - 16 / 2) << "painted above the start";
  }
}

TEST_F(Models, ATiltedAirbrushSpraysFurtherOnTheBearingsSide) {
  host_->current.flow = 400.0f;
  host_->current.spread = 0.8f;
  use(9);
  struct Centre {
    double x, y;
  };
  auto centroid = [&](double tilt, double bearing) {
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    BrushSavePnt s = sample(300, 150);
    s.tilt = static_cast<int32_t>(tilt * 65536);
    s.bearing = static_cast<int32_t>(bearing * 65536);
    StrokeParams params{};
    StructuredCloneParams clone{};
    well_init(nullptr, 0, false, false);
    Dabworks_brush_first_point(&s, params, clone, false);
    Dabworks_brush_draw_end();
    double sx = 0, sy = 0, n = 0;
    for (int16_t y = 80; y < 220; ++y)
      for (int16_t x = 230; x < 370; ++x) {
        const double ink = 255 - channel(at(cv, x, y), 0);
        sx += ink * x;
        sy += ink * y;
        n += ink;
      }
    return n > 0 ? Centre{sx / n, sy / n} : Centre{0, 0};
  };
  const Centre upright = centroid(0.0, 0.0);
  EXPECT_NEAR(upright.x, 300.0, 2.0);
  EXPECT_NEAR(upright.y, 150.0, 2.0);
  // Bearings turn anticlockwise on the screen from the right, as the ghost's tilt bar does.
  const Centre right = centroid(0.8, 0.0), up = centroid(0.8, 0.25);
  EXPECT_GT(right.x, 306.0);
  EXPECT_NEAR(right.y, 150.0, 2.0);
  EXPECT_LT(up.y, 144.0);
  EXPECT_NEAR(up.x, 300.0, 2.0);
}

TEST_F(Models, ThePixelAirbrushSpraysSinglePixels) {
  host_->current.flow = 40.0f;
  use(10);
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  host_->colour_pair[0] = 0;
  BrushSavePnt s = sample(300, 150);
  StrokeParams params{};
  StructuredCloneParams clone{};
  well_init(nullptr, 0, false, false);
  Dabworks_brush_first_point(&s, params, clone, false);
  Dabworks_brush_draw_end();
  int32_t alone = 0;
  for (int16_t y = 131; y < 170; ++y)
    for (int16_t x = 281; x < 320; ++x) {
      if (at(cv, x, y) == 0x00FFFFFFu) continue;
      bool neighbour = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx || dy) && at(cv, x + dx, y + dy) != 0x00FFFFFFu) neighbour = true;
      alone += !neighbour;
    }
  EXPECT_GT(alone, 10);
}

TEST_F(Models, ThePatternSourceIsAnchoredToTheCanvas) {
  host_->current.brush_source = 3;
  use(13);
  const std::vector<uint32_t> tile = use_pattern_source(0, 0);
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  stroke(40, 150, 560, 150, 30);
  stroke(300, 40, 300, 260, 30);
  // Under the middle of each stroke the canvas shows the pattern tiled from the canvas's corner.
  for (int16_t x : {100, 200, 450})
    EXPECT_EQ(at(cv, x, 150) & 0x00FFFFFFu, tile[static_cast<size_t>(150 % 32) * 32 + x % 32]) << x;
  EXPECT_EQ(at(cv, 300, 60) & 0x00FFFFFFu, tile[static_cast<size_t>(60 % 32) * 32 + 300 % 32]);
}

// A pattern whose tile rows are shifted shows the shift under the pattern brush as the palette
// shows it: each row of tiles moved on by the offset.
TEST_F(Models, ThePatternSourceKeepsTheShiftOfItsTileRows) {
  const std::vector<uint32_t> tile = use_pattern_source(2, 5);
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  stroke(40, 150, 560, 150, 30);
  // Row 150 lies in the fifth row of tiles (150 / 32 = 4), moved on by 4 x 5 pixels.
  for (int16_t x : {100, 200, 450})
    EXPECT_EQ(at(cv, x, 150) & 0x00FFFFFFu, tile[static_cast<size_t>(150 % 32) * 32 + (x + 20) % 32]) << x;
}

// With the canvas itself made the clone source by a source click, the pattern brush paints the
// canvas from where the click put the source, as a cloner would, instead of painting each place
// back onto itself.
TEST_F(Models, ThePatternSourceFollowsTheClonePointsOnTheCanvas) {
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  std::vector<uint32_t> image(static_cast<size_t>(kW) * kH, 0x00FFFFFFu);
  for (size_t i = 0; i < static_cast<size_t>(kW) * 60; ++i) image[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00FFFFFFu;
  put_pixels(cv->planes[0], kW, kH, image);
  host_->clone_source = cv;
  host_->source_points[0] = {100, 20};
  host_->source_h[0] = 100;
  host_->source_v[0] = 20;
  host_->dest_points[0] = {100, 150};  // placed at the stroke's start
  host_->dest_h[0] = 100;
  host_->dest_v[0] = 150;
  host_->point_count = 1;
  host_->current.clone_type = 1;
  host_->current.brush_source = 3;
  host_->current.radius = 10.0f;
  use(13);
  stroke(100, 150, 400, 150, 40);
  for (int16_t x : {150, 250, 350})
    EXPECT_EQ(at(cv, x, 150) & 0x00FFFFFFu, image[static_cast<size_t>(20) * kW + x]) << x;
}

// A ramp as the host builds it: entries 0 to 4096 run from red to blue, the rest repeat the blue.
std::vector<uint32_t> red_to_blue_ramp() {
  std::vector<uint32_t> ramp(8192, 0x000000FFu);
  for (uint32_t i = 0; i <= 4096; ++i) ramp[i] = ((255 * (4096 - i) / 4096) << 16) | (255 * i / 4096);
  return ramp;
}

TEST_F(Models, TheGradientSourceFollowsTheColourExpression) {
  std::vector<uint32_t> ramp = red_to_blue_ramp();
  host_->built_ramp = ramp.data();
  host_->current.brush_source = 1;
  host_->current.graduation_animator = brush::kExprPressure;
  host_->current.radius = 8.0f;
  use(12);
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  stroke(40, 150, 560, 150, 30, 0.1, 0.9);
  EXPECT_GE(host_->ramp_builds, 1) << "the stroke asks the host for the ramp";
  // The pressure is the position along the whole gradient, not along the first half of the table.
  EXPECT_NEAR(channel(at(cv, 60, 150), 16), 255 * 0.88, 12);
  EXPECT_NEAR(channel(at(cv, 300, 150), 0), 128, 14);
  EXPECT_NEAR(channel(at(cv, 540, 150), 0), 255 * 0.88, 12);
}

// Without a colour expression a mouse's stroke still runs through the gradient as it goes: the
// repeating source again and again, the plain one once along the stroke's first stretch, keeping
// the end colour after it.
TEST_F(Models, WithoutAColourExpressionTheGradientSourcesRunAlongTheStroke) {
  std::vector<uint32_t> ramp = red_to_blue_ramp();
  host_->built_ramp = ramp.data();
  host_->current.radius = 6.0f;
  auto paint = [&](int16_t source) {
    host_->current.brush_source = source;
    use(13);
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    stroke(40, 150, 560, 150, 60);
    return cv;
  };
  canvas* repeating = paint(2);
  int32_t reddest = 255, bluest = 255;
  for (int16_t x = 60; x < 540; ++x) {
    reddest = std::min(reddest, channel(at(repeating, x, 150), 0));
    bluest = std::min(bluest, channel(at(repeating, x, 150), 16));
  }
  EXPECT_LT(reddest, 40) << "the red end of the gradient";
  EXPECT_LT(bluest, 40) << "the blue end of the gradient";
  canvas* once = paint(1);
  EXPECT_GT(channel(at(once, 45, 150), 16), 200) << "the start of the gradient";
  EXPECT_NEAR(channel(at(once, 40 + 192, 150), 0), 128, 20) << "half way along its stretch";
  for (int16_t x : {440, 500, 550}) EXPECT_GT(channel(at(once, x, 150), 0), 200) << x;
}

TEST_F(Models, OilsRunOutBlendAndKeepTheirColoursInDirtyMode) {
  host_->current.oil_load = 0.2f;
  host_->current.oil_trailoff = 1.0f;
  host_->current.oil_blend = 0.0f;
  use(24);
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  host_->colour_pair[0] = 0;
  stroke(20, 150, 580, 150, 40);
  EXPECT_LT(channel(at(cv, 40, 150), 0), channel(at(cv, 560, 150), 0) - 60) << "the load ran out";
  // Blending over a blue field takes up the blue.
  host_->current.oil_load = 0.35f;
  host_->current.oil_trailoff = 0.0f;
  host_->current.oil_blend = 1.0f;
  host_->current.oil_dirty_mode = 1;
  use(24);
  make_canvas(kW, kH, 0x000000E0);
  host_->colour_pair[0] = 0x00E00000;
  stroke(20, 150, 580, 150, 40);
  ASSERT_TRUE(host_->dirty_row_valid) << "the brush kept its colours";
  int32_t bluish = 0;
  for (uint32_t c : host_->dirty_row) bluish += channel(c, 0) > channel(c, 16);
  EXPECT_GT(bluish, 50);
  // The next stroke starts with what it kept, not the clean red; a new colour cleans the brush.
  canvas* white = make_canvas(kW, kH, 0x00FFFFFF);
  stroke(20, 150, 200, 150, 10);
  EXPECT_GT(channel(at(white, 30, 150), 0), channel(at(white, 30, 150), 16));
  brush_color_change();
  EXPECT_EQ(host_->dirty_clears, 1);
  EXPECT_FALSE(host_->dirty_row_valid);
  // Multi-colour loading fills the host's grid from under the brush.
  ASSERT_TRUE(use_multi_color_loading());
  multi_color_loading_setup(EnginePoint{150, 300});
  ASSERT_EQ(host_->dirty_grid.size(), 100u * 100u);
  EXPECT_EQ(host_->dirty_grid[5050] & 0x00FFFFFFu, at(white, 300, 150) & 0x00FFFFFFu);
  // What the document shows, not the current layer's own pixels: a clear layer over the white
  // canvas loads white, not the black its clear pixels hold.
  host_->paint_target = make_picture<picture>(kW, kH, 0xFF000000);
  multi_color_loading_setup(EnginePoint{150, 300});
  EXPECT_EQ(host_->dirty_grid[5050] & 0x00FFFFFFu, 0x00FFFFFFu);
}

TEST_F(Models, TheOilToolsTipsDifferAndTakeTheGrain) {
  auto footprint = [&](int32_t tip) {
    host_->current.oil_profile = tip;
    use(26);
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    host_->colour_pair[0] = 0;
    BrushSavePnt s = sample(300, 150);
    StrokeParams params{};
    StructuredCloneParams clone{};
    well_init(nullptr, 0, false, false);
    Dabworks_brush_first_point(&s, params, clone, false);
    Dabworks_brush_draw_end();
    int32_t n = 0;
    for (int16_t y = 130; y < 170; ++y)
      for (int16_t x = 280; x < 320; ++x) n += at(cv, x, y) != 0x00FFFFFFu;
    return n;
  };
  const int32_t round = footprint(8), flat = footprint(11), wedge = footprint(13);
  EXPECT_LT(flat, round);
  EXPECT_LT(wedge, flat);
  // A paper with the tool at low grain: only its peaks take the oil.
  host_->install_paper(16, 16, [](int32_t y, int32_t x) { return static_cast<uint8_t>((x + y) % 2 ? 10 : 250); });
  host_->current.grain = 0.2f;
  host_->current.oil_profile = 8;
  use(26);
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  host_->colour_pair[0] = 0;
  stroke(40, 150, 560, 150, 30);
  EXPECT_EQ(at(cv, 301, 150), 0x00FFFFFFu) << "a valley of the paper";
  EXPECT_NE(at(cv, 300, 150), 0x00FFFFFFu) << "a peak";
}

TEST_F(Models, ADeformableTuftTrailsThePenAndTellsTheGhost) {
  host_->current.behavior_flags = brush::kBehaviorDeformableBrush;
  host_->current.dm_length = 3.0f;
  host_->current.dm_friction = 1.0f;
  host_->current.dm_rigidity = 0.1f;
  host_->current.dm_height_min = 0.1f;
  use(5);
  make_canvas(kW, kH, 0x00FFFFFF);
  stroke(40, 150, 560, 150, 30);
  ASSERT_GT(host_->ghost_feedback.size(), 10u);
  const auto middle = host_->ghost_feedback[host_->ghost_feedback.size() / 2];
  EXPECT_LT(middle[0], -5) << "the tips trail behind a pen moving right";
  EXPECT_EQ(host_->ghost_feedback.back(), (std::array<int32_t, 6>{0, 0, 0, 0, 0, 0})) << "back under the pen at the end";
}

}  // namespace
