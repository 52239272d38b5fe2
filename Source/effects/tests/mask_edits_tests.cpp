// Inverting and clearing masks over a real document: a canvas mask channel through a rectangle
// and through a feathered selection, a layer mask, the canvas's own selection, Escape during an
// inversion, and the two script commands.
#include <gtest/gtest.h>

#include "shown_document.h"

#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "desktop.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "effects/mask_edits.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/layer_masks.h"
#include "tbx_event.h"
#include "tile_engine_run.h"

namespace {

// Runs the invert and clear commands on whichever channel is selected in a shown canvas and reads
// single mask values back to see what changed. Each test prepares a channel, a layer mask or the
// canvas's own selection, sets the selection state by hand and then calls the command. A recording
// session is attached throughout, so the tests can also check which commands were recorded. The
// canvas is 60 high and 80 wide, and the selection is kept in the top byte of its colour pixels,
// where 0 means selected and 255 not selected.
class MaskEdits : public ::testing::Test {
 protected:
  testkit::ShownDocument shown_;
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("mask_edits", 0, 50));
    install_undo_pool();
    set_undo_levels(5);
    c = create_canvas(60, 80, "/tmp/masks.rif", 0x00FFFFFF, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(shown_.show(c));
    current_canvas = c;
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  // The recording is detached while its session still exists, and the tile engine stops last,
  // after the document has been closed.
  void TearDown() override {
    detach_recording_session(&recording_);
    current_canvas = nullptr;
    shown_.close();
    tiles_.stop();
  }
  // Selects the new channel as well, because the commands take no argument and work on the
  // selected one.
  ChannelEntry* new_channel() {
    ChannelEntry* row = add_canvas_channel(c, nullptr);
    EXPECT_NE(row, nullptr);
    select_channel(c, row);
    return row;
  }
  // The helpers take the horizontal position first, but the database calls take the row first,
  // hence the swapped arguments.
  static uint8_t value(const ChannelEntry* row, int16_t h, int16_t v) {
    uint8_t out = 0;
    row->mask->mask_plane.database()->pb_get_mask_packed(v, h, 1, &out, false);
    return out;
  }
  static void put_value(const ChannelEntry* row, int16_t h, int16_t v, uint32_t x) {
    row->mask->mask_plane.database()->pb_put_mask(v, h, 1, &x, 0, false);
  }
  // Replaces the top byte only, so the pixel's colour survives.
  void set_selection_byte(int16_t h, int16_t v, uint8_t m) {
    uint32_t p = c->plane_database(plane_colour)->GetPixel(v, h);
    p = (p & 0x00FFFFFF) | (uint32_t{m} << 24);
    c->plane_database(plane_colour)->pb_put(v, h, 1, &p);
  }
  uint8_t selection_byte(int16_t h, int16_t v) { return c->plane_database(plane_colour)->GetPixel(v, h) >> 24; }
  std::vector<int16_t> recorded() {
    std::vector<int16_t> opcodes;
    // Reads from a copy, so rewinding to the start does not move the position of the session that
    // is still recording.
    ScriptSession read = recording_;
    read.read_position = 0;
    ScriptRecordHeader h;
    while (session_get_bytes(&read, &h, sizeof h, kScriptHeader) == kSessionDelivered) opcodes.push_back(h.opcode);
    return opcodes;
  }

  canvas* c = nullptr;
  ScriptSession recording_;
  riptest::TileEngineRun tiles_;
};

TEST_F(MaskEdits, InvertingAChannelTwiceGivesItBackAndARectangleLimitsIt) {
  ChannelEntry* row = new_channel();
  put_value(row, 3, 3, 40);
  invert_current_channel();
  // Inverting takes the value from 255: 255 - 40 = 215, and an untouched 0 becomes 255.
  EXPECT_EQ(value(row, 3, 3), 215);
  EXPECT_EQ(value(row, 70, 50), 255);
  invert_current_channel();
  EXPECT_EQ(value(row, 3, 3), 40);
  EXPECT_EQ(value(row, 70, 50), 0);
  EXPECT_EQ(recorded(), (std::vector<int16_t>{kInvertTheMaskOpcode, kInvertTheMaskOpcode}));
  c->selection_active = 1;
  c->has_sel_rect = 1;
  // The order is top, left, bottom, right, with the last two exclusive: columns 10 to 29 and rows
  // 10 to 19 are inverted, while column 30 and row 20 keep their 0.
  c->selection_state.marquee = ShortRect{10, 10, 20, 30};
  invert_current_channel();
  EXPECT_EQ(value(row, 10, 10), 255);
  EXPECT_EQ(value(row, 29, 19), 255);
  EXPECT_EQ(value(row, 30, 19), 0);
  EXPECT_EQ(value(row, 10, 20), 0);
  undo_last_operation(false);
  EXPECT_EQ(value(row, 10, 10), 0);
}

TEST_F(MaskEdits, UnderAFeatheredSelectionEachValueMovesByHowSelectedItIs) {
  ChannelEntry* row = new_channel();
  // Marks every pixel as not selected first, so that only the bytes set below count.
  for (int16_t v = 0; v < c->height; ++v)
    for (int16_t h = 0; h < c->width; ++h) set_selection_byte(h, v, 0xFF);
  set_selection_byte(5, 5, 0);      // selected
  set_selection_byte(6, 5, 128);    // half selected
  c->selection_active = 1;
  c->selection_state.mask_selection = 1;
  // Covers columns 5 to 7 of row 5. Column 7 lies inside these bounds but is not selected, which
  // shows that the bytes decide and not the bounds alone.
  c->mask_bounds = ShortRect{5, 5, 6, 8};
  invert_current_channel();
  EXPECT_EQ(value(row, 5, 5), 255);
  // Half selected means half the way from 0 to its inverse 255, so about 127; the tolerance leaves
  // room for rounding.
  EXPECT_NEAR(value(row, 6, 5), 127, 2);
  EXPECT_EQ(value(row, 7, 5), 0);  // not selected
  EXPECT_EQ(selection_byte(5, 5), 0);  // the selection itself is left alone
}

TEST_F(MaskEdits, ALayerMaskIsInvertedWholeAndClearedTo255) {
  layer* l = create_layer(20, 30, kEmptyLayerPixel);
  ASSERT_NE(l, nullptr);
  l->origin_h = 10;
  l->origin_v = 5;
  // The 20 high, 30 wide layer placed at column 10, row 5 ends before column 40 and row 25.
  l->bounds = ShortRect{5, 10, 25, 40};
  c->append_child(l);
  c->current_layer = l;
  // The mask covers the layer and the canvas: its values lie in canvas coordinates here.
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 0));
  // The new mask's row is looked up in the channel list, so the list is rebuilt first.
  rebuild_channels_list();
  ChannelEntry* row = find_channel_entry(kChannelEntryLayerMask, 1);
  ASSERT_NE(row, nullptr);
  select_channel(c, row);
  // A rectangle elsewhere does not limit a layer mask's inversion.
  c->selection_active = 1;
  c->has_sel_rect = 1;
  c->selection_state.marquee = ShortRect{0, 0, 2, 2};
  invert_current_channel();
  EXPECT_EQ(value(row, 0, 0), 255);
  EXPECT_EQ(value(row, 79, 59), 255);
  // After the inversion the layer's mask bounds end at the layer's own height and width, not at
  // the canvas's.
  EXPECT_EQ(l->mask_bounds.bottom, 20);
  EXPECT_EQ(l->mask_bounds.right, 30);
  // Clearing covers the layer's part of the mask.
  put_value(row, 12, 7, 9);
  // Column 2, row 2 lies outside the layer's bounds, so clearing must leave this 9 alone, whereas
  // column 12, row 7 lies inside and becomes 255.
  put_value(row, 2, 2, 9);
  clear_current_channel();
  EXPECT_EQ(value(row, 12, 7), 255);
  EXPECT_EQ(value(row, 2, 2), 9);
  undo_last_operation(false);
  EXPECT_EQ(value(row, 12, 7), 9);
  c->current_layer = nullptr;
}

