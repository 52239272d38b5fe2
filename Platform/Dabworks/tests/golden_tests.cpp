// One stroke of each dab model and of the main methods and stroke types, held against reviewed
// reference pictures (the look of our media, not their correctness, which the contract and
// invariant tests check). Set BRISAL_UPDATE_GOLDENS=1 to write the references anew.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "host_harness.h"
#include "png_image.h"

namespace {

// The stroke spans x from 14 to 146 and y from about 23 to 67, so a dab of radius 10 keeps clear
// of the edges. A new size makes the stored references fail the width and height checks until they
// are written again.
constexpr int16_t kW = 160, kH = 90;
// The engine's arithmetic is integer apart from the models' gathering of marks: a reference
// written on another machine may differ a little there.
constexpr int kTolerance = 2;
// Of 160 * 90 = 14400 pixels this allows 28.8, so 28 pixels beyond kTolerance pass and 29 fail.
constexpr double kOutlierShare = 0.002;
// Caps the worst difference on its own, so that a few badly wrong pixels can't hide inside the
// outlier share.
constexpr int kWorst = 10;

// The name serves as both the file stem of the reference and the test's suffix, so it must be
// unique and hold only letters, digits and underscores.
struct Golden {
  const char* name;
  // Runs after the common settings and before build_brush, so it can override any of them and
  // still shape the brush that is built.
  std::function<void(harness::Host&)> set_up;
  uint32_t ground = 0x00F4F0E8;          // a warm paper white
  bool stripes = false;                  // bands of colour to pick up and smear
  bool paper = false;
};

// Both coordinates become unsigned before multiplying, so overflow wraps in a defined way and the
// paper comes out the same on every machine.
uint32_t noise(int32_t x, int32_t y) { return (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u); }

// The trailing values are positional: a row that wants paper must also spell out the ground and
// the stripes before it.
const Golden kGoldens[] = {
    {"circular_cover", [](harness::Host& h) { h.current.radius_animator = brush::kExprPressure; h.current.min_radius_fraction = 0.2f; }},
    {"single_pixel", [](harness::Host& h) { h.current.dab_type = 1; }},
    {"static_bristle_grain", [](harness::Host& h) { h.current.dab_type = 2; h.current.pen_type = 4; h.current.grain = 0.55f; }, 0x00F4F0E8, false, true},
    {"captured", [](harness::Host& h) { h.current.dab_type = 3; h.current.base_angle = 0.6f; }},
    {"eraser_dab", [](harness::Host& h) { h.current.dab_type = 4; h.current.pen_type = 15; }, 0x00406080},
    {"camel_hair", [](harness::Host& h) { h.current.dab_type = 5; h.current.bleed = 0.6f; h.current.resat = 0.3f; }, 0x00F4F0E8, true},
    {"flat", [](harness::Host& h) { h.current.dab_type = 6; h.current.base_angle = 1.2f; }},
    {"palette_knife", [](harness::Host& h) { h.current.dab_type = 7; h.current.angle_animator = brush::kExprDirection; h.current.base_angle = 1.5707963f; }, 0x00F4F0E8, true},
    {"bristle_spray", [](harness::Host& h) { h.current.dab_type = 8; h.current.spread = 0.5f; }},
    {"airbrush", [](harness::Host& h) { h.current.dab_type = 9; h.current.flow = 120.0f; h.current.opacity = 0.4f; }},
    {"pixel_airbrush", [](harness::Host& h) { h.current.dab_type = 10; h.current.flow = 60.0f; }},
    {"line_airbrush", [](harness::Host& h) { h.current.dab_type = 11; h.current.flow = 40.0f; }},
    {"projection_gradient", [](harness::Host& h) { h.current.dab_type = 12; h.current.brush_source = 1; h.current.graduation_animator = brush::kExprPressure; }},
    {"rendered_pattern", [](harness::Host& h) { h.current.dab_type = 13; h.current.brush_source = 3; }},
    {"blend_camel_hair", [](harness::Host& h) { h.current.dab_type = 24; h.current.oil_blend = 0.7f; }, 0x00F4F0E8, true},
    {"blend_flat", [](harness::Host& h) { h.current.dab_type = 25; h.current.base_angle = 1.0f; h.current.oil_bristling = 1.0f; }, 0x00F4F0E8, true},
    {"digital_oil_chisel", [](harness::Host& h) { h.current.dab_type = 26; h.current.oil_profile = 12; h.current.grain = 0.7f; }, 0x00F4F0E8, false, true},
    {"buildup", [](harness::Host& h) { h.current.pen_type = 3; h.current.opacity = 0.5f; }, 0x00F4F0E8, true},
    {"drip", [](harness::Host& h) { h.current.pen_type = 17; h.current.radius = 9.0f; }, 0x00F4F0E8, true},
    {"marker", [](harness::Host& h) { h.current.pen_type = 39; h.current.opacity = 0.5f; }, 0x00F4F0E8, false, true},
    {"grain_colorize", [](harness::Host& h) { h.current.pen_type = 34; h.current.grain = 0.6f; }, 0x00F4F0E8, true, true},
    {"rake", [](harness::Host& h) { h.current.stroke_type = 2; h.current.njitter = 6; h.current.contact_angle = 1.0f; h.current.bristle_scale = 2.5f; h.current.radius = 3.0f; }},
    {"two_dimensional_blender", [](harness::Host& h) { h.current.resat = 0.0f; h.current.bleed = 0.8f; h.current.behavior_flags = brush::kBehaviorTwoDimensionalWell; }, 0x00F4F0E8, true},
    {"deformable_camel_hair", [](harness::Host& h) { h.current.dab_type = 5; h.current.behavior_flags = brush::kBehaviorDeformableBrush; h.current.dm_length = 2.0f; h.current.dm_friction = 0.8f; }},
    {"image_hose", [](harness::Host& h) { h.current.stroke_type = 3; h.current.rank1_animator = brush::kExprSequential; h.current.radius = 8.0f; h.current.advance = 0.8f; }},
    {"colour_variability", [](harness::Host& h) { h.current.radius = 6.0f; h.current.advance = 0.6f; h.current.h_jitter = 0.15f; h.current.v_jitter = 0.15f; }},
};

class Goldens : public harness::EngineHarness, public ::testing::WithParamInterface<Golden> {};

std::string golden_path(const char* name) {
  return (std::filesystem::path(BRISAL_TEST_DATA) / "goldens" / (std::string(name) + ".png")).string();
}

// Sets the host up, builds the brush, prepares the canvas, then draws one stroke and compares its
// pixels with the reference. The ramp, counters and captured dab are locals handed over as raw
// pointers, so they must stay alive until the stroke has ended.
TEST_P(Goldens, AStrokeLooksAsItsReference) {
  const Golden& g = GetParam();
  host_->current.radius = 10.0f;
  host_->current.advance = 0.1f;
  host_->current.opacity = 0.85f;
  host_->current.profile = brush::kProfileSoftRound;
  std::vector<uint8_t> grey(16 * 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) grey[static_cast<size_t>(y) * 16 + x] = static_cast<uint8_t>((x / 4 + y / 4) % 2 ? 230 : 60);
  host_->captured_width = host_->captured_height = 16;
  // Laid out as the host's: the gradient over entries 0 to 4096, its end colour after them.
  std::vector<uint32_t> ramp(8192);
  for (size_t i = 0; i < ramp.size(); ++i) {
    // The index is capped before doubling, so k runs from 0 to 8192 and every entry from 4096 on
    // holds the end colour. Entry 0 has red 200 and green 40, entry 2048 has 110 and 115, entry
    // 4096 has 20 and 190.
    const size_t k = std::min<size_t>(i, 4096) * 2;
    ramp[i] = (static_cast<uint32_t>(200 - k * 180 / 8192) << 16) | (static_cast<uint32_t>(40 + k * 150 / 8192) << 8) | 0x60;
  }
  host_->ramp = ramp.data();
  picture* pattern = make_picture(24, 24, 0);
  for (int16_t y = 0; y < 24; ++y)
    for (int16_t x = 0; x < 24; ++x) {
      // Squares of 6 pixels make four to a side, an even number, so the checks still alternate
      // where one copy of the pattern meets the next.
      const uint32_t v = ((x / 6 + y / 6) % 2) ? 0x00D06020u : 0x002060B0u;
      pattern->planes[0]->pb_put(y, x, 1, &v);
    }
  host_->clone_source = pattern;
  // Halving the coordinates gives grains of 2 by 2 pixels, and the remainder keeps the heights
  // between 40 and 229.
  if (g.paper) host_->install_paper(32, 32, [](int32_t y, int32_t x) { return static_cast<uint8_t>(40 + noise(x / 2, y / 2) % 190); });
  g.set_up(*host_);
  uint8_t* handle = grey.data();
  ASSERT_EQ(build_brush(&handle, nullptr), kBuildOk);
  canvas* cv = make_canvas(kW, kH, g.ground);
  if (g.stripes) {
    const uint32_t bands[4] = {0x00C83C28, 0x00E8C040, 0x003070B8, 0x0040A060};
    for (int16_t y = 0; y < kH; ++y) {
      // Bands are 7 rows high and the four colours repeat every 28 rows, so the stroke's rise and
      // fall crosses several of them.
      std::vector<uint32_t> row(kW, bands[(y / 7) % 4]);
      // Columns from 101 on go back to the bare ground, so the last third of the stroke shows what
      // colour the brush carries off the stripes.
      for (int16_t x = 0; x < kW; ++x)
        if (x > 100) row[static_cast<size_t>(x)] = g.ground;
      cv->planes[0]->pb_put(y, 0, kW, row.data());
    }
  }
  host_->colour_pair[0] = 0x00284C8C;
  host_->colour_pair[1] = 0x00F0E0A0;
  // The image hose gets a nozzle of four cells.
  StructuredCloneParams hose{};
  int32_t counters[7] = {};
  picture* nozzle = make_picture(64, 16, 0xFF000000u);
  for (int16_t y = 0; y < 16; ++y)
    for (int16_t x = 0; x < 64; ++x) {
      // Measuring from 7.5 centres a disc of radius about 6.3 in each 16-pixel cell. The colour
      // steps with the cell, from 0x00302010 in the first to 0x00606060 in the second, so a
      // picture shows which cell was laid down.
      const double dx = x % 16 - 7.5, dy = y - 7.5;
      const uint32_t v = dx * dx + dy * dy < 40 ? (0x00302010u + static_cast<uint32_t>(x / 16) * 0x00304050u) : 0xFF000000u;
      nozzle->planes[0]->pb_put(y, x, 1, &v);
    }
  hose.cells_across = 4;
  hose.cell_width = hose.cell_height = 16;
  hose.rank[0] = 1;
  hose.rank[1] = 4;
  for (int i = 0; i < 7; ++i) hose.nozzle_counters[i] = &counters[i];
  hose.nozzle = nozzle;

  // The fixed seed makes jittered strokes repeat from run to run; it has to be set before the
  // first point draws any dab.
  reseed_dab_random(20240601);
  StrokeParams params{};
  params.stroke_direction = &host_->stroke_direction;
  well_init(nullptr, host_->colour_pair[0], false, false);
  constexpr int32_t kSamples = 40;
  for (int32_t i = 0; i <= kSamples; ++i) {
    const double t = static_cast<double>(i) / kSamples;
    // The path goes left to right along a sine, while the third value swells from 0.25 to 1 and
    // back. Halfway, at t = 0.5, the point is near (80, 53.4) with a value of 1.
    BrushSavePnt s = sample(14 + 132 * t, 45 + 22 * std::sin(t * 5.5), 0.25 + 0.75 * std::sin(t * 3.1416), i * 8);
    // Fixed point with 65536 for one: the tilt grows from 0 to 39321, which is 0.6, at the last
    // sample.
    s.tilt = static_cast<int32_t>(0.6 * t * 65536);
    s.bearing = 0x2000;
    if (i == 0)
      Dabworks_brush_first_point(&s, params, hose, false);
    else
      Dabworks_brush_next_point(&s, params, hose, false);
  }
  // The stroke is ended before the pixels are read, so the picture compared is that of a finished
  // stroke.
  Dabworks_brush_draw_end();

  plat::test::RgbImage painted{kW, kH, {}};
  for (uint32_t p : pixels(cv->planes[0], kW, kH)) {
    painted.rgb.push_back(static_cast<uint8_t>(p >> 16));
    painted.rgb.push_back(static_cast<uint8_t>(p >> 8));
    painted.rgb.push_back(static_cast<uint8_t>(p));
  }
  // Only the variable's presence counts, not its value. The test then writes the picture and
  // returns without comparing anything.
  if (std::getenv("BRISAL_UPDATE_GOLDENS")) {
    ASSERT_TRUE(plat::test::write_png(golden_path(g.name), painted));
    return;
  }
  plat::test::RgbImage golden;
  ASSERT_TRUE(plat::test::read_png(golden_path(g.name), golden)) << golden_path(g.name) << " (BRISAL_UPDATE_GOLDENS=1 writes it)";
  ASSERT_EQ(golden.width, kW);
  ASSERT_EQ(golden.height, kH);
  const plat::test::RgbDifference d = plat::test::compare_rgb(painted.rgb, golden.rgb, kTolerance);
  EXPECT_LE(d.worst, kWorst) << g.name;
  EXPECT_LE(static_cast<double>(d.pixels_beyond), kOutlierShare * kW * kH) << g.name;
}

// Each row becomes a test of its own, such as Media/Goldens.AStrokeLooksAsItsReference/flat, so
// one medium can be run or rewritten alone with a filter.
INSTANTIATE_TEST_SUITE_P(Media, Goldens, ::testing::ValuesIn(kGoldens), [](const auto& info) { return std::string(info.param.name); });

}  // namespace
