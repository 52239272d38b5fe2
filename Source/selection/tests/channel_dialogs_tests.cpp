// The Load Selection, Save Selection and Duplicate dialogs answered as a person would: the
// channel chosen on the pop-up, the operation, the name; and the distance dialog of Widen,
// Contract and Border.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/legacy_popup.h"
#include "desktop.h"
#include "document/tree/LayerMask.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/document_changes.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_dialogs.h"
#include "selection/channels/mask_attribute_dialogs.h"
#include "document/undo/undo_redo.h"
#include "selection/channels/channel_lookup.h"
#include "selection/channels/selection_channels.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_widen.h"
#include "selection/selection_mask.h"
#include "document/layers/new_shapes.h"
#include "document/tree/shape.h"
#include "selection/shape_selections.h"
#include "shapes/shape_layer_conversion.h"
#include "frisket_squares.h"
#include "selection_fixture.h"
#include "tbx_dialog_answers.h"
#include "dialog_item_pixels.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxInitRecord.h"

namespace {

using seltest::SelectionTest;

// What the pop-up's menu answers: its id in the high half, the item in the low one.
int32_t popup_choice = 0;
int32_t choose_item(TbxMenuHandle, int16_t, int16_t, int16_t) { return popup_choice; }

class ChannelDialogs : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    resources_ = tbxtest::open_resource_file_copy("channel-dialogs-", "channels.rsr", BRISAL_CHANNEL_DIALOGS_FIXTURE, 1);
    ASSERT_GE(resources_, 0);
    ASSERT_TRUE(register_builtin_script_commands());
    saved_tracker_ = popup_menu_tracker();
    popup_menu_tracker() = choose_item;
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
  }
  void TearDown() override {
    popup_menu_tracker() = saved_tracker_;
    tbxtest_clear_answers();
    tbx_close_resource_file(resources_);
    SelectionTest::TearDown();
  }
  // Chooses the pop-up's item (counted from 1) through a click on it.
  static void choose(int16_t popup_item, int16_t menu_id, int16_t item) {
    popup_choice = (int32_t{menu_id} << 16) | item;
    tbxtest_push_answer(popup_item);
  }

  size_t undo_steps() const {
    size_t n = 0;
    for (const ListNode* r = c->undo_records.next; r && r != &c->undo_records; r = r->next) ++n;
    return n;
  }

  plat::test::Desktop desktop;
  int16_t resources_ = -1;
  PopupMenuTracker saved_tracker_ = nullptr;
};

TEST_F(ChannelDialogs, SaveNamesANewChannelAndLoadAddsItBack) {
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  set_mask(c, ShortRect{10, 10, 20, 20}, 0);
  c->selection_active = 1;
  // A new channel (the pop-up's first item) named as typed.
  tbxtest_push_text_answer(1, "Kept area");
  save_selection_dialog(c);
  ChannelEntry* kept = find_channel_entry(kChannelEntryCanvasMask, 1);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept->mask->name + 1), kept->mask->name[0]), "Kept area");
  // A name of 32 characters is refused with its alert and the dialog stays; Cancel then saves
  // nothing.
  tbxtest_push_text_answer(1, "abcdefghijklmnopqrstuvwxyz012345");
  tbxtest_push_answer(1);  // the alert
  tbxtest_push_answer(2);
  save_selection_dialog(c);
  EXPECT_EQ(mask_channel_count(c), 1);
  // Another selection; Load with Add from the channel (the only item: no current layer).
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  set_mask(c, ShortRect{50, 50, 60, 60}, 0);
  choose(4, kLoadChannelMenu, 1);
  tbxtest_push_answer(6);
  tbxtest_push_answer(1);
  load_selection_dialog(c);
  EXPECT_EQ(mask_at(c, 15, 15), 0);
  EXPECT_EQ(mask_at(c, 55, 55), 0);
  EXPECT_EQ(mask_at(c, 35, 35), 255);
}

