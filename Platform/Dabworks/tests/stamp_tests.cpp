// The round dab's stamp: each row's span holds all its paint (painting passes the rest by), and
// a pixel's weight does not depend on where the dab is cut, so the stamp's grouping of pixels
// never shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "brush_parameters.h"
#include "brush_variant_record.h"
#include "built_dab.h"
#include "dabs/round_rows.h"
#include "dabs/shape_box.h"
#include "run_forms.h"
#include "wide_rows.h"

namespace {

struct Shape {
  double radius, thinness, angle;
  int32_t profile;
  StampStrength strength;
};

// Small, large, sub-pixel, thin and turned shapes (one narrow across and tall, more rows than a
// small stamp works out at once, one thin but not turned, whose rows have no term along them);
// hard and soft profiles; flat and weak stamps.
const Shape kShapes[] = {
    {40.0, 0.2, 1.5707963267948966, brush::kProfileCubic, {52428, false}},
    {15.0, 1.0, 0.0, brush::kProfileCubic, {52428, false}},
    {150.0, 1.0, 0.0, brush::kProfileCubic, {65535, false}},
    {0.6, 1.0, 0.0, brush::kProfileCubic, {65535, false}},
    {2.3, 1.0, 0.0, brush::kProfilePencil, {40000, false}},
    {9.7, 0.3, 0.9, brush::kProfileLinear, {65535, false}},
    {31.0, 0.55, 2.2, brush::kProfileSoftRound, {30000, false}},
    {12.0, 1.0, 0.0, brush::kProfileTrapezoid, {65535, true}},
    {6.5, 0.2, 1.3, brush::kProfilePencil, {50000, true}},
    {24.0, 0.5, 0.0, brush::kProfileCubic, {52428, false}},
    // The profiles whose steps lie on a line, which the sixteen lanes work out: sub-pixel,
    // turned and thin, and flat.
    {0.7, 1.0, 0.0, brush::kProfileWedge, {65535, false}},
    {11.0, 0.6, 0.7, brush::kProfileWedge, {52428, false}},
    {4.4, 1.0, 0.0, brush::kProfileFlat, {40000, true}},
    {60.0, 1.0, 0.0, brush::kProfileWedge, {52428, false}},
    {45.0, 0.8, 0.4, brush::kProfilePencil, {30000, true}},
    // One whose rows' runs of whole share are longer than a hundred pixels, which the eight
    // lanes lay with the rim's lanes as the four-lane form looks them up in the weighted table.
    {120.0, 1.0, 0.0, brush::kProfileFlat, {40000, false}},
};

std::unique_ptr<BuiltDab> build(const Shape& shape) {
  BrushVariantRecord b = default_brush_record();
  b.dab_type = brush::kDabCircular;
  b.radius = static_cast<float>(shape.radius);
  b.thinness = static_cast<float>(shape.thinness);
  b.profile = shape.profile;
  return std::unique_ptr<BuiltDab>(BuiltDab::build(b, nullptr, 0, 0));
}

// The stamps below hold the profiles the sixteen lanes work out from a line against the four-lane
// form's table: those must be the profiles of a line in the squared distance (and the others,
// which are looked up, none), or the tests would not see the line's weights.
TEST(RoundStamp, ProfilesOfALineInTheSquaredDistanceAreWorkedOut) {
  for (int32_t profile = brush::kProfileCusp; profile <= brush::kProfileWedge; ++profile) {
    auto dab = build({10.0, 1.0, 0.0, profile, {65535, false}});
    ASSERT_NE(dab, nullptr);
    const bool line = profile == brush::kProfileWedge || profile == brush::kProfileFlat || profile == brush::kProfilePencil;
    EXPECT_EQ(dab->profile_on_line(), line) << "profile " << profile;
  }
}

TEST(RoundStamp, EveryRowsPaintLiesInsideItsSpan) {
  for (const Shape& shape : kShapes) {
    auto dab = build(shape);
    ASSERT_NE(dab, nullptr);
    for (const double fraction : {0.0, 0.25, 0.5, 0.75, 0.99609375}) {
      Footprint f;
      dab->stamp(300.0 + fraction, 200.0 + fraction / 2, shape.radius, shape.angle, Rect{0, 0, 600, 800}, f,
                 shape.strength);
      ASSERT_FALSE(f.empty());
      ASSERT_EQ(f.row_spans.size(), static_cast<size_t>(f.height()));
      int64_t painted = 0;
      for (int32_t y = 0; y < f.height(); ++y) {
        const RowSpan span = f.row_spans[y];
        ASSERT_LE(span.begin, span.end);
        for (int32_t x = 0; x < f.width(); ++x) {
          const uint16_t weight = f.at(f.rect.top + y, f.rect.left + x);
          painted += weight != 0;
          if (x < span.begin || x >= span.end) {
            ASSERT_EQ(weight, 0) << "radius " << shape.radius << " row " << y << " column " << x;
          }
        }
      }
      EXPECT_GT(painted, 0);
    }
  }
}

TEST(RoundStamp, CuttingTheDabKeepsTheWeightsOfThePixelsLeft) {
  for (const Shape& shape : kShapes) {
    auto dab = build(shape);
    ASSERT_NE(dab, nullptr);
    const double cx = 300.0 + 37.0 / 256, cy = 200.0 + 101.0 / 256;
    Footprint whole;
    dab->stamp(cx, cy, shape.radius, shape.angle, Rect{0, 0, 600, 800}, whole, shape.strength);
    ASSERT_FALSE(whole.empty());
    // Cuts through the middle and near the edges, so that rows start and end at other columns.
    for (const int16_t cut : {-1, 1, 2, 3, 5}) {
      const Rect clip{static_cast<int16_t>(200 + cut), static_cast<int16_t>(300 + cut * 3), 600, 800};
      Footprint part;
      dab->stamp(cx, cy, shape.radius, shape.angle, clip, part, shape.strength);
      if (part.empty()) continue;
      for (int32_t y = part.rect.top; y < part.rect.bottom; ++y)
        for (int32_t x = part.rect.left; x < part.rect.right; ++x)
          ASSERT_EQ(part.at(y, x), whole.at(y, x)) << "radius " << shape.radius << " cut " << cut << " at "
                                                   << x << ", " << y;
    }
  }
}

}  // namespace

