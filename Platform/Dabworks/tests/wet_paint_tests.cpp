// The digital wet paint of a picture: showing, spreading, drying, copying.
#include "direzazida.h"
#include "host_harness.h"

namespace {

using harness::EngineHarness;

class WetPaint : public EngineHarness {
 protected:
  picture* wet_picture() {
    picture* p = make_picture(100, 100, 0x00FFFFFF, true);
    // A 5 x 5 block of wet blue pigment (red and green absorbed) at (40, 40).
    std::vector<uint32_t> row(5, (200u << 24) | (120u << 16) | (120u << 8));
    for (int16_t y = 40; y < 45; ++y) p->planes[3]->pb_put(y, 40, 5, row.data());
    return p;
  }
};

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

TEST_F(WetPaint, WetPaintSpreadsThenDriesIntoThePixels) {
  picture* p = wet_picture();
  DirezazIda wet(p, 153, false);
  EXPECT_TRUE(wet.AllDry());
  wet.SetWetRect(p);
  const Rect r = wet.GetWetRect();
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.bottom, 45);
  EXPECT_EQ(r.right, 45);
  EXPECT_FALSE(wet.AllDry());

  wet.ApplyEffects(p, nullptr, r, true, true, false);
  EXPECT_EQ(p->planes[3]->GetPixel(42, 45), 0u) << "nothing happens without pending effects";
  wet.effects_pending = 1;
  const DirezazIda snapshot(wet);
  EXPECT_EQ(snapshot.effects_pending, 1);
  EXPECT_EQ(snapshot.GetWetRect().right, 45);
  wet.ApplyEffects(p, nullptr, r, true, true, false);
  EXPECT_EQ(wet.effects_pending, 0);
  EXPECT_NE(p->planes[3]->GetPixel(42, 45), 0u) << "water ran into the neighbour";
  EXPECT_LT(p->planes[3]->GetPixel(42, 42) >> 24, 200u) << "and evaporated a little";
  EXPECT_GE(wet.GetWetRect().right, 46);

  wet.DryAll(p, 0);
  EXPECT_TRUE(wet.AllDry());
  EXPECT_EQ(p->planes[3]->GetPixel(42, 42), 0u);
  const uint32_t dried = p->planes[0]->GetPixel(42, 42);
  EXPECT_LT((dried >> 16) & 0xFF, 255u);
  EXPECT_EQ(dried & 0xFF, 0xFFu);
  EXPECT_EQ(p->planes[0]->GetPixel(10, 10), 0x00FFFFFFu);
}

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
  wet.PostDiffuse(p, nullptr, false);
  EXPECT_NE(p->planes[3]->GetPixel(39, 42), 0u);
  DirezazIda frozen(p, 153, true);     // a transform's intermediate never spreads
  frozen.SetWetRect(p);
  const uint32_t before = p->planes[3]->GetPixel(38, 42);
  frozen.PostDiffuse(p, nullptr, false);
  EXPECT_EQ(p->planes[3]->GetPixel(38, 42), before);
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
  wet.Translate(10, -5);
  EXPECT_EQ(wet.GetWetRect().left, 50);
  EXPECT_EQ(wet.GetWetRect().top, 35);
}

}  // namespace
