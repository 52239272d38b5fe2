// Saving the selection into channels and loading it back: the four operations, the undo steps,
// the records they leave and their text forms played back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/tree/MaskChannel.h"
#include "document/tree/document_changes.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "selection/channels/selection_channels.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/channels/selection_channels.h"
#include "selection/mask_channels.h"
#include "recording_fixture.h"
#include "selection/layer_masks.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "window_fixture.h"

namespace {

TEST(MaskCombine, LoadingAndSavingCombineByTheirOperation) {
  struct Case {
    int16_t op;
    uint8_t a, b;  // loading: selection, channel amount; saving: channel amount, selection
    bool inverted;
    uint8_t loaded, saved;
  };
  const Case cases[] = {
      {kMaskReplace, 200, 0, false, 0, 0},
      {kMaskAdd, 200, 100, false, 255, 200},   // saving into a plain channel keeps the larger
      {kMaskAdd, 100, 60, true, 160, 160},     // an inverted one takes the sum
      {kMaskAdd, 100, 60, false, 160, 100},
      {kMaskSubtract, 100, 160, false, 0, 0},
      {kMaskSubtract, 160, 100, false, 60, 60},
      {kMaskIntersect, 255, 128, false, 128, 128},
      {kMaskIntersect, 128, 128, false, 64, 64},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(load_combined_amount(k.op, k.a, k.b), k.loaded) << k.op << " " << int(k.a) << " " << int(k.b);
    EXPECT_EQ(save_combined_amount(k.op, k.a, k.b, k.inverted), k.saved) << k.op << " " << int(k.a);
  }
}

using SelectionChannels = seltest::RecordingSelectionTest;

TEST_F(SelectionChannels, ASavedSelectionComesBackAndEachStepUndoes) {
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  set_mask(c, ShortRect{10, 20, 40, 60}, 0);     // fully selected
  set_mask(c, ShortRect{50, 50, 52, 52}, 155);  // selected at 100
  c->selection_active = 1;
  save_selection_to_entry(c, nullptr, kMaskReplace, nullptr);
  ChannelEntry* saved = find_channel_entry(kChannelEntryCanvasMask, 1);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(value_at(saved->mask, 30, 20), 255);
  EXPECT_EQ(value_at(saved->mask, 50, 50), 100);
  EXPECT_EQ(value_at(saved->mask, 5, 5), 0);
  // Named by the default word and the canvas's counter, which moved on.
  EXPECT_EQ(saved->mask->name[saved->mask->name[0]], '1');
  EXPECT_EQ(c->mask_name_counter, 2);
  // Recorded with index 0 (a new channel) and no name.
  const std::vector<uint8_t> record = {0x01, 0x10, 0, 0, 0, 0, 0, 16, 0, 2, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(recorded(), record);

  // The selection goes; loading the channel with replace brings it back, traced and in force.
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  load_selection_from_entry(c, saved, kMaskReplace);
  EXPECT_EQ(mask_at(c, 30, 20), 0);
  EXPECT_EQ(mask_at(c, 50, 50), 155);
  EXPECT_EQ(mask_at(c, 5, 5), 255);
  EXPECT_EQ(c->selection_active, 1);
  EXPECT_EQ(c->selection_state.mask_selection, 1);
  EXPECT_EQ(c->selection_state.draw_mode, 2);
  EXPECT_EQ(c->mask_bounds.top, 10);
  EXPECT_EQ(c->mask_bounds.bottom, 52);
  EXPECT_EQ(c->current_channel, channel_entry_at(c, 0));
  const std::vector<uint8_t> load = {0x01, 0x0F, 0, 0, 0, 0, 0, 14, 0, 2, 0, 1, 0, 0};
  const std::vector<uint8_t> both = recorded();
  ASSERT_GE(both.size(), 16u);
  EXPECT_EQ(std::vector<uint8_t>(both.begin() + 16, both.end()), load);

  // Undo of the load gives the empty selection back; undo of the save takes the channel away.
  undo_last_operation(false);
  EXPECT_EQ(mask_at(c, 30, 20), 255);
  undo_last_operation(false);
  EXPECT_EQ(find_channel_entry(kChannelEntryCanvasMask, 1), nullptr);
  EXPECT_TRUE(list_head_empty(c->mask_channels));
  redo_last_operation();
  ASSERT_NE(find_channel_entry(kChannelEntryCanvasMask, 1), nullptr);
}

TEST_F(SelectionChannels, OperationsCombineWithWhatIsThere) {
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  set_mask(c, ShortRect{0, 0, 10, 10}, 0);
  save_selection_to_entry(c, nullptr, kMaskReplace, nullptr);
  ChannelEntry* entry = find_channel_entry(kChannelEntryCanvasMask, 1);
  ASSERT_NE(entry, nullptr);
  // Another selection, added into the channel (the larger of the two stays).
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  set_mask(c, ShortRect{5, 5, 20, 20}, 127);
  save_selection_to_entry(c, entry, kMaskAdd, nullptr);
  EXPECT_EQ(value_at(entry->mask, 2, 2), 255);
  EXPECT_EQ(value_at(entry->mask, 15, 15), 128);
  EXPECT_EQ(value_at(entry->mask, 50, 50), 0);
  // Undo gives the channel its first values back.
  undo_last_operation(false);
  EXPECT_EQ(value_at(entry->mask, 15, 15), 0);
  redo_last_operation();
  // Loaded with subtract from a full selection: what the channel holds goes out of it.
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 0);
  c->selection_active = 1;
  load_selection_from_entry(c, entry, kMaskSubtract);
  EXPECT_EQ(mask_at(c, 2, 2), 255);
  EXPECT_EQ(mask_at(c, 15, 15), 128);
  EXPECT_EQ(mask_at(c, 50, 50), 0);
  // Intersect with an empty part of the channel leaves nothing there.
  load_selection_from_entry(c, entry, kMaskIntersect);
  EXPECT_EQ(mask_at(c, 50, 50), 255);
  // An add of an empty channel leaves the selection as it was.
}

TEST_F(SelectionChannels, ALayersTransparencyLoadsAsTheSelection) {
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  layer* l = add_layer(20, 10, 100, 50, 0xFF000000);  // transparent
  set_mask(l, ShortRect{0, 0, 10, 10}, 0);            // its left half opaque
  set_mask(l, ShortRect{0, 10, 10, 11}, 128);         // one column half covered
  load_selection_from_layer(c, l, kMaskReplace);
  EXPECT_EQ(mask_at(c, 105, 55), 0);
  EXPECT_EQ(mask_at(c, 110, 55), 128);
  EXPECT_EQ(mask_at(c, 115, 55), 255);
  EXPECT_EQ(mask_at(c, 10, 10), 255);
  const std::vector<uint8_t> rec = {0x01, 0x4D, 0, 0, 0, 0, 0, 10, 0, 0};
  EXPECT_EQ(recorded(), rec);
  // A layer wholly outside the canvas does nothing and records nothing.
  layer* away = add_layer(10, 10, 1000, 1000, 0xFF000000);
  recording.bytes.clear();
  load_selection_from_layer(c, away, kMaskReplace);
  EXPECT_TRUE(recorded().empty());
  EXPECT_EQ(mask_at(c, 105, 55), 0);
}

TEST_F(SelectionChannels, TheTextFormsCompilePrintAndPlayBack) {
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  set_mask(c, ShortRect{10, 10, 20, 20}, 0);
  c->selection_active = 1;
  c->current_layer = add_layer(10, 10, 0, 0, 0xFF000000);
  const std::string text =
      "save_selection mask_type 2 index 0 op 0 record_name_code 1 \"Kept\"\n"
      "load_selection mask_type 2 index 1 op 0\n"
      "load_selection_from_layer op 1\n";
  ScriptSession compiled;
  compiled.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string(text, &compiled));
  // The named save: 16 bytes and the name "Kept", its length byte and a pad (even length).
  ASSERT_GE(compiled.bytes.size(), 22u);
  EXPECT_EQ(compiled.bytes[7], 22);
  EXPECT_EQ(compiled.bytes[16], 4);
  EXPECT_EQ(std::string(compiled.bytes.begin() + 17, compiled.bytes.begin() + 21), "Kept");
  std::string printed;
  compiled.read_position = 0;
  ASSERT_TRUE(print_session(&compiled, &printed));
  EXPECT_EQ(printed, text);
  // Played back: a new channel named as recorded holds the selection.
  compiled.read_position = 0;
  PlaybackNode node{};
  ASSERT_TRUE(play_session(&compiled, &node));
  ChannelEntry* kept = find_channel_entry(kChannelEntryCanvasMask, 1);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept->name + 1), kept->name[0]), "Kept");
  EXPECT_EQ(value_at(kept->mask, 15, 15), 255);
  // A missing channel stops the playback.
  ScriptSession missing;
  missing.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("load_selection mask_type 2 index 9 op 0\n", &missing));
  missing.read_position = 0;
  EXPECT_FALSE(play_session(&missing, &node));
  // Out of range values do not compile.
  ScriptSession bad;
  bad.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("load_selection mask_type 2 index 1 op 7 extra\n", &bad));
}

