// The stroke types the engine lays itself: the rake's bristle tracks and the image hose's cells.
#include <cmath>
#include <set>
#include <utility>

#include "host_harness.h"

namespace {

using harness::EngineHarness;

constexpr int16_t kW = 600, kH = 300;
const uint32_t kDiscColours[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFF00};

class StrokeTypes : public EngineHarness {
 protected:
  // The painted runs crossing a column: how many separate tracks pass there.
  static int32_t tracks(canvas* cv, int32_t x, uint32_t ground) {
    int32_t runs = 0;
    bool in = false;
    for (int16_t y = 0; y < kH; ++y) {
      const bool painted = cv->planes[0]->GetPixel(y, static_cast<int16_t>(x)) != ground;
      runs += painted && !in;
      in = painted;
    }
    return runs;
  }
  // The first and last painted rows of a column (-1 when none is).
  static std::pair<int32_t, int32_t> painted_rows(canvas* cv, int16_t x, uint32_t ground) {
    int32_t first = -1, last = -1;
    for (int16_t y = 0; y < kH; ++y)
      if (cv->planes[0]->GetPixel(y, x) != ground) {
        if (first < 0) first = y;
        last = y;
      }
    return {first, last};
  }
  // A rake of three-pixel bristles lying across the stroke and turning with it.
  void rake(int16_t bristles, float contact_angle, float bristle_scale) {
    host_->current.stroke_type = brush::kStrokeRake;
    host_->current.radius = 3.0f;
    host_->current.njitter = bristles;
    host_->current.contact_angle = contact_angle;
    host_->current.bristle_scale = bristle_scale;
    host_->current.turn = 1.0f;
    host_->current.base_angle = 0.0f;
  }
  // A nozzle of three 20 x 20 cells: a red disc, a green disc, a blue disc, transparent around,
  // its cells stepped one by one with the given counters (a fourth cell holds a yellow disc).
  StructuredCloneParams three_disc_nozzle(int32_t (&counters)[7], int16_t cells = 3) {
    const int16_t width = static_cast<int16_t>(20 * cells);
    picture* nozzle = make_picture(width, 20, 0xFF000000u);
    for (int16_t y = 0; y < 20; ++y)
      for (int16_t x = 0; x < width; ++x) {
        const double dx = x % 20 - 9.5, dy = y - 9.5;
        const uint32_t v = dx * dx + dy * dy < 64 ? kDiscColours[x / 20] : 0xFF000000u;
        nozzle->planes[0]->pb_put(y, x, 1, &v);
      }
    StructuredCloneParams hose{};
    hose.cells_across = cells;
    hose.cell_width = 20;
    hose.cell_height = 20;
    hose.rank[0] = 1;
    hose.rank[1] = cells;
    for (int i = 0; i < 7; ++i) hose.nozzle_counters[i] = &counters[i];
    hose.nozzle = nozzle;
    return hose;
  }
};

TEST_F(StrokeTypes, ARakeLaysOneTrackABristleAndPressureBringsTheOuterOnesDown) {
  rake(7, 1.0f, 18.0f);  // a rake 2 x 18 x 3 pixels wide: bristles 18 apart
  build();
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  stroke(20, 150, 580, 150, 30);
  EXPECT_EQ(tracks(cv, 300, 0x00FFFFFF), 7);
  // Light pressure: only the middle bristles touch.
  canvas* light = make_canvas(kW, kH, 0x00FFFFFF);
  stroke(20, 150, 580, 150, 30, 0.2, 0.2);
  EXPECT_EQ(tracks(light, 300, 0x00FFFFFF), 3);
  // The rake turns with the stroke: going down, the tracks lie side by side across a row.
  canvas* down = make_canvas(kW, kH, 0x00FFFFFF);
  stroke(300, 20, 300, 280, 30);
  int32_t runs = 0;
  bool in = false;
  for (int16_t x = 0; x < kW; ++x) {
    const bool painted = down->planes[0]->GetPixel(150, x) != 0x00FFFFFFu;
    runs += painted && !in;
    in = painted;
  }
  EXPECT_EQ(runs, 7);
  // Its first dab waits for the stroke's direction: laid at the touch as for a stroke drawn to
  // the right, it would leave a row of bristle marks up the column above the start.
  canvas* from_middle = make_canvas(kW, kH, 0x00FFFFFF);
  stroke(300, 150, 300, 280, 30);
  int32_t above = 0;
  for (int16_t y = 0; y < 150 - 6; ++y)
    for (int16_t x = 0; x < kW; ++x) above += from_middle->planes[0]->GetPixel(y, x) != 0x00FFFFFFu;
  EXPECT_EQ(above, 0);
}

// "Spread bristles" lays the rake over a right angle, the contact angle set aside, and the
// pressure only says how many bristles touch, not how far apart they lie: its ghost, drawn
// from the hover state, shows the rake at this spread.
TEST_F(StrokeTypes, SpreadBristlesLayTheRakeOverARightAngleWhateverThePressure) {
  rake(5, 0.2f, 18.0f);  // the outer bristles 18 x 3 x (pi / 2) = 84.8 pixels out
  host_->current.pressure_radius = 1;
  build();
  const struct {
    double pressure;
    double outermost;  // the outermost touching bristle's distance from the stroke
  } cases[] = {{1.0, 84.8}, {0.4, 42.4}};  // at 0.4 only the three middle bristles touch
  for (const auto& k : cases) {
    SCOPED_TRACE(k.pressure);
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    stroke(20, 150, 580, 150, 30, k.pressure, k.pressure);
    const auto [first, last] = painted_rows(cv, 300, 0x00FFFFFF);
    EXPECT_NEAR(first, 150 - k.outermost - 3, 2);
    EXPECT_NEAR(last, 150 + k.outermost + 3, 2);
  }
}

// A rake whose size follows the pressure keeps its width under a light hand: the bristles lie
// the brush's radius apart, times the brush scale, as its ghost shows them from the hover state;
// only their dabs grow thinner and fewer touch.
TEST_F(StrokeTypes, ARakeSizedByPressureKeepsItsBristlesTheBrushsRadiusApart) {
  rake(7, 1.0f, 18.0f);  // the outer bristles 18 x 3 = 54 pixels out, the others 18 apart
  host_->current.radius_animator = brush::kExprPressure;
  host_->current.min_radius_fraction = 0.5f;
  build();
  const struct {
    double pressure;
    double outermost;  // the outermost touching bristle's distance from the stroke
    double dab;        // its dab's radius
  } cases[] = {{1.0, 54.0, 3.0}, {0.6, 36.0, 2.4}};  // at 0.6 the outermost pair lifts
  for (const auto& k : cases) {
    SCOPED_TRACE(k.pressure);
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    stroke(20, 150, 580, 150, 30, k.pressure, k.pressure);
    EXPECT_EQ(tracks(cv, 300, 0x00FFFFFF), k.pressure < 1.0 ? 5 : 7);
    const auto [first, last] = painted_rows(cv, 300, 0x00FFFFFF);
    EXPECT_NEAR(first, 150 - k.outermost - k.dab, 1.5);
    EXPECT_NEAR(last, 150 + k.outermost + k.dab, 1.5);
  }
}

TEST_F(StrokeTypes, EachRakeBristleCarriesItsOwnColourWithATwoDimensionalWell) {
  // Over bands of colour across the rake, a blending rake keeps each band under its own bristle
  // when its well has a colour for each strip; a one-colour well mixes them all.
  auto spread = [&](bool two_d) {
    host_->current.stroke_type = brush::kStrokeRake;
    host_->current.radius = 4.0f;
    host_->current.njitter = 5;
    host_->current.contact_angle = 1.0f;
    host_->current.bristle_scale = 5.0f;   // bristles 10 pixels apart
    host_->current.resat = 0.0f;
    host_->current.bleed = 0.8f;
    host_->current.behavior_flags = two_d ? brush::kBehaviorTwoDimensionalWell : 0;
    build();
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    const uint32_t bands[5] = {0x00E00000, 0x0000E000, 0x000000E0, 0x00E0E000, 0x0000E0E0};
    for (int16_t y = 0; y < kH; ++y) {
      std::vector<uint32_t> row(kW, bands[std::clamp((y - 125) / 10, 0, 4)]);
      cv->planes[0]->pb_put(y, 0, kW, row.data());
    }
    stroke(50, 150, 500, 150, 30);
    // The bristles run at rows 130, 140, ..., 170.
    int32_t most = 0;
    const uint32_t a = cv->planes[0]->GetPixel(130, 300);
    for (int16_t y : {140, 150, 160, 170}) {
      const uint32_t p = cv->planes[0]->GetPixel(y, 300);
      int32_t d = 0;
      for (int shift = 0; shift <= 16; shift += 8) d += std::abs(static_cast<int32_t>((p >> shift) & 0xFF) - static_cast<int32_t>((a >> shift) & 0xFF));
      most = std::max(most, d);
    }
    return most;
  };
  EXPECT_GT(spread(true), spread(false) + 150);
}

TEST_F(StrokeTypes, TheImageHoseStampsTheNozzlesCellsAndStepsItsCounter) {
  host_->current.stroke_type = brush::kStrokeImageHose;
  host_->current.radius = 10.0f;
  host_->current.advance = 1.0f;   // one cell a diameter
  host_->current.rank1_animator = brush::kExprSequential;
  build();
  int32_t counters[7] = {0, 0, 0, 0, 0, 0, 0};
  StructuredCloneParams hose = three_disc_nozzle(counters);
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  StrokeParams params{};
  params.stroke_direction = &host_->stroke_direction;
  well_init(nullptr, 0, false, false);
  BrushSavePnt s = sample(20, 150);
  Dabworks_brush_first_point(&s, params, hose, false);
  s = sample(120, 150);   // dabs at 20, 40, ..., 120
  Dabworks_brush_next_point(&s, params, hose, false);
  Dabworks_brush_draw_end();
  for (int32_t k = 0; k <= 5; ++k)
    EXPECT_EQ(cv->planes[0]->GetPixel(150, static_cast<int16_t>(20 + 20 * k)) & 0x00FFFFFFu, kDiscColours[k % 3]) << k;
  EXPECT_EQ(counters[0], 0) << "six cells stepped the counter round twice";
  // Around the discs the nozzle is transparent: the canvas shows through.
  EXPECT_EQ(cv->planes[0]->GetPixel(140, 30), 0x00FFFFFFu);
  // Without a nozzle the hose paints nothing.
  hose.nozzle = nullptr;
  canvas* none = make_canvas(kW, kH, 0x00FFFFFF);
  s = sample(20, 150);
  Dabworks_brush_first_point(&s, params, hose, false);
  Dabworks_brush_draw_end();
  EXPECT_EQ(none->planes[0]->GetPixel(150, 20), 0x00FFFFFFu);
}

// A rank that follows the stroke's direction goes round all its images in a full turn, the
// first image along the Direction Rank setting: strokes going opposite ways pick opposite
// images, not the same one.
TEST_F(StrokeTypes, TheImageHosesDirectionRankTakesAFullTurnRoundItsImages) {
  host_->current.stroke_type = brush::kStrokeImageHose;
  host_->current.radius = 10.0f;
  host_->current.advance = 1.0f;
  host_->current.rank1_animator = brush::kExprDirection;
  const struct {
    const char* way;
    double dx, dy;  // the stroke's step; the canvas's y runs down
    float direction_rank;
    bool inverted;
    int32_t image;
  } cases[] = {
      {"right", 1, 0, 0.0f, false, 0},        {"down", 0, 1, 0.0f, false, 1},
      {"left", -1, 0, 0.0f, false, 2},        {"up", 0, -1, 0.0f, false, 3},
      {"right, a little up", 1, -0.2, 0.0f, false, 0},
      {"down, first image a quarter turn on", 0, 1, 0.25f, false, 0},
      {"right, first image a quarter turn on", 1, 0, 0.25f, false, 3},
      {"down, inverted", 0, 1, 0.0f, true, 3},  {"left, inverted", -1, 0, 0.0f, true, 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.way);
    host_->current.direction_rank = k.direction_rank;
    if (k.inverted)
      host_->current.behavior_flags |= brush::kBehaviorRank1Invert;
    else
      host_->current.behavior_flags &= ~brush::kBehaviorRank1Invert;
    build();
    int32_t counters[7] = {0, 0, 0, 0, 0, 0, 0};
    StructuredCloneParams hose = three_disc_nozzle(counters, 4);
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    StrokeParams params{};
    params.stroke_direction = &host_->stroke_direction;
    well_init(nullptr, 0, false, false);
    const double x0 = 300, y0 = 150, length = 100 / std::hypot(k.dx, k.dy);
    BrushSavePnt s = sample(x0, y0);
    Dabworks_brush_first_point(&s, params, hose, false);
    s = sample(x0 + k.dx * length, y0 + k.dy * length);
    Dabworks_brush_next_point(&s, params, hose, false);
    Dabworks_brush_draw_end();
    // The first image, laid where the pen touched, as well as one further on.
    for (const double along : {0.0, 40.0}) {
      const double step = along / std::hypot(k.dx, k.dy);
      const auto x = static_cast<int16_t>(std::lround(x0 + k.dx * step)), y = static_cast<int16_t>(std::lround(y0 + k.dy * step));
      EXPECT_EQ(cv->planes[0]->GetPixel(y, x) & 0x00FFFFFFu, kDiscColours[k.image]) << along << " pixels along";
    }
  }
}

// With the brush grid the hose lays one image in each square it crosses, in the middle of the
// square, however closely the brush spaces its dabs; without it the closely spaced images
// overlap where the pen went.
TEST_F(StrokeTypes, TheImageHoseOnTheBrushGridLaysOneImageASquare) {
  host_->current.stroke_type = brush::kStrokeImageHose;
  host_->current.radius = 10.0f;   // squares of 20 x 20, the cells' size
  host_->current.advance = 0.25f;  // a dab every 5 pixels
  host_->current.rank1_animator = brush::kExprSequential;
  build();
  for (const bool on_grid : {true, false}) {
    SCOPED_TRACE(on_grid ? "on the grid" : "off the grid");
    int32_t counters[7] = {0, 0, 0, 0, 0, 0, 0};
    StructuredCloneParams hose = three_disc_nozzle(counters);
    hose.nozzle_flags = on_grid ? kNozzleUseBrushGrid : 0;
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    StrokeParams params{};
    params.stroke_direction = &host_->stroke_direction;
    well_init(nullptr, 0, false, false);
    BrushSavePnt s = sample(25, 143);   // squares 1 to 5 of row 7
    Dabworks_brush_first_point(&s, params, hose, false);
    s = sample(105, 143);
    Dabworks_brush_next_point(&s, params, hose, false);
    Dabworks_brush_draw_end();
    const auto at = [cv](int16_t x, int16_t y) { return cv->planes[0]->GetPixel(y, x) & 0x00FFFFFFu; };
    if (on_grid) {
      for (int16_t k = 0; k < 5; ++k) EXPECT_EQ(at(static_cast<int16_t>(30 + 20 * k), 150), kDiscColours[k % 3]) << k;
      EXPECT_EQ(counters[0], 2) << "five images stepped the counter";
      EXPECT_EQ(at(40, 150), 0x00FFFFFFu) << "between two squares' images";
      EXPECT_EQ(at(30, 143), kDiscColours[0]) << "an image in the middle of its square, not on the pen";
      EXPECT_EQ(at(30, 136), 0x00FFFFFFu);
      EXPECT_EQ(at(30, 153), kDiscColours[0]);
    } else {
      EXPECT_NE(at(40, 143), 0x00FFFFFFu) << "the images overlap along the pen's path";
      EXPECT_EQ(at(30, 153), 0x00FFFFFFu) << "nothing below the discs along the pen";
    }
  }
}

}  // namespace
