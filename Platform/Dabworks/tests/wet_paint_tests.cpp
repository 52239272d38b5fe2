// The digital wet paint of a picture: showing, spreading, drying, copying; and the brushes that
// lay it (the digital wet methods, and the wet flag on any other brush) keeping the engine's
// stroke contract on the wet plane.
#include <algorithm>
#include <climits>
#include <map>
#include <tuple>

#include "direzazida.h"
#include "host_harness.h"
#include "wet/digital_wet_deposit.h"

namespace {

using harness::EngineHarness;

// The wet plane is planes[3] and the colour plane planes[0]. A wet word holds water in its top
// byte and the red, green and blue densities below it, where a density is what the paint absorbs.
// In a colour word the top byte is clearness: 0 is opaque, 0xFF fully clear. Pixels are addressed
// row first, then column.
class WetPaint : public EngineHarness {
 protected:
  // The block covers rows and columns 40 to 44. With no blue density, its paint lowers red and
  // green but leaves blue at 255, which the drying test relies on.
  picture* wet_picture() {
    picture* p = make_picture(100, 100, 0x00FFFFFF, true);
    // A 5 x 5 block of wet blue pigment (red and green absorbed) at (40, 40).
    std::vector<uint32_t> row(5, (200u << 24) | (120u << 16) | (120u << 8));
    for (int16_t y = 40; y < 45; ++y) p->planes[3]->pb_put(y, 40, 5, row.data());
    return p;
  }
};

// Two wet words count as no paint: 0 and 0xFFFFFFFF. Each must leave opaque, half clear and fully
// clear pixels bit for bit as they were, even with the fringe argument set.
TEST_F(WetPaint, AZeroWetRowShowsTheDryRowUnchanged) {
  std::vector<uint32_t> row = {0x00123456, 0xFF00FF00, 0x7F808080};
  const auto dry = row;
  std::vector<uint32_t> wet(3, 0);
  DirezazIda::ApplyWetPaint(row.data(), wet.data(), 3, 0x8000);
  EXPECT_EQ(row, dry);
  wet.assign(3, 0xFFFFFFFFu);
  DirezazIda::ApplyWetPaintLayer(row.data(), wet.data(), 3, 0);
  EXPECT_EQ(row, dry);
}

// Only the red density is set, so red must fall while green and blue stay at 255. Raising the last
// argument from 0 to 0x10000 strengthens the fringe. On a fully clear layer pixel the pigment must
// also lower the clearness, or it would not show.
TEST_F(WetPaint, PigmentDarkensAndFringeDarkensMore) {
  std::vector<uint32_t> plain = {0x00FFFFFF}, fringed = {0x00FFFFFF};
  const std::vector<uint32_t> wet = {(60u << 24) | (100u << 16)};
  DirezazIda::ApplyWetPaint(plain.data(), wet.data(), 1, 0);
  DirezazIda::ApplyWetPaint(fringed.data(), wet.data(), 1, 0x10000);
  EXPECT_LT((plain[0] >> 16) & 0xFF, 255u);
  EXPECT_EQ(plain[0] & 0xFFFF, 0xFFFFu);
  EXPECT_LT((fringed[0] >> 16) & 0xFF, (plain[0] >> 16) & 0xFF);
  std::vector<uint32_t> clear = {0xFF000000u};
  DirezazIda::ApplyWetPaintLayer(clear.data(), wet.data(), 1, 0);
  EXPECT_LT(clear[0] >> 24, 255u);
}

// A layer over white paper shows wet paint as the canvas does, from the thin pigment at a
// stroke's edge to the dense middle, and an opaque layer pixel takes it as the canvas would.
TEST_F(WetPaint, OnALayerWetPaintLooksAsOnTheCanvas) {
  // Composes a layer pixel over white paper with rounding. For a channel of 0 at clearness 128: (0
  // + 255 * 128 + 127) / 255 = 128. At clearness 255 the result is white whatever colour the pixel
  // holds.
  const auto over_white = [](uint32_t p) {
    const uint32_t clear = p >> 24;
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8)
      out |= ((((p >> shift) & 0xFF) * (255 - clear) + 255 * clear + 127) / 255) << shift;
    return out;
  };
  for (uint32_t density : {2u, 6u, 20u, 60u, 200u})
    for (uint32_t water : {30u, 200u}) {
      // Red absorbs twice as much as green and blue not at all, so a mix-up of channels shows.
      // Density 2 gives green 1, the thinnest pigment a byte can hold.
      const uint32_t wet = (water << 24) | (density << 16) | ((density / 2) << 8);
      // The first pixel is bare in both rows: white paper on the canvas, fully clear on the layer.
      // The second is the same opaque colour in both, so there the results must match exactly.
      std::vector<uint32_t> canvas_row = {0x00FFFFFFu, 0x00805020u}, layer_row = {0xFF000000u, 0x00805020u};
      DirezazIda::ApplyWetPaint(canvas_row.data(), std::vector<uint32_t>(2, wet).data(), 2, 0x8000);
      DirezazIda::ApplyWetPaintLayer(layer_row.data(), std::vector<uint32_t>(2, wet).data(), 2, 0x8000);
      // One level of difference is allowed because the layer keeps colour and clearness as
      // separate bytes and over_white rounds once more.
      for (int shift = 16; shift >= 0; shift -= 8)
        EXPECT_NEAR(static_cast<int>((over_white(layer_row[0]) >> shift) & 0xFF),
                    static_cast<int>((canvas_row[0] >> shift) & 0xFF), 1)
            << "density " << density << " water " << water << " channel " << shift;
      // At the thinnest density an untouched clear pixel could pass the tolerance above, so the
      // clearness itself must have dropped.
      EXPECT_LT(layer_row[0] >> 24, 255u);
      EXPECT_EQ(layer_row[1], canvas_row[1]) << "an opaque pixel";
    }
}

