// The brightness and contrast layer: its tone curve, its render of the image under it against
// an independent reference, its answer to a change below it, creation and cancelling through the
// menu and its dialog, an options step undone and redone, and the layer through a native file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "dialog_answer.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/tests/document_window_test.h"
#include "plugins/tests/plugin_test_support.h"
#include "files/native/native_reader.h"
#include "files/native/native_writer.h"
#include "plugins/integrated/brightness_contrast.h"
#include "plugins/plugin_commands.h"
#include "plugins/plugin_host.h"
#include "QZStringUTF8.h"
#include "tbx_memory.h"

namespace {

using namespace BrightnessContrast;

// The grey ramp steps by 8 per column, so 32 columns spread the levels from 0 to 248 over a small
// picture.
constexpr int16_t kHeight = 8, kWidth = 32;
constexpr int16_t kDialogItems = 8;

// The curve in floating point: brightness as a power, contrast as an S-curve around the middle.
int reference_level(int i, double brightness, double contrast) {
  // Both ends stay put for any setting. In between, brightness 0.5 lifts level 64 to 110: x is
  // 0.251, the exponent exp(-0.5) is 0.607, and the power gives 0.432 of 255.
  if (i == 0 || i == 255) return i;
  const double x = i * 257 / 65536.0;
  const double f = std::pow(x, std::exp(-brightness));
  const double a = std::exp(contrast);
  // The two halves mirror each other around 0.5, so contrast leaves the middle where it is.
  // Contrast 1.385 makes the exponent about 4 and drops level 64 to 8, while contrast 0 gives
  // exponent 1 and a straight line.
  const double y = f < 0.5 ? std::pow(2 * f, a) / 2 : 1 - std::pow(2 - 2 * f, a) / 2;
  return static_cast<int>(std::lround(255 * y));
}

// Repeats the level in bytes 0 to 2 and leaves byte 3 at 0. The level must lie in 0 to 255, or one
// byte would carry into the next.
uint32_t grey(int level) { return static_cast<uint32_t>(level) * 0x010101u; }

// Gives each test a document with a known picture and a freshly started set of plugins, so that
// neither layers nor plugin state carry over between tests.
class BrightnessContrastLayer : public effectstest::DocumentWindowTest {
 protected:
  BrightnessContrastLayer() : DocumentWindowTest(kHeight, kWidth, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    reset_plugin_host();
    start_integrated_plugins();
    entry = plugintest::started_plugin(kIdentifier);
    // A grey ramp across the columns, a second channel down the rows.
    for (int16_t v = 0; v < kHeight; ++v)
      for (int16_t h = 0; h < kWidth; ++h) {
        // The row term changes only the lowest byte, so the channels differ and a render that
        // mixed them up would show. Column 9 of row 2 holds 72 in the upper two bytes and 72 ^ 32
        // = 104 in the lowest.
        const uint32_t value = grey(h * 8) ^ static_cast<uint32_t>(v * 16);
        c->plane_database(plane_colour)->pb_put_nomask(v, h, 1, &value);
      }
  }
  void TearDown() override {
    // The documents go first because their layers point at plugin entries (d->plugin), which
    // belong to the host that is reset next.
    close_all_documents(false);
    reset_plugin_host();
    DocumentWindowTest::TearDown();
  }
  // The clicks are dialog item numbers, pressed in order while the menu command runs its dialog: 1
  // is OK and 6 cancels.
  cruiser_plugin* made_with(std::vector<int16_t> clicks) {
    return plugintest::layer_from_menu(desktop_, kDialogItems, kIdentifier, std::move(clicks));
  }
  // Builds a parameter record as a layer stores it. Both values are 16.16 fixed point, so 0x8000
  // means 0.5 and 0x10000 means 1.
  TbxHandle record_of(int32_t brightness, int32_t contrast) {
    TbxHandle h = tbx_alloc_handle(sizeof(BrightnessContrastParams));
    BrightnessContrastParams p;
    p.brightness = brightness;
    p.contrast = contrast;
    // Turns the record from the machine's byte order into the stored one. The same call turns it
    // back, so a test must swap a copied record before it compares non-zero values.
    SwapParams(&p);
    std::memcpy(*h, &p, sizeof p);
    return h;
  }
  void render(cruiser_plugin* d) { render_dynamic_layer_rect(d, ShortRect{0, 0, kHeight, kWidth}); }

