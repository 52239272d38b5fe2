// A small round dab whose rows are covered as they are laid (one tile, one paint) must leave
// the same pixels, weights and spans as its stamp followed by the cover, and ask for the tile
// exactly when the cover would take it: once some row's span holds paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "brush_parameters.h"
#include "brush_variant_record.h"
#include "built_dab.h"
#include "dab_threads.h"
#include "dabs/round_rows.h"
#include "methods/cover_rows.h"
#include "wide_rows.h"

namespace {

constexpr int32_t kSide = 400;   // the picture's side, and its pixels' row stride

std::unique_ptr<BuiltDab> build_round(int32_t profile, double thinness) {
  BrushVariantRecord b = default_brush_record();
  b.dab_type = brush::kDabCircular;
  b.radius = 20.0f;
  b.thinness = static_cast<float>(thinness);
  b.profile = profile;
  return std::unique_ptr<BuiltDab>(BuiltDab::build(b, nullptr, 0, 0));
}

// Pixels a stroke meets: the paint's own colour, clear ones, and any others, at every opacity.
std::vector<uint32_t> picture(uint32_t paint) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kSide) * kSide);
  uint32_t s = paint;
  for (uint32_t& p : pixels) {
    s = s * 1664525u + 1013904223u;
    const uint32_t top = (s >> 8) & 0xFF;
    switch (s >> 30) {
      case 0: p = (top << 24) | paint; break;
      case 1: p = 0xFF000000u | ((s >> 4) & 0x00FFFFFF); break;
      default: p = (top << 24) | ((s >> 3) & 0x00FFFFFF); break;
    }
  }
  return pixels;
}

struct Asked {
  uint32_t* pixels;   // null: the tile cannot be had
  int32_t times = 0;
};

uint32_t* tile_of(void* context) {
  auto& asked = *static_cast<Asked*>(context);
  ++asked.times;
  return asked.pixels;
}

struct Case {
  double radius, angle, squeeze;
  StampStrength strength;
  bool layer;
  double cx, cy;
};

// Both forms of one dab, where the stamp leaves its rows to the one pass (it does for each
// walked one that stays on one thread): whether it did.
bool expect_alike(const BuiltDab& dab, const Case& c, bool tile_at_hand) {
  const Rect clip{0, 0, kSide, kSide};
  const uint32_t paint = c.layer ? 0x00C04020u : 0x00336699u;
  static const std::vector<uint32_t> canvas = picture(0x00336699u), layer = picture(0x00C04020u);
  const std::vector<uint32_t>& before = c.layer ? layer : canvas;
  Footprint left;
  dab.leave_small_rows(true);
  dab.stamp(c.cx, c.cy, c.radius, c.angle, clip, left, c.strength, c.squeeze, 1.0);
  dab.leave_small_rows(false);
  const size_t area = static_cast<size_t>(left.width()) * left.height();
  if (left.width() <= dabworks::kWholeRowWidth || left.width() > dabworks::kOnePassWidth || dabworks::dab_threads(area) > 1) {
    EXPECT_FALSE(dab.rows_left()) << "radius " << c.radius;
    return false;
  }
  EXPECT_TRUE(dab.rows_left()) << "radius " << c.radius;
  if (!dab.rows_left()) return false;
  const size_t offset = static_cast<size_t>(left.rect.top) * kSide + left.rect.left;
  std::vector<uint32_t> one_pass = before;
  Asked asked{tile_at_hand ? one_pass.data() + offset : nullptr};
  dabworks::StampCover cover;
  cover.pixels = tile_of;
  cover.context = &asked;
  cover.line_stride = kSide;
  cover.paint = paint;
  cover.layer = c.layer;
  dab.stamp_and_cover(left, cover);
  EXPECT_FALSE(dab.rows_left());

  Footprint stamped;
  dab.stamp(c.cx, c.cy, c.radius, c.angle, clip, stamped, c.strength, c.squeeze, 1.0);
  EXPECT_FALSE(dab.rows_left());
  bool paints = false;
  for (int32_t y = 0; y < stamped.height(); ++y)
    for (int32_t x = stamped.row_spans[y].begin; x < stamped.row_spans[y].end; ++x)
      paints = paints || stamped.coverage[static_cast<size_t>(y) * stamped.width() + x] != 0;
  std::vector<uint32_t> two_pass = before;
  if (paints && tile_at_hand) {
    dabworks::CoverRows rows;
    rows.line = two_pass.data() + offset;
    rows.line_stride = kSide;
    rows.weights = stamped.coverage.data();
    rows.weight_stride = static_cast<size_t>(stamped.width());
    rows.spans = stamped.row_spans.data();
    rows.width = stamped.width();
    rows.rows = stamped.height();
    rows.paint = paint;
    c.layer ? dabworks::cover_layer_rows(rows) : dabworks::cover_canvas_rows(rows);
  }
  const auto where = [&] {
    return ::testing::Message() << "radius " << c.radius << " angle " << c.angle << " squeeze " << c.squeeze << " opacity "
                                << c.strength.opacity << (c.strength.flat ? " flat" : "") << (c.layer ? " layer" : " canvas")
                                << " at " << c.cx << ", " << c.cy;
  };
  EXPECT_EQ(left.coverage, stamped.coverage) << where();
  EXPECT_EQ(left.row_spans.size(), stamped.row_spans.size()) << where();
  for (size_t y = 0; y < std::min(left.row_spans.size(), stamped.row_spans.size()); ++y) {
    EXPECT_EQ(left.row_spans[y].begin, stamped.row_spans[y].begin) << where() << " row " << y;
    EXPECT_EQ(left.row_spans[y].end, stamped.row_spans[y].end) << where() << " row " << y;
  }
  EXPECT_EQ(asked.times, paints ? 1 : 0) << where();
  size_t differ = 0;
  for (size_t i = 0; i < one_pass.size(); ++i) differ += one_pass[i] != two_pass[i];
  EXPECT_EQ(differ, 0u) << where();
  return true;
}

