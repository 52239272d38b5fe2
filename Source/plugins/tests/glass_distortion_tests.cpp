// The glass distortion layer: luminance, the unsoftened render against an independent reference
// that displaces row by row in place, a flat map that displaces nothing, the box blurs of the
// softened path against a plain one, the menu with its dialog (OK, cancel, the layer made without
// a source), options as an undo step, renders left alone while the dialog is up, the whole
// layer asked for on any change below, and the layer through a native file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "dialog_answer.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/cruiser_plugin.h"
#include "effects/tests/document_window_test.h"
#include "files/native/native_reader.h"
#include "files/native/native_writer.h"
#include "plugins/integrated/glass_distortion_layer.h"
#include "plugins/plugin_host.h"
#include "plugins/suites/basic_suite.h"
#include "plugins/tests/plugin_test_support.h"
#include "QZStringUTF8.h"

namespace {

using namespace GlassDistortion;

// Side of the source layer. The canvas is 20 larger each way and the layer sits at (10, 10), which
// leaves a margin of 10 all round.
constexpr int16_t kSide = 48;
constexpr int16_t kDialogItems = 11;
// Item numbers as the scripted answers click them. Cancel is the last item, so its number equals
// kDialogItems.
constexpr int16_t kOk = 1, kCancel = 11, kInvert = 6;

TEST(GlassDistortionNumbers, LuminanceWeighsTheChannels) {
  EXPECT_EQ(Luminance(0x00FFFFFF), 255);
  // The result is a whole number and the channels do not count equally: 1, 2 and 3 average 2 but
  // give 1. The next two lines show that the top byte is ignored and that red alone carries about
  // three tenths.
  EXPECT_EQ(Luminance(0x00010203), 1);
  EXPECT_EQ(Luminance(0xFF000000), 0);
  EXPECT_EQ(Luminance(0x00640000), 30);
}

// The blur worked out plainly: each value the truncated mean of the 2r + 1 around it, the ends
// repeated, rows first then columns.
std::vector<int32_t> plain_blur(std::vector<int32_t> f, int rows, int columns, int r) {
  // Clamping both coordinates repeats the edge values. With r = 1, the row 10, 20, 30 gives (10 +
  // 10 + 20) / 3 = 13 at its first place.
  auto at = [&](const std::vector<int32_t>& g, int y, int x) {
    return g[static_cast<size_t>(std::clamp(y, 0, rows - 1) * columns + std::clamp(x, 0, columns - 1))];
  };
  std::vector<int32_t> g = f;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      int64_t sum = 0;
      for (int k = -r; k <= r; ++k) sum += at(f, y, x + k);
      g[static_cast<size_t>(y * columns + x)] = static_cast<int32_t>(sum / (2 * r + 1));
    }
  std::vector<int32_t> out = g;
  // The second pass reads the finished first pass from g and writes to out, so no sum picks up a
  // value its own pass has already blurred.
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      int64_t sum = 0;
      for (int k = -r; k <= r; ++k) sum += at(g, y + k, x);
      out[static_cast<size_t>(y * columns + x)] = static_cast<int32_t>(sum / (2 * r + 1));
    }
  return out;
}

