// The posterize layer: its levels against the written arithmetic, the layer the menu makes and
// follows the image under it, the level field's edits (valid, out of range, cancelled), its answer
// to a change below it, the renders it leaves to an open dialog, and an options step undone.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "dialog_answer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_commands.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "effects/tests/document_window_test.h"
#include "plugins/integrated/posterize_layer.h"
#include "plugins/plugin_commands.h"
#include "plugins/plugin_host.h"
#include "plugins/suites/picture_suite.h"
#include "plugins/tests/plugin_test_support.h"
#include "tbx_memory.h"

namespace {

using namespace Posterize;

constexpr int16_t kHeight = 8, kWidth = 32;
constexpr int16_t kDialogItems = 5;
constexpr int16_t kLabelItem = 4;  // a click that leaves the level field's selection alone

// A channel value with levels, as written: (floor(v * L / 256) * 255) / (L - 1).
uint32_t expected_level(uint32_t v, int levels) { return (v * levels / 256) * 255 / (levels - 1); }

uint32_t expected_pixel(uint32_t under, int levels) {
  return expected_level(under >> 16 & 0xFF, levels) << 16 | expected_level(under >> 8 & 0xFF, levels) << 8 |
         expected_level(under & 0xFF, levels);
}

int16_t stored_levels(cruiser_plugin* d) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(*d->plugin_data);
  return static_cast<int16_t>(bytes[0] << 8 | bytes[1]);
}

TbxHandle levels_block(int16_t levels) {
  TbxHandle h = tbx_alloc_handle(kParameterBytes);
  auto* bytes = reinterpret_cast<unsigned char*>(*h);
  bytes[0] = static_cast<unsigned char>(levels >> 8);
  bytes[1] = static_cast<unsigned char>(levels & 0xFF);
  return h;
}

class PosterizeLayer : public effectstest::DocumentWindowTest {
 protected:
  PosterizeLayer() : DocumentWindowTest(kHeight, kWidth, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    reset_plugin_host();
    start_integrated_plugins();
    unsigned char name[32] = {0};
    name[0] = static_cast<unsigned char>(std::strlen(kIdentifier));
    std::memcpy(name + 1, kIdentifier, name[0]);
    entry = find_plugin_by_name(name);
    // Every byte value appears: red runs along the columns, green and blue mix rows in.
    for (int16_t v = 0; v < kHeight; ++v)
      for (int16_t h = 0; h < kWidth; ++h) {
        const uint32_t value = static_cast<uint32_t>(h * 8 + v) << 16 | static_cast<uint32_t>(255 - h * 8 - v) << 8 |
                               static_cast<uint32_t>((v * 32 + h) & 0xFF);
        c->plane_database(plane_colour)->pb_put_nomask(v, h, 1, &value);
      }
  }
  void TearDown() override {
    close_all_documents(false);
    reset_plugin_host();
    DocumentWindowTest::TearDown();
  }
  cruiser_plugin* made_with(std::vector<testkit::DialogAnswer::Step> steps) {
    testkit::DialogAnswer answer(desktop_, kDialogItems);
    answer.answer(std::move(steps));
    invoke_plugin_menu_item(plugintest::floater_menu_item(kIdentifier));
    EXPECT_TRUE(answer.seen());
    return dynamic_cast<cruiser_plugin*>(c->current_layer);
  }
  void render(cruiser_plugin* d) { render_dynamic_layer_rect(d, ShortRect{0, 0, kHeight, kWidth}); }
  // under: what the layer shows through (the canvas, or the layer below it).
  void expect_posterized(cruiser_plugin* d, int levels, picture* under = nullptr) {
    if (!under) under = c;
    for (int16_t v = 0; v < kHeight; ++v)
      for (int16_t h = 0; h < kWidth; ++h)
        ASSERT_EQ(at(d, h, v), expected_pixel(at(under, h, v), levels)) << h << "," << v << " levels " << levels;
  }

  PluginEntry* entry = nullptr;
};

TEST_F(PosterizeLayer, EveryLevelCountGivesItsEvenlySpacedValues) {
  cruiser_plugin* d = made_with({{1, {}}});
  ASSERT_NE(d, nullptr);
  struct Case {
    int16_t levels;
    std::set<uint32_t> values;  // of the red channel, which runs through every byte
  };
  const std::vector<Case> cases{{2, {0, 255}},
                                {3, {0, 127, 255}},
                                {8, {0, 36, 72, 109, 145, 182, 218, 255}}};
  for (const Case& k : cases) {
    ASSERT_EQ(kmwSetFloaterData(d, levels_block(k.levels), nullptr), 0);
    render(d);
    expect_posterized(d, k.levels);
    std::set<uint32_t> reds;
    for (int16_t v = 0; v < kHeight; ++v)
      for (int16_t h = 0; h < kWidth; ++h) reds.insert(at(d, h, v) >> 16);
    EXPECT_EQ(reds, k.values) << k.levels;
    EXPECT_EQ(stored_levels(d), k.levels) << "the block went back to its stored order";
  }
  // Two levels split at 128; 128 levels step by two and end on 255.
  ASSERT_EQ(kmwSetFloaterData(d, levels_block(2), nullptr), 0);
  render(d);
  for (int16_t h = 0; h < kWidth; ++h) EXPECT_EQ(at(d, h, 0) >> 16, h * 8 < 128 ? 0u : 255u) << h;
  std::set<uint32_t> fine;
  for (uint32_t v = 0; v < 256; ++v) fine.insert(expected_level(v, 128));
  EXPECT_EQ(fine.size(), 128u);
  EXPECT_EQ(*fine.rbegin(), 255u);
  EXPECT_TRUE(fine.count(252) && fine.count(2) && !fine.count(254));
  ASSERT_EQ(kmwSetFloaterData(d, levels_block(128), nullptr), 0);
  render(d);
  expect_posterized(d, 128);
  // A count from a damaged file is brought within the dialog's range, not wrapped.
  ASSERT_EQ(kmwSetFloaterData(d, levels_block(-5), nullptr), 0);
  render(d);
  expect_posterized(d, 2);
}