TEST_F(MaskEdits, ClearingTheCanvasRowDropsTheSelection) {
  // Row 0 stands for the canvas itself, whose mask is the selection. Clearing it therefore
  // switches the selection flags off and puts the selected byte back to 255.
  ChannelEntry* canvas_row = channel_entry_at(c, 0);
  ASSERT_NE(canvas_row, nullptr);
  select_channel(c, canvas_row);
  set_selection_byte(3, 3, 0);
  c->selection_active = 1;
  c->selection_state.mask_selection = 1;
  c->mask_bounds = ShortRect{3, 3, 4, 4};
  clear_current_channel();
  EXPECT_EQ(c->selection_active, 0);
  EXPECT_EQ(c->selection_state.mask_selection, 0);
  EXPECT_EQ(selection_byte(3, 3), 0xFF);
  EXPECT_EQ(recorded().back(), kClearTheMaskOpcode);
}

TEST_F(MaskEdits, EscapeDuringAnInversionLeavesTheMaskAndRecordsNothing) {
  plat::test::Desktop desktop;
  ChannelEntry* row = new_channel();
  put_value(row, 2, 2, 40);
  // The key press is queued one millisecond ahead and delivered by running the desktop until idle,
  // so Escape is already down when the inversion starts.
  desktop.input().at(plat::test::ms(desktop.clock().now() + 1)).key_down(VK_ESCAPE);
  desktop.run_until_idle();
  invert_current_channel();
  desktop.input().at(plat::test::ms(desktop.clock().now() + 1)).key_up(VK_ESCAPE);
  desktop.run_until_idle();
  // Drops the events left over from the key, so that they cannot reach a later test.
  tbx_flush_events(kTbxEveryEvent, 0);
  EXPECT_EQ(value(row, 2, 2), 40);
  // A finished inversion would have made this 255 and the 40 above 215.
  EXPECT_EQ(value(row, 50, 50), 0);
  EXPECT_TRUE(recorded().empty());
  // The abort request must not outlast the command it stopped.
  EXPECT_EQ(user_abort_requested, 0);
}