  PluginEntry* entry = nullptr;
};

TEST_F(BrightnessContrastLayer, TheCurveFollowsTheReferenceAndKeepsItsEnds) {
  ASSERT_NE(entry, nullptr);
  struct Setting {
    double brightness, contrast;
  };
  for (const Setting s : {Setting{0, 0}, Setting{0.5, 0}, Setting{-0.8, 0}, Setting{0, 1.385}, Setting{0.7, -0.9},
                          Setting{-1.385, 1.0}}) {
    BrightnessContrastParams p;
    // Rounds to 16.16, so -0.8 becomes -52429. The reference below is fed the rounded value, which
    // keeps this rounding out of the comparison.
    p.brightness = static_cast<int32_t>(std::lround(s.brightness * 65536));
    p.contrast = static_cast<int32_t>(std::lround(s.contrast * 65536));
    ASSERT_EQ(AllocateToneTables(p), 0);
    const ToneTables& t = tone_state().tables;
    EXPECT_EQ(t.red[0], 0);
    EXPECT_EQ(t.red[255], 255);
    for (int i = 0; i < 256; ++i) {
      EXPECT_NEAR(t.red[i], reference_level(i, p.brightness / 65536.0, p.contrast / 65536.0), 1)
          << i << " b " << s.brightness << " c " << s.contrast;
      // One curve serves the three channels, so the tables must agree exactly and not just within
      // the tolerance of 1.
      ASSERT_EQ(t.green[i], t.red[i]);
      ASSERT_EQ(t.blue[i], t.red[i]);
    }
    // At neutral settings a difference of one level would already alter an untouched image, so
    // here the table has to be the exact identity.
    if (s.brightness == 0 && s.contrast == 0) {
      for (int i = 0; i < 256; ++i) ASSERT_EQ(t.red[i], i);
    }
    // Only the setting with contrast 1.385 and brightness 0 gets here. The reference gives 8 for
    // 64, 129 for 128 and 247 for 192.
    if (s.contrast > 1) {
      EXPECT_LT(t.red[64], 64);
      EXPECT_GT(t.red[192], 192);
      EXPECT_NEAR(t.red[128], 128, 2);
    }
    // The tables live in shared state, so they are released before the next setting allocates its
    // own.
    FreeToneTables();
    EXPECT_EQ(tone_state().tables.block, nullptr);
  }
}

TEST_F(BrightnessContrastLayer, TheMenuMakesALiveLayerThatShowsTheImageAndFollowsItsChanges) {
  ASSERT_NE(entry, nullptr);
  cruiser_plugin* d = made_with({1});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, kind_dynamic_layer);
  EXPECT_EQ(d->plugin, entry);
  EXPECT_EQ(d->bounds, (ShortRect{0, 0, kHeight, kWidth}));
  EXPECT_EQ(d->input_area, (ShortRect{0, 0, kHeight, kWidth}));
  EXPECT_EQ(d->name, "Brightness/Contrast 1");
  ASSERT_NE(d->plugin_data, nullptr);
  // OK without changes keeps the parameters at 0; the dialog's place is noted.
  BrightnessContrastParams stored;
  // No swap is needed here, because zero reads the same in either byte order.
  std::memcpy(&stored, *d->plugin_data, sizeof stored);
  EXPECT_EQ(stored.brightness, 0);
  EXPECT_EQ(stored.contrast, 0);
  for (int16_t h = 0; h < kWidth; h += 5) EXPECT_EQ(at(d, h, 3), at(c, h, 3) & 0x00FFFFFF) << h;

