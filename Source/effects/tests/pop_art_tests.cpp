// Pop Art Fill: the level of a tone and texel, the tiled and inverted pattern, the pass over a
// document with undo and record, the script line, and the dialog driven through its row.
#include <gtest/gtest.h>

#include "command_rows.h"
#include "dialog_answer.h"
#include "document_window_test.h"
#include "preview_pixels.h"
#include "program_alerts.h"
#include "tbx_file_sandbox.h"

#include <algorithm>
#include <string>

#include "app/graphics/texture_scaling.h"
#include "document/compositing/selection_blends.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/cubic_weights.h"
#include "effects/pop_art/pop_art.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "document/tree/LayerMask.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/layer_masks.h"
#include "selection/masks/mask_rows.h"

namespace {

constexpr uint32_t kRed = 0xFF0000, kYellow = 0xFFFF00;

TEST(PopArtColour, TheLevelPicksTheColoursOrTheirBlend) {
  const int32_t k = pop_art_contrast_factor(3.0);
  EXPECT_EQ(k, 589824);
  // texel 0 gives g 0: the level is 9 x (t - 245) + 128.
  EXPECT_EQ(pop_art_colour(245, 0, k, kRed, kYellow), blend_rgb(kRed, kYellow, 32896) & 0xFFFFFF);
  EXPECT_EQ(pop_art_colour(0, 0, k, kRed, kYellow), kRed);
  EXPECT_EQ(pop_art_colour(255, 255, k, kRed, kYellow), kYellow);
  const int32_t one = 0x10000;  // contrast 1: the level is g + t - 117, g = (texel x 68157) >> 16
  EXPECT_EQ(pop_art_colour(255, 113, one, kRed, kYellow), kYellow) << "255";
  EXPECT_EQ(pop_art_colour(117, 0, one, kRed, kYellow), kRed) << "0";
  EXPECT_EQ(pop_art_colour(118, 0, one, kRed, kYellow), blend_rgb(kRed, kYellow, 257) & 0xFFFFFF) << "1";
  // No contrast: the middle blend everywhere.
  EXPECT_EQ(pop_art_colour(0, 200, 0, kRed, kYellow), blend_rgb(kRed, kYellow, 32896) & 0xFFFFFF);
}

class PopArt : public effectstest::DocumentWindowTest {
 protected:
  PopArt() : DocumentWindowTest(30, 40, 0x00808080) { flip_resources_ = true; }
  void SetUp() override {
    DocumentWindowTest::SetUp();
    ASSERT_TRUE(build_cubic_weight_tables());
    pop_art_params() = PopArtParams{};
    paint(c, ShortRect{0, 0, 30, 40}, 0x808080);
    paint(c, ShortRect{0, 0, 30, 10}, 0x000000);  // a black band on the left
  }
  void TearDown() override {
    pop_art_params() = PopArtParams{};
    DocumentWindowTest::TearDown();
  }
  static uint32_t rgb(picture* p, int16_t h, int16_t v) { return at(p, h, v) & 0x00FFFFFFu; }
};

TEST_F(PopArt, ThePatternTilesTheTextureAlongEachRowAndInvertsWithinItsRange) {
  prepare_pop_art_pattern();
  const PopArtPattern plain = pop_art_pattern();
  ASSERT_GT(plain.width, 0);
  ASSERT_GT(plain.height, 0);
  EXPECT_EQ(plain.stride, std::max(plain.width + 240, 300));
  for (int16_t j : {int16_t{0}, int16_t{5}})
    EXPECT_EQ(plain.block[static_cast<size_t>(3 * plain.stride + plain.width + j)], plain.block[static_cast<size_t>(3 * plain.stride + j)]);
  const auto [low, high] = std::minmax_element(plain.block.begin(), plain.block.end());
  pop_art_params().inverted = true;
  prepare_pop_art_pattern();
  const PopArtPattern& inverted = pop_art_pattern();
  for (size_t i : {size_t{0}, size_t{77}, size_t{plain.block.size() - 1}})
    EXPECT_EQ(inverted.block[i], *low + *high - plain.block[i]);
  pop_art_params().inverted = false;
  pop_art_params().scale = 0x20000;
  prepare_pop_art_pattern();
  EXPECT_EQ(pop_art_pattern().width, 2 * plain.width);
}

TEST_F(PopArt, TheFillMakesAHalftoneUnderOneUndoStepKeepsTheTopByteAndIsRecorded) {
  pop_art_params().first_colour = kRed;
  pop_art_params().second_colour = kYellow;
  const uint32_t top = at(c, 5, 5) & 0xFF000000u;
  run_pop_art_fill(true);
  EXPECT_EQ(at(c, 5, 5) & 0xFF000000u, top);
  // Black is mostly the first colour and grey about even: dots of the first on the second.
  const auto count = [&](int16_t from, int16_t to, uint32_t colour) {
    int n = 0;
    for (int16_t x = from; x < to; ++x)
      for (int16_t y = 0; y < 30; ++y) n += rgb(c, x, y) == colour;
    return n;
  };
  EXPECT_GT(count(0, 10, kRed), 3 * count(0, 10, kYellow));
  EXPECT_GT(count(10, 40, kRed), 0);
  EXPECT_GT(count(10, 40, kYellow), 0);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kPopArtOpcode);
  EXPECT_EQ(recorded_words(kPopArtOpcode).size(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(rgb(c, 30, 10), 0x808080u);
}

// Without a pattern (the texture could not be had on the first run) there is nothing to
// render: the run ends after the alert with no undo step, no record and the document unmarked.
TEST_F(PopArt, WithoutAPatternTheFillLeavesNoTrace) {
  pop_art_pattern() = PopArtPattern{};
  // The texture is in the program's resources: without them it cannot be found.
  tbx_close_resource_file(resources_);
  resources_ = kNoResourceFile;
  c->document_changed = DocumentChangedRecord{};
  const UndoRecord* before = newest_undo_record(c);
  run_pop_art_fill(true);
  EXPECT_TRUE(pop_art_pattern().block.empty());
  EXPECT_EQ(newest_undo_record(c), before);
  EXPECT_TRUE(recorded_words(kPopArtOpcode).empty());
  EXPECT_FALSE(c->document_changed.changed);
  EXPECT_EQ(c->document_changed.marks, 0u);
  EXPECT_EQ(rgb(c, 30, 10), 0x808080u);
}

// Nor has the preview: it shows the picture as it stands, not whatever its pixel maps held.
TEST_F(PopArt, WithoutAPatternThePreviewShowsThePictureUnchanged) {
  pop_art_pattern() = PopArtPattern{};
  const ShortRect area{0, 0, 30, 40};
  const std::vector<uint32_t> shown = effectstest::previewed_pixels(c, area, 0, [](TbxDialogPtr) {
    picture* p = nullptr;
    ShortRect r{};
    preview_source_rect(&p, &r, false);
    EXPECT_FALSE(render_pop_art(p, r, kPopArtOwnPixels, false, true));
  });
  EXPECT_EQ(effectstest::differing_colours(shown, effectstest::composite_pixels(c, c, area), 40), 0);
}

// The dialog's preview prepares the pattern at every redraw: a texture that cannot be had is told
// once in a run, not again at each redraw nor at the apply after OK, which then leaves no trace.
TEST_F(PopArt, ATextureThatCannotBeHadIsToldOnceInARunNotAtEachRedrawOfThePreview) {
  pop_art_pattern() = PopArtPattern{};
  testkit::ProgramAlerts alerts({1, 1, 1, 1, 1, 1, 1, 1});
  ASSERT_TRUE(alerts.open());
  // An empty texture found ahead of the program's own.
  const int16_t shadow = tbxtest::open_new_resource_file(tbxtest::test_folder("pop-art-"), "texture.rsr", 4);
  ASSERT_GT(shadow, 0);
  tbx_add_resource_to_file(tbx_alloc_handle_clear(kScaledTextureHeaderBytes), kPopArtTextureType, kPopArtTextureId,
                           nullptr);
  c->document_changed = DocumentChangedRecord{};
  const UndoRecord* before = newest_undo_record(c);
  testkit::DialogAnswer answer(desktop_, 10);
  answer.clicks({9, 9, 9, 1});  // inverted on, off and on, each redrawing the preview; then OK
  testkit::run_command_row("MenuEsoterica|Pop_Art_Fill");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{91});
  EXPECT_EQ(newest_undo_record(c), before);
  EXPECT_TRUE(recorded_words(kPopArtOpcode).empty());
  EXPECT_FALSE(c->document_changed.changed);
  EXPECT_EQ(rgb(c, 30, 10), 0x808080u);
  // Outside a run each preparation tells its failure.
  alerts.clear();
  prepare_pop_art_pattern();
  prepare_pop_art_pattern();
  EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{91, 91}));
  tbx_close_resource_file(shadow);
}

