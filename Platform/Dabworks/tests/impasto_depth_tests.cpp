// Impasto depth: what one dab does to the heights for each z-drawing type, smoothing and plow;
// and strokes through the engine for every type: the depth plane's tiles saved before their
// first change, every change inside the reports, the same relief at 60 and 240 samples a second,
// and each type's relief pinned.
#include <map>
#include <tuple>

#include "depth/impasto_depth.h"
#include "host_harness.h"

namespace {

using namespace dabworks;

constexpr int16_t kW = 300, kH = 140;

// A 3 x 1 block (with its border) under weights, the heights flat unless given.
std::vector<uint32_t> dab_on(const DepthDab& dab, std::vector<uint16_t> weights, std::vector<uint32_t> heights = {},
                             const uint8_t* grain = nullptr) {
  if (heights.empty()) heights.assign(5 * 3, kFlatHeight);
  apply_depth_dab(dab, 0, 0, 3, 1, weights.data(), grain, heights.data());
  return {heights[6], heights[7], heights[8]};
}

TEST(DepthDab, EachTypeShapesTheRaise) {
  DepthDab pen;
  pen.amount = 4096;
  EXPECT_EQ(dab_on(pen, {65535, 32768, 0}), (std::vector<uint32_t>{0x8000 + 4096, 0x8000 + 2048, 0x8000}));
  DepthDab dig = pen;
  dig.subtract = true;
  EXPECT_EQ(dab_on(dig, {65535, 0, 0})[0], 0x8000u - 4096);
  DepthDab rim = pen;
  rim.invert = true;
  EXPECT_EQ(dab_on(rim, {65535, 16384, 0}), (std::vector<uint32_t>{0x8000, 0x8000 + 3072, 0x8000}));
  // Limit: a second pass over paint already at the level adds nothing.
  DepthDab limit = pen;
  limit.type = kZPenLimit;
  std::vector<uint32_t> raised(15, kFlatHeight);
  raised[6] = 0x8000 + 4096;
  raised[7] = 0x8000 + 100;
  EXPECT_EQ(dab_on(limit, {65535, 65535, 0}, raised), (std::vector<uint32_t>{0x8000 + 4096, 0x8000 + 4096, 0x8000}));
  DepthDab grainy = pen;
  grainy.type = kZPenGrain;
  const uint8_t grain[3] = {255, 0, 51};
  EXPECT_EQ(dab_on(grainy, {65535, 65535, 65535}, {}, grain), (std::vector<uint32_t>{0x8000 + 4096, 0x8000, 0x8000 + 819}));
  DepthDab lum = pen;
  lum.type = kZPenOriginalLum;
  lum.luminance = 0.25;
  EXPECT_EQ(dab_on(lum, {65535, 0, 0})[0], 0x8000u + 1024);
  // Heights stay within the plane's range.
  DepthDab deep = pen;
  deep.amount = 1e6;
  EXPECT_EQ(dab_on(deep, {65535, 0, 0})[0], static_cast<uint32_t>(kHighestHeight));
}

TEST(DepthDab, WeavingAlternatesItsStrands) {
  DepthDab weave;
  weave.type = kZPenWeaving;
  weave.amount = 4096;
  std::vector<uint16_t> weights(16 * 16, 65535);
  std::vector<uint32_t> heights(18 * 18, kFlatHeight);
  apply_depth_dab(weave, 0, 0, 16, 16, weights.data(), nullptr, heights.data());
  const auto at = [&](int x, int y) { return heights[static_cast<size_t>(y + 1) * 18 + x + 1]; };
  EXPECT_GT(at(1, 1), at(5, 1));   // a strand across on top, then one along below it
  EXPECT_EQ(at(1, 1), at(9, 1));   // every 8 pixels the same
  EXPECT_EQ(at(5, 5), at(1, 1));
}

TEST(DepthDab, PlowPushesReliefAsideAndSmoothingEvensIt) {
  DepthDab plow;
  plow.plow = 0.5;
  std::vector<uint32_t> ridge(15, kFlatHeight);
  ridge[7] = 0x8000 + 2000;
  EXPECT_EQ(dab_on(plow, {0, 65535, 0}, ridge)[1], 0x8000u + 1000);
  // A pit is pushed back up towards the flat level as well.
  std::vector<uint32_t> pit(15, kFlatHeight);
  pit[7] = 0x8000 - 2000;
  EXPECT_EQ(dab_on(plow, {0, 65535, 0}, pit)[1], 0x8000u - 1000);
  DepthDab smooth;
  smooth.smoothing = 2.0;  // all the way to the neighbours' mean
  EXPECT_EQ(dab_on(smooth, {0, 65535, 0}, ridge)[1], 0x8000u);  // its four neighbours are flat
  std::vector<uint32_t> step(15, kFlatHeight);
  step[6] = 0x8000 + 2000;  // one neighbour high
  EXPECT_EQ(dab_on(smooth, {0, 65535, 0}, step)[1], 0x8000u + 500);
  // Empty words count as flat.
  std::vector<uint32_t> empty(15, 0xFFFFFFFFu);
  DepthDab pen;
  pen.amount = 10;
  EXPECT_EQ(dab_on(pen, {65535, 0, 0}, empty)[0], 0x8000u + 10);
}

class DepthStroke : public harness::EngineHarness, public ::testing::WithParamInterface<int16_t> {
 protected:
  picture* make_target() {
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    cv->planes[2] = IRIP::CreatePictureDatabase(kW, kH, kFlatHeight, tdt_int32, 0.0, 65535.0);
    return cv;
  }
  void brush(int16_t type) {
    BrushVariantRecord& b = host_->current;
    b.radius = 10.0f;
    b.opacity = 0.8f;
    b.advance = 0.15f;
    b.z_drawing_type = type;
    b.z_drawing_mask = brush::kZDrawColor | brush::kZDrawDepth;
    b.depth = 1.5f;
    b.smoothing = 0.5f;
    b.plow = 0.3f;
    host_->colour_pair[0] = 0x00806040;
    build();
  }
};

TEST_P(DepthStroke, RaisesTheDepthPlaneWithinTheContract) {
  host_->install_paper(40, 56, [](int32_t y, int32_t x) { return static_cast<uint8_t>((x * 7 + y * 13) % 256); });
  brush(GetParam());
  picture* cv = make_target();
  const auto before = pixels(cv->planes[2], kW, kH);
  const auto colour_before = pixels(cv->planes[0], kW, kH);
  stroke(10, 20, 290, 120, 24, 0.4, 1.0);
  stroke(10, 120, 290, 20, 24, 1.0, 0.4);  // across the first: plowed and smoothed where they cross
  const auto after = pixels(cv->planes[2], kW, kH);
  std::map<std::tuple<int, int>, int> touched;
  for (const auto& t : host_->touches)
    if (t.db == cv->planes[2]) ++touched[{t.column, t.row}];
  int raised = 0;
  uint64_t hash = 1469598103934665603ull;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const size_t i = static_cast<size_t>(y) * kW + x;
      hash = (hash ^ after[i]) * 1099511628211ull;
      if (after[i] == before[i]) continue;
      ASSERT_TRUE(harness::inside_any(host_->reports, x, y));
      ASSERT_TRUE(touched.count({x / 240, y / 240})) << "a changed depth tile was not saved";
      if (after[i] > before[i]) ++raised;
      ASSERT_EQ(host_->undo_copy_of(cv->planes[2])->GetPixel(static_cast<int16_t>(y), static_cast<int16_t>(x)), before[i]);
    }
  EXPECT_GT(raised, 1000);
  EXPECT_NE(pixels(cv->planes[0], kW, kH), colour_before);  // colour and depth both
  // Each type's relief, pinned.
  const std::map<int16_t, uint64_t> golden = {{1, 14132651860784513668ull},
                                              {2, 6195832243319782534ull},
                                              {3, 5737288620432489966ull},
                                              {4, 9907954039711774536ull},
                                              {5, 16063090000111653637ull}};
  EXPECT_EQ(hash, golden.at(GetParam()));
}