// Stamping the same shapes again, at places whose centres fall on the same spots of their
// pixels (and at others in between), gives what a dab stamping each of them for the first time
// gives: rectangle, weights and spans alike.
TEST(RoundStamp, ShapesLaidAgainMatchAFreshStamp) {
  const double kFractions[] = {0.0, 0.25, 0.5, 0.75, 37.0 / 256, 0.99609375, 0.1, 1.0 / 3};
  const Rect clip{0, 0, 600, 800};
  for (const Shape& shape : kShapes) {
    auto laid = build(shape);
    ASSERT_NE(laid, nullptr);
    for (int32_t pass = 0; pass < 3; ++pass) {
      for (int32_t i = 0; i < 40; ++i) {
        const double fx = kFractions[i % 8], fy = kFractions[(i * 3 + pass) % 8];
        // Whole dabs and dabs cut by every edge of the clip, at changing integer places.
        const double cx = (i % 5 == 4 ? 0.0 : 100.0 + (37 * i + 170 * pass) % 600) + fx;
        const double cy = (i % 7 == 6 ? 599.0 : 150.0 + 11 * i) + fy;
        Footprint again;
        laid->stamp(cx, cy, shape.radius, shape.angle, clip, again, shape.strength);
        auto fresh_dab = build(shape);
        Footprint fresh;
        fresh_dab->stamp(cx, cy, shape.radius, shape.angle, clip, fresh, shape.strength);
        ASSERT_EQ(again.rect.left, fresh.rect.left);
        ASSERT_EQ(again.rect.top, fresh.rect.top);
        ASSERT_EQ(again.rect.right, fresh.rect.right);
        ASSERT_EQ(again.rect.bottom, fresh.rect.bottom);
        ASSERT_EQ(again.coverage, fresh.coverage) << "radius " << shape.radius << " at " << cx << ", " << cy;
        ASSERT_EQ(again.row_spans.size(), fresh.row_spans.size());
        for (size_t y = 0; y < fresh.row_spans.size(); ++y) {
          ASSERT_EQ(again.row_spans[y].begin, fresh.row_spans[y].begin);
          ASSERT_EQ(again.row_spans[y].end, fresh.row_spans[y].end);
        }
      }
    }
  }
}

// After a long run of shapes that never came again (a pen's pressure changing at every dab),
// few are noted: a shape that then comes over and over is still found and copied, and every dab,
// noted or not, in the small weights or the footprint, lays what a fresh dab lays.
TEST(RoundStamp, ShapesComingAgainAfterALongRunOfNewOnesAreFoundAndMatchAFreshStamp) {
  const Rect clip{0, 0, 600, 800};
  const Shape shape{4.0, 1.0, 0.0, brush::kProfileCubic, {52428, false}};
  // (The eight lanes note the shapes they work out; the sixteen never do.)
  const bool was_sixteen = BuiltDab::use_sixteen_lanes(false);
  auto dab = build(shape);
  ASSERT_NE(dab, nullptr);
  int32_t found = 0;
  for (int32_t i = 0; i < 400; ++i) {
    // 300 sizes never laid again, then three places within the pixel in turn at one size.
    const bool repeating = i >= 300;
    const double radius = repeating ? shape.radius : shape.radius + i / 1024.0;
    const int32_t phase = repeating ? i % 3 : 0;
    const double cx = 300.0 + (37 + 64 * phase) / 256.0, cy = 200.0 + (91 + 48 * phase) / 256.0;
    alignas(64) uint16_t rows[SmallWeights::kSide * SmallWeights::kSide];
    SmallWeights small{rows};
    Footprint laid;
    dab->stamp(cx, cy, radius, 0.0, clip, laid, shape.strength, 1.0, 1.0, &small);
    if (repeating && !small.taken) ++found;
    auto fresh_dab = build(shape);
    Footprint fresh;
    fresh_dab->stamp(cx, cy, radius, 0.0, clip, fresh, shape.strength);
    ASSERT_EQ(laid.rect.left, fresh.rect.left);
    ASSERT_EQ(laid.rect.top, fresh.rect.top);
    ASSERT_EQ(laid.rect.right, fresh.rect.right);
    ASSERT_EQ(laid.rect.bottom, fresh.rect.bottom);
    const int32_t w = fresh.width(), h = fresh.height();
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const uint16_t got = small.taken ? rows[y * SmallWeights::kSide + x] : laid.coverage[static_cast<size_t>(y) * w + x];
        ASSERT_EQ(got, fresh.coverage[static_cast<size_t>(y) * w + x])
            << "dab " << i << (small.taken ? " (small rows)" : "") << " pixel " << x << ", " << y;
      }
  }
  BuiltDab::use_sixteen_lanes(was_sixteen);
  // The three shapes are found again within a few of their turns, and copied from then on.
  EXPECT_GT(found, 60);
}

// A dab made thinner after it has laid a shape twice (so that the shape is kept) stamps the
// thinner shape at the same spot, not the one it kept for its old thinness.
TEST(RoundStamp, AThinnerDabAtAKeptShapesSpotStampsItsNewShape) {
  const Rect clip{0, 0, 600, 800};
  const double cx = 300.25, cy = 200.25;
  for (const double thinner : {0.999, 0.995, 0.99, 0.9}) {
    const Shape round{40.0, 1.0, 0.0, brush::kProfileCubic, {52428, false}};
    auto dab = build(round);
    ASSERT_NE(dab, nullptr);
    Footprint laid;
    for (int32_t k = 0; k < 3; ++k) dab->stamp(cx, cy, round.radius, round.angle, clip, laid, round.strength);
    dab->set_transform(round.radius, round.angle, thinner);
    Footprint again;
    dab->stamp(cx, cy, round.radius, round.angle, clip, again, round.strength);
    Shape thin = round;
    thin.thinness = thinner;
    auto fresh_dab = build(thin);
    Footprint fresh;
    fresh_dab->stamp(cx, cy, round.radius, round.angle, clip, fresh, round.strength);
    ASSERT_EQ(again.rect.top, fresh.rect.top) << "thinness " << thinner;
    ASSERT_EQ(again.rect.bottom, fresh.rect.bottom) << "thinness " << thinner;
    EXPECT_EQ(again.coverage, fresh.coverage) << "thinness " << thinner;
  }
}

// The weights depend on the centre's place within its pixel only: the same dab one whole
// number of pixels away carries the same weights, moved.
TEST(RoundStamp, MovingByWholePixelsMovesTheWeights) {
  const Rect clip{0, 0, 30000, 30000};
  for (const Shape& shape : kShapes) {
    auto dab = build(shape);
    ASSERT_NE(dab, nullptr);
    for (const double fraction : {0.0, 0.5, 85.0 / 256, 0.123456789}) {
      Footprint near, far;
      dab->stamp(400.0 + fraction, 300.0 + fraction / 3, shape.radius, shape.angle, clip, near, shape.strength);
      dab->stamp(29000.0 + fraction, 17000.0 + fraction / 3, shape.radius, shape.angle, clip, far, shape.strength);
      ASSERT_EQ(far.rect.left - near.rect.left, 28600);
      ASSERT_EQ(far.rect.top - near.rect.top, 16700);
      ASSERT_EQ(far.width(), near.width());
      ASSERT_EQ(far.height(), near.height());
      EXPECT_EQ(far.coverage, near.coverage) << "radius " << shape.radius << " fraction " << fraction;
    }
  }
}

