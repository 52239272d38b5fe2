// The paint well and what shapes a dab between the pen and the paper: resaturation, bleed and
// dryout, the two-dimensional well, multi-colour loading, colour variability, the mouse's
// values, damping, hard-media squeeze, continuous-time deposition, and the committed grain and
// opacity.
#include <cmath>
#include <set>
#include <tuple>
#include <utility>

#include "host_harness.h"

namespace {

using harness::EngineHarness;

constexpr int16_t kW = 600, kH = 300;

int channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

class Well : public EngineHarness {
 protected:
  void SetUp() override {
    EngineHarness::SetUp();
    host_->current.radius = 12.0f;
    host_->current.advance = 0.1f;
    host_->current.opacity = 1.0f;
  }
  // Horizontal stripes of red and blue, 8 pixels high.
  canvas* stripes() {
    canvas* cv = make_canvas(kW, kH, 0);
    std::vector<uint32_t> v(static_cast<size_t>(kW) * kH);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) v[static_cast<size_t>(y) * kW + x] = (y / 8) % 2 ? 0x00E01010u : 0x001010E0u;
    put_pixels(cv->planes[0], kW, kH, v);
    return cv;
  }
  uint32_t at(picture* cv, int32_t x, int32_t y) { return cv->planes[0]->GetPixel(static_cast<int16_t>(y), static_cast<int16_t>(x)); }
  // How many pixels of the column across the middle rows are plainly red, and how many blue.
  std::pair<int32_t, int32_t> red_and_blue(picture* p, int32_t x) {
    int32_t red = 0, blue = 0;
    for (int32_t y = 130; y < 170; ++y) {
      const uint32_t v = at(p, x, y);
      red += channel(v, 16) > 150 && channel(v, 0) < 100;
      blue += channel(v, 0) > 150 && channel(v, 16) < 100;
    }
    return {red, blue};
  }
};

TEST_F(Well, WithoutResaturationTheBrushRunsDry) {
  host_->current.resat = 0.0f;
  host_->current.bleed = 0.0f;
  build();
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  host_->colour_pair[0] = 0;
  stroke(20, 150, 580, 150, 40);
  const int early = 255 - channel(at(cv, 40, 150), 0), late = 255 - channel(at(cv, 560, 150), 0);
  EXPECT_GT(early, 200);
  EXPECT_LT(late, early / 3) << "the paint gave out along the stroke";
  // Full resaturation keeps it going.
  host_->current.resat = 1.0f;
  build();
  canvas* full = make_canvas(kW, kH, 0x00FFFFFF);
  stroke(20, 150, 580, 150, 40);
  EXPECT_EQ(at(full, 560, 150) & 0xFF, 0u);
}

// A brush that takes up nothing renews its well at every dab; whether the stroke sees that from
// its start (every value steady) or works it out at each dab (an expression on the bleed that
// still comes to none), the pixels are the same, also with a colour that varies from dab to dab.
TEST_F(Well, ABrushThatOnlyRenewsItsWellPaintsAsTheFullStepDoes) {
  host_->current.resat = 1.0f;
  host_->current.bleed = 0.0f;
  host_->current.radius = 6.0f;
  host_->current.radius_animator = brush::kExprPressure;
  for (const float jitter : {0.0f, 0.2f}) {
    host_->current.h_jitter = host_->current.s_jitter = host_->current.v_jitter = jitter;
    host_->current.color_variability_type = jitter > 0 ? 1 : 0;
    auto paint = [&](int8_t bleed_source) {
      host_->current.bleed_animator = bleed_source;
      build();
      canvas* cv = stripes();
      host_->colour_pair[0] = 0x0030A040;
      reseed_dab_random(5);
      stroke(20, 140, 580, 170, 37, 0.3, 1.0);
      return pixels(cv->planes[0], kW, kH);
    };
    const auto renewed = paint(brush::kExprNone);
    EXPECT_EQ(paint(brush::kExprPressure), renewed) << "colour jitter " << jitter;
    EXPECT_NE(renewed, pixels(stripes()->planes[0], kW, kH)) << "the stroke painted";
  }
}

