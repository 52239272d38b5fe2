// Color Select and New From Color Range: the mask byte the weights give, the selection and the
// new mask channel made from the recorded settings, their undo and record, the layer's own
// transparency as a floor, and the dialog through the Select menu's row.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"

#include <algorithm>
#include <vector>

#include "app/dialogs/legacy_slider.h"
#include "app/graphics/interface_fonts.h"
#include "color/adjust/color_select.h"
#include "color/adjust/colour_shift.h"
#include "color/current_colours.h"
#include "command_rows.h"
#include "document/tree/MaskChannel.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "selection/draw_mode.h"
#include "selection/select_none.h"
#include "selection/selection_state.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

// Where each slider's title and value text lie while the dialog is open, against the preview and
// the dialog's right edge, measured from a timer inside the dialog's loop.
struct SliderTexts {
  int sliders = 0;
  int16_t leftmost_title = 0x7FFF, preview_right = 0, rightmost_slider = 0, dialog_right = 0;
};
SliderTexts g_texts;

void CALLBACK measure_slider_texts(HWND, UINT, UINT_PTR, DWORD) {
  TbxWindowRecord* d = tbx_front_window();
  if (g_texts.sliders || !d || !tbx_is_dialog(d) || tbx_count_dialog_items(d) != 10) return;
  ShortRect preview{};
  tbx_get_dialog_item(d, 3, nullptr, nullptr, &preview);
  g_texts.preview_right = preview.right;
  g_texts.dialog_right = d->port.portRect.right;
  tbx_set_current_port(&d->port);
  ListHead& list = slider_list();
  for (ListNode* n = list.next; n && n != &list; n = n->next) {
    auto* s = static_cast<LegacySlider*>(n);
    if (s->port != &d->port) continue;
    use_ui_font();
    tbx_set_text_size(slider_text_size());
    const auto title_left = static_cast<int16_t>(s->frame_rect.left - tbx_pstr_width(s->title) - 7);
    g_texts.leftmost_title = std::min(g_texts.leftmost_title, title_left);
    g_texts.rightmost_slider = std::max(g_texts.rightmost_slider, s->frame_rect.right);
    ++g_texts.sliders;
  }
}

class ColorSelect : public effectstest::DocumentWindowTest {
 protected:
  ColorSelect() : DocumentWindowTest(20, 40, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    kept_ = color_select_settings();
    paint(c, ShortRect{0, 0, 20, 40}, 0xFF0000FF);   // blue, nothing selected
    paint(c, ShortRect{0, 0, 20, 10}, 0xFFFF0000);   // a red band on the left
  }
  void TearDown() override {
    free_range_weight_tables();
    color_select_settings() = kept_;
    DocumentWindowTest::TearDown();
  }
  // The recorded settings about red, weights built, as playback prepares them.
  void prepare_red(uint8_t inverse = 0) {
    ColorSelectSettings& s = color_select_settings();
    s.hue_extent = 0.1;
    s.hue_feather = 0.5;
    s.saturation_extent = s.lightness_extent = 1.0;
    s.saturation_feather = s.lightness_feather = 0.5;
    s.target_colour = 0x00FF0000;
    s.inverse = inverse;
    ASSERT_TRUE(alloc_range_weight_tables());
    const double values[6] = {s.hue_extent, s.hue_feather, s.saturation_extent, s.saturation_feather, s.lightness_extent,
                              s.lightness_feather};
    for (int i = 0; i < 6; ++i) s.working[i] = static_cast<int32_t>(values[i] * 65536 + 0.5);
    update_color_select_weights();
  }
  ColorSelectSettings kept_;
};

TEST_F(ColorSelect, TheWeightBecomesTheMaskByteByTheInverseFlag) {
  struct Case {
    int32_t weight;
    uint8_t inverse;
    uint32_t byte;
  } cases[] = {
      {0x10000, 0, 0}, {0, 0, 255}, {0x10000, 1, 255}, {0, 1, 0},
      {0x8000, 0, 128}, {0x8000, 1, 128}, {0x7F00, 1, 0x7F}, {0x7F00, 0, 0x81},
  };
  ASSERT_TRUE(alloc_range_weight_tables());
  for (const Case& k : cases) {
    for (int i = 0; i < kHls12Steps; ++i) {
      hue_weight_table[i] = saturation_weight_table[i] = 0x10000;
      lightness_weight_table[i] = k.weight;
    }
    color_select_settings().inverse = k.inverse;
    color_range_mask_pass(c, ShortRect{0, 0, 2, 2}, 0, 0);
    EXPECT_EQ(at(c, 1, 1) >> 24, k.byte) << std::hex << k.weight << " inverse " << int{k.inverse};
    EXPECT_EQ(at(c, 1, 1) & 0x00FFFFFFu, 0x00FF0000u);
  }
}