TEST_F(WetPaint, WetPaintSpreadsThenDriesIntoThePixels) {
  picture* p = wet_picture();
  // Constructing the object does not look for paint already in the plane: AllDry holds until
  // SetWetRect has scanned it.
  DirezazIda wet(p, 153, false);
  EXPECT_TRUE(wet.AllDry());
  wet.SetWetRect(p);
  // The bottom and right edges are exclusive: paint in rows 40 to 44 gives top 40, bottom 45.
  const Rect r = wet.GetWetRect();
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.bottom, 45);
  EXPECT_EQ(r.right, 45);
  EXPECT_FALSE(wet.AllDry());

  // effects_pending is still 0 here, so the call must leave column 45, the first one right of the
  // block, dry.
  wet.ApplyEffects(p, nullptr, r, true, true, false);
  EXPECT_EQ(p->planes[3]->GetPixel(42, 45), 0u) << "nothing happens without pending effects";
  wet.effects_pending = 1;
  // Copied before the effects run, so the copy must carry both the pending count and the wet area.
  const DirezazIda snapshot(wet);
  EXPECT_EQ(snapshot.effects_pending, 1);
  EXPECT_EQ(snapshot.GetWetRect().right, 45);
  wet.ApplyEffects(p, nullptr, r, true, true, false);
  // The pass uses up its pending count, so a further call would do nothing until more effects are
  // asked for.
  EXPECT_EQ(wet.effects_pending, 0);
  EXPECT_NE(p->planes[3]->GetPixel(42, 45), 0u) << "water ran into the neighbour";
  EXPECT_LT(p->planes[3]->GetPixel(42, 42) >> 24, 200u) << "and evaporated a little";
  // Column 45 is now wet, so the exclusive right edge must have moved to 46 or more; otherwise
  // later passes and the drying would miss the paint that ran there.
  EXPECT_GE(wet.GetWetRect().right, 46);

  wet.DryAll(p, 0);
  EXPECT_TRUE(wet.AllDry());
  EXPECT_EQ(host_->dry_records, 1) << "the host records the drying";
  // With the area already empty, a second call must not add another record at the host.
  wet.DryAll(p, 0);
  EXPECT_EQ(host_->dry_records, 1) << "nothing was wet";
  EXPECT_EQ(p->planes[3]->GetPixel(42, 42), 0u);
  const uint32_t dried = p->planes[0]->GetPixel(42, 42);
  EXPECT_LT((dried >> 16) & 0xFF, 255u);
  EXPECT_EQ(dried & 0xFF, 0xFFu);
  EXPECT_EQ(p->planes[0]->GetPixel(10, 10), 0x00FFFFFFu);
}