TEST_F(ChannelDialogs, SavingIntoAnExistingChannelTakesTheOperation) {
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  set_mask(c, ShortRect{0, 0, 10, 10}, 0);
  save_selection_to_entry(c, nullptr, kMaskReplace, nullptr);
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  set_mask(c, ShortRect{5, 5, 15, 15}, 0);
  // The pop-up: New Channel, a line, then the channel: item 3. Subtract.
  choose(4, kSaveChannelMenu, 3);
  tbxtest_push_answer(7);
  tbxtest_push_answer(1);
  save_selection_dialog(c);
  ASSERT_EQ(mask_channel_count(c), 1);
  const MaskChannel* m = find_channel_entry(kChannelEntryCanvasMask, 1)->mask;
  uint8_t v[2] = {};
  m->mask_plane.database()->pb_get_mask_packed(2, 2, 1, &v[0], false);
  m->mask_plane.database()->pb_get_mask_packed(7, 7, 1, &v[1], false);
  EXPECT_EQ(v[0], 255);
  EXPECT_EQ(v[1], 0);
  // Duplicate into a new channel.
  select_channel(c, find_channel_entry(kChannelEntryCanvasMask, 1));
  tbxtest_push_answer(1);
  duplicate_mask_dialog();
  EXPECT_EQ(mask_channel_count(c), 2);
}


int name_label_dark = -1;
int popup_clicks = 0;

TEST_F(ChannelDialogs, SaveShowsTheNameAgainWhenANewChannelIsChosenBackFromAnExistingOne) {
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  set_mask(c, ShortRect{0, 0, 10, 10}, 0);
  save_selection_to_entry(c, nullptr, kMaskReplace, nullptr);
  popup_clicks = 0;
  name_label_dark = -1;
  // The existing channel first (its name field goes), then New Channel again; the third look at
  // the pop-up reads the screen where the name's label stands.
  popup_menu_tracker() = [](TbxMenuHandle, int16_t, int16_t, int16_t) -> int32_t {
    if (++popup_clicks == 1) return int32_t{kSaveChannelMenu} << 16 | 3;
    if (popup_clicks == 2) return int32_t{kSaveChannelMenu} << 16 | 1;
    name_label_dark = dark_pixels_in_dialog_item(tbx_front_window(), 10);
    return 0;
  };
  tbxtest_push_answer(4);
  tbxtest_push_answer(4);
  tbxtest_push_answer(4);
  tbxtest_push_text_answer(1, "Second");
  save_selection_dialog(c);
  EXPECT_EQ(popup_clicks, 3);
  EXPECT_GT(name_label_dark, 0);
  // The name typed then names the new channel.
  ASSERT_EQ(mask_channel_count(c), 2);
  const MaskChannel* m = find_channel_entry(kChannelEntryCanvasMask, 2)->mask;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m->name + 1), m->name[0]), "Second");
}

TEST_F(ChannelDialogs, ChannelAttributesRenameAndInvertTheViewAndARefusedNameChangesNothing) {
  ChannelEntry* e = add_canvas_channel(c, nullptr);
  ASSERT_NE(e, nullptr);
  MaskChannel* m = e->mask;
  select_channel(c, e);
  // An empty name is refused before anything changes; Cancel then leaves no undo step.
  const size_t before = undo_steps();
  tbxtest_push_answer(10);
  tbxtest_push_text_answer(1, "");
  tbxtest_push_answer(1);  // the alert
  tbxtest_push_answer(2);
  edit_selected_channel_attributes();
  EXPECT_EQ(undo_steps(), before);
  EXPECT_EQ(m->flags, 0);
  // Renamed, and the overlay marks the selected part now: the values are inverted once.
  tbxtest_push_answer(10);
  tbxtest_push_text_answer(1, "Night");
  edit_selected_channel_attributes();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m->name + 1), m->name[0]), "Night");
  EXPECT_EQ(m->flags, 1);
  uint8_t v = 0;
  m->mask_plane.database()->pb_get_mask_packed(5, 5, 1, &v, false);
  EXPECT_EQ(v, 255);
  EXPECT_EQ(undo_steps(), before + 1);
  const ChannelEntry* row = find_channel_entry(kChannelEntryCanvasMask, 1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(row->name + 1), row->name[0]), "Night");
  undo_last_operation(false);
  EXPECT_EQ(m->flags, 0);
  m->mask_plane.database()->pb_get_mask_packed(5, 5, 1, &v, false);
  EXPECT_EQ(v, 0);
}