TEST_P(DepthStroke, SixtyAndTwoHundredFortySamplesASecondRaiseTheSameRelief) {
  host_->current.radius_animator = brush::kExprPressure;
  host_->current.min_radius_fraction = 0.4f;
  brush(GetParam());
  auto paint = [&](int32_t samples) {
    picture* cv = make_target();
    stroke(10.3, 60.7, 290.1, 80.9, samples, 0.0625, 1.0);
    return pixels(cv->planes[2], kW, kH);
  };
  const auto sparse = paint(60);
  EXPECT_EQ(sparse, paint(240));
}

TEST_P(DepthStroke, DepthAloneLaysNoColour) {
  brush(GetParam());
  host_->current.z_drawing_mask = brush::kZDrawDepth;
  build();
  picture* cv = make_target();
  const auto colour_before = pixels(cv->planes[0], kW, kH);
  const auto depth_before = pixels(cv->planes[2], kW, kH);
  stroke(10, 20, 290, 120, 24);
  EXPECT_EQ(pixels(cv->planes[0], kW, kH), colour_before);
  EXPECT_NE(pixels(cv->planes[2], kW, kH), depth_before);
}

INSTANTIATE_TEST_SUITE_P(EveryZDrawingType, DepthStroke, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace

// The canvas's selection is the top byte of its colour: its left half selected, its right half
// not. Painting inside the selection leaves the right half's depth flat, painting outside it the
// left half's, as it does their colour.
class DepthSelection : public DepthStroke {};

TEST_P(DepthSelection, KeepsDepthOutWhereItKeepsColourOut) {
  const int16_t mode = GetParam();
  host_->draw_mode = mode;
  brush(1);
  picture* cv = make_target();
  std::vector<uint32_t> halves(static_cast<size_t>(kW) * kH);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) halves[static_cast<size_t>(y) * kW + x] = x < kW / 2 ? 0x00FFFFFFu : 0xFFFFFFFFu;
  put_pixels(cv->planes[0], kW, kH, halves);
  stroke(10, 70, 290, 70, 24);
  const auto depth = pixels(cv->planes[2], kW, kH);
  int kept_out = 0, raised = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const bool selected = x < kW / 2;
      const bool changed = depth[static_cast<size_t>(y) * kW + x] != kFlatHeight;
      ((mode == kDrawInsideSelection) == selected ? raised : kept_out) += changed;
    }
  EXPECT_EQ(kept_out, 0);
  EXPECT_GT(raised, 500);
}

INSTANTIATE_TEST_SUITE_P(Modes, DepthSelection, ::testing::Values(kDrawInsideSelection, kDrawOutsideSelection));