TEST_F(MaskEdits, TheScriptCommandsAreTheirKeywordsAlone) {
  struct Case {
    ScriptCommandHandler handler;
    const char* keyword;
    int16_t opcode;
  };
  for (const Case& k : {Case{invert_the_mask_script, "invert_the_mask", kInvertTheMaskOpcode},
                        Case{clear_the_mask_script, "clear_the_mask", kClearTheMaskOpcode}}) {
    SCOPED_TRACE(k.keyword);
    const auto handler = k.handler;
    const auto opcode = k.opcode;
    const char* keyword = k.keyword;
    ScriptSession out;
    // The parser accepts the trailing words and stores none of them: the record stays at eight
    // bytes.
    const std::string rest = " whatever follows";
    ScriptTextCursor cursor = script_cursor(rest, &out);
    ASSERT_TRUE(handler(kScriptParse, &out, nullptr, &cursor));
    ASSERT_EQ(out.bytes.size(), 8u);
    // The opcode is stored high byte first, so the second byte alone equals it while it is below
    // 256.
    EXPECT_EQ(out.bytes[1], opcode);
    std::string text;
    set_script_print_target(&text);
    EXPECT_TRUE(handler(kScriptPrint, &out, nullptr, nullptr));
    // The target points to a local string, so it is reset before that string goes out of scope.
    set_script_print_target(nullptr);
    EXPECT_EQ(text, std::string(keyword) + "\n");
  }
  // Played back, the command runs on the selected channel.
  ChannelEntry* row = new_channel();
  ScriptSession in;
  EXPECT_TRUE(invert_the_mask_script(kScriptPlay, &in, nullptr, nullptr));
  EXPECT_EQ(value(row, 1, 1), 255);
}

}  // namespace