TEST(GlassDistortionNumbers, TheSofteningBlursMatchPlainBoxBlurs) {
  // The blur lines come from the block suite, whether or not the host has started the plug-in.
  frame().suites.block = static_cast<const BlockSuite*>(find_suite("AI Block Suite", 2));
  constexpr int rows = 9, columns = 13;
  std::vector<int32_t> field(rows * columns);
  // Scatters multiples of 64 from 0 to 6400 over the field: i = 3 gives 111 % 101 = 10, so 640.
  // Neighbours differ widely, which makes a wrong radius or edge visible.
  for (int i = 0; i < rows * columns; ++i) field[static_cast<size_t>(i)] = (i * 37 % 101) * 64;
  // r1 and r2 are the radii expected of the two successive blurs, with 0 for a blur that is left
  // out.
  struct Case {
    int32_t softness;
    int r1, r2;
  };
  // Softness is in 65536ths. 0x5470 is about 0.33 and blurs nothing, 2.9 gives one blur of radius
  // 2, and 3 gives radius 3 followed by radius 2.
  for (const Case& k : {Case{0x5470, 0, 0}, Case{static_cast<int32_t>(2.9 * 65536), 2, 0}, Case{3 * 65536, 3, 2}}) {
    std::vector<int32_t> mine = field;
    SoftenHeightField(mine.data(), ShortRect{0, 0, rows, columns}, k.softness);
    std::vector<int32_t> expected = field;
    // The order of the two blurs counts, because each one truncates its means.
    if (k.r1 > 0) expected = plain_blur(expected, rows, columns, k.r1);
    if (k.r2 > 0) expected = plain_blur(expected, rows, columns, k.r2);
    EXPECT_EQ(mine, expected) << k.softness;
  }
  std::vector<int32_t> flat(rows * columns, 640);
  // A radius far larger than the 9 by 13 field still has to leave a constant field exactly as it
  // was, so the repeated edges and the divisor must agree.
  SoftenHeightField(flat.data(), ShortRect{0, 0, rows, columns}, 50 * 65536);
  EXPECT_EQ(flat, std::vector<int32_t>(rows * columns, 640));
}

