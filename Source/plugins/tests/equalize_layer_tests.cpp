// The equalize layer: its levels curve at the ends of the thumb's track and with close points,
// the automatic points from a histogram, the percentage texts, and the layer made through the
// menu (its automatic points stored, its render, cancelling it).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_answer.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "effects/tests/document_window_test.h"
#include "plugins/tests/plugin_test_support.h"
#include "plugins/integrated/equalize_layer.h"
#include "plugins/plugin_commands.h"
#include "plugins/plugin_host.h"
#include "plugins/suites/floater_suite.h"
#include "tbx_memory.h"

namespace {

using namespace Equalize;

// Field order matters, because the tests brace-initialise it: {0, 255, 40} is black 0, white 255,
// thumb 40.
struct Curve {
  int16_t black, white, thumb;
};

// Drives BuildCurve without a dialog by filling in the shared levels_state() by hand. The state
// only borrows block_'s memory, so the buffer has to stay in place for as long as the state points
// at it.
class EqualizeCurve : public ::testing::Test {
 protected:
  void SetUp() override {
    // 1024 bytes are four tables of 256. The 0xAB fill makes an entry that BuildCurve skips read
    // as 171 instead of a plausible 0.
    block_.assign(1024, 0xAB);
    levels_state().block = block_.data();
    levels_state().track_length = kDefaultTrackLength;
  }
  // The state outlives the fixture, so its pointer is cleared before block_ is freed.
  void TearDown() override { levels_state().block = nullptr; }
  // Each call rebuilds the same buffer and returns its start. A pointer from an earlier call then
  // shows the newer curve, so a test has to check one curve before asking for the next.
  const uint8_t* curve(Curve c) {
    levels_state().black = c.black;
    levels_state().white = c.white;
    levels_state().thumb = c.thumb;
    BuildCurve();
    return block_.data();
  }
  std::vector<uint8_t> block_;
};

TEST_F(EqualizeCurve, TheThumbsEndsLightenOrDarkenTheMidTonesAndTheMiddleKeepsThem) {
  const uint8_t* left = curve({0, 255, 0});
  EXPECT_EQ(left[2], 139);
  EXPECT_EQ(left[64], 215);
  EXPECT_EQ(left[128], 234);
  const uint8_t* right = curve({0, 255, kDefaultTrackLength});
  EXPECT_EQ(right[253], 64);
  EXPECT_EQ(right[250], 8);
  EXPECT_EQ(right[240], 0);
  EXPECT_EQ(right[100], 0);
  const uint8_t* middle = curve({0, 255, kDefaultTrackLength / 2});
  // With the thumb in the middle the curve is the identity, give or take one level.
  for (int i = 0; i < 256; ++i) EXPECT_NEAR(middle[i], i, 1) << i;
  // Every table holds the same curve.
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(block_[256 + static_cast<size_t>(i)], middle[i]);
    ASSERT_EQ(block_[512 + static_cast<size_t>(i)], middle[i]);
  }
}

TEST_F(EqualizeCurve, ClosePointsMakeAThresholdAndThePointsClipWhateverTheThumb) {
  // Black and white are neighbours here, so no level lies between them for the thumb to bend: 100
  // gives 0 and 101 gives 255.
  const uint8_t* step = curve({100, 101, 40});
  for (int i = 0; i <= 100; ++i) ASSERT_EQ(step[i], 0) << i;
  for (int i = 101; i < 256; ++i) ASSERT_EQ(step[i], 255) << i;
  for (int16_t thumb : {0, 50, 171}) {
    const uint8_t* c = curve({10, 245, thumb});
    // The points themselves are clipped too: level 10 is already 0 and level 245 is already 255.
    for (int i = 0; i <= 10; ++i) ASSERT_EQ(c[i], 0) << i;
    for (int i = 245; i < 256; ++i) ASSERT_EQ(c[i], 255) << i;
  }
}

