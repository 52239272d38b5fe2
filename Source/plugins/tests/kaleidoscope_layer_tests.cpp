// The kaleidoscope layer: its mirrored tile against an independent reference for an even, an odd
// and the default side, the image missing beyond the document, the whole layer asked for on any
// change below, the menu and its size dialog, the options that keep an unchanged side or tile a
// new one again, renders left alone while the dialog is up, undo of a new layer and the layer
// through a native file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "dialog_answer.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "effects/tests/document_window_test.h"
#include "files/native/native_reader.h"
#include "files/native/native_writer.h"
#include "plugins/integrated/kaleidoscope_layer.h"
#include "plugins/plugin_commands.h"
#include "plugins/plugin_host.h"
#include "plugins/tests/plugin_test_support.h"
#include "QZStringUTF8.h"

namespace {

using namespace KaleidoLens;

// Wider than high, so that the largest side allowed is the default one.
constexpr int16_t kHeight = 120, kWidth = 100;
constexpr int16_t kDialogItems = 8;
constexpr uint32_t kMissing = 0x00FFFFFF;

class KaleidoscopeLayer : public effectstest::DocumentWindowTest {
 protected:
  KaleidoscopeLayer() : DocumentWindowTest(kHeight, kWidth, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    reset_plugin_host();
    start_integrated_plugins();
    entry = plugintest::started_plugin(kIdentifier);
    // Every pixel different, with a top byte the layer must clear.
    for (int16_t v = 0; v < kHeight; ++v)
      for (int16_t h = 0; h < kWidth; ++h) {
        const uint32_t value = 0xAB000000u | static_cast<uint32_t>(v) << 16 | static_cast<uint32_t>(h) << 8 |
                               static_cast<uint32_t>((v * 7 + h) & 0xFF);
        c->plane_database(plane_colour)->pb_put_nomask(v, h, 1, &value);
      }
  }
  void TearDown() override {
    close_all_documents(false);
    reset_plugin_host();
    DocumentWindowTest::TearDown();
  }
  cruiser_plugin* made_with(std::vector<int16_t> clicks) {
    return plugintest::layer_from_menu(desktop_, kDialogItems, kIdentifier, std::move(clicks));
  }
  // The image at a point of the layer, by document position; what lies outside is missing.
  // (The host's one-pixel composite, so that layers made before count as the image.)
  uint32_t image_under(cruiser_plugin* d, int row, int column) const {
    const int v = d->origin_v + row, h = d->origin_h + column;
    if (v < 0 || h < 0 || v >= kHeight || h >= kWidth) return kMissing;
    uint32_t value = 0;
    EXPECT_EQ(kmwGetCompositePixel(d, &value, static_cast<int16_t>(h), static_cast<int16_t>(v)), 0);
    return value & 0x00FFFFFF;
  }
  // The tile worked out by folding each layer pixel back into the wedge of the top-left quarter.
  uint32_t expected(cruiser_plugin* d, int row, int column) const {
    const int rows = d->bounds.bottom - d->bounds.top, columns = d->bounds.right - d->bounds.left;
    const int r = row <= rows / 2 ? row : rows - row;
    int k = column < columns / 2 ? column : columns - 1 - column;
    if (columns % 2 != 0 && column == columns / 2) k = columns / 2 - 1;
    return image_under(d, std::min(r, k), std::max(r, k));
  }
  void expect_tile(cruiser_plugin* d) {
    const int rows = d->bounds.bottom - d->bounds.top, columns = d->bounds.right - d->bounds.left;
    for (int v = 0; v < rows; ++v)
      for (int h = 0; h < columns; ++h)
        ASSERT_EQ(at(d, static_cast<int16_t>(h), static_cast<int16_t>(v)), expected(d, v, h))
            << "row " << v << " column " << h << " of " << rows;
  }
  void render(cruiser_plugin* d) { render_dynamic_layer_rect(d, ShortRect{0, 0, 1, 1}); }
  // A layer of the given side straight from the host, filled by the plug-in.
  cruiser_plugin* filled(int16_t side) {
    cruiser_plugin* d = nullptr;
    const TQZStringUTF8 name("Kaleidoscope");
    EXPECT_EQ(kmwNewFloater(0, &d, &name, kLayerFlags, side, side, nullptr), 0);
    if (d) FillKaleidoscope(d);
    return d;
  }