  // Painting under the layer: the update walk asks for the changed part and renders it again.
  paint(c, ShortRect{2, 4, 4, 10}, 0x00102030);
  const ShortRect changed{2, 4, 4, 10};
  // This step only notes the changed part in dirty_rect; the pixels are rendered by
  // update_dynamic_layers_in_rect below.
  update_canvas_rect(c, nullptr, &changed, false, false);
  EXPECT_EQ(d->dirty_rect, changed);
  ShortRect out{};
  update_dynamic_layers_in_rect(c, &out, false);
  // Column 5 lies inside the painted columns 4 to 9 and column 12 outside them. With neutral
  // parameters the layer repeats the image under it in both places.
  EXPECT_EQ(at(d, 5, 3), 0x00102030u);
  EXPECT_EQ(at(d, 12, 3), at(c, 12, 3) & 0x00FFFFFF);
}

TEST_F(BrightnessContrastLayer, ARenderMatchesTheReferenceAndAChangeOutsideAsksForNothing) {
  cruiser_plugin* d = made_with({1});
  ASSERT_NE(d, nullptr);
  // In 16.16 these are 0.5 and -0.375, the values handed to the reference below.
  const int32_t brightness = 0x8000, contrast = -0x6000;
  ASSERT_EQ(kmwSetFloaterData(d, record_of(brightness, contrast), nullptr), 0);
  render(d);
  for (int16_t v = 0; v < kHeight; ++v)
    for (int16_t h = 0; h < kWidth; ++h) {
      const uint32_t under = at(c, h, v);
      const uint32_t shown = at(d, h, v);
      ASSERT_EQ(shown >> 24, 0u);
      // Each colour byte goes through the curve by itself, so the row pattern in the lowest byte
      // is checked apart from the plain ramp in the other two.
      for (int shift : {0, 8, 16}) {
        const int level = static_cast<int>(under >> shift & 0xFF);
        ASSERT_NEAR(static_cast<int>(shown >> shift & 0xFF), reference_level(level, 0.5, -0.375), 1)
            << h << "," << v << " byte " << shift / 8;
      }
    }
  // The record went back to its stored order.
  BrightnessContrastParams stored;
  std::memcpy(&stored, *d->plugin_data, sizeof stored);
  SwapParams(&stored);
  EXPECT_EQ(stored.brightness, brightness);
  EXPECT_EQ(stored.contrast, contrast);

  plugintest::expect_changed_part_answered(entry, d, kWidth);

  // While the dialog runs the host's renders are left to it.
  const uint32_t before = at(d, 3, 3);
  // Neutral parameters would bring the upper bytes of this pixel back from about 77 to 24, so an
  // unchanged pixel proves that the render was skipped.
  ASSERT_EQ(kmwSetFloaterData(d, record_of(0, 0), nullptr), 0);
  tone_state().busy = true;
  tone_state().dialog_layer = d;
  render(d);
  // The state is shared between tests, so it is put back before the result is checked.
  tone_state().busy = false;
  tone_state().dialog_layer = nullptr;
  EXPECT_EQ(at(d, 3, 3), before);
}

TEST_F(BrightnessContrastLayer, CancellingTheFirstDialogTakesTheNewLayerAwayAgain) {
  ASSERT_NE(entry, nullptr);
  // The count covers the whole program, so it is compared with its value before the dialog and not
  // with zero.
  const int32_t live_before = live_dynamic_layer_count();
  made_with({6});
  EXPECT_EQ(c->current_layer, nullptr);
  // The child list is circular with its head inside the document; an empty list points back at its
  // own head.
  EXPECT_EQ(c->children.next, &c->children) << "no layer is left in the document";
  EXPECT_EQ(live_dynamic_layer_count(), live_before);
}