TEST_F(ColorSelect, PlayedBackColorSelectReplacesTheSelectionRecordsAndUndoes) {
  prepare_red();
  const uint32_t before = at(c, 30, 5);
  run_color_select(1, 1);
  EXPECT_EQ(at(c, 5, 5) >> 24, 0u) << "red is selected";
  EXPECT_EQ(at(c, 30, 5) >> 24, 255u) << "blue is not";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kColorRangeOpcode);
  const auto records = recorded_words(kColorRangeOpcode);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].size(), 15u);
  EXPECT_EQ(hue_weight_table, nullptr) << "the tables are freed after the apply";
  undo_last_operation(false);
  EXPECT_EQ(at(c, 30, 5), before);
}

TEST_F(ColorSelect, PlayedBackColorMaskMakesASelectedChannelThatOneUndoRemoves) {
  const int32_t channels = channel_count(c);
  prepare_red();  // the range is covered in the channel, as a saved selection of it would be
  const uint32_t before = at(c, 5, 5);
  run_color_select(1, 0);
  ASSERT_EQ(channel_count(c), channels + 1);
  ChannelEntry* e = c->current_channel;
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->kind, kChannelEntryCanvasMask);
  uint8_t inside = 0, outside = 0;
  e->mask->mask_plane.database()->pb_get_mask_packed(5, 5, 1, &inside, false);
  e->mask->mask_plane.database()->pb_get_mask_packed(5, 30, 1, &outside, false);
  EXPECT_EQ(inside, 255);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(at(c, 5, 5), before) << "the selection stays as it was";
  undo_last_operation(false);
  EXPECT_EQ(channel_count(c), channels);
}

TEST_F(ColorSelect, AChannelKeepsTheRangeAsItsAmountByItsInvertedFlag) {
  prepare_red();
  run_color_select(1, 0);
  ChannelEntry* e = c->current_channel;
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->kind, kChannelEntryCanvasMask);
  struct Case {
    uint8_t channel_inverted, inverse, inside, outside;
  } cases[] = {{0, 0, 255, 0}, {0, 1, 0, 255}, {1, 0, 0, 255}, {1, 1, 255, 0}};
  for (const Case& k : cases) {
    e->mask->flags = k.channel_inverted;
    prepare_red(k.inverse);
    color_range_mask_pass(c, ShortRect{0, 0, 20, 40}, 0, 0);
    uint8_t inside = 0, outside = 0;
    e->mask->mask_plane.database()->pb_get_mask_packed(5, 5, 1, &inside, false);
    e->mask->mask_plane.database()->pb_get_mask_packed(5, 30, 1, &outside, false);
    EXPECT_EQ(inside, k.inside) << "inverted channel " << int{k.channel_inverted} << " inverse " << int{k.inverse};
    EXPECT_EQ(outside, k.outside) << "inverted channel " << int{k.channel_inverted} << " inverse " << int{k.inverse};
    free_range_weight_tables();
  }
}

TEST_F(ColorSelect, OnALayerTheCanvasSelectionIsWrittenAtTheLayerAndItsTransparencyIsAFloor) {
  layer* l = add_layer(20, 5, 10, 10, 0xC8FF0000);  // red, transparency 200
  ASSERT_NE(l, nullptr);
  c->current_layer = l;
  prepare_red();
  run_color_select(1, 1);
  EXPECT_EQ(at(c, 25, 8) >> 24, 200u) << "never below the layer's own byte";
  EXPECT_EQ(at(l, 5, 3) >> 24, 200u) << "the layer's own byte is not written";
  EXPECT_EQ(at(c, 5, 8) >> 24, 255u) << "outside the layer nothing is selected";
  c->current_layer = nullptr;
}

TEST_F(ColorSelect, TheDialogCancelsWithoutAChangeAndOkSelects) {
  color_select_settings().target_colour = 0;
  testkit::DialogAnswer answer(desktop_, 10);
  answer.clicks({2});
  testkit::run_command_row("MenuSelect|Color_Select");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), nullptr);
  answer.clicks({1});
  testkit::run_command_row("MenuSelect|Color_Select");
  EXPECT_TRUE(answer.seen());
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kColorRangeOpcode);
}