  PluginEntry* entry = nullptr;
};

TEST_F(KaleidoscopeLayer, TheMenuMakesASquareLiveLayerOfTheMirroredWedge) {
  ASSERT_NE(entry, nullptr);
  cruiser_plugin* d = made_with({1});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, kind_dynamic_layer);
  EXPECT_EQ(d->plugin, entry);
  EXPECT_EQ(d->bounds.bottom - d->bounds.top, kDefaultSize);
  EXPECT_EQ(d->bounds.right - d->bounds.left, kDefaultSize);
  EXPECT_EQ(d->input_area, (ShortRect{0, 0, kDefaultSize / 2 + 1, kDefaultSize / 2 + 1}));
  EXPECT_NE(d->plugin_flags & kFloaterFixedSize, 0u);
  EXPECT_EQ(d->name.rfind("Kaleidoscope", 0), 0u) << d->name;
  expect_tile(d);
  EXPECT_EQ(kaleidoscope_state().dialog_open, 0);

  // Any change below, however small, asks for the whole layer again.
  ShortRect answer{};
  const ShortRect corner{0, 0, 1, 1};
  PluginFloaterUpdateRectMessage m;
  m.layer = d;
  m.changed = &corner;
  m.answer = &answer;
  EXPECT_EQ(send_plugin_selector(entry, kFloaterUpdateRectSelector, &m), 0);
  EXPECT_EQ(answer, (ShortRect{0, 0, kDefaultSize, kDefaultSize}));

  // Painting under the wedge shows in all eight of its reflections.
  paint(c, ShortRect{static_cast<int16_t>(d->bounds.top + 3), static_cast<int16_t>(d->bounds.left + 10),
                     static_cast<int16_t>(d->bounds.top + 4), static_cast<int16_t>(d->bounds.left + 11)},
        0x00123456);
  render(d);
  for (const auto& [v, h] : {std::pair{3, 10}, std::pair{10, 3}, std::pair{3, 89}, std::pair{97, 10},
                             std::pair{90, 96}})
    EXPECT_EQ(at(d, static_cast<int16_t>(h), static_cast<int16_t>(v)), 0x00123456u) << v << "," << h;
  expect_tile(d);
}

TEST_F(KaleidoscopeLayer, EvenAndOddSidesFoldTheirMiddleAndTheMissingImageIsWhite) {
  ASSERT_NE(entry, nullptr);
  for (int16_t side : {int16_t{9}, int16_t{8}}) {
    cruiser_plugin* d = filled(side);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->bounds.bottom - d->bounds.top, side);
    expect_tile(d);
    // Row 0 stands once; the last row is row 1 again.
    for (int16_t h = 0; h < side; ++h)
      EXPECT_EQ(at(d, h, static_cast<int16_t>(side - 1)), at(d, h, 1)) << side << " column " << h;
  }
  // Hanging over the document's top-left corner, the part beyond it shows white.
  cruiser_plugin* d = filled(9);
  ASSERT_NE(d, nullptr);
  d->bounds = ShortRect{-3, -2, 6, 7};
  d->origin_v = -3;
  d->origin_h = -2;
  FillKaleidoscope(d);
  expect_tile(d);
  EXPECT_EQ(at(d, 0, 0), kMissing);
  EXPECT_NE(at(d, 4, 4), kMissing);
}