// Offers the steps the tests share: make the layer through the menu, read and store its record,
// ask for a render, and work out separately what that render should give.
class GlassDistortionLayer : public effectstest::DocumentWindowTest {
 protected:
  GlassDistortionLayer() : DocumentWindowTest(kSide + 20, kSide + 20, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    reset_plugin_host();
    start_integrated_plugins();
    entry = plugintest::started_plugin(kIdentifier);
    // These settings outlive a single layer, so they go back to their defaults here and one test's
    // choices do not reach the next.
    saved_settings() = SavedSettings{};
    // Rippled greys on the canvas, so that the luminance map has slopes everywhere.
    for (int16_t v = 0; v < kSide + 20; ++v)
      for (int16_t h = 0; h < kSide + 20; ++h) {
        // g runs between 28 and 228. At (0, 0) the sine is 0, so g is 128 and the pixel is
        // 0x0080807F.
        const auto g = static_cast<uint32_t>(128 + 100 * std::sin(h * 0.4) * std::cos(v * 0.3));
        const uint32_t value = g << 16 | ((g * 3) & 0xFF) << 8 | (255 - g);
        c->plane_database(plane_colour)->pb_put_nomask(v, h, 1, &value);
      }
  }
  void TearDown() override {
    close_all_documents(false);
    reset_plugin_host();
    DocumentWindowTest::TearDown();
  }
  // A layer made by the menu from a current layer of the size, its dialog answered.
  cruiser_plugin* made_with(std::vector<int16_t> clicks) {
    // The source's top byte 0x40 is the mark the tests look for in the rendered layer.
    layer* l = add_layer(10, 10, kSide, kSide, 0x40000000);
    select_layer(c, l, true, false, false);
    // The menu command takes its source from the current layer. The test that sets this to null
    // gets a layer without a source.
    c->current_layer = l;
    return plugintest::layer_from_menu(desktop_, kDialogItems, kIdentifier, std::move(clicks));
  }
  static GlassDistortionParams record_of(cruiser_plugin* d) {
    GlassDistortionParams r;
    std::memcpy(&r, *d->plugin_data, sizeof r);
    SwapParams(r);
    return r;
  }
  // Takes the record by value, so the swap leaves the caller's copy readable and it can be changed
  // and stored again. The bytes go straight into the layer's handle, past the options dialog and
  // its undo step.
  static void store(cruiser_plugin* d, GlassDistortionParams r) {
    SwapParams(r);
    std::memcpy(*d->plugin_data, &r, sizeof r);
  }
  // Calls the plug-in's render directly and hands back its answer: 1 when it rendered, 0 when it
  // held back because its dialog is up.
  int32_t render(cruiser_plugin* d) {
    PluginFloaterLayerMessage m;
    m.layer = d;
    return send_plugin_selector(entry, kFloaterRenderSelector, &m);
  }
  // The image under the layer with the source's top bytes, as the copy stage makes it.
  std::vector<uint32_t> copied(cruiser_plugin* d) const {
    std::vector<uint32_t> image(kSide * kSide);
    for (int16_t v = 0; v < kSide; ++v)
      for (int16_t h = 0; h < kSide; ++h) {
        uint32_t below = 0;
        // The layer's position is added because the composite is read in canvas coordinates, while
        // image is indexed from the layer's corner.
        kmwGetCompositePixel(d, &below, static_cast<int16_t>(d->bounds.left + h), static_cast<int16_t>(d->bounds.top + v));
        image[static_cast<size_t>(v * kSide + h)] = 0x40000000 | (below & 0x00FFFFFF);
      }
    return image;
  }
  // The unsoftened render of the luminance map worked out apart: the mean gradient measured,
  // then each row displaced and written back before the next is read.
  static std::vector<uint32_t> reference(std::vector<uint32_t> image, float amount, int samples) {
    // Needs a map with slopes, because the mean gradient is a divisor below. The uniform image is
    // therefore checked without this function.
    const int n = kSide;
    // Repeats the last column, so the extra height at x = n equals its neighbour and the rightward
    // slope there is 0.
    auto lum = [&](int y, int x) { return Luminance(image[static_cast<size_t>(y * n + std::min(x, n - 1))]); };
    std::vector<std::vector<int>> height(n, std::vector<int>(n + 1));
    for (int y = 0; y < n; ++y)
      for (int x = 0; x <= n; ++x) height[static_cast<size_t>(y)][static_cast<size_t>(x)] = lum(y, x);
    // Summed in single precision row by row, as the measure is defined.
    float total = 0;
    // Starts at row 1, as the upward difference needs a row above, yet the total is still divided
    // by all n * n pixels.
    for (int y = 1; y < n; ++y) {
      float row_sum = 0;
      for (int x = 0; x < n; ++x) {
        const float dx = float(height[y][x] - height[y][x + 1]), dy = float(height[y - 1][x] - height[y][x]);
        row_sum += std::sqrt(dx * dx + dy * dy);
      }
      total += row_sum;
    }
    const auto mean = static_cast<float>(double(total) / (n * n));
    // The displacement per unit of slope, in 65536ths. An amount of 1.5 with a mean gradient of 9
    // gives 2.25 / 9 = 0.25, so k is 16384.
    const auto k = static_cast<int64_t>(std::trunc(double(amount) * amount / mean * 65536 + 0.5));
    std::vector<uint32_t> out = image;
    for (int y = 0; y < n; ++y) {
      std::vector<uint32_t> row(static_cast<size_t>(n));
      for (int x = 0; x < n; ++x) {
        // Row 0 is compared with itself, so it gets no vertical displacement.
        const int dx = height[y][x] - height[y][x + 1], dy = height[std::max(y - 1, 0)][x] - height[y][x];
        int red = 0, green = 0, blue = 0;
        for (int s = 1; s <= samples; ++s) {
          // Sample s lies s times as far away, rounded to the nearest pixel and held inside the
          // image. With x = 10, dx = 8 and k = 16384, the first sample is 2 columns on, at 12.
          const int64_t sx = std::clamp<int64_t>((int64_t(x) * 65536 + s * dx * k + 32768) >> 16, 0, n - 1);
          const int64_t sy = std::clamp<int64_t>((int64_t(y) * 65536 + s * dy * k + 32768) >> 16, 0, n - 1);
          // Reads from out and not from image: a sample from a row above gets that row's displaced
          // pixels, one from this row or below gets the pixels as they were.
          const uint32_t p = out[static_cast<size_t>(sy * n + sx)];
          red += (p >> 16) & 0xFF, green += (p >> 8) & 0xFF, blue += p & 0xFF;
        }
        // Keeps the pixel's own top byte and rounds each channel's mean: two samples that sum to 5
        // give (5 + 1) / 2 = 3.
        row[static_cast<size_t>(x)] = (out[static_cast<size_t>(y * n + x)] & 0xFF000000) |
                                      uint32_t((red + samples / 2) / samples) << 16 |
                                      uint32_t((green + samples / 2) / samples) << 8 | uint32_t((blue + samples / 2) / samples);
      }
      // The row is written back only once it is complete, so samples within the row do not see
      // each other's results.
      std::copy(row.begin(), row.end(), out.begin() + y * n);
    }
    return out;
  }
  PluginEntry* entry = nullptr;
};