// The wide lanes stamp what the four-lane form stamps: every shape at many places within the
// pixel, whole and cut, at several strengths, the same weights (each form's spans holding its
// paint; a narrow stamp's spans may be tighter on the wide lanes).
TEST(RoundStamp, WideAndNarrowLanesStampAlike) {
  const Rect clip{0, 0, 600, 800};
  for (const Shape& shape : kShapes) {
    auto dab = build(shape);
    ASSERT_NE(dab, nullptr);
    for (int32_t i = 0; i < 48; ++i) {
      const double cx = (i % 6 == 5 ? 2.0 : 300.0) + (i * 37 % 256) / 256.0;
      const double cy = (i % 7 == 6 ? 598.0 : 200.0) + (i * 101 % 256) / 256.0;
      StampStrength strength = shape.strength;
      if (i % 3 == 1) strength.opacity = 65535;
      if (i % 3 == 2) strength.opacity = 1234;
      const double radius = shape.radius * (1.0 + (i % 4) / 7.0);
      // Sixteen lanes where the processor has them, eight, and the four-lane form.
      Footprint f[3];
      for (int lanes = 0; lanes < 3; ++lanes) {
        const bool was = BuiltDab::use_wide_lanes(lanes < 2);
        const bool was_sixteen = BuiltDab::use_sixteen_lanes(lanes == 0);
        dab->stamp(cx, cy, radius, shape.angle, clip, f[lanes], strength);
        BuiltDab::use_wide_lanes(was);
        BuiltDab::use_sixteen_lanes(was_sixteen);
      }
      for (int lanes = 0; lanes < 2; ++lanes) {
        ASSERT_EQ(f[lanes].rect.left, f[2].rect.left);
        ASSERT_EQ(f[lanes].rect.top, f[2].rect.top);
        ASSERT_EQ(f[lanes].coverage, f[2].coverage) << "lanes " << lanes << ", radius " << radius << " at " << cx << ", " << cy;
      }
      // A stamp too wide to be worked out whole places each row as the four-lane form does.
      if (f[1].width() > dabworks::kWholeRowWidth)
        for (size_t y = 0; y < f[2].row_spans.size(); ++y) {
          ASSERT_EQ(f[1].row_spans[y].begin, f[2].row_spans[y].begin) << "radius " << radius << " row " << y;
          ASSERT_EQ(f[1].row_spans[y].end, f[2].row_spans[y].end) << "radius " << radius << " row " << y;
        }
      for (const Footprint& one : f) {
        ASSERT_EQ(one.row_spans.size(), static_cast<size_t>(one.height()));
        for (int32_t y = 0; y < one.height(); ++y)
          for (int32_t x = 0; x < one.width(); ++x)
            if (x < one.row_spans[y].begin || x >= one.row_spans[y].end) {
              ASSERT_EQ(one.at(one.rect.top + y, one.rect.left + x), 0);
            }
      }
    }
  }
}

// The same over the sizes a pen stroke of small and middling dabs passes through, each at many
// places within its pixel (a pen never repeats them), on both sides of the widths where the
// eight and the sixteen lanes stop working out whole stamps: every weight and span as the
// four-lane form gives them.
// Also cut by the picture's bottom edge a few rows below the centre, so that a small stamp's
// last rows hold paint (its rows are worked out end to end, and the last group ends with the
// last row).
TEST(RoundStamp, PenSizesAtManyPhasesStampAsTheFourLaneForm) {
  if (!dabworks::wide_rows_usable()) GTEST_SKIP() << "no wide lanes on this processor or build";
  const Rect clip{0, 0, 400, 400};
  for (const int32_t profile : {brush::kProfileWedge, brush::kProfileCubic, brush::kProfilePencil}) {
    auto dab = build({20.0, 1.0, 0.0, profile, {52428, false}});
    ASSERT_NE(dab, nullptr);
    for (double radius = 2.5; radius <= 24.5; radius += 0.4375)
      for (int32_t phase = 0; phase < 256; ++phase) {
        const double cx = 200.0 + (phase * 37 % 256) / 256.0;
        const double cy = (phase % 128 < 64 ? 150.0 : 400.0 - (phase % 4)) + (phase * 91 % 256) / 256.0;
        const StampStrength strength{phase % 2 ? 52428u : 65535u, false};
        // Half the phases on sixteen lanes where the processor has them, half on eight.
        const bool was_sixteen = BuiltDab::use_sixteen_lanes(phase < 128);
        Footprint wide, four;
        dab->stamp(cx, cy, radius, 0.0, clip, wide, strength);
        BuiltDab::use_sixteen_lanes(was_sixteen);
        BuiltDab::use_wide_lanes(false);
        dab->stamp(cx, cy, radius, 0.0, clip, four, strength);
        BuiltDab::use_wide_lanes(true);
        ASSERT_EQ(wide.rect.left, four.rect.left);
        ASSERT_EQ(wide.rect.top, four.rect.top);
        ASSERT_EQ(wide.coverage, four.coverage)
            << "radius " << radius << " at " << cx << ", " << cy << (phase < 128 ? " (sixteen lanes)" : " (eight lanes)");
        for (int32_t y = 0; y < wide.height(); ++y)
          for (int32_t x = 0; x < wide.width(); ++x)
            if (x < wide.row_spans[y].begin || x >= wide.row_spans[y].end) {
              ASSERT_EQ(wide.at(wide.rect.top + y, wide.rect.left + x), 0) << "radius " << radius << " row " << y;
            }
      }
  }
}