TEST_F(KaleidoscopeLayer, TheOptionsKeepAnUnchangedSideAndRendersWaitForTheDialog) {
  cruiser_plugin* d = made_with({1});
  ASSERT_NE(d, nullptr);
  const ShortRect bounds = d->bounds, active = d->input_area;
  {
    testkit::DialogAnswer answer(desktop_, kDialogItems);
    answer.clicks({1});
    PluginFloaterLayerMessage m;
    m.layer = d;
    EXPECT_EQ(send_plugin_selector(entry, kFloaterOptionsSelector, &m), 0);
    EXPECT_TRUE(answer.seen());
  }
  EXPECT_EQ(d->bounds, bounds);
  EXPECT_EQ(d->input_area, active);
  EXPECT_EQ(kaleidoscope_state().dialog_open, 0);

  const uint32_t before = at(d, 20, 5);
  paint(c, ShortRect{static_cast<int16_t>(d->bounds.top + 5), static_cast<int16_t>(d->bounds.left + 20),
                     static_cast<int16_t>(d->bounds.top + 6), static_cast<int16_t>(d->bounds.left + 21)},
        0x00654321);
  kaleidoscope_state().dialog_open = 1;
  render(d);
  kaleidoscope_state().dialog_open = 0;
  EXPECT_EQ(at(d, 20, 5), before);
  render(d);
  EXPECT_EQ(at(d, 20, 5), 0x00654321u);
}

TEST_F(KaleidoscopeLayer, ANewSideInTheOptionsLaysTheTileAgain) {
  cruiser_plugin* d = made_with({1});
  ASSERT_NE(d, nullptr);
  {
    testkit::DialogAnswer answer(desktop_, kDialogItems);
    // The size is selected whole when the dialog opens: the keys replace it.
    answer.answer({{0, {}, {-1, -1}, 0, '6', L'6'}, {0, {}, {-1, -1}, 0, '0', L'0'}, {1, {}}});
    PluginFloaterLayerMessage m;
    m.layer = d;
    EXPECT_EQ(send_plugin_selector(entry, kFloaterOptionsSelector, &m), 0);
    EXPECT_TRUE(answer.seen());
  }
  EXPECT_EQ(d->input_area, (ShortRect{0, 0, 60, 60}));
  ASSERT_EQ(d->bounds.bottom - d->bounds.top, 60);
  ASSERT_EQ(d->bounds.right - d->bounds.left, 60);
  expect_tile(d);
}

TEST_F(KaleidoscopeLayer, CancelMakesNoLayerAndUndoTakesANewOneAway) {
  ASSERT_NE(entry, nullptr);
  made_with({2});
  EXPECT_EQ(c->current_layer, nullptr);
  EXPECT_EQ(c->children.next, &c->children) << "no layer is left in the document";

  cruiser_plugin* d = made_with({1});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(kmwUndo(), 0);
  EXPECT_EQ(c->children.next, &c->children);
  EXPECT_EQ(kmwRedo(), 0);
  EXPECT_NE(c->children.next, &c->children);
}

TEST_F(KaleidoscopeLayer, TheLayerComesBackFromANativeFileAndRendersAlike) {
  cruiser_plugin* d = made_with({1});
  ASSERT_NE(d, nullptr);
  std::stringstream out;
  ASSERT_EQ(write_native_document(&out, c, false, false), 0);
  std::istringstream in(out.str());
  canvas* back =
      read_native_document(in, TQZStringUTF8("/tmp/kaleido.rif"), false, true, false, false, false, false, true);
  ASSERT_NE(back, nullptr);
  cruiser_plugin* again = nullptr;
  for (ListNode* n = back->children.next; n != &back->children; n = n->next)
    if (auto* p = dynamic_cast<cruiser_plugin*>(cruiser::from_link(n))) again = p;
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->kind, kind_dynamic_layer);
  EXPECT_EQ(again->plugin, entry);
  EXPECT_EQ(again->bounds, d->bounds);
  for (int16_t v = 0; v < kDefaultSize; v += 7)
    for (int16_t h = 0; h < kDefaultSize; h += 9) ASSERT_EQ(at(again, h, v), at(d, h, v)) << h << "," << v;
  release_cruiser(back);
}

}  // namespace