TEST(EqualizePoints, TheDarkestAndBrightestHundredthAreClipped) {
  uint32_t counts[256] = {};
  int16_t black = 0, white = 255;
  counts[40] = 500;
  AutomaticPoints(counts, black, white);
  // All 500 pixels share level 40, so both points would meet there. Black steps down to 39 to keep
  // white above it.
  EXPECT_EQ(black, 39) << "one level: the black point moves below it";
  EXPECT_EQ(white, 40);
  std::fill(counts, counts + 256, 0u);
  counts[0] = 500;
  black = 0, white = 255;
  AutomaticPoints(counts, black, white);
  EXPECT_EQ(black, 0);
  // Black cannot go below 0, so here it is white that moves, from 0 to 1.
  EXPECT_EQ(white, 1);
  // Fewer than 100 pixels: the darkest and the brightest level present.
  std::fill(counts, counts + 256, 0u);
  counts[30] = 5;
  counts[200] = 5;
  black = 0, white = 255;
  AutomaticPoints(counts, black, white);
  EXPECT_EQ(black, 30);
  EXPECT_EQ(white, 200);
  // 1000 pixels: 10 may be clipped at either end.
  std::fill(counts, counts + 256, 0u);
  counts[5] = 10;
  counts[6] = 1;
  counts[100] = 978;
  counts[250] = 11;
  black = 0, white = 255;
  AutomaticPoints(counts, black, white);
  // The 10 pixels at level 5 just fit the allowance of 10. The one at level 6 makes 11, so black
  // stops at 6.
  EXPECT_EQ(black, 6);
  // The 11 pixels at level 250 already exceed the allowance, so nothing is clipped at the bright
  // end.
  EXPECT_EQ(white, 250);
}

TEST(EqualizePoints, PercentagesAreSixCharactersWide) {
  unsigned char text[8];
  // The texts are length-prefixed: text[0] holds the count and the characters start at text[1].
  // Six characters and the count take 7 of the 8 bytes.
  auto as_string = [&] { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); };
  FormatPercentTenths(1000, text);
  EXPECT_EQ(as_string(), "100.0%");
  FormatPercentTenths(0, text);
  EXPECT_EQ(as_string(), "  0.0%");
  FormatPercentTenths(57, text);
  EXPECT_EQ(as_string(), "  5.7%");
  // 0x8000 is half of 0x10000, hence 50.0%.
  FormatPercent(0x8000, text, 1);
  EXPECT_EQ(as_string(), " 50.0%");
}

// A document of 10 rows by 20 columns with the integrated plug-ins running, so that the layer can
// be made through its real menu item.
class EqualizeLayer : public effectstest::DocumentWindowTest {
 protected:
  EqualizeLayer() : DocumentWindowTest(10, 20, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    reset_plugin_host();
    start_integrated_plugins();
    // Dark greys from 60 to 79 across the columns: the automatic points close in on them.
    for (int16_t v = 0; v < 10; ++v)
      for (int16_t h = 0; h < 20; ++h) {
        // The multiplication copies the grey into the three colour bytes and leaves the top byte
        // 0: 60 becomes 0x003C3C3C.
        const uint32_t value = static_cast<uint32_t>(60 + h) * 0x010101u;
        c->plane_database(plane_colour)->pb_put_nomask(v, h, 1, &value);
      }
  }
  void TearDown() override {
    // Documents close while the host still has its plug-ins, because a plug-in layer points at its
    // plug-in's entry.
    close_all_documents(false);
    reset_plugin_host();
    DocumentWindowTest::TearDown();
  }
  static int16_t menu_item() { return plugintest::floater_menu_item(kIdentifier); }
};