// The overlay tints what a channel leaves unselected (its values below 255) while the view-masked
// byte is clear, so the radio button the dialog turns on for that byte must name the masked areas.
TEST_F(ChannelDialogs, TheViewChoiceOnAtFirstNamesTheAreasTheOverlayTints) {
  ChannelEntry* e = add_canvas_channel(c, nullptr);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->mask->flags, 0);
  select_channel(c, e);
  tbxtest_clear_shown_dialogs();
  tbxtest_push_answer(2);
  edit_selected_channel_attributes();
  const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
  ASSERT_EQ(shown.size(), 1u);
  const std::string& text = shown[0].text;
  const size_t masked = text.find("Masked areas"), selected = text.find("Selected areas");
  ASSERT_NE(masked, std::string::npos) << text;
  ASSERT_NE(selected, std::string::npos) << text;
  EXPECT_LT(masked, selected) << "item 9 (on for a clear byte) comes first: " << text;
}

// The two attribute dialogs answered item by item: the swatch asks for a colour, the radio
// buttons choose what the overlay marks, Cancel leaves the mask as it was; OK is one undo step.
TEST_F(ChannelDialogs, TheAttributeDialogsItemsSetTheMasksColourAndViewAndUndoPutsThemBack) {
  const RgbColor16 green{0, 0xFFFF, 0};
  struct Case {
    const char* what;
    bool layer_mask;               // dialog 524 on a layer mask, else 523 on a canvas channel
    std::vector<int16_t> items;    // the items hit before the dialog ends
    int16_t ends_with;             // 1 OK, 2 Cancel
    uint32_t colour;               // the mask's colour afterwards
    uint8_t masked;                // its view-masked byte afterwards
    bool changed;                  // the document marked changed
  };
  const Case cases[] = {
      {"channel: swatch, then OK", false, {kMaskColourItem}, 1, 0x0000FF00, 0, true},
      {"channel: swatch and masked view, then Cancel", false, {kMaskColourItem, 10}, 2, 0x00FF0000, 0, false},
      {"channel: masked view, back to selected, then OK", false, {10, 9}, 1, 0x00FF0000, 0, true},
      {"layer mask: swatch, then OK", true, {kLayerMaskColourItem}, 1, 0x0000FF00, 0, false},
      {"layer mask: swatch, then Cancel", true, {kLayerMaskColourItem}, 2, 0x00FF0000, 0, false},
  };
  for (const Case& k : cases) {
    layer* l = add_layer(40, 40, 10, 10);
    c->set_current_layer(l);
    auto* lm = new LayerMask;
    l->layer_mask = lm;
    ChannelEntry* e = add_canvas_channel(c, nullptr);
    ASSERT_NE(e, nullptr) << k.what;
    MaskChannel* m = k.layer_mask ? static_cast<MaskChannel*>(lm) : e->mask;
    m->overlay_colour = 0x00FF0000;
    m->overlay_opacity = 0x8000;
    m->flags = 0;
    const MaskChannel* channel_mask = e->mask;
    rebuild_channels_list();
    e = channel_entry_of_mask(c, channel_mask);  // the rebuild made the row anew
    ASSERT_NE(e, nullptr) << k.what;
    set_document_changed(c->document_changed, false);
    const size_t before = undo_steps();
    for (int16_t item : k.items) {
      tbxtest_push_answer(item);
      if (item == kMaskColourItem || item == kLayerMaskColourItem) tbxtest_push_color_answer(1, green);
    }
    tbxtest_push_answer(k.ends_with);
    if (k.layer_mask) {
      edit_layer_mask_attributes_command();
    } else {
      select_channel(c, e);
      edit_selected_channel_attributes();
    }
    EXPECT_EQ(m->overlay_colour & 0x00FFFFFF, k.colour) << k.what;
    EXPECT_EQ(m->overlay_opacity, 0x8000) << k.what;
    EXPECT_EQ(m->flags, k.masked) << k.what;
    EXPECT_EQ(c->document_changed.changed != 0, k.changed) << k.what;
    EXPECT_EQ(tbxtest_pending_answers(), 0u) << k.what;
    if (k.ends_with == 1) {
      ASSERT_EQ(undo_steps(), before + 1) << k.what;
      undo_last_operation(false);
      EXPECT_EQ(m->overlay_colour & 0x00FFFFFF, 0x00FF0000u) << k.what;
    } else {
      EXPECT_EQ(undo_steps(), before) << k.what;
    }
  }
}