TEST_F(GlassDistortionLayer, TheLuminanceMapDisplacesLikeTheReference) {
  ASSERT_NE(entry, nullptr);
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->plugin, entry);
  GlassDistortionParams r = record_of(d);
  EXPECT_EQ(r.hasSource, 1);
  EXPECT_FLOAT_EQ(r.amount, 1.5f);
  for (int samples : {1, 2}) {
    r.mapSource = kImageLuminance;
    r.samples = static_cast<int16_t>(samples);
    store(d, r);
    const std::vector<uint32_t> image = copied(d);
    EXPECT_EQ(render(d), 1);
    // The amount passed here has to be the one in the record, checked above to be 1.5.
    const std::vector<uint32_t> expected = reference(image, 1.5f, samples);
    // Without this a render that merely copied the image could pass.
    EXPECT_NE(expected, image) << "the reference moves pixels";
    for (int16_t v = 0; v < kSide; ++v)
      for (int16_t h = 0; h < kSide; ++h)
        ASSERT_EQ(at(d, h, v), expected[static_cast<size_t>(v * kSide + h)]) << samples << ": " << h << "," << v;
  }
  // A uniform image has a flat map: nothing moves.
  paint(c, ShortRect{0, 0, kSide + 20, kSide + 20}, 0x00336699);
  EXPECT_EQ(render(d), 1);
  for (int16_t v = 0; v < kSide; v += 5)
    for (int16_t h = 0; h < kSide; h += 5) ASSERT_EQ(at(d, h, v), 0x40336699u);
}

TEST_F(GlassDistortionLayer, TheSoftenedPathDisplacesFromTheUnchangedImage) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  GlassDistortionParams r = record_of(d);
  r.mapSource = kImageLuminance;
  // Softness 3 selects the two blurs of radius 3 and 2, and with them the softened path.
  r.softness = 3 * 65536;
  store(d, r);
  const std::vector<uint32_t> image = copied(d);
  EXPECT_EQ(render(d), 1);
  int moved = 0;
  for (int16_t v = 0; v < kSide; ++v)
    for (int16_t h = 0; h < kSide; ++h) {
      const uint32_t p = at(d, h, v);
      EXPECT_EQ(p >> 24, 0x40u);
      moved += p != image[static_cast<size_t>(v * kSide + h)];
    }
  // There is no reference for this path. The test asks only that top bytes survive and that more
  // than 576 of the 2304 pixels change.
  EXPECT_GT(moved, kSide * kSide / 4);
}

TEST_F(GlassDistortionLayer, CancelTakesTheNewLayerAwayAndOptionsAreAnUndoStep) {
  ASSERT_NE(entry, nullptr);
  made_with({kCancel});
  // The plain source layer made for the menu is still there, so the cast, not a null check on the
  // current layer, shows that no plug-in layer remained.
  EXPECT_EQ(dynamic_cast<cruiser_plugin*>(c->current_layer), nullptr);
  cruiser_plugin* d = made_with({kInvert, kOk});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(record_of(d).invertMap, 1);
  {
    testkit::DialogAnswer answer(desktop_, kDialogItems);
    answer.clicks({kCancel});
    PluginFloaterLayerMessage m;
    m.layer = d;
    // Cancelling is not an error: the options call still answers 0.
    EXPECT_EQ(send_plugin_selector(entry, kFloaterOptionsSelector, &m), 0);
    EXPECT_TRUE(answer.seen());
  }
  EXPECT_EQ(record_of(d).invertMap, 0) << "cancel stores the saved settings";
  // Undo brings the inverted map back, which shows that the options call recorded the earlier
  // record even though the dialog was cancelled.
  EXPECT_EQ(kmwUndo(), 0);
  EXPECT_EQ(record_of(d).invertMap, 1);
  PluginFloaterLayerMessage none;
  // A message that carries no layer is refused with the parameter error.
  EXPECT_EQ(send_plugin_selector(entry, kFloaterOptionsSelector, &none), kPluginErrorParameter);
}