// The last argument of ApplyEffects keeps water off clear pixels. Rows 41 and 42 differ only in
// the paper beneath: at column 45 the opaque row takes water and the clear one stays dry.
TEST_F(WetPaint, PreservedTransparencyKeepsWaterOffClearPixels) {
  picture* p = wet_picture();
  std::vector<uint32_t> clear(100, 0xFF000000u);
  p->planes[0]->pb_put(42, 0, 100, clear.data());    // row 42 has no paint
  DirezazIda wet(p, 153, false);
  wet.SetWetRect(p);
  wet.effects_pending = 1;
  wet.ApplyEffects(p, nullptr, wet.GetWetRect(), true, true, true);
  EXPECT_EQ(p->planes[3]->GetPixel(42, 45), 0u);
  EXPECT_NE(p->planes[3]->GetPixel(41, 45), 0u);
}

TEST_F(WetPaint, PostDiffuseSpreadsWithoutAStroke) {
  picture* p = wet_picture();
  DirezazIda wet(p, 153, false);
  wet.SetWetRect(p);
  // effects_pending is not set here: unlike ApplyEffects, PostDiffuse spreads without it.
  wet.PostDiffuse(p, nullptr, false);
  EXPECT_NE(p->planes[3]->GetPixel(39, 42), 0u);
  DirezazIda frozen(p, 153, true);     // a transform's intermediate never spreads
  // The area is set so that an empty one cannot be the reason nothing moves. Row 39 is wet from
  // the first spread, so row 38 borders on paint and would be the next to change.
  frozen.SetWetRect(p);
  const uint32_t before = p->planes[3]->GetPixel(38, 42);
  frozen.PostDiffuse(p, nullptr, false);
  EXPECT_EQ(p->planes[3]->GetPixel(38, 42), before);
}

// Rows dried while other paint stays wet leave the wet area: the next passes walk only the paint
// still wet, and lay exactly what passes over the whole area once painted lay.
TEST_F(WetPaint, TheWetAreaShrinksAsRowsDryAndThePaintStaysTheSame) {
  // Two blocks far apart: rows 10 to 14 and rows 60 to 64. The dry gap between them lets the area
  // lose the upper one without touching the lower.
  const auto painted = [&] {
    picture* p = make_picture(100, 100, 0x00FFFFFF, true);
    std::vector<uint32_t> row(6, (200u << 24) | (120u << 16) | (120u << 8));
    for (int16_t y = 10; y < 15; ++y) p->planes[3]->pb_put(y, 40, 6, row.data());
    for (int16_t y = 60; y < 65; ++y) p->planes[3]->pb_put(y, 30, 6, row.data());
    return p;
  };
  const auto pixels = [](picture* p, int plane) {
    std::vector<uint32_t> all(100 * 100);
    for (int16_t y = 0; y < 100; ++y) p->planes[plane]->pb_get(y, 0, 100, all.data() + y * 100);
    return all;
  };
  picture* p = painted();
  picture* twin = painted();
  DirezazIda wet(p, 153, false), unshrunk(twin, 153, false);
  wet.SetWetRect(p);
  unshrunk.SetWetRect(twin);
  const Rect painted_area = wet.GetWetRect();
  ASSERT_EQ(painted_area.top, 10);
  ASSERT_EQ(painted_area.bottom, 65);
  // The upper block dries into its pixels.
  ASSERT_TRUE(DirezazIda::MergeWetRows(p->planes[0], p->planes[3], Rect{0, 0, 30, 100}, 100, 100, false, 0));
  // MergeWetRows is static and works on the planes alone, so neither object hears of the drying;
  // both areas still start at row 10 when the passes begin.
  ASSERT_TRUE(DirezazIda::MergeWetRows(twin->planes[0], twin->planes[3], Rect{0, 0, 30, 100}, 100, 100, false, 0));
  for (int pass = 0; pass < 6; ++pass) {
    wet.PostDiffuse(p, nullptr, false);
    // Widens the twin's area back to its first size before each pass, so it keeps walking the
    // dried rows as well and serves as the reference.
    unshrunk.AddWetRect(painted_area);
    unshrunk.PostDiffuse(twin, nullptr, false);
  }
  // After six passes at about a pixel each, paint from row 60 can have climbed to about row 54.
  // The lower bound of 50 leaves some slack, yet is far below the dried block.
  const Rect r = wet.GetWetRect();
  EXPECT_GE(r.top, 50) << "the dried block is out of the wet area";
  EXPECT_LE(r.top, 60);
  EXPECT_GE(r.bottom, 65) << "the paint still wet, and where it ran, stays in it";
  EXPECT_LE(r.left, 30);
  EXPECT_GE(r.right, 36);
  EXPECT_EQ(pixels(p, 3), pixels(twin, 3));
  // Drying both with the same fringe also compares the colour planes, so paint left outside the
  // shrunken area would show up here.
  ASSERT_TRUE(wet.DryAll(p, 0x8000));
  ASSERT_TRUE(unshrunk.DryAll(twin, 0x8000));
  EXPECT_EQ(pixels(p, 0), pixels(twin, 0));
  EXPECT_EQ(pixels(p, 3), pixels(twin, 3));
}

