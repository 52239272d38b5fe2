// The mask channel and layer mask commands: what they change, the undo steps they leave, the
// records they write and their text forms played back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layers/layer_commit.h"
#include "document/tree/LayerMask.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_redo.h"
#include "program_alerts.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "selection/layer_masks.h"
#include "selection/masks/mask_edit_commands.h"
#include "selection/mask_channels.h"
#include "shapes/shape_creation.h"
#include "text/TextRecord.h"
#include "text/text_tool_clicks.h"
#include "recording_fixture.h"

namespace {

class MaskEditCommands : public seltest::RecordingSelectionTest {
 protected:
  static void fill_channel(MaskChannel* m, const ShortRect& r, uint8_t value) {
    std::vector<uint8_t> row(static_cast<size_t>(r.right - r.left), value);
    for (int16_t y = r.top; y < r.bottom; ++y)
      m->mask_plane.database()->pb_put_mask_packed(y, r.left, static_cast<int16_t>(row.size()), row.data());
  }
  // The records written since the last call, one vector of bytes each.
  std::vector<std::vector<uint8_t>> take_records() {
    std::vector<std::vector<uint8_t>> out;
    size_t at = 0;
    const std::vector<uint8_t>& b = recording.bytes;
    while (at + 8 <= b.size()) {
      const size_t n = (size_t{b[at + 4]} << 24) | (size_t{b[at + 5]} << 16) | (size_t{b[at + 6]} << 8) | b[at + 7];
      if (n < 8 || at + n > b.size()) break;
      out.emplace_back(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
      at += n;
    }
    recording.bytes.clear();
    return out;
  }
  static std::vector<uint8_t> record(int16_t opcode, std::vector<int16_t> words) {
    std::vector<uint8_t> r = {static_cast<uint8_t>(opcode >> 8), static_cast<uint8_t>(opcode), 0, 0, 0, 0, 0,
                              static_cast<uint8_t>(8 + 2 * words.size())};
    for (int16_t w : words) r.push_back(static_cast<uint8_t>(w >> 8)), r.push_back(static_cast<uint8_t>(w));
    return r;
  }
};

TEST_F(MaskEditCommands, ANewChannelIsSelectedShownRecordedAndUndone) {
  new_mask_channel_command();
  ChannelEntry* e = c->current_channel;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, kChannelEntryCanvasMask);
  EXPECT_EQ(e->mask->shown, 1);
  EXPECT_EQ(c->channel_view[0], 1);
  EXPECT_EQ(take_records(), (std::vector<std::vector<uint8_t>>{record(kNewMaskOpcode, {2, 1})}));
  undo_last_operation(false);
  EXPECT_TRUE(list_head_empty(c->mask_channels));
  EXPECT_EQ(find_channel_entry(kChannelEntryCanvasMask, 1), nullptr);
  redo_last_operation();
  EXPECT_NE(find_channel_entry(kChannelEntryCanvasMask, 1), nullptr);
}

TEST_F(MaskEditCommands, The33rdChannelIsRefusedAndRecordsNothing) {
  for (int i = 0; i < kMaskChannelsPerOwner; ++i) ASSERT_NE(add_canvas_channel(c, nullptr), nullptr);
  recording.bytes.clear();
  new_mask_channel_command();
  EXPECT_EQ(mask_channel_count(c), kMaskChannelsPerOwner);
  EXPECT_TRUE(take_records().empty());
}

TEST_F(MaskEditCommands, DeletingTheSelectedChannelMovesTheSelectionAndUndoPutsItBack) {
  new_mask_channel_command();
  new_mask_channel_command();
  new_mask_channel_command();
  ChannelEntry* second = find_channel_entry(kChannelEntryCanvasMask, 2);
  MaskChannel* mask = second->mask;
  select_channel(c, second);
  take_records();
  delete_selected_channel();
  EXPECT_EQ(take_records(), (std::vector<std::vector<uint8_t>>{record(kDeleteMaskOpcode, {2, 2})}));
  EXPECT_EQ(mask_channel_count(c), 2);
  // The one after it is selected now: the third, second of what is left.
  EXPECT_EQ(channel_entry_index(c->current_channel), 2);
  undo_last_operation(false);
  ASSERT_EQ(mask_channel_count(c), 3);
  EXPECT_EQ(find_channel_entry(kChannelEntryCanvasMask, 2)->mask, mask);
  // The last one deleted selects the one before it.
  select_channel(c, find_channel_entry(kChannelEntryCanvasMask, 3));
  delete_selected_channel();
  EXPECT_EQ(c->current_channel, find_channel_entry(kChannelEntryCanvasMask, 2));
}

TEST_F(MaskEditCommands, CopiesGoIntoANewChannelOrAnotherOneWithTheSourcesLook) {
  new_mask_channel_command();
  ChannelEntry* first = c->current_channel;
  fill_channel(first->mask, ShortRect{10, 10, 20, 30}, 200);
  first->mask->overlay_colour = 0x0000FF00;
  take_records();
  copy_mask_channel(true, nullptr);
  ChannelEntry* copy = find_channel_entry(kChannelEntryCanvasMask, 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(value_at(copy->mask, 15, 15), 200);
  EXPECT_EQ(value_at(copy->mask, 5, 5), 0);
  EXPECT_EQ(copy->mask->overlay_colour, 0x0000FF00u);
  EXPECT_EQ(take_records(), (std::vector<std::vector<uint8_t>>{record(kCopyMaskOpcode, {2, 1, 2, 0})}));
  // Into an existing channel, undone as a canvas step (the list's rows are made again by each
  // command, the masks stay).
  MaskChannel* target = copy->mask;
  fill_channel(target, ShortRect{0, 0, 50, 50}, 9);
  copy_mask_channel(false, find_channel_entry(kChannelEntryCanvasMask, 2));
  EXPECT_EQ(value_at(target, 40, 40), 0);
  undo_last_operation(false);
  EXPECT_EQ(value_at(target, 40, 40), 9);
  // The text form of a copy into a new channel plays back.
  ScriptSession s;
  s.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("copy_mask src_mask_type 2 index 1 dest_mask_type 2 index 0\n", &s));
  s.read_position = 0;
  PlaybackNode node{};
  ASSERT_TRUE(play_session(&s, &node));
  ASSERT_EQ(mask_channel_count(c), 3);
  EXPECT_EQ(value_at(find_channel_entry(kChannelEntryCanvasMask, 3)->mask, 15, 15), 200);
}

TEST_F(MaskEditCommands, LayerMasksRevealHideApplyAndUndo) {
  layer* l = add_layer(40, 30, 10, 10, 0xFF000000);
  c->current_layer = l;
  set_mask(l, ShortRect{0, 0, 30, 20}, 0);     // its left half opaque
  set_mask(l, ShortRect{0, 20, 1, 21}, 128);   // one half-covered pixel
  new_layer_mask_command();
  ASSERT_NE(l->layer_mask, nullptr);
  EXPECT_EQ(value_at(l->layer_mask, 15, 15), 255);  // reveals everything
  EXPECT_EQ(value_at(l->layer_mask, 0, 0), 255);    // over the canvas too
  EXPECT_EQ(take_records(), (std::vector<std::vector<uint8_t>>{record(kNewLayerMaskOpcode, {})}));
  ASSERT_NE(find_channel_entry(kChannelEntryLayerMask, 1), nullptr);
  // Switching it off and on again leaves no undo step.
  toggle_layer_mask_enabled();
  EXPECT_EQ(l->layer_mask->enabled, 0);
  toggle_layer_mask_enabled();
  EXPECT_EQ(l->layer_mask->enabled, 1);
  EXPECT_TRUE(take_records().empty());
  // A revealing mask applied changes no pixel; the mask goes.
  apply_layer_mask_command();
  EXPECT_EQ(l->layer_mask, nullptr);
  EXPECT_EQ(mask_at(l, 5, 5), 0);
  EXPECT_EQ(mask_at(l, 20, 0), 128);
  undo_last_operation(false);  // the apply
  ASSERT_NE(l->layer_mask, nullptr);
  undo_last_operation(false);  // the new mask
  EXPECT_EQ(l->layer_mask, nullptr);
  redo_last_operation();
  EXPECT_NE(l->layer_mask, nullptr);
  // A hiding mask makes every covered pixel transparent.
  delete_layer_mask_command();
  EXPECT_EQ(l->layer_mask, nullptr);
  take_records();
  undo_last_operation(false);
  ASSERT_NE(l->layer_mask, nullptr);
  const ShortRect own = l->layer_mask->bounds;
  fill_channel(l->layer_mask,
               ShortRect{0, 0, static_cast<int16_t>(own.bottom - own.top), static_cast<int16_t>(own.right - own.left)}, 0);
  apply_layer_mask_command();
  EXPECT_EQ(mask_at(l, 5, 5), 255);
  EXPECT_EQ(mask_at(l, 20, 0), 255);
  EXPECT_EQ(mask_at(l, 30, 5), 255);
}

// A shape or a text layer takes a layer mask as it stands, without becoming an image layer;
// deleting, switching and undoing work on it the same way. Applying the mask commits the layer
// (the mask goes with it) and hides the pixels under it.
TEST_F(MaskEditCommands, ShapesAndTextTakeALayerMaskAsTheyStand) {
  const uint8_t saved_dont_ask = commit_dont_ask;
  commit_dont_ask = 1;  // the commit of the apply goes ahead without its question
  const struct {
    const char* name;
    int16_t kind;
  } cases[] = {{"shape", kind_shape}, {"text", kind_text}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    cruiser* item = nullptr;
    if (k.kind == kind_shape) {
      item = add_shape_to_canvas(c, rectangle_points(ShortRect{10, 10, 20, 30}), false);
    } else {
      text_cruiser* t = start_text_layer_at(c, 20 * 65536, 20 * 65536);
      ASSERT_NE(t, nullptr);
      for (unsigned char ch : std::string("Oi")) t->text_record->insert_character(ch, false);
      item = t;
    }
    ASSERT_NE(item, nullptr);
    c->set_current_layer(item);
    take_records();
    new_layer_mask_command();
    ASSERT_EQ(c->current_layer, item);
    EXPECT_EQ(item->kind, k.kind);
    ASSERT_NE(item->layer_mask, nullptr);
    EXPECT_EQ(value_at(item->layer_mask, 15, 15), 255);
    EXPECT_EQ(take_records(), (std::vector<std::vector<uint8_t>>{record(kNewLayerMaskOpcode, {})}));
    ASSERT_NE(find_channel_entry(kChannelEntryLayerMask, 1), nullptr);
    toggle_layer_mask_enabled();
    EXPECT_EQ(item->layer_mask->enabled, 0);
    toggle_layer_mask_enabled();
    EXPECT_EQ(item->layer_mask->enabled, 1);
    undo_last_operation(false);  // the mask
    EXPECT_EQ(item->layer_mask, nullptr);
    redo_last_operation();
    ASSERT_NE(item->layer_mask, nullptr);
    take_records();
    delete_layer_mask_command();
    EXPECT_EQ(item->layer_mask, nullptr);
    EXPECT_EQ(take_records(), (std::vector<std::vector<uint8_t>>{record(kDeleteLayerMaskOpcode, {})}));
    undo_last_operation(false);  // the deletion
    LayerMask* m = item->layer_mask;
    ASSERT_NE(m, nullptr);
    // A mask hiding everything, applied: the layer becomes an image layer whose pixels are gone.
    const ShortRect own = m->bounds;
    fill_channel(m, ShortRect{0, 0, static_cast<int16_t>(own.bottom - own.top), static_cast<int16_t>(own.right - own.left)},
                 0);
    apply_layer_mask_command();
    layer* l = dynamic_cast<layer*>(c->current_layer);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->kind, kind_image_layer);
    EXPECT_EQ(l->layer_mask, nullptr);
    ASSERT_LT(l->bounds.top, l->bounds.bottom);
    bool any_shown = false;
    for (int16_t y = l->bounds.top; y < l->bounds.bottom; ++y)
      for (int16_t x = l->bounds.left; x < l->bounds.right; ++x) any_shown |= mask_at(l, x, y) != 255;
    EXPECT_FALSE(any_shown);
    undo_last_operation(false);  // the apply
    EXPECT_EQ(l->layer_mask, m);
    undo_last_operation(false);  // the commit
    ASSERT_EQ(c->current_layer, item);
    EXPECT_EQ(item->layer_mask, m);
  }
  commit_dont_ask = saved_dont_ask;
}

