// Watercolour dabs on a watercolour layer's planes, for every watercolour dab type with every
// watercolour method: undo opened once and every plane's tiles saved before their first change,
// the saved copies giving back the planes bit for bit, every change inside the reported
// rectangles, the same planes at 60 and at 240 samples a second; and what laying and lifting do.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "built_dab.h"
#include "dab_threads.h"
#include "host_harness.h"
#include "wet/liquid_ink_deposit.h"
#include "wet/water_colour_deposit.h"

namespace {

constexpr int16_t kW = 300, kH = 140;  // across the seam of the first two tile columns

float as_float(uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

uint32_t bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

uint32_t noise(int32_t x, int32_t y, uint32_t salt) {
  return (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u + salt * 97u);
}

struct Combination {
  int32_t dab_type;
  int16_t method;
};

class WaterColour : public harness::EngineHarness, public ::testing::WithParamInterface<Combination> {
 protected:
  // A watercolour layer: empty pixels, water, deposited and suspended pigment, some already wet.
  picture* make_layer() {
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    picture* l = make_picture(kW, kH, 0xFFFFFFFF);
    l->planes[1] = IRIP::CreatePictureDatabase(kW, kH, 0, tdt_float32, 0.0, 0.0);
    l->planes[2] = IRIP::CreatePictureDatabase(kW, kH, 0, tdt_pixel10, 0.0, 0.0);
    l->planes[3] = IRIP::CreatePictureDatabase(kW, kH, 0, tdt_pixel10, 0.0, 0.0);
    std::vector<uint32_t> water(static_cast<size_t>(kW) * kH), pigment(water.size());
    for (size_t i = 0; i < water.size(); ++i) {
      const uint32_t n = noise(static_cast<int32_t>(i % kW), static_cast<int32_t>(i / kW), 9);
      water[i] = n % 3 == 0 ? bits(static_cast<float>(n % 17)) : 0;
      pigment[i] = n & 0x3FFFFFFFu;
    }
    put_pixels(l->planes[1], kW, kH, water);
    put_pixels(l->planes[2], kW, kH, pigment);
    for (auto& p : pigment) p = (p >> 3) & 0x1FF7FDFFu;
    put_pixels(l->planes[3], kW, kH, pigment);
    host_->paint_target = l;
    host_->paint_canvas = cv;
    return l;
  }
  void brush(int32_t dab_type, int16_t method) {
    BrushVariantRecord& b = host_->current;
    b.dab_type = dab_type;
    b.pen_type = method;
    b.radius = 11.0f;
    b.opacity = 0.7f;
    b.grain = 0.6f;
    b.advance = 0.15f;
    b.wetness = 38.0f;
    b.wet = 1;
    host_->colour_pair[0] = 0x00306090;
    build();
  }
};

TEST_P(WaterColour, KeepsTheStrokeContract) {
  const Combination& c = GetParam();
  host_->install_paper(40, 56, [](int32_t y, int32_t x) { return static_cast<uint8_t>(30 + noise(x, y, 5) % 200); });
  brush(c.dab_type, c.method);
  picture* l = make_layer();
  std::vector<uint32_t> before[4];
  for (int m = 0; m < 4; ++m) before[m] = pixels(l->planes[m], kW, kH);
  stroke(10, 20, 290, 120, 24, 0.4, 1.0);
  ASSERT_EQ(host_->undo_opens, 1);
  std::map<std::tuple<IPictureDatabase*, int, int>, int> touched;
  for (const auto& t : host_->touches) {
    ASSERT_EQ(t.undo_opens_before, 1);
    ++touched[{t.db, t.column, t.row}];
    int m = 0;
    while (m < 4 && l->planes[m] != t.db) ++m;
    ASSERT_LT(m, 4) << "a tile of another picture was saved";
    for (int32_t y = 0; y < std::min<int32_t>(240, kH - t.row * 240); ++y)
      for (int32_t x = 0; x < std::min<int32_t>(240, kW - t.column * 240); ++x)
        ASSERT_EQ(t.tile_at_touch[y * 240 + x], before[m][static_cast<size_t>(t.row * 240 + y) * kW + t.column * 240 + x])
            << "a tile was saved after it changed";
  }
  for (const auto& [tile, n] : touched) ASSERT_EQ(n, 1) << "tile saved twice";
  int32_t changed = 0;
  for (int m = 1; m < 4; ++m) {
    const auto after = pixels(l->planes[m], kW, kH);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const size_t i = static_cast<size_t>(y) * kW + x;
        if (after[i] == before[m][i]) continue;
        ++changed;
        ASSERT_TRUE(harness::inside_any(host_->reports, x, y)) << "plane " << m << " changed outside the reports";
        ASSERT_TRUE(touched.count({l->planes[m], x / 240, y / 240})) << "a changed tile was not saved";
        if (m == 1) {
          ASSERT_GE(as_float(after[i]), as_float(before[m][i])) << "a dab dried the paper";
        }
        // The saved copy gives the plane back.
        ASSERT_EQ(host_->undo_copy_of(l->planes[m])->GetPixel(static_cast<int16_t>(y), static_cast<int16_t>(x)),
                  before[m][i]);
      }
  }
  EXPECT_GT(changed, 200);  // the airbrush sprays the fewest
  // The pixel plane is the host's to composite.
  EXPECT_EQ(pixels(l->planes[0], kW, kH), before[0]);
}

TEST_P(WaterColour, SixtyAndTwoHundredFortySamplesASecondLayTheSamePaint) {
  const Combination& c = GetParam();
  host_->current.radius_animator = brush::kExprPressure;
  host_->current.min_radius_fraction = 0.4f;
  brush(c.dab_type, c.method);
  auto paint = [&](int32_t samples) {
    picture* l = make_layer();
    reseed_dab_random(99);
    stroke(10.3, 60.7, 290.1, 80.9, samples, 0.0625, 1.0);
    std::vector<uint32_t> out;
    for (int m = 1; m < 4; ++m) {
      const auto p = pixels(l->planes[m], kW, kH);
      out.insert(out.end(), p.begin(), p.end());
    }
    return out;
  };
  const auto sparse = paint(60);
  const auto dense = paint(240);
  EXPECT_EQ(sparse, dense);
}

std::vector<Combination> every_combination() {
  std::vector<Combination> out;
  for (int32_t dab = 19; dab <= 23; ++dab)
    for (int16_t method : {22, 23, 24}) out.push_back({dab, method});
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryWaterColourDabAndMethod, WaterColour, ::testing::ValuesIn(every_combination()),
                         [](const auto& info) {
                           return "dab" + std::to_string(info.param.dab_type) + "_method" + std::to_string(info.param.method);
                         });

// A run deposits exactly what the pixels one by one do, with every action, over weights from none
// to full, water that is none, negative or unreadable, and pigment at the densest.
TEST(WaterColourDeposit, ARunIsThePixelsOneByOne) {
  using namespace dabworks;
  const float odd_water[] = {0.0f, -0.0f, -3.0f, std::nanf(""), 0.5f, 9.75f, 200.0f};
  for (int16_t method : {22, 23, 24}) {
    SCOPED_TRACE(method);
    const WaterColourLoad load = water_colour_load(method, 38.0f, 0x00306090);
    constexpr int32_t kRun = 61;  // eight at a time and a tail
    std::vector<uint16_t> weights(kRun);
    std::vector<uint32_t> water(kRun), suspended(kRun), deposited(kRun);
    for (int32_t i = 0; i < kRun; ++i) {
      const uint32_t n = noise(i, method, 3);
      weights[static_cast<size_t>(i)] = i % 9 == 0 ? 0 : i % 5 == 0 ? 65535 : static_cast<uint16_t>(n);
      water[static_cast<size_t>(i)] = bits(odd_water[n % 7]);
      suspended[static_cast<size_t>(i)] = i % 4 == 0 ? 0x3FFFFFFFu : n & 0x3FFFFFFFu;
      deposited[static_cast<size_t>(i)] = (n >> 2) & 0x3FFFFFFFu;
    }
    auto w1 = water, s1 = suspended, d1 = deposited;
    for (int32_t i = 0; i < kRun; ++i) deposit_water_colour(load, weights[static_cast<size_t>(i)], w1[static_cast<size_t>(i)], s1[static_cast<size_t>(i)], d1[static_cast<size_t>(i)]);
    // Every form the processor has, and every run length up to the whole.
    for (RunForm form : {RunForm::kPlain, RunForm::kWide8, RunForm::kWide16}) {
      if (!run_form_usable(form)) continue;
      SCOPED_TRACE(static_cast<int>(form));
      for (int32_t n = 0; n <= kRun; ++n) {
        auto w2 = water, s2 = suspended, d2 = deposited;
        deposit_water_colour_run_as(form, load, weights.data(), w2.data(), s2.data(), d2.data(), n);
        const auto first = [n](const std::vector<uint32_t>& done, const std::vector<uint32_t>& before) {
          std::vector<uint32_t> out(done.begin(), done.begin() + n);
          out.insert(out.end(), before.begin() + n, before.end());
          return out;
        };
        ASSERT_EQ(w2, first(w1, water)) << n;
        ASSERT_EQ(s2, first(s1, suspended)) << n;
        ASSERT_EQ(d2, first(d1, deposited)) << n;
      }
    }
  }
}

// The wide runs work each channel's share in 16-bit lanes: every weight against every channel
// value, in each channel's place, comes out as the pixels one by one do, lifting (a share of
// the pigment) and laying (a share of what the pigment lacks).
TEST(WaterColourDeposit, EveryWeightAndChannelValueTakesTheShareOneByOne) {
  using namespace dabworks;
  constexpr int32_t kWeights = 65536;
  std::vector<uint16_t> weights(kWeights);
  for (int32_t i = 0; i < kWeights; ++i) weights[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
  WaterColourLoad lift = water_colour_load(23, 38.0f, 0x00306090);
  WaterColourLoad lay = water_colour_load(22, 38.0f, 0x00306090);
  lay.absorption[0] = lay.absorption[1] = lay.absorption[2] = 1023;
  std::vector<uint32_t> water(kWeights), suspended(kWeights), deposited(kWeights), w1, s1, d1;
  for (RunForm form : {RunForm::kWide8, RunForm::kWide16}) {
    if (!run_form_usable(form)) continue;
    SCOPED_TRACE(static_cast<int>(form));
    for (const WaterColourLoad* load : {&lift, &lay}) {
      for (uint32_t v = 0; v < 1024; ++v) {
        // Each value in every channel's place over the value runs.
        const uint32_t pigment = v << 20 | (1023 - v) << 10 | ((v * 7) & 1023);
        std::fill(water.begin(), water.end(), 0u);
        std::fill(suspended.begin(), suspended.end(), pigment);
        std::fill(deposited.begin(), deposited.end(), pigment ^ 0x155555u);
        w1 = water, s1 = suspended, d1 = deposited;
        for (size_t i = 0; i < weights.size(); ++i) deposit_water_colour(*load, weights[i], w1[i], s1[i], d1[i]);
        deposit_water_colour_run_as(form, *load, weights.data(), water.data(), suspended.data(), deposited.data(), kWeights);
        ASSERT_EQ(suspended, s1) << v;
        ASSERT_EQ(deposited, d1) << v;
        ASSERT_EQ(water, w1) << v;
      }
    }
  }
}

TEST(WaterColourDeposit, LayingApproachesTheLoadAndLiftingTakesItsShare) {
  using namespace dabworks;
  const WaterColourLoad lay = water_colour_load(22, 40.0f, 0x00000000);
  EXPECT_FLOAT_EQ(lay.water, 10.0f);
  EXPECT_EQ(lay.absorption[0], 1023);
  uint32_t water = bits(2.0f), suspended = (100u << 20) | 1023u, deposited = 5;
  deposit_water_colour(lay, 32768, water, suspended, deposited);  // half a dab
  EXPECT_NEAR(as_float(water), 6.0f, 0.001);
  EXPECT_EQ(suspended >> 20, 100u + 462u);           // halfway to 1023
  EXPECT_EQ((suspended >> 10) & 0x3FF, 512u);
  EXPECT_EQ(suspended & 0x3FF, 1023u);               // never above the densest
  EXPECT_EQ(deposited, 5u);
  // Already above the load: nothing taken away.
  const WaterColourLoad pale = water_colour_load(22, 4.0f, 0x00FFFFFF);
  uint32_t w2 = bits(9.0f), s2 = 700u << 20, d2 = 0;
  deposit_water_colour(pale, 65535, w2, s2, d2);
  EXPECT_FLOAT_EQ(as_float(w2), 9.0f);
  EXPECT_EQ(s2, 700u << 20);
  // The running method lays twice the water; the lifting one lifts both pigment planes.
  EXPECT_FLOAT_EQ(water_colour_load(24, 40.0f, 0).water, 20.0f);
  const WaterColourLoad lift = water_colour_load(23, 40.0f, 0);
  uint32_t w3 = 0, s3 = 400u << 20, d3 = (200u << 10) | 3u;
  deposit_water_colour(lift, 65535 / 2 + 1, w3, s3, d3);
  EXPECT_EQ(s3, 200u << 20);
  EXPECT_EQ(d3, (100u << 10) | 1u);
  EXPECT_GT(as_float(w3), 0.0f);
}

// Liquid ink: every liquid-ink dab type paints ink into a liquid-ink layer's amount and colour
// planes, within the reports and the same at either sampling rate.
class LiquidInk : public harness::EngineHarness, public ::testing::WithParamInterface<int32_t> {
 protected:
  picture* make_layer() {
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    picture* l = make_picture(kW, kH, 0xFFFFFFFF);
    l->planes[1] = IRIP::CreatePictureDatabase(kW, kH, 0, tdt_pixel32, 0.0, 0.0);
    l->planes[2] = IRIP::CreatePictureDatabase(kW, kH, 0xBF000000u, tdt_float32, 0.0, 0.0);
    host_->paint_target = l;
    host_->paint_canvas = cv;
    return l;
  }
};

TEST_P(LiquidInk, LaysInkAndItsColourWithinTheReports) {
  BrushVariantRecord& b = host_->current;
  b.dab_type = GetParam();
  b.pen_type = 2;
  b.radius = 9.0f;
  b.opacity = 0.9f;
  b.advance = 0.15f;
  b.liquid_ink_type = 1;
  b.volume = 1.0f;
  host_->colour_pair[0] = 0x00204060;
  build();
  auto paint = [&](int32_t samples) {
    picture* l = make_layer();
    host_->reports.clear();
    reseed_dab_random(5);
    stroke(10.3, 60.7, 290.1, 80.9, samples, 0.0625, 1.0);
    return l;
  };
  picture* l = paint(60);
  const auto ink = pixels(l->planes[2], kW, kH), colour = pixels(l->planes[1], kW, kH);
  int inked = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const size_t i = static_cast<size_t>(y) * kW + x;
      if (as_float(ink[i]) <= -0.5f) continue;
      ++inked;
      ASSERT_TRUE(harness::inside_any(host_->reports, x, y));
      ASSERT_EQ(colour[i], 0x00204060u);
    }
  EXPECT_GT(inked, 100);
  picture* dense = paint(240);
  EXPECT_EQ(pixels(dense->planes[2], kW, kH), ink);
}

INSTANTIATE_TEST_SUITE_P(EveryLiquidInkDab, LiquidInk, ::testing::Values(14, 15, 16, 17, 18));

// The layer shows ink only where the amount passes its threshold, so the weak cover between a
// flat's hairs (light streaks in dry paint) would show as no ink at all: an ink flat lays one
// band across its width, whichever way it is drawn across them.
TEST_F(LiquidInk, AFlatLaysOneBandAcrossItsWidthInEveryDirection) {
  BrushVariantRecord& b = host_->current;
  b.dab_type = 15;   // LiquidInkFlat
  b.pen_type = 2;
  b.radius = 8.0f;
  b.opacity = 1.0f;
  b.advance = 0.08f;
  b.liquid_ink_type = 1;
  b.volume = 1.0f;
  b.feature_size = 0.5f;
  b.bristle_fraction = 1.0f;
  b.resat = 1.0f;
  host_->colour_pair[0] = 0x00204060;
  build();
  // Diagonally, at a shallow and at a steep slant; each stroke crosses x = 150.
  const struct { double x0, y0, x1, y1; } strokes[] = {{90.3, 10.7, 210.1, 130.9}, {60.6, 40.2, 240.4, 100.8}, {128.2, 8.4, 171.9, 131.5}};
  for (const auto& s : strokes) {
    picture* l = make_layer();
    reseed_dab_random(5);
    stroke(s.x0, s.y0, s.x1, s.y1, 40);
    const auto ink = pixels(l->planes[2], kW, kH);
    // The inked run of column 150 is one run without holes.
    int32_t first = -1, last = -1, inked = 0;
    for (int32_t y = 0; y < kH; ++y)
      if (as_float(ink[static_cast<size_t>(y) * kW + 150]) > 0.0f) {
        if (first < 0) first = y;
        last = y;
        ++inked;
      }
    ASSERT_GE(first, 0) << s.x0 << "," << s.y0;
    EXPECT_EQ(inked, last - first + 1) << "holes in the band of the stroke from " << s.x0 << "," << s.y0;
  }
}

// Smoothness lets a dab's ink flow together: the same stroke with a smoother brush lays ink
// that changes less from pixel to pixel and reaches further past the hairs, all of it inside
// the reported rectangles.
TEST_F(LiquidInk, SmoothnessSpreadsTheInkOfEachDabEvenly) {
  BrushVariantRecord& b = host_->current;
  b.dab_type = 17;   // LiquidInkBristleSpray: ink in separate specks
  b.pen_type = 2;
  b.radius = 10.0f;
  b.opacity = 1.0f;
  b.advance = 0.15f;
  b.liquid_ink_type = 1;
  b.volume = 1.0f;
  host_->colour_pair[0] = 0x00204060;
  struct Laid {
    int32_t inked = 0, top = kH, bottom = -1;
    double roughness = 0;   // mean step of the ink amount between neighbours inside the ink
  };
  auto paint = [&](float smoothness) {
    b.smoothness = smoothness;
    build();
    picture* l = make_layer();
    host_->reports.clear();
    reseed_dab_random(5);
    stroke(20.3, 70.7, 280.1, 70.2, 60);
    const auto ink = pixels(l->planes[2], kW, kH);
    Laid laid;
    int32_t steps = 0;
    for (int32_t y = 0; y + 1 < kH; ++y)
      for (int32_t x = 0; x + 1 < kW; ++x) {
        const float here = as_float(ink[static_cast<size_t>(y) * kW + x]);
        if (here <= -0.5f) continue;
        EXPECT_TRUE(harness::inside_any(host_->reports, x, y)) << x << "," << y;
        ++laid.inked;
        laid.top = std::min(laid.top, y), laid.bottom = std::max(laid.bottom, y);
        laid.roughness += std::fabs(as_float(ink[static_cast<size_t>(y) * kW + x + 1]) - here) +
                          std::fabs(as_float(ink[static_cast<size_t>(y + 1) * kW + x]) - here);
        steps += 2;
      }
    if (steps) laid.roughness /= steps;
    return laid;
  };
  const Laid rough = paint(0.0f), smooth = paint(2.0f);
  ASSERT_GT(rough.inked, 100);
  ASSERT_GT(smooth.inked, 100);
  EXPECT_LT(smooth.roughness, rough.roughness * 0.6);
  // The reach at 2 is half the radius: the ink runs up to 5 pixels past the stroke's edges.
  EXPECT_LT(smooth.top, rough.top);
  EXPECT_GT(smooth.bottom, rough.bottom);
  EXPECT_GE(smooth.top, rough.top - 5);
  EXPECT_LE(smooth.bottom, rough.bottom + 5);
}

TEST(LiquidInkSmoothing, AWeightSpreadsEvenlyOverTheReachAndNoInkIsLost) {
  using namespace dabworks;
  EXPECT_EQ(liquid_ink_smoothing_reach(0.0, 10.0), 0);
  EXPECT_EQ(liquid_ink_smoothing_reach(1.42, 10.0), 4);
  EXPECT_EQ(liquid_ink_smoothing_reach(2.0, 10.0), 5);
  EXPECT_EQ(liquid_ink_smoothing_reach(9.0, 10.0), 5);   // smoothness stops at 2
  EXPECT_EQ(liquid_ink_smoothing_reach(std::nan(""), 10.0), 0);
  // One full weight in a 3 x 2 dab whose second row's span leaves out a stale weight.
  Footprint in;
  in.rect = Rect{10, 20, 12, 23};
  in.coverage = {0, 65535, 0, 0, 0, 900};
  in.row_spans = {RowSpan{0, 3}, RowSpan{0, 2}};
  Footprint out;
  smooth_liquid_ink_footprint(in, 1, out);
  EXPECT_EQ(out.rect.top, 9);
  EXPECT_EQ(out.rect.left, 19);
  EXPECT_EQ(out.rect.bottom, 13);
  EXPECT_EQ(out.rect.right, 24);
  EXPECT_TRUE(out.row_spans.empty());
  uint32_t total = 0;
  for (int32_t y = 9; y < 13; ++y)
    for (int32_t x = 19; x < 24; ++x) {
      const bool near = y <= 11 && x >= 20 && x <= 22;
      EXPECT_EQ(out.at(y, x), near ? 7282 : 0) << x << "," << y;
      total += out.at(y, x);
    }
  EXPECT_NEAR(total, 65535u, 9u);
}

TEST(LiquidInkDeposit, EachTypeLaysColoursResistsOrErases) {
  using namespace dabworks;
  auto pixel = [](int16_t type, uint32_t w, float amount, uint32_t colour) {
    uint32_t a = bits(amount), c = colour;
    deposit_liquid_ink(liquid_ink_load(type, 2.0, 0x00FF0000), w, a, c);
    return std::pair<float, uint32_t>{as_float(a), c};
  };
  EXPECT_EQ(pixel(1, 65535, -0.5f, 0), (std::pair<float, uint32_t>{2.0f, 0x00FF0000u}));   // ink and colour
  EXPECT_EQ(pixel(2, 65535, -0.5f, 0x123456), (std::pair<float, uint32_t>{2.0f, 0x123456u}));  // ink alone
  EXPECT_EQ(pixel(3, 65535, -0.5f, 0x123456), (std::pair<float, uint32_t>{-0.5f, 0x123456u}));  // no ink: no colour
  EXPECT_EQ(pixel(3, 32768, 1.0f, 0x0000FF).second, 0x0080007Fu);  // halfway to the paint
  EXPECT_FLOAT_EQ(pixel(4, 65535, -0.5f, 0).first, 1.0f);    // softening lays half the ink
  EXPECT_FLOAT_EQ(pixel(7, 65535, 1.0f, 0).first, -1.0f);    // resist
  EXPECT_FLOAT_EQ(pixel(8, 65535, 1.5f, 0).first, -0.5f);    // erase
  EXPECT_FLOAT_EQ(pixel(8, 32768, 1.5f, 0).first, 0.49998474f);
}

TEST(LiquidInkDeposit, InkLaidLaterDoesNotCoverAResist) {
  using namespace dabworks;
  auto lay = [](int16_t type, uint32_t w, uint32_t& amount) {
    uint32_t colour = 0;
    for (int k = 0; k < 20; ++k) deposit_liquid_ink(liquid_ink_load(type, 2.0, 0x00FF0000), w, amount, colour);
  };
  for (const int16_t ink : {1, 2, 4, 5, 9}) {
    uint32_t full = bits(-0.5f), half = bits(-0.5f), erased = bits(-0.5f);
    lay(7, 65535, full);
    lay(7, 65535, erased);
    lay(ink, 65535, full);
    EXPECT_LE(as_float(full), 0.0f) << "ink type " << ink << " covered a resist";
    // A half resist takes half the ink of a dab that bare paper takes.
    uint32_t partly = bits(-0.75f), bare = bits(-0.5f), colour = 0;
    deposit_liquid_ink(liquid_ink_load(ink, 2.0, 0x00FF0000), 40000, partly, colour);
    deposit_liquid_ink(liquid_ink_load(ink, 2.0, 0x00FF0000), 40000, bare, colour);
    EXPECT_GT(as_float(partly), -0.75f) << "ink type " << ink;
    EXPECT_LT(as_float(partly) + 0.75f, 0.75f * (as_float(bare) + 0.5f)) << "ink type " << ink;
    // Erasing takes the resist away, and the paper takes ink again.
    lay(8, 65535, erased);
    lay(ink, 65535, erased);
    EXPECT_GT(as_float(erased), 0.0f) << "ink type " << ink;
    lay(ink, 65535, half);
    EXPECT_GT(as_float(half), 0.0f);
  }
}

// Big wet dabs (big enough that the engine shares a dry dab's rows among threads) lay the same
// water, pigment and ink on one thread and on many, for every watercolour and liquid-ink dab
// type, as the dry dab types do on the canvas and on layers.
class WetDabThreads : public WaterColour {};

TEST_P(WetDabThreads, OneThreadAndManyLayTheSamePlanes) {
  const int32_t dab_type = GetParam().dab_type;
  const bool ink = brush::is_liquid_ink_dab(dab_type);
  const int threads_before = omp_get_max_threads();
  auto paint = [&](int threads) {
    omp_set_num_threads(threads);
    picture* l = nullptr;
    if (ink) {
      canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
      l = make_picture(kW, kH, 0xFFFFFFFF);
      l->planes[1] = IRIP::CreatePictureDatabase(kW, kH, 0, tdt_pixel32, 0.0, 0.0);
      l->planes[2] = IRIP::CreatePictureDatabase(kW, kH, 0xBF000000u, tdt_float32, 0.0, 0.0);
      host_->paint_target = l;
      host_->paint_canvas = cv;
      BrushVariantRecord& b = host_->current;
      b.dab_type = dab_type;
      b.pen_type = 2;
      b.opacity = 0.9f;
      b.advance = 0.15f;
      b.liquid_ink_type = 1;
      b.volume = 1.0f;
      host_->colour_pair[0] = 0x00204060;
    } else {
      l = make_layer();
      brush(dab_type, GetParam().method);
    }
    host_->current.radius = 80.0f;
    host_->current.radius_animator = brush::kExprPressure;
    host_->current.min_radius_fraction = 0.7f;
    build();
    auto planes = [&] {
      std::vector<uint32_t> out;
      for (IPictureDatabase* plane : l->planes)
        if (plane) {
          const auto p = pixels(plane, kW, kH);
          out.insert(out.end(), p.begin(), p.end());
        }
      return out;
    };
    const auto before = planes();
    reseed_dab_random(77);
    stroke(40.3, 70.7, 260.1, 75.9, 8, 0.5, 1.0);
    const auto after = planes();
    EXPECT_NE(after, before) << "dab type " << dab_type << " laid nothing";
    return after;
  };
  // Whatever the helpers cost on a busy machine, the many-thread strokes are shared.
  dabworks::always_share_dabs(true);
  const auto one = paint(1), many = paint(8);
  dabworks::always_share_dabs(false);
  omp_set_num_threads(threads_before);
  EXPECT_EQ(one, many) << "dab type " << dab_type;
}

INSTANTIATE_TEST_SUITE_P(EveryWetDabType, WetDabThreads,
                         ::testing::Values(Combination{14, 2}, Combination{15, 2}, Combination{16, 2}, Combination{17, 2},
                                           Combination{18, 2}, Combination{19, 22}, Combination{20, 23}, Combination{21, 24},
                                           Combination{22, 22}, Combination{23, 23}),
                         [](const auto& info) { return "DabType" + std::to_string(info.param.dab_type); });

}  // namespace