TEST_F(WetPaint, TranslateAndTransparencyFollowTheWetArea) {
  picture* p = wet_picture();
  DirezazIda wet(p, 153, false);
  wet.SetWetRect(p);
  std::vector<uint32_t> clear(100, 0xFF000000u);
  for (int16_t y = 0; y < 100; ++y) p->planes[0]->pb_put(y, 0, 100, clear.data());
  wet.ActivateTransparency(p, 0);
  EXPECT_LT(p->planes[0]->GetPixel(42, 42) >> 24, 255u);
  EXPECT_EQ(p->planes[0]->GetPixel(10, 10) >> 24, 255u);
  // Takes the horizontal shift first: left goes from 40 to 50 and top from 40 to 35. It also shows
  // that ActivateTransparency left the area in place.
  wet.Translate(10, -5);
  EXPECT_EQ(wet.GetWetRect().left, 50);
  EXPECT_EQ(wet.GetWetRect().top, 35);
}

// Each digital wet brush: the method, and whether it is the wet flag on a dry method.
struct WetBrush {
  int16_t method;
  uint8_t wet_flag;
};

class DigitalWet : public EngineHarness, public ::testing::WithParamInterface<WetBrush> {
 protected:
  static constexpr int16_t kW = 300, kH = 140;  // across the seam of the first two tile columns
  // Call it after a test has set its own values, since it ends with the build that takes them up.
  // It overwrites the fields listed here, so a test cannot preset those.
  void brush() {
    BrushVariantRecord& b = host_->current;
    b.dab_type = brush::kDabCircular;
    b.pen_type = GetParam().method;
    b.wet = GetParam().wet_flag;
    b.radius = 11.0f;
    b.opacity = 0.7f;
    b.grain = 0.6f;
    b.advance = 0.15f;
    b.wetness = 38.0f;
    host_->colour_pair[0] = 0x00306090;
    build();
  }
  // A layer whose wet plane already holds some paint, over a canvas.
  picture* make_layer() {
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    picture* l = make_picture(kW, kH, 0x00FFFFFF, true);
    std::vector<uint32_t> wet(static_cast<size_t>(kW) * kH);
    for (size_t i = 0; i < wet.size(); ++i) {
      // A fixed hash of the position, so each call yields the same layer and two strokes can be
      // compared bit for bit. At x 0, y 1, n is 40503: divisible by 3, water 1 + 103 = 104,
      // densities 0, 0x9E and 0x37. A pixel whose n is not divisible by 3 stays 0, so pigment
      // never comes without water.
      const uint32_t n = (static_cast<uint32_t>(i % kW) * 2654435761u) ^ (static_cast<uint32_t>(i / kW) * 40503u);
      wet[i] = n % 3 == 0 ? ((1 + n % 200) << 24) | (n & 0x00FFFFFFu) : 0;
    }
    put_pixels(l->planes[3], kW, kH, wet);
    host_->paint_target = l;
    host_->paint_canvas = cv;
    return l;
  }
};