// Rows without a term along them (round dabs, and thin ones unturned) share each column's part
// of the distances, which the eight lanes work out once for the stamp: in the rows of a small
// dab put straight into the caller's rows, in a stamp worked out whole, in rows walked one by one
// (cleared whole and not), and in a stamp too wide to keep the columns' parts, at many phases and
// strengths, every weight is the four-lane form's.
TEST(RoundStamp, RowsSharingTheirColumnsStampAsTheFourLaneForm) {
  if (!dabworks::wide_rows_usable()) GTEST_SKIP() << "no wide lanes on this processor or build";
  const Rect clip{0, 0, 800, 800};
  struct Form {
    double radius, thinness;
    int32_t profile;
  };
  // Widths of about 8 to 12 (small rows taken two at a time, some of them an odd number of rows),
  // 15, 21, 31, 45, 61 and 640 pixels.
  const Form forms[] = {{3.2, 1.0, brush::kProfileCubic},  {3.7, 0.5, brush::kProfileWedge}, {4.3, 1.0, brush::kProfileWedge},
                        {4.9, 1.0, brush::kProfileCubic},  {5.2, 0.35, brush::kProfilePencil},
                        {6.2, 1.0, brush::kProfileCubic}, {9.4, 1.0, brush::kProfileWedge},
                        {14.6, 1.0, brush::kProfileWedge}, {21.3, 0.6, brush::kProfilePencil}, {29.7, 1.0, brush::kProfileWedge},
                        {318.6, 1.0, brush::kProfileCubic}};
  const StampStrength strengths[] = {{65535, false}, {52428, false}, {30000, true}};
  const bool was_sixteen = BuiltDab::use_sixteen_lanes(false);
  int32_t small_taken = 0;
  for (const Form& form : forms)
    for (const StampStrength& strength : strengths) {
      auto dab = build({form.radius, form.thinness, 0.0, form.profile, strength});
      ASSERT_NE(dab, nullptr);
      const int32_t phases = form.radius > 100.0 ? 3 : 40;
      for (int32_t phase = 0; phase < phases; ++phase) {
        const double cx = 400.0 + (phase * 37 % 256) / 256.0, cy = 400.0 + (phase * 91 % 256) / 256.0;
        alignas(64) uint16_t rows[SmallWeights::kSide * SmallWeights::kSide];
        SmallWeights small{rows};
        Footprint wide, four;
        dab->stamp(cx, cy, form.radius, 0.0, clip, wide, strength, 1.0, 1.0, &small);
        BuiltDab::use_wide_lanes(false);
        dab->stamp(cx, cy, form.radius, 0.0, clip, four, strength);
        BuiltDab::use_wide_lanes(true);
        ASSERT_EQ(wide.rect.left, four.rect.left);
        ASSERT_EQ(wide.rect.top, four.rect.top);
        small_taken += small.taken;
        const int32_t w = four.width(), h = four.height();
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x) {
            const uint16_t got = small.taken ? rows[y * SmallWeights::kSide + x] : wide.coverage[static_cast<size_t>(y) * w + x];
            ASSERT_EQ(got, four.coverage[static_cast<size_t>(y) * w + x])
                << "radius " << form.radius << " opacity " << strength.opacity << (small.taken ? " (small rows)" : "") << " at " << cx
                << ", " << cy << " pixel " << x << ", " << y;
          }
      }
    }
  BuiltDab::use_sixteen_lanes(was_sixteen);
  EXPECT_GT(small_taken, 100);
}

// Every small stamp the sixteen lanes work out in the caller's rows, over the widths they take
// (radii from a pixel to beyond where a stamp outgrows sixteen), round, thin, squeezed and
// turned, with profiles looked up and worked out from their line, in every strength form, at many
// places within the pixel: every weight is the four-lane form's, the lanes beyond the stamp's width hold none,
// and the stamp says it paints exactly when a weight is above zero, naming every row that does.
TEST(RoundStamp, SmallStampsOnSixteenLanesWeighAsTheFourLaneForm) {
  if (!dabworks::wide_rows_usable() || !dabworks::sixteen_lane_rows_built() || !dabworks::run_form_usable(dabworks::RunForm::kWide16))
    GTEST_SKIP() << "no sixteen lanes on this processor or build";
  const Rect clip{0, 0, 400, 400};
  struct Squeeze {
    double x, y;
  };
  const Squeeze squeezes[] = {{1.0, 1.0}, {0.7, 1.0}, {1.0, 0.55}};
  const double angles[] = {0.0, 0.4, 1.5707963267948966, 2.2};
  const StampStrength strengths[] = {{65535, false}, {52428, false}, {30000, true}, {65535, true}};
  const bool was_sixteen = BuiltDab::use_sixteen_lanes(true);
  int32_t taken = 0, painting = 0;
  auto compare = [&](BuiltDab& dab, double radius, double thinness, double angle, Squeeze squeeze, StampStrength strength) {
    for (int32_t phase = 0; phase < 12; ++phase) {
      const double cx = 200.0 + (phase * 37 % 256) / 256.0, cy = 200.0 + (phase * 91 % 256) / 256.0;
      alignas(64) uint16_t rows[SmallWeights::kSide * SmallWeights::kSide];
      std::fill(std::begin(rows), std::end(rows), uint16_t{0xBEEF});
      SmallWeights small{rows};
      Footprint laid, four;
      dab.stamp(cx, cy, radius, angle, clip, laid, strength, squeeze.x, squeeze.y, &small);
      if (!small.taken) continue;
      ++taken;
      BuiltDab::use_wide_lanes(false);
      dab.stamp(cx, cy, radius, angle, clip, four, strength, squeeze.x, squeeze.y);
      BuiltDab::use_wide_lanes(true);
      ASSERT_EQ(laid.rect.left, four.rect.left);
      ASSERT_EQ(laid.rect.top, four.rect.top);
      const int32_t w = four.width(), h = four.height();
      bool paints = false;
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < SmallWeights::kSide; ++x) {
          const uint16_t want = x < w ? four.coverage[static_cast<size_t>(y) * w + x] : 0;
          paints = paints || want > 0;
          // The painting leaves out the rows the stamp does not name: they hold no paint.
          if (want > 0) { ASSERT_TRUE(small.rows >> y & 1u) << "radius " << radius << " at " << cx << ", " << cy << " row " << y; }
          ASSERT_EQ(rows[y * SmallWeights::kSide + x], want)
              << "radius " << radius << " thinness " << thinness << " angle " << angle << " squeeze " << squeeze.x << ", "
              << squeeze.y << " opacity " << strength.opacity << (strength.flat ? " flat" : "") << " at " << cx << ", " << cy
              << " pixel " << x << ", " << y;
        }
      ASSERT_EQ(small.rows != 0, paints) << "radius " << radius << " at " << cx << ", " << cy;
      ASSERT_EQ(small.rows >> h, 0u) << "radius " << radius << " at " << cx << ", " << cy;
      painting += paints;
    }
  };
  auto every_form = [&] {
    for (const int32_t profile : {brush::kProfileCubic, brush::kProfileSoftRound, brush::kProfileWedge, brush::kProfilePencil,
                                  brush::kProfileFlat})
      for (const double thinness : {1.0, 0.6, 0.3})
        for (const StampStrength& strength : strengths) {
          auto dab = build({4.0, thinness, 0.0, profile, strength});
          ASSERT_NE(dab, nullptr);
          for (double radius = 1.0; radius <= 8.0; radius += 0.3125)
            for (const double angle : angles)
              for (const Squeeze& squeeze : squeezes) {
                compare(*dab, radius, thinness, angle, squeeze, strength);
                if (HasFatalFailure()) return;
              }
        }
  };
  every_form();
  BuiltDab::use_sixteen_lanes(was_sixteen);
  EXPECT_GT(taken, 20000);
  EXPECT_GT(painting, 1000);
}