TEST_F(MaskEditCommands, AMaskFromTransparencyTakesTheCoverageAndMakesTheCoveredPixelsOpaque) {
  layer* l = add_layer(20, 10, 0, 0, 0xFF000000);
  c->current_layer = l;
  set_mask(l, ShortRect{0, 0, 10, 5}, 0);
  set_mask(l, ShortRect{0, 5, 1, 6}, 128);
  new_layer_mask_from_transparency(nullptr);
  ASSERT_NE(l->layer_mask, nullptr);
  EXPECT_EQ(value_at(l->layer_mask, 2, 2), 255);
  EXPECT_EQ(value_at(l->layer_mask, 5, 0), 127);
  EXPECT_EQ(value_at(l->layer_mask, 15, 5), 0);
  EXPECT_EQ(mask_at(l, 5, 0), 0);
  EXPECT_EQ(mask_at(l, 15, 5), 255);  // nothing there: it stays empty when the mask is turned off
  EXPECT_EQ(take_records(), (std::vector<std::vector<uint8_t>>{record(kLayerMaskFromTransparencyOpcode, {})}));
}

// Copied into the layer's transparency, the layer mask gives its values where they lie in the
// canvas, and its fill where its rectangle does not reach the layer, above and left of it too.
TEST_F(MaskEditCommands, ALayerMaskCopiedIntoTheTransparencyGivesItsFillBeyondItsRectangle) {
  layer* l = add_layer(40, 30, 10, 10, 0x00000000);  // opaque, at canvas (10, 10)
  c->current_layer = l;
  const ShortRect rect{20, 20, 50, 60};  // canvas coordinates: the layer's top and left lie beyond
  ASSERT_TRUE(create_layer_mask(l, rect, rect, 90));
  fill_channel(l->layer_mask, ShortRect{10, 10, 11, 11}, 33);  // canvas (30, 30)
  ChannelEntry entry{};
  entry.kind = kChannelEntryLayerMask;
  entry.owner = l;
  entry.mask = l->layer_mask;
  c->current_channel = &entry;
  copy_mask_to_layer_transparency();
  EXPECT_EQ(mask_at(l, 20, 20), 33);
  EXPECT_EQ(mask_at(l, 21, 20), 90);  // inside, as it was made
  EXPECT_EQ(mask_at(l, 2, 2), 90);    // above and left of the mask
  EXPECT_EQ(mask_at(l, 35, 5), 90);   // above it
  c->current_channel = nullptr;
}