// The contract: undo opens once and before any tile is touched, each touched tile is saved once,
// every changed pixel lies inside a reported rectangle, and the undo copy holds what was there
// before.
TEST_P(DigitalWet, KeepsTheStrokeContractOnTheWetPlane) {
  brush();
  picture* l = make_layer();
  const auto colour = pixels(l->planes[0], kW, kH), before = pixels(l->planes[3], kW, kH);
  stroke(10, 20, 290, 120, 24, 0.4, 1.0);
  ASSERT_EQ(host_->undo_opens, 1);
  std::map<std::tuple<IPictureDatabase*, int, int>, int> touched;
  for (const auto& t : host_->touches) {
    ASSERT_EQ(t.undo_opens_before, 1);
    ASSERT_EQ(t.db, l->planes[3]) << "only the wet plane takes paint";
    ++touched[{t.db, t.column, t.row}];
  }
  for (const auto& [tile, n] : touched) ASSERT_EQ(n, 1) << "tile saved twice";
  const auto after = pixels(l->planes[3], kW, kH);
  int32_t changed = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const size_t i = static_cast<size_t>(y) * kW + x;
      if (after[i] == before[i]) continue;
      ++changed;
      ASSERT_TRUE(harness::inside_any(host_->reports, x, y)) << "changed outside the reports";
      // Holds for every method in the suite, the lifting one included: a dab may take pigment away
      // but never water.
      ASSERT_GE(after[i] >> 24, before[i] >> 24) << "a dab dried the paper";
      ASSERT_EQ(host_->undo_copy_of(l->planes[3])->GetPixel(static_cast<int16_t>(y), static_cast<int16_t>(x)), before[i]);
    }
  // Without a minimum, a stroke that painted nothing would pass the loop above.
  EXPECT_GT(changed, 200);
  // The colour plane waits for the drying; the wet paint waits for its effects.
  EXPECT_EQ(pixels(l->planes[0], kW, kH), colour);
  ASSERT_NE(l->wet_paint, nullptr);
  EXPECT_NE(l->wet_paint->effects_pending, 0);
  EXPECT_FALSE(l->wet_paint->AllDry());
}

// Equality is exact, so the dabs' places, sizes and random draws must not depend on how often the
// pen is sampled. Pressure drives the radius to make any such difference visible, and each run
// starts from the same seed and the same layer.
TEST_P(DigitalWet, SixtyAndTwoHundredFortySamplesASecondLayTheSamePaint) {
  host_->current.radius_animator = brush::kExprPressure;
  host_->current.min_radius_fraction = 0.4f;
  brush();
  auto paint = [&](int32_t samples) {
    picture* l = make_layer();
    reseed_dab_random(99);
    stroke(10.3, 60.7, 290.1, 80.9, samples, 0.0625, 1.0);
    return pixels(l->planes[3], kW, kH);
  };
  EXPECT_EQ(paint(60), paint(240));
}

