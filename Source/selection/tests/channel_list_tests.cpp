/*
 * Checks how the channel list is built, selected from, trimmed and found again, and how masks
 * being shown or edited changes the display switches, the colour swatches and what may be painted.
 * Channels are hung straight on a canvas or layer, so a test that needs rows for them calls
 * rebuild_channels_list before it walks the list. Selection is read back through current_channel
 * and the row's own selected mark. The last two tests leave the rows aside and follow a mask's
 * pixel database as its sharers let go of it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "document/tree/LayerMask.h"
#include "color/colour_swatches.h"
#include "commands/control_binding.h"
#include "palettes/palette_obj.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/mask_channels.h"
#include "selection_fixture.h"
#include "tbx_memory.h"
#include "tools/magic_wand_state.h"

namespace {

using seltest::SelectionTest;

class ChannelList : public SelectionTest {
 protected:
  // Adds a channel to the owner only; no row appears until the list is rebuilt. The name is stored
  // with its length in byte 0 and no terminator, so "c1" becomes 2, 'c', '1'. It must therefore
  // stay short enough for one length byte.
  MaskChannel* add_channel(picture* owner, const char* name) {
    auto* m = new MaskChannel;
    m->name[0] = static_cast<unsigned char>(std::string(name).size());
    std::string(name).copy(reinterpret_cast<char*>(m->name) + 1, m->name[0]);
    // Appending keeps the order of the calls, which the expected row order relies on.
    list_append(owner->mask_channels, m->link);
    return m;
  }
  // Gives each row as "kind:name", such as "2:c1", so that a whole list compares in one step. The
  // list is circular and its head is no row: the walk ends on coming back to the head, and an
  // empty list gives no strings.
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (ListNode* n = c->channels.next; n != &c->channels; n = n->next) {
      // The cast holds only while the link is the first thing in a ChannelEntry.
      const auto* e = reinterpret_cast<const ChannelEntry*>(n);
      out.push_back(std::to_string(e->kind) + ":" +
                    std::string(reinterpret_cast<const char*>(e->name + 1), e->name[0]));
    }
    return out;
  }
};

TEST_F(ChannelList, ANewCanvasHasItsImageRowSelected) {
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].substr(0, 2), "0:");
  ASSERT_NE(c->current_channel, nullptr);
  EXPECT_EQ(c->current_channel->kind, kChannelEntryCanvas);
  EXPECT_EQ(c->current_channel->selected, 1);
  EXPECT_EQ(new_channel_entry(c, c, 1, "layer", nullptr), nullptr);  // kind 1 is never made
}

TEST_F(ChannelList, TheRebuiltListReadsImageLayerMaskLayerChannelsCanvasChannels) {
  for (const char* name : {"c1", "c2", "c3"}) add_channel(c, name);
  layer* l = add_layer(50, 50, 10, 10);
  l->name = "Paint";
  l->layer_mask = new LayerMask;
  MaskChannel* l1 = add_channel(l, "l1");
  add_channel(l, "l2");
  c->current_layer = l;
  rebuild_channels_list();
  // The image row's name is taken from the list itself, so only its kind, 0, is really checked.
  // The layer mask's row carries the layer's name, not one of its own.
  const std::vector<std::string> want = {"0:" + rows()[0].substr(2), "4:Paint", "3:l1", "3:l2", "2:c1", "2:c2", "2:c3"};
  EXPECT_EQ(rows(), want);
  // The selected row is found again after a rebuild.
  auto* l1_row = reinterpret_cast<ChannelEntry*>(c->channels.next->next->next);
  // Three steps from the head pass the image row and the layer mask's row and land on "3:l1".
  ASSERT_EQ(l1_row->mask, l1);
  select_channel(c, l1_row);
  // Rebuilding makes the rows anew, so l1_row must not be used after this; the checks go through
  // current_channel and compare the mask.
  rebuild_channels_list();
  ASSERT_NE(c->current_channel, nullptr);
  EXPECT_EQ(c->current_channel->mask, l1);
  EXPECT_EQ(channel_mask_record(c->current_channel), l1);
  // Without a current layer only the canvas's channels stay, and the image row is selected.
  c->current_layer = nullptr;
  rebuild_channels_list();
  // Four rows are the image and c1 to c3. The selected l1 has no row any more, which is why the
  // selection falls back to the image.
  EXPECT_EQ(rows().size(), 4u);
  EXPECT_EQ(c->current_channel->kind, kChannelEntryCanvas);
  EXPECT_EQ(channel_mask_record(c->current_channel), nullptr);
}

TEST_F(ChannelList, RemovingTheSelectedRowSelectsTheNextOrTheOneBeforeTheLast) {
  MaskChannel* a = add_channel(c, "a");
  add_channel(c, "b");
  rebuild_channels_list();
  auto* image = c->current_channel;
  auto* row_a = reinterpret_cast<ChannelEntry*>(image->link.next);
  auto* row_b = reinterpret_cast<ChannelEntry*>(row_a->link.next);
  ASSERT_EQ(row_a->mask, a);
  select_channel(c, row_a);
  remove_channel_entry(c, row_a);
  EXPECT_EQ(c->current_channel, row_b);
  EXPECT_EQ(row_b->selected, 1);
  remove_channel_entry(c, row_b);  // the last: the one before it
  EXPECT_EQ(c->current_channel, image);
  // With no neighbour left on either side, the selection becomes null, so current_channel can be
  // null on an emptied list.
  remove_channel_entry(c, image);
  EXPECT_EQ(c->current_channel, nullptr);
}

// A swatch of the working colour that counts its redraws.
class CountedSwatch : public palette_obj {
 public:
  void Refresh(bool) override { ++redraws; }
  int redraws = 0;
};

TEST_F(ChannelList, TheColourSwatchesRedrawWhenTheEditedRowTurnsBetweenMaskAndImage) {
  constexpr int16_t kCurrentColourSwatch = 136;
  // Starts from no bindings, so that the swatch below is the one bound for this control.
  clear_control_bindings();
  CountedSwatch swatch;
  bind_control_by_id(true, kCurrentColourSwatch, &swatch);
  add_channel(c, "a");
  add_channel(c, "b");
  rebuild_channels_list();
  auto* image = c->current_channel;
  auto* row_a = reinterpret_cast<ChannelEntry*>(image->link.next);
  auto* row_b = reinterpret_cast<ChannelEntry*>(row_a->link.next);
  // The steps run in order and each starts from the selection the last one left. The redraws are
  // those of one step alone, as the counter is cleared before it runs.
  const struct {
    const char* step;
    std::function<void()> run;
    bool grey;
    int redraws;
  } steps[] = {
      {"a mask is edited", [&] { select_channel(c, row_a); }, true, 1},
      {"another mask: the greys stay", [&] { select_channel(c, row_b); }, true, 0},
      {"back to the image", [&] { select_channel(c, image); }, false, 1},
      {"the same row again", [&] { select_channel(c, image); }, false, 0},
      {"removing the last mask while it is edited brings the image back",
       [&] {
         // Removing row_b while the image is selected redraws nothing. Selecting row_a turns the
         // greys on, the first redraw, and removing it brings the image back, the second.
         remove_channel_entry(c, row_b);
         select_channel(c, row_a);
         remove_channel_entry(c, row_a);
       },
       false, 2},
  };
  for (const auto& s : steps) {
    swatch.redraws = 0;
    s.run();
    EXPECT_EQ(mask_grey_on(), s.grey) << s.step;
    EXPECT_EQ(swatch.redraws, s.redraws) << s.step;
  }
  // The swatch is a local whose address was bound, so the binding has to go before the swatch
  // does.
  bind_control_by_id(false, kCurrentColourSwatch, &swatch);
}

TEST_F(ChannelList, TheShownMasksSetTheDisplaySwitches) {
  MaskChannel* a = add_channel(c, "a");
  MaskChannel* b = add_channel(c, "b");
  recount_visible_masks();
  // No mask is shown yet, so all three switches are off. The rows were not rebuilt: the count does
  // not need them.
  EXPECT_EQ(c->channel_view[0] + c->channel_view[1] + c->channel_view[2], 0);
  a->shown = 1;
  recount_visible_masks();
  EXPECT_EQ(c->channel_view[0], 1);
  EXPECT_EQ(c->channel_view[2], 1);  // over the image
  c->channel_view[1] = 1;            // shown alone
  recount_visible_masks();
  EXPECT_EQ(c->channel_view[2], 0);
  // A second shown mask ends the view of one mask alone: the recount clears switch 1 and sets
  // switch 2 again.
  b->shown = 1;
  recount_visible_masks();
  EXPECT_EQ(c->channel_view[1], 0);
  EXPECT_EQ(c->channel_view[2], 1);
}

TEST_F(ChannelList, AMaskShownAloneForADialogGivesBackTheSwitchesItFound) {
  MaskChannel* a = add_channel(c, "a");
  add_channel(c, "b");
  a->shown = 1;
  recount_visible_masks();  // one mask over the image
  // The calls come in pairs, true and then false. Both return whether the mask was already alone
  // before the pair began: false twice here, though switch 1 is on when the second call is made,
  // and true twice further down.
  EXPECT_FALSE(set_mask_only_view(true));
  EXPECT_EQ(c->channel_view[0], 1);
  EXPECT_EQ(c->channel_view[1], 1);
  EXPECT_EQ(c->channel_view[2], 0);
  EXPECT_FALSE(set_mask_only_view(false));
  EXPECT_EQ(c->channel_view[1], 0);
  EXPECT_EQ(c->channel_view[2], 1);  // over the image again
  c->channel_view[1] = 1;            // the user showed it alone
  EXPECT_TRUE(set_mask_only_view(true));
  EXPECT_TRUE(set_mask_only_view(false));
  EXPECT_EQ(c->channel_view[1], 1);
  EXPECT_EQ(c->channel_view[2], 0);
}

TEST_F(ChannelList, ARowIsFoundAgainByKindMaskAndLayerElseTheFirstRow) {
  MaskChannel* a = add_channel(c, "a");
  layer* l = add_layer(20, 20, 0, 0);
  l->layer_mask = new LayerMask;
  MaskChannel* own = add_channel(l, "own");
  c->current_layer = l;
  rebuild_channels_list();
  EXPECT_FALSE(selected_entry_is_layer_mask(l, c));
  auto* mask_row = reinterpret_cast<ChannelEntry*>(c->channels.next->next);
  ASSERT_EQ(mask_row->kind, kChannelEntryLayerMask);
  select_channel(c, mask_row);
  EXPECT_TRUE(selected_entry_is_layer_mask(l, c));
  // A null layer gives false even while a layer mask's row is selected.
  EXPECT_FALSE(selected_entry_is_layer_mask(nullptr, c));

  struct Case {
    uint32_t kind;
    MaskChannel* mask;
    cruiser* owner;
    uint32_t found_kind;
    MaskChannel* found_mask;
  };
  // Kind, mask and owner must all match. The fourth case has the right kind and mask but names the
  // canvas as owner of a layer's channel, so it ends on the image row, whose mask is null.
  const Case cases[] = {
      {kChannelEntryCanvasMask, a, c, kChannelEntryCanvasMask, a},
      {kChannelEntryLayerMaskChannel, own, l, kChannelEntryLayerMaskChannel, own},
      {kChannelEntryLayerMask, l->layer_mask, l, kChannelEntryLayerMask, l->layer_mask},
      {kChannelEntryLayerMaskChannel, own, c, kChannelEntryCanvas, nullptr},  // another owner
      {kChannelEntryCanvasMask, own, c, kChannelEntryCanvas, nullptr},        // another mask
  };
  for (const Case& k : cases) {
    // The kept record is a loose copy outside the list with just three fields filled, so the row
    // has to be found by those values and not by its address.
    ChannelEntry kept{};
    kept.kind = k.kind;
    kept.mask = k.mask;
    kept.owner = k.owner;
    reselect_matching_channel(c, kept);
    ASSERT_NE(c->current_channel, nullptr);
    EXPECT_EQ(c->current_channel->kind, k.found_kind);
    EXPECT_EQ(c->current_channel->mask, k.found_mask);
    EXPECT_EQ(c->current_channel->selected, 1);
  }
}

TEST_F(ChannelList, PaintGoesWhereTheCanvasIsUnlockedOrTheMaskIsOnView) {
  MaskChannel* m = add_channel(c, "m");
  rebuild_channels_list();
  ChannelEntry* image = c->current_channel;
  auto* row = reinterpret_cast<ChannelEntry*>(image->link.next);
  EXPECT_TRUE(channel_entry_paintable(image));
  // The lock closes the image and the hidden mask alike. Showing the mask opens its row again
  // although the canvas stays locked.
  c->flags |= kItemLocked;
  EXPECT_FALSE(channel_entry_paintable(image));
  EXPECT_FALSE(channel_entry_paintable(row));
  m->shown = 1;
  EXPECT_TRUE(channel_entry_paintable(row));
  EXPECT_EQ(channel_entry_kind(row), 2);
  // A null row gives 0, the same number as the image row's kind.
  EXPECT_EQ(channel_entry_kind(nullptr), 0);
}

TEST_F(ChannelList, MaskChannelsGoWithTheirDatabaseAndTheWandForgetsThem) {
  MaskChannel* m = add_channel(c, "m");
  ASSERT_TRUE(m->mask_plane.adopt(IRIP::CreatePictureDatabase(10, 10, 0, tdt_pixel32, 0, 0), c));
  // A second holder of the same database, kept to see what becomes of it once the channel is gone.
  const picture_database other = m->mask_plane;
  void* block = tbx_alloc_block(sizeof(WandMaskReference));
  // The wand's reference names the channel, so the slot must be emptied along with it or it would
  // point at a mask that has gone.
  c->geometry_blocks[1] = new (block) WandMaskReference{m};
  free_mask_channels(c);
  EXPECT_TRUE(list_head_empty(c->mask_channels));
  EXPECT_EQ(other.database(), nullptr);  // disposed at once, though shared
  EXPECT_EQ(c->geometry_blocks[1], nullptr);
}

// The mask's database goes at once, whoever else shares it; once it is gone there is nothing to
// release, and a holder keeps its use.
TEST_F(ChannelList, ReleasingADatabaseReferenceDisposesItOnlyWhileItIsThere) {
  picture_database first;
  ASSERT_TRUE(first.adopt(IRIP::CreatePictureDatabase(4, 4, 0, tdt_pixel32, 0, 0), c));
  picture_database second = first;
  // Kept aside because the release clears first.share, and the count is still to be read. The use
  // that second holds keeps the share itself alive.
  PictureDatabaseShare* share = first.share;
  ASSERT_EQ(share->use_count, 2);
  release_database_ref(first);
  EXPECT_EQ(first.share, nullptr);
  EXPECT_EQ(second.database(), nullptr);
  EXPECT_EQ(share->use_count, 1);
  // The database has already gone, so this call changes nothing: second keeps its share and the
  // count stays at 1 instead of falling to 0.
  release_database_ref(second);
  EXPECT_EQ(second.share, share);
  EXPECT_EQ(share->use_count, 1);
}

}  // namespace