TEST_F(MaskEditCommands, TheTextFormsCompileToTheirRecordsAndPrintBack) {
  const std::string text =
      "new_mask mask_type 2 index 1\n"
      "delete_mask mask_type 2 index 1\n"
      "copy_mask src_mask_type 2 index 1 dest_mask_type 2 index 0\n"
      "copy_mask_to_floater\n"
      "new_layer_mask\n"
      "delete_layer_mask\n"
      "apply_layer_mask\n"
      "new_layer_mask_from_trans\n";
  ScriptSession s;
  s.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string(text, &s));
  std::vector<uint8_t> expected;
  for (const auto& r : {record(kNewMaskOpcode, {2, 1}), record(kDeleteMaskOpcode, {2, 1}),
                        record(kCopyMaskOpcode, {2, 1, 2, 0}), record(kCopyMaskToFloaterOpcode, {}),
                        record(kNewLayerMaskOpcode, {}), record(kDeleteLayerMaskOpcode, {}),
                        record(kApplyLayerMaskOpcode, {}), record(kLayerMaskFromTransparencyOpcode, {})})
    expected.insert(expected.end(), r.begin(), r.end());
  EXPECT_EQ(s.bytes, expected);
  std::string printed;
  s.read_position = 0;
  ASSERT_TRUE(print_session(&s, &printed));
  EXPECT_EQ(printed, text);
  ScriptSession bad;
  bad.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("new_mask mask_type 2 index 1 more\n", &bad));
}

}  // namespace

namespace {

TEST_F(MaskEditCommands, AChannelCopiedIntoALayerMaskIsUndoneAndRedone) {
  layer* l = add_layer(40, 30, 10, 10, 0x00E02020);
  c->current_layer = l;
  new_layer_mask_command();
  new_mask_channel_command();
  MaskChannel* channel = c->current_channel->mask;
  fill_channel(channel, ShortRect{20, 20, 30, 30}, 255);
  copy_mask_channel(false, find_channel_entry(kChannelEntryLayerMask, 1));
  EXPECT_EQ(value_at(l->layer_mask, 25, 25), 255);
  EXPECT_EQ(value_at(l->layer_mask, 15, 15), 0);
  undo_last_operation(false);
  EXPECT_EQ(value_at(l->layer_mask, 15, 15), 255);
  redo_last_operation();
  EXPECT_EQ(value_at(l->layer_mask, 15, 15), 0);
  EXPECT_EQ(value_at(l->layer_mask, 25, 25), 255);
}

}  // namespace