// The brush's diffusion adds diffusing passes at the stroke's end, four a step: the wash runs past
// what the dabs covered, at most one pixel a pass, and without diffusion it spreads as it always
// did.
TEST_P(DigitalWet, DiffusionRunsTheWashBeyondTheStroke) {
  struct Spread {
    Rect wet;
    int32_t farthest;  // how far the wet paint lies outside every dab's rectangle
    std::vector<uint32_t> plane;
  };
  // The effects a stroke leaves pending without any diffusion: two for method 37, one for the
  // others.
  const int base = GetParam().method == 37 ? 2 : 1;
  const auto paint = [&](int16_t diffusion) {
    host_->current.post_diffuse = diffusion;
    brush();
    canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
    picture* p = make_picture(kW, kH, 0x00FFFFFF, true);
    host_->paint_target = p;
    host_->paint_canvas = cv;
    // The reports of earlier runs would otherwise stay in the list and make the distances below
    // too small.
    host_->reports.clear();
    reseed_dab_random(7);
    stroke(40, 70, 260, 70, 40, 1.0, 1.0);
    EXPECT_EQ(p->wet_paint->effects_pending, base);
    EXPECT_EQ(p->wet_paint->diffusion_pending, std::clamp<int>(diffusion, 0, 20));
    // Runs everything pending in one call, the base effects and the diffusion passes, and must
    // bring both counts to 0.
    p->wet_paint->ApplyEffects(p, cv, p->wet_paint->GetWetRect(), true, true, false);
    EXPECT_EQ(p->wet_paint->effects_pending, 0);
    EXPECT_EQ(p->wet_paint->diffusion_pending, 0);
    Spread out{p->wet_paint->GetWetRect(), 0, pixels(p->planes[3], kW, kH)};
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const uint32_t w = out.plane[static_cast<size_t>(y) * kW + x];
        if (w == 0 || w == 0xFFFFFFFFu || (w >> 24) == 0) continue;
        int32_t d = INT32_MAX;
        // The larger of the horizontal and vertical gaps to the nearest dab, 0 inside it. Right
        // and bottom are exclusive, hence the - 1: with right at 51, a pixel at x 53 is 3 away.
        // This measure fits passes that may also move diagonally.
        for (const Rect& q : host_->reports)
          d = std::min(d, std::max(std::max({q.left - x, 0, x - (q.right - 1)}),
                                   std::max({q.top - y, 0, y - (q.bottom - 1)})));
        out.farthest = std::max(out.farthest, d);
      }
    // For a diffusion of 12 and a base of 1 the limit is 1 + 4 * 12 = 49 pixels; 400 is clamped to
    // 20 and gives 81.
    EXPECT_LE(out.farthest, base + 4 * std::clamp<int>(diffusion, 0, 20)) << "a pass reaches one pixel further";
    return out;
  };
  const Spread none = paint(0), some = paint(12), most = paint(400);
  EXPECT_LE(none.farthest, base);
  EXPECT_EQ(paint(-5).plane, none.plane) << "a negative diffusion spreads as none";
  EXPECT_LE(some.wet.top, none.wet.top - 5) << "a diffusing brush runs well past its stroke";
  EXPECT_GE(some.wet.bottom, none.wet.bottom + 5);
  // Not strictly less, because the stronger wash may already have met the picture's edge.
  EXPECT_LE(most.wet.top, some.wet.top);
  EXPECT_EQ(paint(20).plane, most.plane) << "a diffusion beyond the control's range counts as its end";
}

INSTANTIATE_TEST_SUITE_P(EveryDigitalWetBrush, DigitalWet,
                         ::testing::Values(WetBrush{35, 0}, WetBrush{36, 0}, WetBrush{37, 0}, WetBrush{2, 1}, WetBrush{3, 1}),
                         [](const auto& info) {
                           // Gives names such as method35 and method2_wet. They must differ within
                           // the suite, which the method numbers ensure.
                           return "method" + std::to_string(info.param.method) + (info.param.wet_flag ? "_wet" : "");
                         });

// Weights run from 0 to 65535 for full cover. Method 35 lays paint, 36 lifts it, and 37 carries
// twice the water of 35 at the same wetness.
TEST(DigitalWetDeposit, LayingApproachesThePaintAndLiftingTakesItsShare) {
  using namespace dabworks;
  const DigitalWetLoad lay = digital_wet_load(35, 38.0f, 0x00000000);  // black: every channel absorbs
  const DigitalWetLoad run = digital_wet_load(37, 38.0f, 0x00000000);
  EXPECT_EQ(lay.water, 84);
  EXPECT_EQ(run.water, 168);
  uint32_t wet = 0;
  deposit_digital_wet(lay, 65535, wet);
  EXPECT_EQ(wet >> 24, 84u);
  EXPECT_EQ((wet >> 16) & 0xFF, lay.density[0]);
  const uint32_t full = wet;
  deposit_digital_wet(lay, 65535, wet);
  // Laying moves the pixel towards the load instead of adding to it, so overlapping dabs cannot
  // build up beyond the load's own water and density.
  EXPECT_EQ(wet, full) << "a second full dab lays the same wash";
  deposit_digital_wet(digital_wet_load(36, 38.0f, 0), 32768, wet);
  // A weight of 32768 is just over half, so the share lifted rounds up: from a density of 101 it
  // takes 51 and leaves 50.
  EXPECT_EQ((wet >> 16) & 0xFF, lay.density[0] - (lay.density[0] + 1) / 2);
  uint32_t dry = 0xFFFFFFFFu;
  deposit_digital_wet(lay, 0, dry);
  // The blank word must survive a dab of no weight as it is, not turn into 0 or into water and
  // pigment at full strength.
  EXPECT_EQ(dry, 0xFFFFFFFFu) << "no weight, no paint";
}

}  // namespace