// The wide lanes build their row loops for the stamp's strength (the whole opacity, an opacity
// alone, or flat): each of them, on stamps worked out whole and on rows walked one by one (round
// and turned, narrow and wider than a cleared row), gives the four-lane form's weights.
TEST(RoundStamp, EveryStrengthStampsAsTheFourLaneFormOnEitherRowForm) {
  if (!dabworks::wide_rows_usable()) GTEST_SKIP() << "no wide lanes on this processor or build";
  const Rect clip{0, 0, 400, 400};
  struct Form {
    double radius, thinness, angle;
  };
  const Form forms[] = {{3.7, 1.0, 0.0}, {8.2, 0.45, 0.8}, {14.6, 1.0, 0.0}, {14.6, 0.7, 2.1}, {30.3, 1.0, 0.0}};
  const StampStrength strengths[] = {{65535, false}, {52428, false}, {1, false}, {65535, true}, {30000, true}};
  for (const Form& form : forms)
    for (const StampStrength& strength : strengths) {
      auto dab = build({form.radius, form.thinness, form.angle, brush::kProfileCubic, strength});
      ASSERT_NE(dab, nullptr);
      for (int32_t phase = 0; phase < 24; ++phase) {
        const double cx = 200.0 + (phase * 37 % 256) / 256.0, cy = 180.0 + (phase * 91 % 256) / 256.0;
        // Sixteen lanes (where the processor has them) on even phases, eight on odd ones.
        const bool was_sixteen = BuiltDab::use_sixteen_lanes(phase % 2 == 0);
        Footprint wide, four;
        dab->stamp(cx, cy, form.radius, form.angle, clip, wide, strength);
        BuiltDab::use_sixteen_lanes(was_sixteen);
        BuiltDab::use_wide_lanes(false);
        dab->stamp(cx, cy, form.radius, form.angle, clip, four, strength);
        BuiltDab::use_wide_lanes(true);
        ASSERT_EQ(wide.rect.left, four.rect.left);
        ASSERT_EQ(wide.rect.top, four.rect.top);
        ASSERT_EQ(wide.coverage, four.coverage)
            << "radius " << form.radius << " opacity " << strength.opacity << (strength.flat ? " flat" : "") << " at " << cx << ", " << cy;
      }
    }
}

// Bitmap dabs (the static bristle and a captured dab) too: turned, squeezed, cut and at several
// strengths, the wide lanes give the four-lane form's weights and spans.
TEST(BitmapStamp, WideAndNarrowLanesStampAlike) {
  std::vector<uint8_t> captured(13 * 9);
  for (size_t i = 0; i < captured.size(); ++i) captured[i] = static_cast<uint8_t>((i * 53 + i / 13 * 17) % 256);
  const Rect clip{0, 0, 600, 800};
  for (const int32_t type : {brush::kDabStaticBristle, brush::kDabCaptured}) {
    BrushVariantRecord b = default_brush_record();
    b.dab_type = type;
    b.radius = 23.0f;
    b.thinness = 0.7f;
    std::unique_ptr<BuiltDab> dab(BuiltDab::build(b, captured.data(), 13, 9));
    ASSERT_NE(dab, nullptr);
    for (int32_t i = 0; i < 24; ++i) {
      const double cx = (i % 5 == 4 ? 3.0 : 300.0) + (i * 37 % 256) / 256.0, cy = 200.0 + (i * 101 % 256) / 256.0;
      const StampStrength strength{i % 3 == 0 ? 65535u : 40000u + 1000u * i, i % 4 == 3};
      Footprint f[2];
      for (int lanes = 0; lanes < 2; ++lanes) {
        const bool was = BuiltDab::use_wide_lanes(lanes == 0);
        dab->stamp(cx, cy, 5.0 + 3.0 * i, 0.37 * i, clip, f[lanes], strength, 1.0, i % 2 ? 0.6 : 1.0);
        BuiltDab::use_wide_lanes(was);
      }
      ASSERT_EQ(f[0].rect.left, f[1].rect.left);
      ASSERT_EQ(f[0].rect.top, f[1].rect.top);
      ASSERT_EQ(f[0].coverage, f[1].coverage) << "dab type " << type << " stamp " << i;
      ASSERT_EQ(f[0].row_spans.size(), f[1].row_spans.size());
      for (size_t y = 0; y < f[0].row_spans.size(); ++y) {
        ASSERT_EQ(f[0].row_spans[y].begin, f[1].row_spans[y].begin);
        ASSERT_EQ(f[0].row_spans[y].end, f[1].row_spans[y].end);
      }
    }
  }
}

// A stamp the wide lanes work out whole takes each row's span from the pixels that took paint:
// it begins and ends on painted pixels (a wider span would only cost the painting time, so no
// weight shows it), and a row without paint has none. Thin and turned shapes too, whose rows
// break at every place within a group, and cut by the picture's bottom edge.
TEST(RoundStamp, StampsWorkedOutWholeSpanExactlyTheirPaint) {
  if (!dabworks::wide_rows_usable()) GTEST_SKIP() << "no wide lanes on this processor or build";
  const Rect clip{0, 0, 400, 400};
  for (const Shape& shape : {Shape{11.0, 1.0, 0.0, brush::kProfileWedge, {52428, false}},
                             Shape{11.0, 0.3, 0.7, brush::kProfileCubic, {65535, false}},
                             Shape{11.0, 0.6, 2.0, brush::kProfilePencil, {40000, true}}}) {
    auto dab = build(shape);
    ASSERT_NE(dab, nullptr);
    int32_t stamps = 0;
    for (double radius = 3.0; radius <= 11.0; radius += 0.3125)
      for (int32_t phase = 0; phase < 64; ++phase) {
        const double cx = 200.0 + (phase * 37 % 256) / 256.0;
        const double cy = (phase < 32 ? 150.0 : 400.0 - (phase % 4)) + (phase * 91 % 256) / 256.0;
        Footprint f;
        dab->stamp(cx, cy, radius, shape.angle, clip, f, shape.strength);
        if (f.width() < 8 || f.width() > dabworks::kWholeRowWidth) continue;
        ++stamps;
        for (int32_t y = 0; y < f.height(); ++y) {
          const RowSpan span = f.row_spans[y];
          int32_t first = f.width(), last = -1;
          for (int32_t x = 0; x < f.width(); ++x)
            if (f.at(f.rect.top + y, f.rect.left + x) != 0) {
              first = std::min(first, x);
              last = x;
            }
          if (last < 0) {
            EXPECT_EQ(span.end, span.begin) << "radius " << radius << " row " << y;
          } else {
            EXPECT_EQ(span.begin, first) << "radius " << radius << " row " << y;
            EXPECT_EQ(span.end, last + 1) << "radius " << radius << " row " << y;
          }
        }
      }
    EXPECT_GT(stamps, 500);
  }
}