TEST_F(PopArt, ALayerAboveAndLeftOfTheCanvasStillGetsASeamlessTexture) {
  layer* l = add_layer(-7, -5, 40, 50, 0x00808080);
  ASSERT_NE(l, nullptr);
  c->set_current_layer(l);
  pop_art_params().contrast = 4.0;
  run_pop_art_fill(true);
  // Rows one texture height apart read the same texture row.
  prepare_pop_art_pattern();
  const int16_t h = pop_art_pattern().height;
  if (h < 30) {
    for (int16_t x = 0; x < 40; ++x) EXPECT_EQ(rgb(l, x, 2), rgb(l, x, static_cast<int16_t>(2 + h)));
  }
}

// A layer mask covers the canvas as well as its layer, so its values start at the canvas's
// corner, not at the layer's: the tone of each pixel is the mask under that pixel.
TEST_F(PopArt, ALayerMaskAsTheSourceIsReadUnderEachPixelOfALayerInsideTheCanvas) {
  layer* l = add_layer(10, 5, 20, 25, 0x00808080);
  ASSERT_NE(l, nullptr);
  c->set_current_layer(l);
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  rebuild_channels_list();
  // Canvas columns from 20 on are 0, the rest 255: the edge lies inside the layer.
  std::vector<uint32_t> values(40);
  for (int16_t x = 0; x < 40; ++x) values[static_cast<size_t>(x)] = x < 20 ? 0xFF000000u : 0;
  for (int16_t y = 0; y < 30; ++y) mask_channel_put_mask(l->layer_mask, y, 0, 40, values.data(), 3);
  int16_t n = 1;
  while (nth_channel_entry(n, false) && nth_channel_entry(n, false)->kind != kChannelEntryLayerMask) ++n;
  ASSERT_NE(nth_channel_entry(n, false), nullptr);
  pop_art_params().first_colour = kRed;
  pop_art_params().second_colour = kYellow;
  prepare_pop_art_pattern();
  const PopArtPattern& p = pop_art_pattern();
  ASSERT_GT(p.width, 0);
  const int32_t k = pop_art_contrast_factor(pop_art_params().contrast);
  ASSERT_TRUE(render_pop_art(l, ShortRect{0, 0, 20, 25}, static_cast<int16_t>(kPopArtChannelSource + n), false, false));
  for (int16_t y = 0; y < 20; ++y)
    for (int16_t x = 0; x < 25; ++x) {
      const int32_t tone = x + 10 < 20 ? 255 : 0;
      const uint8_t texel = p.block[static_cast<size_t>(y % p.height) * p.stride + static_cast<size_t>(x % p.width)];
      ASSERT_EQ(rgb(l, x, y), pop_art_colour(tone, texel, k, kRed, kYellow)) << x << "," << y;
    }
}

