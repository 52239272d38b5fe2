/*
 * Saves the current canvas's image flag and its mask channels' visibility in one static record,
 * changes them so that the selected mask shows alone, and writes them back on the call with false.
 * The record holds bare pointers to the masks and is cleared once used.
 */
#include "selection/channels/channel_display_solo.h"

#include <vector>

#include "document/tree/MaskChannel.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"

namespace {

struct SoloState {
  canvas* shown_for = nullptr;
  uint8_t image_hidden = 0;
  std::vector<std::pair<MaskChannel*, uint8_t>> masks;  // each mask channel's visibility before
};

SoloState& solo_state() {
  static SoloState state;
  return state;
}

}  // namespace

void set_channel_display_solo(bool solo) {
  canvas* c = current_canvas;
  SoloState& s = solo_state();
  if (!solo) {
    // With nothing saved, or another canvas current by now, the record is dropped and none of its
    // pointers is followed.
    if (!s.shown_for || s.shown_for != c) {
      s = SoloState{};
      return;
    }
    for (auto& [mask, shown] : s.masks) mask->shown = shown;
    c->channel_view[1] = s.image_hidden;
    s = SoloState{};
    recount_visible_masks();
    return;
  }
  const ChannelEntry* e = c ? c->current_channel : nullptr;
  if (!e || !e->mask) return;
  // The image flag must be saved before it is overwritten below.
  s = SoloState{c, c->channel_view[1], {}};
  for (ListNode* n = c->mask_channels.next; n && n != &c->mask_channels; n = n->next) {
    auto* m = reinterpret_cast<MaskChannel*>(n);
    s.masks.emplace_back(m, m->shown);
    m->shown = m == e->mask ? 1 : 0;
  }
  c->channel_view[0] = 1;
  c->channel_view[1] = 1;
  c->channel_view[2] = 0;
}