// A stamp cut down to its outermost rows (the box reaches a little beyond the shape, so those
// rows often hold no paint at all, and a small stamp leaves them out of its work): every weight
// as the four-lane form gives it (a row without paint spanning nothing where the stamp is
// worked out whole), on both sides of the widths a small stamp works out whole.
TEST(RoundStamp, StampsCutToTheirOutermostRowsMatchTheFourLaneForm) {
  if (!dabworks::wide_rows_usable()) GTEST_SKIP() << "no wide lanes on this processor or build";
  auto dab = build({20.0, 1.0, 0.0, brush::kProfileWedge, {52428, false}});
  ASSERT_NE(dab, nullptr);
  int32_t empty_rows = 0;
  for (const double radius : {3.0, 3.5078125, 7.25, 10.5, 12.75, 19.0})
    for (int32_t phase = 0; phase < 64; ++phase) {
      const double cx = 200.0 + (phase * 37 % 256) / 256.0, cy = 150.0 + (phase * 91 % 256) / 256.0;
      const StampStrength strength{phase % 2 ? 52428u : 65535u, false};
      Footprint whole;
      dab->stamp(cx, cy, radius, 0.0, Rect{0, 0, 400, 400}, whole, strength);
      ASSERT_FALSE(whole.empty());
      for (int32_t rows = 1; rows <= 2; ++rows)
        for (const Rect& clip : {Rect{0, 0, static_cast<int16_t>(whole.rect.top + rows), 400},
                                 Rect{static_cast<int16_t>(whole.rect.bottom - rows), 0, 400, 400}}) {
          Footprint wide, four;
          dab->stamp(cx, cy, radius, 0.0, clip, wide, strength);
          BuiltDab::use_wide_lanes(false);
          dab->stamp(cx, cy, radius, 0.0, clip, four, strength);
          BuiltDab::use_wide_lanes(true);
          ASSERT_EQ(wide.height(), rows);
          ASSERT_EQ(wide.rect.top, four.rect.top);
          ASSERT_EQ(wide.coverage, four.coverage) << "radius " << radius << " at " << cx << ", " << cy;
          for (int32_t y = 0; y < wide.height(); ++y) {
            bool painted = false;
            for (int32_t x = 0; x < wide.width(); ++x) painted = painted || wide.at(wide.rect.top + y, wide.rect.left + x) != 0;
            // (Wider stamps span each row's reach, which may hold zeros only.)
            if (!painted && wide.width() <= dabworks::kWholeRowWidth) {
              ++empty_rows;
              EXPECT_EQ(wide.row_spans[y].end, wide.row_spans[y].begin) << "radius " << radius << " row " << y;
            }
          }
        }
    }
  EXPECT_GT(empty_rows, 100);
}

// A footprint stamped into again (as the engine does for every dab) holds the new stamp alone,
// whatever size the one before it left (larger, smaller, the same at another phase, or cut away
// entirely), on the wide lanes and the four-lane form.
TEST(RoundStamp, AFootprintStampedAgainHoldsTheNewStampAlone) {
  auto dab = build({20.0, 1.0, 0.0, brush::kProfileCubic, {52428, false}});
  ASSERT_NE(dab, nullptr);
  const Rect clip{0, 0, 400, 400};
  struct Step {
    double x, y, radius;
  };
  const Step steps[] = {{200.5, 150.25, 30.0}, {100.125, 90.75, 3.5}, {140.25, 91.625, 3.5}, {210.0, 160.5, 12.0}, {-90.0, 150.0, 4.0},
                        {120.375, 200.625, 2.75}, {300.25, 300.0, 45.0}, {50.5, 60.5, 8.25}};
  for (const bool wide : {true, false}) {
    const bool was = BuiltDab::use_wide_lanes(wide);
    Footprint reused;
    reused.coverage.assign(4000, 0xABCD);
    reused.row_spans.assign(70, RowSpan{3, 9});
    for (const Step& s : steps) {
      Footprint fresh;
      dab->stamp(s.x, s.y, s.radius, 0.0, clip, fresh, StampStrength{52428, false});
      dab->stamp(s.x, s.y, s.radius, 0.0, clip, reused, StampStrength{52428, false});
      EXPECT_EQ(reused.empty(), fresh.empty()) << "radius " << s.radius << " at " << s.x;
      EXPECT_EQ(reused.coverage, fresh.coverage) << "radius " << s.radius << " at " << s.x;
      ASSERT_EQ(reused.row_spans.size(), fresh.row_spans.size());
      for (size_t y = 0; y < fresh.row_spans.size(); ++y) {
        EXPECT_EQ(reused.row_spans[y].begin, fresh.row_spans[y].begin);
        EXPECT_EQ(reused.row_spans[y].end, fresh.row_spans[y].end);
      }
    }
    BuiltDab::use_wide_lanes(was);
  }
}