TEST_F(PopArt, TheScriptLineIsClampedPrintedAndPlayed) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("pop_art using 9 scale 1.25 red1 255 green1 0 blue1 0 red2 255 green2 255 blue2 0 "
                                  "inverted 1 contrast 9\n",
                                  &parsed));
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kPopArtOpcode);
  EXPECT_EQ(h.length, kPopArtRecordLength);
  const int32_t body = session_tell(&read);
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(pop_art_script_handler(kScriptPrint, &read, &h, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(printed,
            "pop_art using 7 scale  1.2 red1 255 green1 0 blue1 0 red2 255 green2 255 blue2 0 inverted 1 contrast  "
            "4.00000\n");
  read.read_position = body;
  EXPECT_TRUE(pop_art_script_handler(kScriptPlay, &read, &h, nullptr));
  EXPECT_EQ(pop_art_params().using_source, 7);
  EXPECT_TRUE(pop_art_params().inverted);
  // A channel that is missing: the image's own pixels are the tone.
  EXPECT_NE(rgb(c, 30, 10), 0x808080u);
  EXPECT_EQ(recorded_words(kPopArtOpcode).size(), 1u);
  ScriptSession bad;
  bad.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("pop_art using 1 scale 1\n", &bad));
}

TEST_F(PopArt, TheRowShowsTheDialogCancelKeepsAndOkApplies) {
  pop_art_params().second_colour = kYellow;
  testkit::DialogAnswer answer(desktop_, 10);
  answer.clicks({9, 2});  // inverted, then Cancel
  testkit::run_command_row("MenuEsoterica|Pop_Art_Fill");
  EXPECT_TRUE(answer.seen());
  EXPECT_FALSE(pop_art_params().inverted) << "Cancel puts the settings back";
  EXPECT_EQ(rgb(c, 30, 10), 0x808080u);
  answer.clicks({1});
  testkit::run_command_row("MenuEsoterica|Pop_Art_Fill");
  EXPECT_TRUE(answer.seen());
  EXPECT_NE(rgb(c, 30, 10), 0x808080u);
  EXPECT_EQ(recorded_words(kPopArtOpcode).size(), 1u);
}

}  // namespace
