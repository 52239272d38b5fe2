// The channel list's session commands: rows selected and their attributes set, by text and by
// playback.
#include <gtest/gtest.h>

#include <string>

#include "document/undo/undo_redo.h"
#include "recording_fixture.h"
#include "scripts/script_player.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_list_records.h"
#include "selection/channels/channel_lookup.h"

namespace {

using ChannelListRecords = seltest::RecordingSelectionTest;

bool play(const std::string& text) {
  ScriptSession s;
  s.flags = kSessionOpen;
  if (!compile_script_string(text, &s)) return false;
  s.read_position = 0;
  PlaybackNode node{};
  return play_session(&s, &node);
}

TEST_F(ChannelListRecords, TheTextFormsCompileAndPrintBackAndALayerMaskKindComesDownToThree) {
  const std::string text =
      "select_mask mask_type 2 index 1\n"
      "mask_attributes \"Kept\" mask_type 2 index 1 red 255 green 0 blue 16 opacity -1 visibility 1 viewMasked 1 "
      "enabled 1\n";
  ScriptSession s;
  s.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string(text, &s));
  // 12 bytes, then 24 and "Kept" with its length byte and one pad byte.
  ASSERT_EQ(s.bytes.size(), 12u + 24u + 6u);
  EXPECT_EQ(s.bytes[12 + 7], 30);
  std::string printed;
  s.read_position = 0;
  ASSERT_TRUE(print_session(&s, &printed));
  EXPECT_EQ(printed, text);
  ScriptSession four;
  four.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("select_mask mask_type 4 index 1\n", &four));
  EXPECT_EQ(four.bytes[9], 3);
}

TEST_F(ChannelListRecords, PlayedBackTheRowIsSelectedShownAndItsViewInvertedOnce) {
  ChannelEntry* e = add_canvas_channel(c, nullptr);
  ASSERT_NE(e, nullptr);
  MaskChannel* m = e->mask;
  // Index 0 names no row: nothing happens and nothing fails.
  EXPECT_TRUE(play("select_mask mask_type 2 index 0\n"));
  EXPECT_NE(c->current_channel, e);
  recording.bytes.clear();
  EXPECT_TRUE(play("select_mask mask_type 2 index 1\n"));
  EXPECT_EQ(c->current_channel, find_channel_entry(kChannelEntryCanvasMask, 1));
  EXPECT_EQ(m->shown, 1);
  EXPECT_FALSE(recorded().empty());
  // The inverted view differs: the mask is inverted once, and not again by the same record.
  const std::string attributes =
      "mask_attributes \"Kept\" mask_type 2 index 1 red 0 green 255 blue 0 opacity 1000 visibility 1 viewMasked 1 "
      "enabled 1\n";
  ASSERT_TRUE(play(attributes));
  EXPECT_EQ(value_at(m, 5, 5), 255);
  EXPECT_EQ(m->flags, 1);
  EXPECT_EQ(m->overlay_colour, 0x0000FF00u);
  EXPECT_EQ(m->overlay_opacity, 1000);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m->name + 1), m->name[0]), "Kept");
  ASSERT_TRUE(play(attributes));
  EXPECT_EQ(value_at(m, 5, 5), 255);
  // Undo gives the former look back.
  undo_last_operation(false);
  undo_last_operation(false);
  EXPECT_EQ(m->flags, 0);
  EXPECT_EQ(value_at(m, 5, 5), 0);
  EXPECT_EQ(m->overlay_colour, 0xFFFF0000u);
  // A row that does not exist is no failure.
  EXPECT_TRUE(play("mask_attributes \"X\" mask_type 3 index 4 red 0 green 0 blue 0 opacity 0 visibility 0 "
                   "viewMasked 0 enabled 0\n"));
}

}  // namespace