namespace {

// A small dab's weights put straight into the caller's rows of sixteen are the footprint's
// weights, pixel for pixel, at every sub-pixel phase, size up to the largest that fits, profile
// (looked up and on a line), strength (whole, an opacity, flat), gain below one pixel, and thin
// or turned shape; the lanes beyond the stamp hold nothing, and whether it paints, and in which rows, is told right.
// Bigger dabs, and dabs cut by the clip, are left to the footprint. On the eight lanes, and on
// the sixteen where the processor has them.
void expect_small_weights_are_the_footprints() {
  const Rect clip{0, 0, 300, 300};
  const StampStrength strengths[] = {{65535, false}, {40000, false}, {52428, true}};
  const Shape shapes[] = {
      {0.5, 1.0, 0.0, brush::kProfileCubic, {}},   {0.9, 1.0, 0.0, brush::kProfileWedge, {}},
      {2.3, 1.0, 0.0, brush::kProfilePencil, {}},  {3.0, 1.0, 0.0, brush::kProfileCubic, {}},
      {4.0, 1.0, 0.0, brush::kProfileWedge, {}},   {4.0, 1.0, 0.0, brush::kProfileCubic, {}},
      {5.3, 1.0, 0.0, brush::kProfileFlat, {}},    {6.2, 1.0, 0.0, brush::kProfileSoftRound, {}},
      {6.9, 1.0, 0.0, brush::kProfileWedge, {}},   {6.5, 0.4, 1.1, brush::kProfilePencil, {}},
      {7.0, 0.7, 0.0, brush::kProfileCubic, {}},   {9.0, 1.0, 0.0, brush::kProfileWedge, {}},
      {15.0, 1.0, 0.0, brush::kProfileCubic, {}},  {24.0, 1.0, 0.0, brush::kProfileWedge, {}},
      {4.6, 1.0, 0.0, brush::kProfileWedge, {}},
      // Turned, from the narrowest stamps the small weights take to the widest.
      {2.8, 0.8, 0.6, brush::kProfileCubic, {}},   {4.2, 0.6, 2.3, brush::kProfileWedge, {}},
      {4.5, 0.9, 0.5, brush::kProfileCubic, {}},   {5.6, 0.9, 0.9, brush::kProfileSoftRound, {}},
      {6.3, 0.9, 0.2, brush::kProfileWedge, {}},   {6.6, 0.95, 0.4, brush::kProfileSoftRound, {}},
      {7.2, 0.8, 0.4, brush::kProfileCubic, {}},
  };
  // The small stamps' rows are laid end to end by their width: every width they take, with the
  // crossing term and without, and the tallest, is seen.
  bool width_seen[2][SmallWeights::kSide + 1] = {};
  bool tallest_seen = false;
  int32_t taken = 0, passed_on = 0;
  for (const Shape& shape : shapes) {
    auto dab = build(shape);
    ASSERT_NE(dab, nullptr);
    for (const StampStrength& strength : strengths)
      for (int32_t phase = 0; phase < 96; ++phase) {
        const double cx = 100.0 + (phase * 37 % 256) / 256.0 + phase % 3;
        // The last phases cut the dab at the clip's bottom edge.
        const double cy = (phase < 88 ? 100.0 : 300.0 - (phase % 4)) + (phase * 91 % 256) / 256.0;
        alignas(64) uint16_t rows[SmallWeights::kSide * SmallWeights::kSide];
        std::fill(std::begin(rows), std::end(rows), uint16_t{0xBEEF});
        SmallWeights small{rows};
        Footprint direct, plain;
        dab->stamp(cx, cy, shape.radius, shape.angle, clip, direct, strength, 1.0, 1.0, &small);
        dab->stamp(cx, cy, shape.radius, shape.angle, clip, plain, strength);
        ASSERT_EQ(direct.rect.left, plain.rect.left);
        ASSERT_EQ(direct.rect.top, plain.rect.top);
        ASSERT_EQ(direct.rect.right, plain.rect.right);
        ASSERT_EQ(direct.rect.bottom, plain.rect.bottom);
        const int32_t w = plain.width(), h = plain.height();
        const bool fits = w >= 8 && w <= SmallWeights::kSide && h <= SmallWeights::kSide && phase < 88;
        if (shape.radius > 8.0 || phase >= 88) { ASSERT_FALSE(small.taken) << shape.radius << " phase " << phase; }
        if (!small.taken) {
          ASSERT_EQ(direct.coverage, plain.coverage);
          ++passed_on;
          continue;
        }
        ASSERT_TRUE(fits);
        ++taken;
        width_seen[shape.angle != 0.0 && shape.thinness != 1.0][w] = true;
        tallest_seen = tallest_seen || h == SmallWeights::kSide;
        bool paints = false;
        for (int32_t y = 0; y < SmallWeights::kSide; ++y)
          for (int32_t x = 0; x < SmallWeights::kSide; ++x) {
            const uint16_t got = rows[y * SmallWeights::kSide + x];
            const uint16_t want = y < h && x < w ? plain.coverage[static_cast<size_t>(y) * w + x] : uint16_t{0};
            if (y < h) { ASSERT_EQ(got, want) << "radius " << shape.radius << " at " << cx << ", " << cy << " pixel " << x << ", " << y; }
            // The painting leaves out the rows the stamp does not name: they hold no paint.
            if (want != 0) { ASSERT_TRUE(small.rows >> y & 1u) << "radius " << shape.radius << " at " << cx << ", " << cy << " row " << y; }
            paints = paints || want != 0;
          }
        EXPECT_EQ(small.rows != 0, paints);
        EXPECT_EQ(small.rows >> h, 0u) << "radius " << shape.radius << " at " << cx << ", " << cy;
      }
  }
  // Both ways were taken often enough to mean something.
  EXPECT_GT(taken, 1000);
  EXPECT_GT(passed_on, 1000);
  for (const bool crossing : {false, true})
    for (int32_t w = 8; w <= SmallWeights::kSide; ++w) EXPECT_TRUE(width_seen[crossing][w]) << "width " << w << (crossing ? " turned" : "");
  EXPECT_TRUE(tallest_seen);
  // Switched off, a stamp given small weights leaves them alone.
  const bool was = BuiltDab::use_small_weights(false);
  auto dab = build(shapes[4]);
  alignas(64) uint16_t rows[SmallWeights::kSide * SmallWeights::kSide];
  SmallWeights small{rows};
  Footprint out;
  dab->stamp(100.3, 100.6, 4.0, 0.0, clip, out, {}, 1.0, 1.0, &small);
  BuiltDab::use_small_weights(was);
  EXPECT_FALSE(small.taken);
  EXPECT_EQ(out.coverage.size(), static_cast<size_t>(out.width()) * out.height());
}

TEST(RoundStamp, SmallWeightsAreTheFootprintsWeights) {
  if (!dabworks::wide_rows_usable()) GTEST_SKIP() << "no wide lanes on this processor or build";
  const bool sixteen_usable = dabworks::sixteen_lane_rows_built() && dabworks::run_form_usable(dabworks::RunForm::kWide16);
  for (const bool sixteen : {false, true}) {
    if (sixteen && !sixteen_usable) continue;
    SCOPED_TRACE(sixteen ? "sixteen lanes" : "eight lanes");
    const bool was = BuiltDab::use_sixteen_lanes(sixteen);
    expect_small_weights_are_the_footprints();
    BuiltDab::use_sixteen_lanes(was);
    if (HasFatalFailure()) return;
  }
}

}  // namespace