TEST_F(SelectionChannels, TheThirtyThirdChannelIsRefused) {
  for (int i = 0; i < kMaskChannelsPerOwner; ++i) ASSERT_NE(add_canvas_channel(c, nullptr), nullptr) << i;
  EXPECT_EQ(add_canvas_channel(c, nullptr), nullptr);
  EXPECT_EQ(mask_channel_count(c), kMaskChannelsPerOwner);
  EXPECT_EQ(find_channel_entry(kChannelEntryCanvasMask, 32), channel_entry_at(c, 32));
  EXPECT_EQ(channel_entry_index(channel_entry_at(c, 32)), 32);
  EXPECT_EQ(nth_channel_entry(1, true), channel_entry_at(c, 1));
}

}  // namespace

namespace {

using HostileRecords = seltest::RecordingSelectionTest;

// Records as a damaged or hostile script may hold them: big-endian words after the header.
void put_record(std::vector<uint8_t>& out, int16_t opcode, int32_t length, std::vector<int16_t> words,
                std::vector<uint8_t> tail = {}) {
  const uint8_t header[8] = {static_cast<uint8_t>(opcode >> 8), static_cast<uint8_t>(opcode), 0, 0,
                             static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                             static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  out.insert(out.end(), header, header + 8);
  for (int16_t w : words) out.push_back(static_cast<uint8_t>(w >> 8)), out.push_back(static_cast<uint8_t>(w));
  out.insert(out.end(), tail.begin(), tail.end());
}

TEST_F(HostileRecords, ANameLongerThanItsRecordIsLeftOutAndTheNextRecordStillPlays) {
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  set_mask(c, ShortRect{10, 10, 20, 20}, 0);
  c->selection_active = 1;
  ScriptSession s;
  s.flags = kSessionOpen;
  // A save whose name claims 200 characters in a record with room for 3, then a load.
  put_record(s.bytes, kSaveSelectionOpcode, 20, {2, 0, 0, 1}, {200, 'A', 'B', 'C'});
  put_record(s.bytes, kLoadSelectionOpcode, kLoadSelectionLength, {2, 1, 0});
  PlaybackNode node{};
  ASSERT_TRUE(play_session(&s, &node));
  ChannelEntry* e = find_channel_entry(kChannelEntryCanvasMask, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_NE(std::string(reinterpret_cast<const char*>(e->name + 1), e->name[0]).substr(0, 3), "ABC");
  EXPECT_EQ(mask_at(c, 15, 15), 0);
}

TEST_F(HostileRecords, TruncatedRecordsStopThePlaybackWithoutAChange) {
  for (int16_t opcode : {kLoadSelectionOpcode, kSaveSelectionOpcode, kLoadSelectionFromLayerOpcode}) {
    ScriptSession s;
    s.flags = kSessionOpen;
    put_record(s.bytes, opcode, 16, {2});  // the header promises more than the stream holds
    PlaybackNode node{};
    EXPECT_FALSE(play_session(&s, &node)) << opcode;
    EXPECT_TRUE(list_head_empty(c->mask_channels)) << opcode;
  }
}

using SavingIntoAShownDocument = seltest::WindowedSelectionTest;

// The layer mask's row has its eye shut, yet the mask shapes the picture: a selection saved into
// it shows in the window at once, and the document is changed for the lists and for saving.
TEST_F(SavingIntoAShownDocument, ASelectionSavedIntoALayerMaskShowsAtOnce) {
  layer* l = add_layer(kWidth, kHeight, 0, 0);
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 0));  // hiding all of the layer
  c->set_current_layer(l);
  rebuild_channels_list();
  ChannelEntry* entry = find_channel_entry(kChannelEntryLayerMask, 1);
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->mask->shown, 0);
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  set_mask(c, ShortRect{10, 10, 40, 40}, 0);
  c->selection_active = 1;
  HWND native = tbx_get_native_window(c->port);
  ASSERT_NE(native, nullptr);
  desktop.run_until_idle();
  ValidateRect(native, nullptr);
  documents_changed = 0;
  c->document_changed.changed = 0;
  save_selection_to_entry(c, entry, kMaskSubtract, nullptr);
  EXPECT_EQ(value_at(entry->mask, 20, 20), 255);  // shown there now
  EXPECT_EQ(value_at(entry->mask, 60, 60), 0);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(native, &update, FALSE));
  EXPECT_EQ(documents_changed, 1);
  EXPECT_EQ(c->document_changed.changed, 1);
}

}  // namespace