// The dryout's distance is in pixels: with the taper on, the stroke fades out over it whatever
// its length; with the taper off the brush never runs dry, whatever distance the variant holds
// (the shipped brushes keep 10 there).
TEST_F(Well, TheDryoutFadesTheStrokeOverItsDistanceInPixels) {
  struct Case {
    uint8_t taper;
    float distance;
  };
  const Case cases[] = {{1, 20.0f}, {1, 100.0f}, {1, 400.0f}, {0, 5.0f}, {0, 10.0f}};
  constexpr int32_t kStart = 20, kEnd = 580, kRadius = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "taper " << int{c.taper} << " over " << c.distance << " px");
    host_->current.radius = static_cast<float>(kRadius);
    host_->current.tapering_resat = c.taper;
    host_->current.resat_taper_dist = c.distance;
    build();
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    host_->colour_pair[0] = 0;
    stroke(kStart, 150, kEnd, 150, 80);
    // The paint laid along the stroke's middle line, 0 (none) to 255 (black).
    std::vector<int> paint(kW);
    for (int32_t x = 0; x < kW; ++x) paint[static_cast<size_t>(x)] = 255 - channel(at(cv, x, 150), 0);
    EXPECT_GT(paint[kStart + 2], 200) << "the stroke starts with its full paint";
    if (!c.taper) {
      for (int32_t x = kStart; x <= kEnd; ++x) ASSERT_GT(paint[static_cast<size_t>(x)], 200) << "never dry, yet faded at " << x;
      continue;
    }
    int32_t dry = kStart;
    while (dry < kW && paint[static_cast<size_t>(dry)] > 0) ++dry;
    const int32_t distance = static_cast<int32_t>(c.distance);
    EXPECT_GE(dry, kStart + distance * 3 / 4) << "dry too soon";
    EXPECT_LE(dry, kStart + distance + kRadius + 2) << "dry too late";
    for (int32_t x = dry; x <= kEnd + kRadius; ++x) ASSERT_EQ(paint[static_cast<size_t>(x)], 0) << "paint after the dryout at " << x;
    // It fades on the way there, not all at once at the end.
    if (distance >= 100) {
      EXPECT_LT(paint[static_cast<size_t>(kStart + distance * 9 / 10)], paint[kStart + 2]);
    }
  }
}

TEST_F(Well, ABlenderMovesTheColoursAlongAndAddsNone) {
  host_->current.resat = 0.0f;
  host_->current.bleed = 1.0f;
  host_->current.opacity = 0.8f;
  build();
  canvas* cv = make_canvas(kW, kH, 0);
  // Left half red, right half white: dragging from red into white carries red along.
  std::vector<uint32_t> v(static_cast<size_t>(kW) * kH);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) v[static_cast<size_t>(y) * kW + x] = x < 200 ? 0x00E00000u : 0x00FFFFFFu;
  put_pixels(cv->planes[0], kW, kH, v);
  host_->colour_pair[0] = 0x0000FF00;   // never shows: the blender lays what it picked up
  stroke(100, 150, 400, 150, 30);
  const uint32_t smeared = at(cv, 230, 150);
  EXPECT_LT(channel(smeared, 8), 200) << "red was carried into the white";
  for (int32_t x = 0; x < kW; ++x) {
    const uint32_t p = at(cv, x, 150);
    ASSERT_LE(channel(p, 8), channel(p, 0) + 1) << "no green entered at " << x;
  }
}

TEST_F(Well, ATwoDimensionalWellStreaksWhatItPicksUp) {
  auto paint = [&](bool two_d) {
    host_->current.resat = 0.0f;
    host_->current.bleed = 0.9f;
    host_->current.radius = 24.0f;
    host_->current.behavior_flags = two_d ? brush::kBehaviorTwoDimensionalWell : 0;
    build();
    canvas* cv = stripes();
    // Start in the stripes and drag into a white band: the streaks come along.
    std::vector<uint32_t> white(static_cast<size_t>(kW) - 300, 0x00FFFFFF);
    for (int16_t y = 0; y < kH; ++y) cv->planes[0]->pb_put(y, 300, static_cast<int16_t>(white.size()), white.data());
    stroke(200, 150, 500, 150, 40);
    std::set<uint32_t> reds;
    int32_t spread = 0;
    for (int32_t y = 130; y < 170; ++y) {
      const uint32_t p = at(cv, 360, y);
      spread = std::max(spread, channel(p, 16) - channel(p, 0));
      reds.insert(p);
    }
    return spread;
  };
  const int32_t one_colour = paint(false), streaked = paint(true);
  EXPECT_GT(streaked, one_colour + 60) << "strips across the brush keep their own colours";
  // The host asks for the pixel well only where the brush picks up canvas colour.
  EXPECT_TRUE(use_pixel_well());
  host_->current.bleed = 0.0f;
  EXPECT_FALSE(use_pixel_well());
  EXPECT_FALSE(use_pixel_well_depth());
}