TEST_F(GlassDistortionLayer, RendersWaitForTheDialogAndAnyChangeAsksForTheWholeLayer) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  const uint32_t before = at(d, 5, 5);
  paint(c, ShortRect{0, 0, kSide + 20, kSide + 20}, 0x00102030);
  busy() = true;
  // While the busy flag is up, render answers 0 and leaves the layer's old pixels, although the
  // canvas below has already changed.
  EXPECT_EQ(render(d), 0);
  busy() = false;
  EXPECT_EQ(at(d, 5, 5), before);
  EXPECT_EQ(render(d), 1);
  // The canvas is now one colour, so nothing is displaced and the pixel is that colour under the
  // top byte 0x40.
  EXPECT_EQ(at(d, 5, 5), 0x40102030u);
  ShortRect answer{};
  // One changed pixel is enough to need the whole layer: it alters the mean gradient, which scales
  // the displacement everywhere.
  const ShortRect one{3, 3, 4, 4};
  PluginFloaterUpdateRectMessage m;
  m.layer = d;
  m.changed = &one;
  m.answer = &answer;
  EXPECT_EQ(send_plugin_selector(entry, kFloaterUpdateRectSelector, &m), 0);
  // The answer is in the layer's own coordinates, starting at 0 although the layer sits at (10,
  // 10).
  EXPECT_EQ(answer, (ShortRect{0, 0, kSide, kSide}));
}

TEST_F(GlassDistortionLayer, WithoutALayerToTakeTheLayerHasNoSourceAndClearTopBytes) {
  // Bypasses made_with, which would add a source layer and make it current.
  c->current_layer = nullptr;
  cruiser_plugin* d = plugintest::layer_from_menu(desktop_, kDialogItems, kIdentifier, {kOk});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(record_of(d).hasSource, 0);
  EXPECT_EQ(d->bounds.bottom - d->bounds.top, kSide + 20) << "the canvas's size";
  for (int16_t v = 0; v < kSide; v += 6)
    for (int16_t h = 0; h < kSide; h += 6) ASSERT_EQ(at(d, h, v) >> 24, 0u);
}

TEST_F(GlassDistortionLayer, TheLayerComesBackFromANativeFile) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  std::stringstream out;
  ASSERT_EQ(write_native_document(&out, c, false, false), 0);
  std::istringstream in(out.str());
  canvas* back = read_native_document(in, TQZStringUTF8("/tmp/glass.rif"), false, true, false, false, false, false, true);
  ASSERT_NE(back, nullptr);
  cruiser_plugin* again = nullptr;
  // The file also holds the plain source layer, so the walk picks out the plug-in layer by its
  // type.
  for (ListNode* n = back->children.next; n != &back->children; n = n->next)
    if (auto* p = dynamic_cast<cruiser_plugin*>(cruiser::from_link(n))) again = p;
  ASSERT_NE(again, nullptr);
  // The layer read back is joined to the running plug-in again, by the same entry.
  EXPECT_EQ(again->plugin, entry);
  ASSERT_NE(again->plugin_data, nullptr);
  // Both records are compared in their stored, swapped form, so neither needs converting.
  EXPECT_EQ(std::memcmp(*again->plugin_data, *d->plugin_data, sizeof(GlassDistortionParams)), 0);
  for (int16_t v = 0; v < kSide; v += 7)
    for (int16_t h = 0; h < kSide; h += 9) ASSERT_EQ(at(again, h, v), at(d, h, v)) << h << "," << v;
  // The test releases the document it read. again belongs to that document and must not be used
  // after this.
  release_cruiser(back);
}

}  // namespace
