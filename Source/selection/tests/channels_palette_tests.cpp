// The Channels palette: its window made from the program's palette resource, hidden until the
// Window menu's command shows it, listing the document's channels; a click beside a row's eye
// selects the channel and records it, a click on the eye shows or hides it.
#include <gtest/gtest.h>

#include <vector>

#include "commands/control_binding.h"
#include "desktop.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_windows.h"
#include "program_alerts.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/CMaskThumbList.h"
#include "selection/channels/channel_list_records.h"
#include "selection/channels/channel_lookup.h"
#include "recording_fixture.h"
#include "tbx_event.h"
#include "TbxWindowRecord.h"

namespace {

class ChannelsPalette : public seltest::RecordingSelectionTest {
 protected:
  void SetUp() override {
    RecordingSelectionTest::SetUp();
    clear_control_bindings();
    ASSERT_TRUE(program_.open());
  }
  void TearDown() override {
    close_channels_palette();
    clear_control_bindings();
    RecordingSelectionTest::TearDown();
  }
  // A press at a point of the list's row, h pixels from the list's left.
  void click_row(PaletteRecord* palette, int32_t row, int16_t h, uint32_t when) {
    TbxEventRecord e{};
    e.what = kTbxMouseDown;
    e.when = when;
    e.where = ShortPoint{static_cast<int16_t>(row * CMaskThumbList::RowHeight() + 10), h};
    palette_window_click(palette->handlers, &e);
  }
  std::vector<int16_t> recorded_opcodes() const {
    std::vector<int16_t> out;
    for (size_t at = 0; at + 8 <= recording.bytes.size();) {
      out.push_back(static_cast<int16_t>(recording.bytes[at] << 8 | recording.bytes[at + 1]));
      const size_t length = static_cast<size_t>(recording.bytes[at + 6] << 8 | recording.bytes[at + 7]);
      if (length < 8) break;
      at += length;
    }
    return out;
  }
  plat::test::Desktop desktop_;
  testkit::ProgramAlerts program_;
};

TEST_F(ChannelsPalette, TheListShowsTheChannelsAndAClickSelectsOrShowsOne) {
  ChannelEntry* mask = add_canvas_channel(c, nullptr);
  ASSERT_NE(mask, nullptr);
  rebuild_channels_list();
  ASSERT_TRUE(open_channels_palette());
  PaletteRecord* palette = palette_at_index(kChannelsPalette);
  ASSERT_NE(palette, nullptr);
  ASSERT_NE(palette->window, nullptr);
  EXPECT_FALSE(palette->window->visible);
  toggle_palette(kChannelsPalette);
  EXPECT_TRUE(palette->window->visible);
  CMaskThumbList* list = find_channels_list();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->RowCount(), channel_count(c));
  ASSERT_EQ(channel_entry_at(c, 1), mask);

  // Beside the eye: the mask row is selected (and shown), and the choice recorded.
  recording.bytes.clear();
  click_row(palette, 1, 60, 1000);
  EXPECT_EQ(c->current_channel, mask);
  EXPECT_TRUE(channel_visible(c, mask));
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kMaskAttributesOpcode, kSelectMaskOpcode}));
  // On the eye: hidden again, the row staying selected.
  click_row(palette, 1, 8, 1000 + 10 * tbx_double_click_ticks());
  EXPECT_FALSE(channel_visible(c, mask));
  EXPECT_EQ(c->current_channel, mask);
  // Past the last row nothing is chosen.
  click_row(palette, 4, 60, 3000 + 20 * tbx_double_click_ticks());
  EXPECT_EQ(c->current_channel, mask);
}

}  // namespace