TEST_F(ChannelDialogs, WidenAndBorderTakeTheirDistancesAndTheMaskFollowsTheOutlines) {
  ShortRect whole{0, 0, kHeight, kWidth};
  fill_mask_rect(c, &whole);
  list_append(c->frisket_list, seltest::square(50, 50, 100, kFrisketActive | kFrisketMarked)->link);
  rasterize_friskets_into_mask(c, c->frisket_list, &c->mask_bounds);
  const size_t before = undo_steps();
  widen_distances() = WidenDistances{};
  // A distance beyond the canvas is refused with its alert and the dialog stays; Cancel then
  // changes nothing.
  tbxtest_push_text_answer(1, "500");
  tbxtest_push_answer(1);  // the alert
  tbxtest_push_answer(2);
  modify_selection_outline(kWidenOutline);
  EXPECT_EQ(mask_at(c, 45, 100), 255);
  EXPECT_EQ(undo_steps(), before);

  tbxtest_push_text_answer(1, "10");
  modify_selection_outline(kWidenOutline);
  EXPECT_EQ(mask_at(c, 42, 100), 0);
  EXPECT_EQ(mask_at(c, 38, 100), 255);
  EXPECT_EQ(mask_at(c, 157, 157), 0);
  EXPECT_EQ(c->mask_bounds.left, 40);
  EXPECT_EQ(c->mask_bounds.right, 160);
  EXPECT_EQ(undo_steps(), before + 1);
  EXPECT_EQ(widen_distances().by_command[kWidenOutline], 10 << 16);
  EXPECT_EQ(widen_distances().by_command[kContractOutline], 10 << 16);

  // A 5-pixel border: a ring outside the widened square, its inside no longer selected.
  tbxtest_push_text_answer(1, "5");
  modify_selection_outline(kBorderOutline);
  EXPECT_EQ(mask_at(c, 37, 100), 0);
  EXPECT_EQ(mask_at(c, 45, 100), 255);
  EXPECT_EQ(mask_at(c, 100, 100), 255);
  EXPECT_EQ(mask_at(c, 33, 100), 255);

  undo_last_operation(false);
  undo_last_operation(false);
  ASSERT_FALSE(list_head_empty(c->frisket_list));
  compute_frisket_bounds(Frisket::from_link(c->frisket_list.next));
  EXPECT_EQ(Frisket::from_link(c->frisket_list.next)->bounds.left, 50 << 16);
}

// The rectangle and shape tools leave a frisket that still carries the control records it was
// made from; the offset outline must not be replaced by them again.
TEST_F(ChannelDialogs, WidenAndContractMoveTheOutlineOfASelectionMadeFromAShape) {
  ShortRect whole{0, 0, kHeight, kWidth};
  fill_mask_rect(c, &whole);
  const ShortRect rect{50, 50, 150, 150};
  shape* outline = create_selection_outline_shape(c, rect, kShapeCodeRectangle);
  ASSERT_NE(outline, nullptr);
  ASSERT_TRUE(shape_to_selection(c, outline, kCombineNew, 0, 0));
  c->selection_state.marquee = rect;
  c->has_sel_rect = 1;
  ASSERT_FALSE(point_in_selection(c, 45, 100, nullptr));
  widen_distances() = WidenDistances{};

  tbxtest_push_text_answer(1, "10");
  modify_selection_outline(kWidenOutline);
  EXPECT_EQ(c->has_sel_rect, 0);
  EXPECT_TRUE(point_in_selection(c, 45, 100, nullptr));
  EXPECT_TRUE(point_in_selection(c, 155, 155, nullptr));
  EXPECT_FALSE(point_in_selection(c, 38, 100, nullptr));
  EXPECT_EQ(c->mask_bounds.left, 40);
  EXPECT_EQ(c->mask_bounds.bottom, 160);

  tbxtest_push_text_answer(1, "20");
  modify_selection_outline(kContractOutline);
  EXPECT_FALSE(point_in_selection(c, 55, 100, nullptr));
  EXPECT_TRUE(point_in_selection(c, 65, 100, nullptr));
  EXPECT_EQ(c->mask_bounds.left, 60);
  EXPECT_EQ(c->mask_bounds.right, 140);
}