// Every slider's title, the longest ("Saturation Extents") too, lies clear of the preview, and
// the sliders with their values inside the dialog, in both commands.
TEST_F(ColorSelect, TheSliderTitlesLieClearOfThePreview) {
  for (const char* row : {"MenuSelect|Color_Select", "MenuMasksPal|New_From_Color_Range"}) {
    SCOPED_TRACE(row);
    g_texts = SliderTexts{};
    const UINT_PTR timer = SetTimer(nullptr, 0, 5, measure_slider_texts);
    testkit::DialogAnswer answer(desktop_, 10);
    answer.clicks({2});
    testkit::run_command_row(row);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(answer.seen());
    ASSERT_EQ(g_texts.sliders, 6);
    EXPECT_GE(g_texts.leftmost_title, g_texts.preview_right + 4);
    EXPECT_LE(g_texts.rightmost_slider + 35, g_texts.dialog_right);
  }
}

// Through the dialog as a person runs them: Color Select's selection is in force at once, with
// its marquee; New From Color Range drops the selection and leaves its new channel the selected,
// shown one.
TEST_F(ColorSelect, WhatTheCommandsMakeIsInForceAfterOk) {
  current_colours().current = 0x00FF0000;  // the dialog's target colour
  testkit::DialogAnswer answer(desktop_, 10);
  answer.clicks({1});
  testkit::run_command_row("MenuSelect|Color_Select");
  EXPECT_TRUE(answer.seen());
  EXPECT_TRUE(canvas_has_selection(c, nullptr));
  EXPECT_EQ(c->selection_state.marquee_shown, 1);
  EXPECT_EQ(selection_draw_mode(), 2) << "painting inside the selection";
  EXPECT_EQ(at(c, 5, 5) >> 24, 0u);
  testkit::DialogAnswer again(desktop_, 10);
  again.clicks({1});
  testkit::run_command_row("MenuMasksPal|New_From_Color_Range");
  EXPECT_TRUE(again.seen());
  ASSERT_NE(c->current_channel, nullptr);
  EXPECT_EQ(c->current_channel->kind, kChannelEntryCanvasMask);
  EXPECT_TRUE(channel_visible(c, c->current_channel));
  EXPECT_FALSE(canvas_has_selection(c, nullptr));
}

// The selection is off while the dialog is open; Cancel gives it back in force, with its mask,
// draw mode and marquee, and records nothing.
TEST_F(ColorSelect, CancelKeepsTheSelectionTheUserHad) {
  const int32_t channels = channel_count(c);
  for (const char* row : {"MenuSelect|Color_Select", "MenuMasksPal|New_From_Color_Range"}) {
    SCOPED_TRACE(row);
    paint(c, ShortRect{0, 0, 20, 40}, 0xFF0000FF, true);
    paint(c, ShortRect{2, 2, 6, 6}, 0x000000FF, true);  // the user's selection
    c->mask_bounds = ShortRect{2, 2, 6, 6};
    c->selection_state.mask_selection = 1;
    c->selection_active = 1;
    apply_draw_mode(c, 1);
    testkit::DialogAnswer answer(desktop_, 10);
    answer.clicks({2});
    testkit::run_command_row(row);
    EXPECT_TRUE(answer.seen());
    EXPECT_TRUE(canvas_has_selection(c, nullptr));
    EXPECT_EQ(selection_draw_mode(), 1) << "painting outside the selection, as before";
    EXPECT_EQ(at(c, 3, 3) >> 24, 0u);
    EXPECT_EQ(at(c, 10, 10) >> 24, 255u);
    EXPECT_EQ(channel_count(c), channels);
    EXPECT_TRUE(recorded_words(kSelectNoneOpcode).empty()) << "nothing was switched off for good";
  }
  // OK replaces it, the switching off recorded before the selection made in its place.
  testkit::DialogAnswer answer(desktop_, 10);
  answer.clicks({1});
  testkit::run_command_row("MenuSelect|Color_Select");
  EXPECT_EQ(recorded_words(kSelectNoneOpcode).size(), 1u);
  EXPECT_EQ(recorded_words(kColorRangeOpcode).size(), 1u);
}

}  // namespace
