// Make Paper: the spot functions, the order of screen cells, the grain tiles of simple and
// angled screens, and the dialog answered with OK and Cancel.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "content/papers/paper_grain.h"
#include "effects/make_paper/make_paper.h"
#include "tbx_memory.h"

namespace {

// Builds paper grains from screen parameters and checks the steps behind them: the spot functions
// that give each screen cell a value, the comparison that orders the cells, and the thresholds
// written to the tile. The grain tests go through one helper, which copies the finished record
// into plain vectors so that texels can be counted and sorted. The last test drives the dialog
// with scripted clicks over a small document window.
struct Grain {
  PaperTextureRecord header;
  std::vector<uint8_t> texels;
};

// Returns a Grain without texels when no handle comes back. The header is copied first because its
// offset, rows and columns say where the texels start and how many there are, and everything is
// copied before the handle is freed.
Grain built(int16_t spot, float angle, float spacing) {
  ScreenParams params{spot, angle, spacing};
  TbxHandle h = build_paper_grain(&params, spot_function(spot));
  Grain g;
  if (!h) return g;
  std::memcpy(&g.header, *h, sizeof g.header);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*h) + g.header.texel_offset;
  g.texels.assign(bytes, bytes + static_cast<size_t>(g.header.rows) * g.header.columns);
  tbx_free_handle(h);
  return g;
}

TEST(SpotFunctions, GiveTheirValuesAtTheCellCentreAndEdge) {
  EXPECT_FLOAT_EQ(spot_sine(0.5f, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(spot_round_dot(0.0f, 0.0f), -1.0f) << "inside: r itself";
  EXPECT_NEAR(spot_round_dot(1.0f, 1.0f), 1.1f, 1e-6) << "outside: from the corner";
  EXPECT_FLOAT_EQ(spot_line(0.3f, -0.5f), 0.5f);
  EXPECT_FLOAT_EQ(spot_diamond(0.5f, -0.5f), 0.5f);
  EXPECT_FLOAT_EQ(spot_cross(0.2f, -0.6f), 0.8f);
  EXPECT_FLOAT_EQ(spot_circle(0.6f, 0.8f), 0.0f);
  EXPECT_NEAR(spot_ellipse(0.5f, 0.5f), 1.0f, 1e-6);
  EXPECT_FLOAT_EQ(spot_diagonal(0.75f, 0.5f), 1.25f) << "outside 0..1: only the order counts";
  EXPECT_EQ(spot_function(0), nullptr);
  EXPECT_EQ(spot_function(9), nullptr);
  EXPECT_EQ(spot_function(3), spot_line);
}

TEST(ScreenCells, AClearlyLargerValueOrAboutTheSameAtALargerAngleComesAfter) {
  // Near differs from low by only 0.0005, so their angles 1.0 and 3.0 decide. High differs by 0.1,
  // so its value wins in spite of its smaller angle.
  const ScreenCellRecord low{0, 0.5f, 3.0f}, high{1, 0.6f, -3.0f}, near{2, 0.5005f, 1.0f};
  EXPECT_TRUE(compare_screen_cells(&high, &low));
  EXPECT_FALSE(compare_screen_cells(&low, &high));
  EXPECT_TRUE(compare_screen_cells(&low, &near)) << "within 0.001 the angle decides";
  EXPECT_FALSE(compare_screen_cells(&near, &low));
}

TEST(ScreenGrain, TheFirstScreenIsAFiveByFiveTileOfEveryThreshold) {
  const Grain g = built(6, 0.0f, 5.0f);
  EXPECT_EQ(g.header.kind, 2);
  EXPECT_EQ(g.header.columns, 5);
  EXPECT_EQ(g.header.rows, 5);
  EXPECT_EQ(g.header.reserved_b, 1);
  EXPECT_EQ(g.header.resolution, 0x480000);
  EXPECT_EQ(g.header.texel_offset, 22);
  std::vector<uint8_t> sorted = g.texels, expected;
  std::sort(sorted.begin(), sorted.end());
  // With 25 cells the k-th threshold is 256 * k / 26 in whole numbers: 256 / 26 gives 9 and 6400 /
  // 26 gives 246, so neither 0 nor 255 occurs.
  for (int k = 1; k <= 25; ++k) expected.push_back(static_cast<uint8_t>(256 * k / 26));
  EXPECT_EQ(sorted, expected);
  EXPECT_EQ(expected.front(), 9);
  EXPECT_EQ(expected.back(), 246);
  // The circle spot is largest at the cell's centre: the last threshold lies in the middle.
  EXPECT_EQ(g.texels[2 * 5 + 2], 246);
}

TEST(ScreenGrain, ASpacingOfOneIsASingleMiddleGreyTexel) {
  const Grain g = built(6, 0.0f, 1.0f);
  ASSERT_EQ(g.texels.size(), 1u);
  // The same rule with a single cell: 256 * 1 / 2 = 128.
  EXPECT_EQ(g.texels[0], 128);
}

TEST(ScreenGrain, AnAngledScreenRepeatsEveryCellInItsTile) {
  // 45 degrees at spacing 10: x0 = y0 = 7, n = 98, g = 7, T = 14, two cells in the tile.
  const Grain g = built(4, 0.78539819f, 10.0f);
  EXPECT_EQ(g.header.columns, 14);
  EXPECT_EQ(g.header.rows, 14);
  std::map<uint8_t, int> counts;
  for (uint8_t t : g.texels) ++counts[t];
  // The tile's 14 x 14 = 196 texels hold 98 thresholds twice each. Steps of 256 / 99 are wider
  // than 2, so no two thresholds round to the same byte.
  EXPECT_EQ(counts.size(), 98u);
  for (const auto& c : counts) EXPECT_EQ(c.second, 2) << int(c.first);
}

class MakePaperDialog : public effectstest::DocumentWindowTest {
 protected:
  MakePaperDialog() : DocumentWindowTest(20, 20, 0x00FFFFFF) {}
};

TEST_F(MakePaperDialog, OkGivesTheNameAndValuesAndCancelKeepsThem) {
  testkit::DialogAnswer answer(desktop_, 8);
  // A length byte followed by the text. The literal is split because D is a hex digit and would
  // otherwise be read as part of the escape.
  unsigned char name[256] = "\x05" "Dots!";
  float spacing = 12.0f, angle = 0.5f;
  int16_t spot = 2;
  answer.clicks({2});
  EXPECT_FALSE(make_paper_dialog(name, &spacing, &angle, &spot));
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(spacing, 12.0f);
  answer.clicks({1});
  EXPECT_TRUE(make_paper_dialog(name, &spacing, &angle, &spot));
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Dots!");
  EXPECT_EQ(spacing, 12.0f);
  // The angle may come back from the dialog changed by a tiny rounding step, while the spacing
  // must match exactly.
  EXPECT_NEAR(angle, 0.5f, 1.0f / 65536);
  EXPECT_EQ(spot, 2);
}

}  // namespace