TEST_F(PosterizeLayer, TheMenuMakesAnEightLevelLayerThatFollowsTheImageUnderIt) {
  ASSERT_NE(entry, nullptr);
  cruiser_plugin* d = made_with({{1, {}}});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, kind_dynamic_layer);
  EXPECT_EQ(d->plugin, entry);
  EXPECT_EQ(d->bounds, (ShortRect{0, 0, kHeight, kWidth}));
  EXPECT_EQ(d->name, "Posterize 1");
  ASSERT_NE(d->plugin_data, nullptr);
  EXPECT_EQ(stored_levels(d), kDefaultLevels);
  expect_posterized(d, kDefaultLevels);

  paint(c, ShortRect{2, 4, 4, 10}, 0x00C01040);
  const ShortRect changed{2, 4, 4, 10};
  update_canvas_rect(c, nullptr, &changed, false, false);
  EXPECT_EQ(d->dirty_rect, changed);
  ShortRect out{};
  update_dynamic_layers_in_rect(c, &out, false);
  EXPECT_EQ(at(d, 5, 3), expected_pixel(0x00C01040, kDefaultLevels));

  plugintest::expect_changed_part_answered(entry, d, kWidth);

  // While a dialog is open the host's renders are left to it.
  const uint32_t before = at(d, 3, 3);
  ASSERT_EQ(kmwSetFloaterData(d, levels_block(2), nullptr), 0);
  dialog_open() = true;
  layer_in_dialog() = d;
  render(d);
  dialog_open() = false;
  layer_in_dialog() = nullptr;
  EXPECT_EQ(at(d, 3, 3), before);
}

TEST_F(PosterizeLayer, AnEditedCountIsKeptAndAnOutOfRangeOneLeavesTheLastValid) {
  cruiser_plugin* d = made_with({{kLabelItem, L"3"}, {1, {}}});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(stored_levels(d), 3);
  expect_posterized(d, 3);
  // 129 dims OK, yet Return still ends the dialog, with the 12 typed before it. The second
  // layer shows the first one through.
  cruiser_plugin* second = made_with({{kLabelItem, L"12"}, {kLabelItem, L"9"}, {kLabelItem, L"\r"}});
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, d);
  EXPECT_EQ(stored_levels(second), 12);
  expect_posterized(second, 12, d);
}

TEST_F(PosterizeLayer, CancellingTheFirstDialogTakesTheNewLayerAwayAgain) {
  ASSERT_NE(entry, nullptr);
  const int32_t live_before = live_dynamic_layer_count();
  made_with({{kLabelItem, L"4"}, {2, {}}});
  EXPECT_EQ(c->current_layer, nullptr);
  EXPECT_EQ(c->children.next, &c->children) << "no layer is left in the document";
  EXPECT_EQ(live_dynamic_layer_count(), live_before);
}

TEST_F(PosterizeLayer, OptionsChangeTheCountAsOneUndoStepAndCancelKeepsIt) {
  cruiser_plugin* d = made_with({{1, {}}});
  ASSERT_NE(d, nullptr);
  const uint32_t eight = at(d, 9, 2);
  FloaterSelectorMessage m;
  m.layer = d;
  {
    testkit::DialogAnswer answer(desktop_, kDialogItems);
    answer.answer({{kLabelItem, L"2"}, {1, {}}});
    EXPECT_EQ(send_plugin_selector(entry, kFloaterOptionsSelector, &m), 0);
    EXPECT_TRUE(answer.seen());
  }
  EXPECT_EQ(stored_levels(d), 2);
  expect_posterized(d, 2);
  {
    // A preview of 5 that is cancelled: the layer keeps, and shows, its 2 levels.
    testkit::DialogAnswer answer(desktop_, kDialogItems);
    answer.answer({{kLabelItem, L"5"}, {2, {}}});
    EXPECT_EQ(send_plugin_selector(entry, kFloaterOptionsSelector, &m), 0);
    EXPECT_TRUE(answer.seen());
  }
  EXPECT_EQ(stored_levels(d), 2);
  expect_posterized(d, 2);
  EXPECT_EQ(kmwUndo(), 0);
  EXPECT_EQ(stored_levels(d), kDefaultLevels);
  render(d);
  EXPECT_EQ(at(d, 9, 2), eight);
  EXPECT_EQ(kmwRedo(), 0);
  EXPECT_EQ(stored_levels(d), 2);

  FloaterSelectorMessage none;
  EXPECT_EQ(send_plugin_selector(entry, kFloaterOptionsSelector, &none), kPluginErrorParameter);
}