TEST_F(EqualizeLayer, TheMenuStoresTheAutomaticPointsAndTheLayerStretchesTheImage) {
  const int16_t item = menu_item();
  ASSERT_NE(item, 0);
  testkit::DialogAnswer answer(desktop_, 10);
  // The clicks are set up before the menu item is invoked, since the dialog runs and ends inside
  // that call.
  answer.clicks({1});
  invoke_plugin_menu_item(item);
  EXPECT_TRUE(answer.seen());
  auto* d = dynamic_cast<cruiser_plugin*>(c->current_layer);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->name, "Equalize 1");
  ASSERT_NE(d->plugin_data, nullptr);
  EqualizeParams p;
  std::memcpy(&p, *d->plugin_data, sizeof p);
  // The stored record is in swapped form, so a copy is swapped before its fields are read and the
  // layer's own bytes stay as they are.
  SwapParams(&p);
  // The image has 200 pixels, 10 at each level from 60 to 79. A hundredth is 2, fewer than any one
  // level holds, so nothing is clipped and the points land on the end levels.
  EXPECT_EQ(p.blackPoint, 60);
  EXPECT_EQ(p.whitePoint, 79);
  // The ramp now spans black to white.
  EXPECT_EQ(at(d, 0, 5), 0u);
  EXPECT_EQ(at(d, 19, 5), 0x00FFFFFFu);
  // Column 10 held 70. A straight stretch from 60..79 would give about 134, but the check asks
  // only for more than 60.
  EXPECT_GT(at(d, 10, 5) & 0xFF, 60u);
  render_dynamic_layer_rect(d, ShortRect{0, 0, 10, 20});
  EXPECT_EQ(at(d, 19, 5), 0x00FFFFFFu) << "a render from the stored record gives the same";
}

TEST_F(EqualizeLayer, CancelTakesTheNewLayerAway) {
  const int16_t item = menu_item();
  ASSERT_NE(item, 0);
  testkit::DialogAnswer answer(desktop_, 10);
  answer.clicks({10});
  invoke_plugin_menu_item(item);
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(c->current_layer, nullptr);
  // The children form a ring closed by the canvas's own node, so a node that points at itself
  // means an empty list.
  EXPECT_EQ(c->children.next, &c->children);
}

// A second layer over the first while the first's options dialog runs: the dialog's redraw of
// the document renders the layer above from what now lies under it, and leaves the dialog its
// points.
TEST_F(EqualizeLayer, TheLayerAboveOneInItsDialogRendersFromWhatLiesUnderItAndLeavesTheDialogItsPoints) {
  cruiser_plugin* under = plugintest::layer_from_menu(desktop_, 10, kIdentifier, {1});
  ASSERT_NE(under, nullptr);
  cruiser_plugin* d = plugintest::layer_from_menu(desktop_, 10, kIdentifier, {1});
  ASSERT_NE(d, nullptr);
  const ShortRect whole{0, 0, 10, 20};
  EqualizeParams p;
  std::memcpy(&p, *under->plugin_data, sizeof p);
  SwapParams(&p);
  // Closer points than the automatic 60 and 79 change the lower layer's pixels, and with them what
  // the upper layer has to work from.
  p.blackPoint = 66;
  p.whitePoint = 72;
  SwapParams(&p);
  TbxHandle changed = tbx_alloc_handle(sizeof p);
  std::memcpy(*changed, &p, sizeof p);
  ASSERT_EQ(kmwSetFloaterData(under, changed, nullptr), 0);
  render_dynamic_layer_rect(under, whole);
  // Only the lower layer has been rendered with the new points, so the upper one still shows its
  // result from before.
  std::vector<uint32_t> stale;
  for (int16_t h = 0; h < 20; ++h) stale.push_back(at(d, h, 5));

  LevelsState& s = levels_state();
  // Sets the shared state as it would stand with the lower layer's dialog open. The points 3 and 9
  // occur in neither layer's record, so a render that overwrote or used them would show.
  s.busy = true;
  s.dialog_layer = under;
  s.black = 3;
  s.white = 9;
  render_dynamic_layer_rect(d, whole);
  EXPECT_TRUE(s.busy);
  EXPECT_EQ(s.dialog_layer, under);
  EXPECT_EQ(s.black, 3);
  EXPECT_EQ(s.white, 9);
  // The render must not leave the shared state pointing at a table of its own.
  EXPECT_EQ(s.block, nullptr);
  std::vector<uint32_t> shown;
  for (int16_t h = 0; h < 20; ++h) shown.push_back(at(d, h, 5));
  s.busy = false;
  s.dialog_layer = nullptr;
  render_dynamic_layer_rect(d, whole);
  // The same pixels with and without the dialog show that the upper layer used its own stored
  // points and not the dialog's 3 and 9.
  for (int16_t h = 0; h < 20; ++h) EXPECT_EQ(shown[h], at(d, h, 5)) << h;
  EXPECT_NE(shown, stale) << "the layer above follows the change under it";
}

}  // namespace