// A rectangle selection drawn with the tool is the frisket of a shape, which keeps the curves it
// was made from: the outline still moves, and undo puts it back.
TEST_F(ChannelDialogs, WidenAndContractOfAShapesSelectionAreUndoneWhole) {
  struct Case {
    int16_t command;
    const char* distance;
    int16_t selected_h, unselected_h;  // probes on row 80 of the 50..150 by 50..120 rectangle
  };
  for (const Case& k : {Case{kWidenOutline, "10", 45, 35}, Case{kContractOutline, "10", 65, 55}}) {
    shape* outline = create_selection_outline_shape(c, ShortRect{50, 50, 120, 150}, kShapeCodeRectangle);
    ASSERT_NE(outline, nullptr);
    ASSERT_TRUE(shape_to_selection(c, outline, kCombineNew, 0, 0));
    ASSERT_EQ(mask_at(c, 52, 80), 0);
    const size_t before = undo_steps();
    tbxtest_push_text_answer(1, k.distance);
    modify_selection_outline(k.command);
    EXPECT_EQ(mask_at(c, k.selected_h, 80), 0) << k.command;
    EXPECT_EQ(mask_at(c, k.unselected_h, 80), 255) << k.command;
    ASSERT_EQ(undo_steps(), before + 1) << k.command;
    undo_last_operation(false);
    EXPECT_EQ(mask_at(c, 45, 80), 255) << k.command;
    EXPECT_EQ(mask_at(c, 55, 80), 0) << k.command;
  }
}

TEST_F(ChannelDialogs, AWidenIsRecordedAsTheFrisketSelectionItMadeAndPlaysBackTheSame) {
  ShortRect whole{0, 0, kHeight, kWidth};
  fill_mask_rect(c, &whole);
  list_append(c->frisket_list, seltest::square(50, 50, 60, kFrisketActive | kFrisketMarked)->link);
  rasterize_friskets_into_mask(c, c->frisket_list, &c->mask_bounds);
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  tbxtest_push_text_answer(1, "7");
  modify_selection_outline(kWidenOutline);
  detach_recording_session(&recording);
  std::vector<uint8_t> widened;
  for (int16_t x = 38; x < 125; ++x) widened.push_back(mask_at(c, x, 80));

  // The record, played onto a canvas with nothing selected, makes the same selection.
  free_frisket_list(c->frisket_list);
  fill_mask_rect(c, &whole);
  recording.read_position = 0;
  recording.flags = kSessionOpen;
  PlaybackNode node{};
  node.has_script_version = 1;
  ASSERT_TRUE(play_session(&recording, &node));
  std::vector<uint8_t> played;
  for (int16_t x = 38; x < 125; ++x) played.push_back(mask_at(c, x, 80));
  EXPECT_EQ(played, widened);
  EXPECT_EQ(mask_at(c, 45, 80), 0);
}

}  // namespace

// A Contract that moves no outline leaves no step of its own, and the step it would have ended
// the redo list with stays there to be redone.
TEST_F(ChannelDialogs, AContractThatChangesNothingKeepsTheRedoOfAnEarlierUndo) {
  ShortRect whole{0, 0, kHeight, kWidth};
  fill_mask_rect(c, &whole);
  list_append(c->frisket_list, seltest::square(50, 50, 10, kFrisketActive | kFrisketMarked)->link);
  rasterize_friskets_into_mask(c, c->frisket_list, &c->mask_bounds);
  widen_distances() = WidenDistances{};
  tbxtest_push_text_answer(1, "10");
  modify_selection_outline(kWidenOutline);
  ASSERT_EQ(mask_at(c, 45, 55), 0);
  undo_last_operation(false);
  ASSERT_EQ(mask_at(c, 45, 55), 255);
  ASSERT_FALSE(list_head_empty(c->redo_records));
  const size_t steps = undo_steps();

  tbxtest_push_text_answer(1, "6");
  modify_selection_outline(kContractOutline);
  EXPECT_EQ(undo_steps(), steps);
  EXPECT_EQ(mask_at(c, 52, 55), 0) << "the square stays";
  ASSERT_FALSE(list_head_empty(c->redo_records));
  redo_last_operation();
  EXPECT_EQ(mask_at(c, 45, 55), 0) << "the Widen is made again";
}