TEST_F(BrightnessContrastLayer, ALabelledChangeIsOneUndoStepAndRedoBringsItBack) {
  cruiser_plugin* d = made_with({1});
  ASSERT_NE(d, nullptr);
  const uint32_t plain = at(d, 9, 2);
  // The label makes this change an undo step; the other tests pass null. Brightness 1 lifts the
  // lowest byte at this pixel from 104 to about 183.
  ASSERT_EQ(kmwSetFloaterData(d, record_of(0x10000, 0), "Brightness/Contrast"), 0);
  render(d);
  const uint32_t lighter = at(d, 9, 2);
  EXPECT_GT(lighter & 0xFF, plain & 0xFF);
  EXPECT_EQ(kmwUndo(), 0);
  // Undo and redo have to bring back the pixels themselves, as the test renders nothing in
  // between.
  EXPECT_EQ(at(d, 9, 2), plain);
  BrightnessContrastParams p;
  std::memcpy(&p, *d->plugin_data, sizeof p);
  EXPECT_EQ(p.brightness, 0);
  EXPECT_EQ(kmwRedo(), 0);
  EXPECT_EQ(at(d, 9, 2), lighter);
  std::memcpy(&p, *d->plugin_data, sizeof p);
  SwapParams(&p);
  EXPECT_EQ(p.brightness, 0x10000);
}

TEST_F(BrightnessContrastLayer, TheLayerComesBackFromANativeFileWithItsParametersAndRendersAlike) {
  cruiser_plugin* d = made_with({1});
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(kmwSetFloaterData(d, record_of(-0x8000, 0x9000), nullptr), 0);
  render(d);
  std::stringstream out;
  ASSERT_EQ(write_native_document(&out, c, false, false), 0);
  std::istringstream in(out.str());
  canvas* back = read_native_document(in, TQZStringUTF8("/tmp/bc.rif"), false, true, false, false, false, false, true);
  ASSERT_NE(back, nullptr);
  cruiser_plugin* again = nullptr;
  // Walks the circular list until it is back at the head; the cast picks out the plugin layer
  // among the children.
  for (ListNode* n = back->children.next; n != &back->children; n = n->next)
    if (auto* p = dynamic_cast<cruiser_plugin*>(cruiser::from_link(n))) again = p;
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->kind, kind_dynamic_layer);
  EXPECT_EQ(again->plugin, entry);
  ASSERT_NE(again->plugin_data, nullptr);
  // Both records are in stored order, so their bytes can be compared without a swap.
  EXPECT_EQ(std::memcmp(*again->plugin_data, *d->plugin_data, sizeof(BrightnessContrastParams)), 0);
  for (int16_t h = 0; h < kWidth; h += 3) EXPECT_EQ(at(again, h, 4), at(d, h, 4)) << h;
  release_cruiser(back);
}

}  // namespace

namespace {

// A second layer over the first, the first made lighter in its options: the dialog redraws the
// document as it goes, and the layer above shows the lighter image through.
TEST_F(BrightnessContrastLayer, ALayerUnderAnotherMadeLighterInItsOptionsShowsThroughTheLayerAbove) {
  cruiser_plugin* under = made_with({1});
  ASSERT_NE(under, nullptr);
  cruiser_plugin* d = made_with({1});
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(kmwSetFloaterData(d, record_of(0, 0x8000), nullptr), 0);
  render(d);
  FloaterSelectorMessage m;
  // The options are opened for the lower layer, although the upper one was made last.
  m.layer = under;
  {
    // A press near the brightness slider's right end, then OK.
    testkit::DialogAnswer answer(desktop_, kDialogItems);
    answer.answer({{4, {}, {150, 4}}, {1, {}}});
    EXPECT_EQ(send_plugin_selector(entry, kFloaterOptionsSelector, &m), 0);
    EXPECT_TRUE(answer.seen());
  }
  ShortRect out{};
  update_dynamic_layers_in_rect(c, &out, false);
  BrightnessContrastParams p;
  std::memcpy(&p, *under->plugin_data, sizeof p);
  SwapParams(&p);
  ASSERT_GT(p.brightness, 0);
  EXPECT_GT(at(under, 9, 2) & 0xFF, at(c, 9, 2) & 0xFF);
  std::vector<uint32_t> shown;
  // Keeps what the upper layer shows after the update. The full render that follows must change
  // nothing, which proves that the change below had already reached this layer.
  for (int16_t h = 0; h < kWidth; ++h) shown.push_back(at(d, h, 2));
  render(d);
  for (int16_t h = 0; h < kWidth; ++h) EXPECT_EQ(shown[h], at(d, h, 2)) << h;
}

}  // namespace
