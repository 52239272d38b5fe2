// The Channels palette: its window made from the program's palette resource, hidden until the
// Window menu's command shows it, listing the document's channels; a click beside a row's eye
// selects the channel and records it, a click on the eye shows or hides it.
#include <gtest/gtest.h>

#include <vector>

#include "commands/control_binding.h"
#include "desktop.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_windows.h"
#include "tbx_window.h"
#include "program_alerts.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/CMaskThumbList.h"
#include "selection/mask_commands.h"
#include "selection/channels/channel_list_records.h"
#include "selection/channels/channel_lookup.h"
#include "palette_bar_click.h"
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
    register_channels_list_areas();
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

// After a stroke only the current channel's row is drawn again, and only while the palette shows.
TEST_F(ChannelsPalette, ARefreshAfterAStrokeDrawsOnlyTheCurrentChannelsRowAgain) {
  ChannelEntry* mask = add_canvas_channel(c, nullptr);
  ASSERT_NE(mask, nullptr);
  rebuild_channels_list();
  ASSERT_TRUE(open_channels_palette());
  PaletteRecord* palette = palette_at_index(kChannelsPalette);
  ASSERT_NE(palette, nullptr);
  TbxRgnHandle waiting = palette->window->updateRgn;
  tbx_make_region_empty(waiting);
  refresh_current_mask_thumbnail();  // hidden: nothing to draw
  EXPECT_TRUE(tbx_region_is_empty(waiting));
  toggle_palette(kChannelsPalette);
  click_row(palette, 1, 60, 1000);
  ASSERT_EQ(c->current_channel, mask);
  tbx_make_region_empty(waiting);
  refresh_current_mask_thumbnail();
  ASSERT_FALSE(tbx_region_is_empty(waiting));
  ShortRect dirty{};
  tbx_region_bounds(waiting, &dirty);
  EXPECT_EQ(dirty.bottom - dirty.top, CMaskThumbList::RowHeight());
}

// Ten mask channels and the composite row, six rows in view: the bar's range is 5, so a page is
// 2 rows (the rows in view but one, at most half the range), an arrow moves one, and the last
// rows fill the view.
TEST_F(ChannelsPalette, TheScrollBarPagesByTheRowsInViewButOneAndStopsAtTheEnd) {
  for (int i = 0; i < 10; ++i) ASSERT_NE(add_canvas_channel(c, nullptr), nullptr);
  rebuild_channels_list();
  ASSERT_TRUE(open_channels_palette());
  PaletteRecord* palette = palette_at_index(kChannelsPalette);
  toggle_palette(kChannelsPalette);
  CMaskThumbList* list = find_channels_list();
  ASSERT_NE(list, nullptr);
  int32_t minimum = 1, maximum = 0, value = 1, page = 0;
  channels_scroll_info(nullptr, &minimum, &maximum, &value, &page);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 11);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(page, 6);
  // The list is redrawn with its bar as the channel list's upkeep does.
  redraw_bound_controls(kChannelListControl, true);
  redraw_palette_rect(palette, nullptr, 0);
  // The bar stands at the list's right, five pixels wider than its bounds.
  auto click_bar = [&](int16_t v) { seltest::click_palette_at(desktop_, palette, 207, v); };
  click_bar(200);  // below the thumb: a page
  EXPECT_EQ(list->FirstVisibleRow(), 2);
  for (int i = 0; i < 4; ++i) click_bar(222);  // the down arrow, past the end
  EXPECT_EQ(list->FirstVisibleRow(), 5);
  click_bar(5);  // the up arrow
  EXPECT_EQ(list->FirstVisibleRow(), 4);
}

}  // namespace