namespace {

// An unturned dab's box comes from its half axes without the roots: the same box and weights as
// at an angle too small to turn anything (whose sine is not zero, so the roots are taken), for
// sizes on the dabs' grid and off it, thin and squeezed, at many phases.
TEST(RoundStamp, AnUnturnedDabStampsAsOneTurnedByNearlyNothing) {
  const Rect clip{0, 0, 400, 400};
  auto dab = build({20.0, 1.0, 0.0, brush::kProfileCubic, {65535, false}});
  auto thin = build({20.0, 0.37, 0.0, brush::kProfileWedge, {65535, false}});
  ASSERT_NE(dab, nullptr);
  ASSERT_NE(thin, nullptr);
  int32_t stamps = 0;
  for (BuiltDab* d : {dab.get(), thin.get()})
    for (double radius = 0.5; radius < 40.0; radius = radius * 1.0371 + 1.0 / 256.0)
      for (const double squeeze : {1.0, 0.61803398874989}) {
        const double cx = 200.0 + std::fmod(radius * 97.0, 1.0), cy = 150.0 + std::fmod(radius * 31.0, 1.0);
        Footprint unturned, nearly;
        d->stamp(cx, cy, radius, 0.0, clip, unturned, {}, squeeze, 1.0);
        d->stamp(cx, cy, radius, 1e-300, clip, nearly, {}, squeeze, 1.0);
        ASSERT_EQ(unturned.rect.left, nearly.rect.left) << radius;
        ASSERT_EQ(unturned.rect.top, nearly.rect.top) << radius;
        ASSERT_EQ(unturned.rect.right, nearly.rect.right) << radius;
        ASSERT_EQ(unturned.rect.bottom, nearly.rect.bottom) << radius;
        ASSERT_EQ(unturned.coverage, nearly.coverage) << radius;
        ++stamps;
      }
  EXPECT_GT(stamps, 200);
}

}  // namespace

namespace {

// The box the old per-axis code worked out: the library's floor and ceiling, then the clip.
bool library_box(double cx, double cy, double ex, double ey, const Rect& clip, dabworks::ShapeBox& out) {
  const double ox = std::floor(cx), oy = std::floor(cy);
  out.fx = cx - ox;
  out.fy = cy - oy;
  const double box_left = ox + std::floor(out.fx - ex), box_right = ox + std::ceil(out.fx + ex);
  const double box_top = oy + std::floor(out.fy - ey), box_bottom = oy + std::ceil(out.fy + ey);
  const double left = std::max<double>(clip.left, box_left), right = std::min<double>(clip.right, box_right);
  const double top = std::max<double>(clip.top, box_top), bottom = std::min<double>(clip.bottom, box_bottom);
  if (right <= left || bottom <= top) return false;
  out.rect = Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                  static_cast<int16_t>(right)};
  out.width = out.rect.right - out.rect.left;
  out.height = out.rect.bottom - out.rect.top;
  out.lx = out.rect.left - ox;
  out.ty = out.rect.top - oy;
  out.uncut = left == box_left && right == box_right && top == box_top && bottom == box_bottom;
  return true;
}

// Every form of the shape box the processor has gives the library's box to the bit: centres on
// the dabs' 1/256 grid and a step either side of whole pixels, either sign (zeros of both signs
// among them), beyond the 32-bit range and beyond 2^52; reaches from a pen's to endless; clips
// that leave the box whole, cut it on each side, or leave nothing.
TEST(DabShapeBox, EveryFormIsTheLibrarysFloorsAndClip) {
  std::vector<std::pair<const char*, dabworks::ShapeBoxForm>> forms{{"plain", dabworks::plain_shape_box}};
  if (dabworks::run_form_usable(dabworks::RunForm::kWide8)) forms.emplace_back("eight lanes", dabworks::shape_box_form(dabworks::RunForm::kWide8));
  if (dabworks::run_form_usable(dabworks::RunForm::kWide16))
    forms.emplace_back("sixteen lanes", dabworks::shape_box_form(dabworks::RunForm::kWide16));
  std::vector<double> places = {0.0, -0.0, 3e9, -3e9, 9007199254740993.0, -1e300, 2147483647.5, -2147483648.5};
  for (int32_t k = -3000; k <= 3000; k += 7) places.push_back(k / 256.0);
  for (const double whole : {-40000.0, -301.0, -1.0, 0.0, 1.0, 7.0, 299.0, 32767.0}) {
    places.push_back(std::nextafter(whole, -HUGE_VAL));
    places.push_back(std::nextafter(whole, HUGE_VAL));
  }
  const double reaches[] = {1.5, 2.0, 4.99609375, 5.0, 16.25, 51.0, 1e6, 3e9, HUGE_VAL};
  const Rect clips[] = {{-32768, -32768, 32767, 32767}, {0, 0, 400, 400}, {2, -3, 5, 1}, {0, 0, 0, 0}};
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  int64_t boxes = 0, empty = 0, cut = 0;
  for (size_t i = 0; i < places.size(); ++i)
    for (size_t j = 0; j < places.size(); j += 5)
      for (size_t e = 0; e < std::size(reaches); ++e)
        for (const Rect& clip : clips) {
          const double cx = places[i], cy = places[(i + j) % places.size()];
          const double ex = reaches[e], ey = reaches[(e + j) % std::size(reaches)];
          dabworks::ShapeBox want;
          const bool any = library_box(cx, cy, ex, ey, clip, want);
          ++(any ? want.uncut ? boxes : cut : empty);
          for (const auto& [name, form] : forms) {
            dabworks::ShapeBox got;
            ASSERT_EQ(form(cx, cy, ex, ey, clip, got), any) << name << " at " << cx << ", " << cy << " reach " << ex << ", " << ey;
            if (!any) continue;
            ASSERT_TRUE(bits(got.fx) == bits(want.fx) && bits(got.fy) == bits(want.fy) && bits(got.lx) == bits(want.lx) &&
                        bits(got.ty) == bits(want.ty))
                << name << " at " << cx << ", " << cy;
            ASSERT_TRUE(got.rect.left == want.rect.left && got.rect.top == want.rect.top &&
                        got.rect.right == want.rect.right && got.rect.bottom == want.rect.bottom)
                << name << " at " << cx << ", " << cy << " reach " << ex << ", " << ey;
            ASSERT_EQ(got.uncut, want.uncut) << name << " at " << cx << ", " << cy << " reach " << ex << ", " << ey;
            ASSERT_EQ(got.width, want.width) << name;
            ASSERT_EQ(got.height, want.height) << name;
          }
        }
  // Every outcome is met many times over.
  EXPECT_GT(boxes, 1000);
  EXPECT_GT(cut, 1000);
  EXPECT_GT(empty, 1000);
}

}  // namespace