// The mark is the newest record then, not the canvas: only what the cancelled menu hit made goes.
TEST_F(PosterizeLayer, ACancelledSecondLayerGoesBackToTheMarkAndLeavesTheFirstLayerAndItsUndo) {
  ASSERT_NE(entry, nullptr);
  cruiser_plugin* first = made_with({{kLabelItem, L"3"}, {1, {}}});
  ASSERT_NE(first, nullptr);
  void* mark = newest_undo_record_or_canvas();
  ASSERT_NE(mark, static_cast<void*>(c)) << "the first layer left an undo record";
  made_with({{kLabelItem, L"5"}, {2, {}}});
  EXPECT_EQ(newest_undo_record_or_canvas(), mark) << "undone back to the mark, the mark itself kept";
  ASSERT_NE(c->children.next, &c->children);
  EXPECT_EQ(cruiser::from_link(c->children.next), first) << "the first layer stays";
  EXPECT_EQ(c->children.next->next, &c->children) << "and is alone";
  EXPECT_EQ(stored_levels(first), 3);
  expect_posterized(first, 3);
  EXPECT_FALSE(undo_to_record(mark)) << "a mark that is the newest record does nothing";
  EXPECT_EQ(kmwUndo(), 0);
  EXPECT_EQ(c->children.next, &c->children) << "undo still takes the first layer away";
}

}  // namespace

// The artist's path: a second layer over the first, the first's count changed in its options
// (whose preview redraws the layer above it, a call into the same plug-in while the dialog runs),
// the top layer committed to pixels, the commit undone and the image painted again.
TEST_F(PosterizeLayer, ALayerUnderAnotherChangesItsCountAndTheTopOneCommitsToWhatItShowed) {
  cruiser_plugin* under = made_with({{kLabelItem, L"8"}, {1, {}}});
  ASSERT_NE(under, nullptr);
  cruiser_plugin* d = made_with({{kLabelItem, L"4"}, {1, {}}});
  ASSERT_NE(d, nullptr);
  FloaterSelectorMessage m;
  m.layer = under;
  {
    testkit::DialogAnswer answer(desktop_, kDialogItems);
    answer.answer({{kLabelItem, L"3"}, {1, {}}});
    EXPECT_EQ(send_plugin_selector(entry, kFloaterOptionsSelector, &m), 0);
    EXPECT_TRUE(answer.seen());
  }
  ShortRect out{};
  update_dynamic_layers_in_rect(c, &out, false);
  expect_posterized(under, 3);
  expect_posterized(d, 4, under);
  std::vector<uint32_t> shown;
  for (int16_t v = 0; v < kHeight; ++v)
    for (int16_t h = 0; h < kWidth; ++h) shown.push_back(at(d, h, v));
  under->selected = 0;
  d->flags |= kItemHidden;
  d->link_text = "https://example.org/top";
  convert_to_default_layer();
  cruiser* made = c->current_layer;
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->kind, kind_image_layer);
  auto* image = static_cast<layer*>(made);
  EXPECT_EQ(image->bounds, (ShortRect{0, 0, kHeight, kWidth}));
  EXPECT_EQ(image->name, "Posterize 2");
  EXPECT_TRUE(image->flags & kItemHidden) << "a hidden layer stays hidden";
  EXPECT_EQ(image->link_text, "https://example.org/top");
  size_t i = 0;
  for (int16_t v = 0; v < kHeight; ++v)
    for (int16_t h = 0; h < kWidth; ++h, ++i)
      ASSERT_EQ(image->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(v - image->origin_v),
                                                              static_cast<int16_t>(h - image->origin_h)),
                shown[i])
          << h << "," << v;
  EXPECT_EQ(cruiser::from_link(c->children.next), under) << "the image layer took the top layer's place";
  EXPECT_EQ(cruiser::from_link(c->children.next->next), made);

  EXPECT_EQ(kmwUndo(), 0);
  EXPECT_EQ(cruiser::from_link(c->children.next->next), d) << "undo brings the dynamic layer back";
  EXPECT_EQ(stored_levels(d), 4);
  d->flags &= ~kItemHidden;
  const ShortRect stroke{0, 0, 2, 8};
  paint(c, stroke, 0x00204080);
  update_canvas_rect(c, nullptr, &stroke, false, false);
  update_dynamic_layers_in_rect(c, &out, false);
  EXPECT_EQ(at(d, 3, 1), expected_pixel(expected_pixel(0x00204080, 3), 4)) << "both layers follow the image again";
}