TEST_F(Well, AMultiColourBrushLoadsTheColoursUnderItsFirstDab) {
  host_->current.resat = 0.05f;
  host_->current.bleed = 0.0f;
  host_->current.radius = 24.0f;
  host_->current.behavior_flags = brush::kBehaviorMultiColorBrush;
  build();
  canvas* cv = stripes();
  std::vector<uint32_t> white(static_cast<size_t>(kW) - 300, 0x00FFFFFF);
  for (int16_t y = 0; y < kH; ++y) cv->planes[0]->pb_put(y, 300, static_cast<int16_t>(white.size()), white.data());
  ASSERT_TRUE(use_pixel_well());
  ASSERT_TRUE(use_multi_color_loading());
  host_->colour_pair[0] = 0x00000000;
  // The host's order at a stroke start: the well, then the pixel well at the first sample.
  StrokeParams params{};
  params.stroke_direction = &host_->stroke_direction;
  StructuredCloneParams clone{};
  well_init(nullptr, 0, false, false);
  pixel_well_init(EnginePoint{150, 100});
  BrushSavePnt s = sample(100, 150);
  Dabworks_brush_first_point(&s, params, clone, false);
  s = sample(560, 150);
  Dabworks_brush_next_point(&s, params, clone, false);
  Dabworks_brush_draw_end();
  auto [red, blue] = red_and_blue(cv, 420);
  EXPECT_GT(red, 3) << "red strips carried into the white";
  EXPECT_GT(blue, 3) << "and blue ones";

  // The dropper's load: taken at one point, painted anywhere, let go with a new colour.
  canvas* other = stripes();
  multi_color_loading_setup(EnginePoint{100, 50});
  std::vector<uint32_t> black(200, 0x00000000);
  for (int16_t y = 0; y < kH; ++y) other->planes[0]->pb_put(y, 350, 200, black.data());
  stroke(360, 150, 540, 150, 20);
  red = 0;
  for (int32_t y = 130; y < 170; ++y) red += channel(at(other, 450, y), 16) > 120;
  EXPECT_GT(red, 3) << "the loaded colours, not the black under the stroke";

  // Clicked through a clear layer, the load takes the stripes the document shows there, and the
  // stroke on the layer lays them.
  stripes();
  picture* clear = make_picture<picture>(kW, kH, 0xFFFFFFFF);
  host_->paint_target = clear;
  multi_color_loading_setup(EnginePoint{100, 50});
  stroke(360, 150, 540, 150, 20);
  std::tie(red, blue) = red_and_blue(clear, 450);
  EXPECT_GT(red, 3) << "the red stripes under the clear layer";
  EXPECT_GT(blue, 3) << "and the blue ones";
}