// Every radius the one pass takes (rows walked, not packed, up to its widest, and beyond, where
// it must not), at many sub-pixel phases, turned and squeezed, at every strength form, on the
// canvas and on a layer.
TEST(StampAndCover, PaintsWeighsAndSpansAsTheStampThenTheCover) {
  if (!dabworks::wide_rows_usable()) GTEST_SKIP() << "no wide lanes on this processor or build";
  const StampStrength strengths[] = {{65535, false}, {52428, false}, {1, false}, {0, false}, {65535, true}, {30000, true}};
  struct Turn {
    double thinness, angle, squeeze;
  };
  const Turn turns[] = {{1.0, 0.0, 1.0}, {1.0, 0.0, 0.8}, {0.55, 0.9, 1.0}, {0.7, 1.5707963267948966, 1.0}};
  int32_t phase = 0, taken = 0;
  double widest = 0.0;
  for (const int32_t profile : {brush::kProfileCubic, brush::kProfileWedge})
    for (const Turn& turn : turns) {
      auto dab = build_round(profile, turn.thinness);
      ASSERT_NE(dab, nullptr);
      for (double radius = 10.0; radius <= 26.0; radius += 0.3125)
        for (const StampStrength& strength : strengths)
          for (const bool layer : {false, true}) {
            ++phase;
            // Centres on the 1/256 pixel grid, none twice, so that no shape is kept and copied.
            const Case c{radius, turn.angle, turn.squeeze, strength, layer, 200.0 + (phase * 37 % 256) / 256.0,
                         190.0 + (phase % 7) + (phase * 91 % 256) / 256.0};
            if (expect_alike(*dab, c, true)) {
              ++taken;
              widest = std::max(widest, radius);
            }
            if (HasFailure()) return;
          }
    }
  // (The one pass takes the dabs of walked rows up to its widest.)
  EXPECT_GT(taken, 2000);
  EXPECT_GT(widest, 22.0);
}

// Where the tile cannot be had the pixels stay as they were, the weights are still all laid,
// and it is asked for once.
TEST(StampAndCover, WithoutItsTileLaysEveryWeight) {
  if (!dabworks::wide_rows_usable()) GTEST_SKIP() << "no wide lanes on this processor or build";
  auto dab = build_round(brush::kProfileCubic, 1.0);
  ASSERT_NE(dab, nullptr);
  for (const double radius : {11.4, 16.9, 21.2})
    for (const bool layer : {false, true}) {
      EXPECT_TRUE(expect_alike(*dab, Case{radius, 0.0, 1.0, {52428, false}, layer, 150.3125 + radius, 170.5390625 + (layer ? 0.25 : 0.0)}, false));
      if (HasFailure()) return;
    }
}

}  // namespace