TEST_F(Well, ColourVariabilityDrawsFromItsSource) {
  host_->current.radius = 4.0f;
  host_->current.advance = 1.5f;
  host_->current.pen_type = brush::kMethodFlatOverwrite;
  auto colours = [&](int16_t type) {
    host_->current.color_variability_type = type;
    build();
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    reseed_dab_random(11);
    stroke(20, 150, 580, 150, 10);
    std::set<uint32_t> seen;
    for (int32_t x = 20; x < 580; ++x) seen.insert(at(cv, x, 150) & 0x00FFFFFFu);
    seen.erase(0x00FFFFFFu);
    return seen;
  };
  host_->current.h_jitter = 0.2f;
  host_->current.s_jitter = 0.2f;
  host_->current.v_jitter = 0.2f;
  EXPECT_GT(colours(1).size(), 10u) << "RGB offsets";
  // The gradient type picks from the host's ramp (the gradient over entries 0 to 4096, its end
  // colour after them): here only three colours, each of a third of the gradient.
  std::vector<uint32_t> ramp(8192);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = i < 1365 ? 0x00FF0000u : (i < 2731 ? 0x0000FF00u : 0x000000FFu);
  host_->ramp = ramp.data();
  static int ramp_builds = 0;
  ramp_builds = 0;
  host_->functions.build_gradient_ramp = [] { ++ramp_builds; };
  BrisalGlobalContext c = host_->context;
  BrisalGlobalFunctions f = host_->functions;
  BEInit(c, f);
  host_->current.h_jitter = host_->current.s_jitter = host_->current.v_jitter = 0.0f;
  EXPECT_EQ(colours(2), (std::set<uint32_t>{0x00FF0000u, 0x0000FF00u, 0x000000FFu}));
  EXPECT_GT(ramp_builds, 0);
  // The colour-set type picks from the set's 28-byte entries, the colour in the second word.
  std::vector<uint8_t> entries(28 * 2, 0);
  const uint32_t set[2] = {0x00123456u, 0x00654321u};
  std::memcpy(entries.data() + 4, &set[0], 4);
  std::memcpy(entries.data() + 28 + 4, &set[1], 4);
  char* master = reinterpret_cast<char*>(entries.data());
  int16_t count = 2;
  char** handle = &master;
  host_->context.colour_set_entries = &handle;
  host_->context.colour_set_count = &count;
  c = host_->context;
  BEInit(c, f);
  EXPECT_EQ(colours(3), (std::set<uint32_t>{0x00123456u, 0x00654321u}));
}

TEST_F(Well, AMouseStrokeTakesTheBrushsMouseValues) {
  host_->current.radius_animator = brush::kExprPressure;
  host_->current.min_radius_fraction = 0.0f;
  host_->current.mouse_pressure = 0.5f;
  build();
  make_canvas(kW, kH, 0x00FFFFFF);
  StrokeParams params{};
  params.stroke_direction = &host_->stroke_direction;
  StructuredCloneParams clone{};
  well_init(nullptr, 0, false, false);
  BrushSavePnt s{100 << 16, 150 << 16, -1, 0, 0, 0, 0, 0};
  Dabworks_brush_first_point(&s, params, clone, false);
  Dabworks_brush_draw_end();
  ASSERT_EQ(host_->reports.size(), 1u);
  const Rect r = host_->reports[0];
  // Half the radius of 12, not none.
  EXPECT_NEAR((r.right - r.left) / 2.0, 6.0 + 1.0, 1.5);
}

TEST_F(Well, DampingSmoothsAShakyPathAndStillReachesItsEnd) {
  host_->current.radius = 3.0f;
  host_->current.advance = 0.5f;
  auto centres = [&](float damping, int32_t n) {
    host_->current.damping = damping;
    build();
    make_canvas(kW, kH, 0x00FFFFFF);
    host_->reports.clear();
    StrokeParams params{};
    params.stroke_direction = &host_->stroke_direction;
    StructuredCloneParams clone{};
    well_init(nullptr, 0, false, false);
    for (int32_t i = 0; i <= n; ++i) {
      const double x = 20 + 540.0 * i / n, y = 150 + (i % 2 ? 12 : -12);
      BrushSavePnt s = sample(x, y);
      if (i == 0)
        Dabworks_brush_first_point(&s, params, clone, false);
      else
        Dabworks_brush_next_point(&s, params, clone, false);
    }
    Dabworks_brush_draw_end();
    std::vector<std::pair<double, double>> out;
    for (const Rect& r : host_->reports) out.emplace_back((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
    return out;
  };
  auto wobble = [](const std::vector<std::pair<double, double>>& c) {
    double most = 0;
    for (size_t i = c.size() / 4; i < c.size() * 3 / 4; ++i) most = std::max(most, std::fabs(c[i].second - 150));
    return most;
  };
  const auto raw = centres(0.0f, 60), calm = centres(0.8f, 60);
  EXPECT_GT(wobble(raw), 8.0);
  EXPECT_LT(wobble(calm), wobble(raw) / 2);
  EXPECT_NEAR(calm.back().first, 560, 3.0) << "the damped path catches up at the end";
  // A straight damped line: the same dabs whether sampled sparsely or densely.
  auto line = [&](int32_t n) {
    host_->current.damping = 0.7f;
    build();
    make_canvas(kW, kH, 0x00FFFFFF);
    host_->reports.clear();
    stroke(20.5, 150.25, 560.5, 150.25, n);
    return host_->reports;
  };
  const auto sparse = line(15), dense = line(240);
  ASSERT_NEAR(static_cast<double>(sparse.size()), static_cast<double>(dense.size()), 1.0);
  for (size_t i = 0; i < std::min(sparse.size(), dense.size()); ++i) EXPECT_NEAR(sparse[i].left, dense[i].left, 1) << i;
}

TEST_F(Well, HardMediaBroadenWithTheTilt) {
  host_->current.radius = 16.0f;
  host_->current.min_x_squeeze = 0.2f;
  host_->current.min_y_squeeze = 0.2f;
  host_->current.max_x_squeeze = 1.0f;
  host_->current.max_y_squeeze = 1.0f;
  static std::vector<double> asked;
  asked.clear();
  host_->functions.tilt_response_callback = [](double t) {
    asked.push_back(t);
    return t;
  };
  BrisalGlobalContext c = host_->context;
  BrisalGlobalFunctions f = host_->functions;
  BEInit(c, f);
  build();
  auto width = [&](double tilt) {
    make_canvas(kW, kH, 0x00FFFFFF);
    host_->reports.clear();
    BrushSavePnt s = sample(300, 150);
    s.tilt = static_cast<int32_t>(tilt * 65536);
    StrokeParams params{};
    StructuredCloneParams clone{};
    well_init(nullptr, 0, false, false);
    Dabworks_brush_first_point(&s, params, clone, false);
    Dabworks_brush_draw_end();
    const Rect r = host_->reports.at(0);
    return (r.right - r.left) * (r.bottom - r.top);
  };
  const int32_t upright = width(0.0), tilted = width(1.0);
  EXPECT_LT(upright * 4, tilted);
  ASSERT_FALSE(asked.empty());
  EXPECT_DOUBLE_EQ(asked.back(), 1.0);
}

TEST_F(Well, AnUpdatedTransformTakesTheNewSizeWithoutABuild) {
  build();
  void* handle = host_->built_handle;
  host_->current.radius = 30.0f;
  update_transform();
  EXPECT_EQ(host_->built_handle, handle);
  EXPECT_EQ(host_->built_values[4], 30);
}

TEST_F(Well, TheCommittedOpacityAppliesToTheNextStroke) {
  build();
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  set_brush_state_opacity(0);
  stroke(20, 150, 580, 150, 10);
  EXPECT_EQ(at(cv, 300, 150), 0x00FFFFFFu);
  stroke(20, 150, 580, 150, 10);   // the record's own opacity again
  EXPECT_NE(at(cv, 300, 150), 0x00FFFFFFu);
}

TEST_F(Well, DroppedCommitsLeaveTheNextStrokeToTheRecord) {
  build();
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  set_brush_state_opacity(0);
  set_brush_state_grain(0);
  drop_brush_state_commits();
  stroke(20, 150, 580, 150, 10);
  EXPECT_NE(at(cv, 300, 150), 0x00FFFFFFu);
}

TEST_F(Well, ContinuousTimeDepositionKeepsLayingWhileThePenRests) {
  host_->current.continuous_time_deposition = 1;
  host_->current.opacity = 0.1f;
  build();
  make_canvas(kW, kH, 0x00FFFFFF);
  StrokeParams params{};
  params.stroke_direction = &host_->stroke_direction;
  StructuredCloneParams clone{};
  well_init(nullptr, 0, false, false);
  BrushSavePnt s = sample(300, 150, 1.0, 0);
  Dabworks_brush_first_point(&s, params, clone, false);
  for (int32_t t = 100; t <= 1000; t += 100) {
    s.time = t;
    Dabworks_brush_next_point(&s, params, clone, false);
  }
  Dabworks_brush_draw_end();
  // A second at sixty dabs a second.
  EXPECT_NEAR(static_cast<double>(host_->reports.size()), 61.0, 2.0);
}

}  // namespace
