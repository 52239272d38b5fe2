/*
 * Walks the circular list of channel rows hanging from a canvas, to count rows, turn a position or
 * a kind and number into a row and back, and to make or remove a canvas mask together with its
 * row. Most lookups go through one search helper whose test may keep a counter of its own. The
 * second half keeps a mask's shown switch and the canvas's three channel-display switches in step:
 * a change is made first, then the shown masks are counted again and the switches derived from
 * that count.
 */
#include "selection/channels/channel_lookup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_record.h"
#include "selection/channel_list.h"
#include "selection/mask_channels.h"
#include "tbx_event.h"

namespace {

constexpr size_t kNameCharacters = 63;
constexpr uint16_t kNewChannelOpacity = 0x8000;
constexpr uint32_t kNewChannelColour = 0xFFFF0000;

ChannelEntry* entry_of(ListNode* n) { return reinterpret_cast<ChannelEntry*>(n); }

// Calls the test on the rows in list order and stops at the first true, so a test may count by
// side effect. The list head is a sentinel and not a row; a null next pointer is treated as an
// empty list.
template <typename Fn>
ChannelEntry* find_row(const canvas* c, Fn&& wanted) {
  if (!c || !c->channels.next) return nullptr;
  for (ListNode* n = c->channels.next; n != &c->channels; n = n->next)
    if (wanted(*entry_of(n))) return entry_of(n);
  return nullptr;
}

void append_text(unsigned char* pstr, const std::string& text) {
  // Clamping the old length first keeps the unsigned subtraction from wrapping. With 60 characters
  // present, 3 more fit and the rest of the text is dropped; the target must hold 64 bytes.
  const size_t room = kNameCharacters - std::min<size_t>(pstr[0], kNameCharacters);
  const size_t n = std::min(room, text.size());
  std::memcpy(pstr + 1 + pstr[0], text.data(), n);
  pstr[0] = static_cast<unsigned char>(pstr[0] + n);
}

std::string pstring_text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

}  // namespace

int16_t channel_count(const canvas* c) {
  int16_t n = 0;
  // The test refuses every row, so the walk reaches the end and the counter has seen them all.
  find_row(c, [&](const ChannelEntry&) {
    ++n;
    return false;
  });
  return n;
}

ChannelEntry* channel_entry_at(const canvas* c, int32_t i) {
  if (i < 0) return nullptr;
  // With i = 2 the rows see 2, 1 and 0, and the third row is returned.
  return find_row(c, [&](const ChannelEntry&) { return i-- == 0; });
}

ChannelEntry* find_channel_entry(uint32_t kind, int32_t n) {
  if (n <= 0) return nullptr;
  // The kind is tested first, so n goes down only on rows of that kind.
  return find_row(current_canvas, [&](const ChannelEntry& e) { return e.kind == kind && --n == 0; });
}

ChannelEntry* channel_entry_of_mask(const canvas* c, const MaskChannel* mask) {
  if (!mask) return nullptr;
  return find_row(c, [&](const ChannelEntry& e) { return e.mask == mask; });
}

int32_t channel_entry_index(const ChannelEntry* entry) {
  if (!entry) return -1;
  int32_t index = 0;
  const ChannelEntry* found = find_row(current_canvas, [&](const ChannelEntry& e) {
    // Rows of the same kind are counted up to and including the entry itself, which makes the
    // result usable as n in find_channel_entry. The entry's kind is read before it is found, so
    // the pointer must still be valid.
    if (e.kind == entry->kind) ++index;
    return &e == entry;
  });
  return found ? index : -1;
}

ChannelEntry* nth_channel_entry(int32_t n, bool skip_layer_mask) {
  const canvas* c = current_canvas;
  if (n <= 0 || !c || !c->channels.next || list_head_empty(c->channels)) return nullptr;
  ListNode* at = c->channels.next->next;  // after the canvas row
  if (skip_layer_mask && at != &c->channels && entry_of(at)->kind == kChannelEntryLayerMask) at = at->next;
  for (; at != &c->channels; at = at->next)
    if (--n == 0) return entry_of(at);
  return nullptr;
}

int32_t mask_channel_count(const picture* owner) {
  int32_t n = 0;
  for (const ListNode* m = owner ? owner->mask_channels.next : nullptr; m && m != &owner->mask_channels; m = m->next)
    ++n;
  return n;
}

void init_mask_channel(canvas* c, picture* owner, MaskChannel* mask, const unsigned char* name) {
  if (!mask) return;
  mask->flags = 0;
  mask->shown = 0;
  mask->overlay_opacity = kNewChannelOpacity;
  mask->overlay_colour = kNewChannelColour;
  mask->name[0] = 0;
  if (name) {
    // A given name leaves the canvas's counter untouched.
    append_text(mask->name, pstring_text(name));
    return;
  }
  unsigned char word[256] = {};
  if (owner && owner != c) {
    append_text(mask->name, owner->name);
    get_indexed_pstring(word, kChannelNames, kLayerMaskWordItem);
  } else {
    get_indexed_pstring(word, kChannelNames, kNewMaskNameItem);
  }
  append_text(mask->name, pstring_text(word));
  // The number is taken before the counter moves: a counter of 3 gives a name ending in " 3" and
  // leaves 4 for the next mask. Without a canvas the number is 1.
  const int16_t number = c ? c->mask_name_counter : 1;
  if (c) ++c->mask_name_counter;
  char digits[16];
  std::snprintf(digits, sizeof digits, " %d", number);
  append_text(mask->name, digits);
}

ChannelEntry* add_canvas_channel(canvas* c, const unsigned char* name) {
  if (!c) return nullptr;
  if (mask_channel_count(c) >= kMaskChannelsPerOwner) {
    // A plain message: a splash screen that is still up stays.
    alert_message_number(kTooManyChannelsAlert);
    return nullptr;
  }
  MaskChannel* mask = new_mask_channel(c, c->height, c->width);
  if (!mask) return nullptr;
  init_mask_channel(c, c, mask, name);
  ChannelEntry* e = new_channel_entry(c, c, kChannelEntryCanvasMask, pstring_text(mask->name), mask);
  // A mask without a row must not stay behind in the canvas, so it is removed again when the row
  // fails.
  if (!e) remove_mask_channel(c, mask);
  return e;
}

void discard_canvas_channel(canvas* c, ChannelEntry* entry) {
  if (!c || !entry) return;
  // The mask pointer is fetched before the row goes, since the entry is not read after its
  // removal.
  MaskChannel* mask = entry->mask;
  remove_channel_entry(c, entry);
  if (mask) remove_mask_channel(c, mask);
}

bool channel_visible(const canvas* c, const ChannelEntry* entry) {
  if (!entry) return false;
  if (entry->kind == kChannelEntryCanvas) return c && c->channel_view[1] == 0;
  return entry->mask && entry->mask->shown;
}

int32_t recount_visible_masks() {
  const canvas* c = current_canvas;
  if (!c) return 0;
  int32_t shown = 0;
  for (const ListNode* n = c->mask_channels.next; n && n != &c->mask_channels; n = n->next)
    shown += reinterpret_cast<const MaskChannel*>(n)->shown ? 1 : 0;
  if (c->current_layer && c->current_layer->layer_mask && c->current_layer->layer_mask->shown) ++shown;
  // None shown: the switches are off. One: it is on view, laid over the image unless it is shown
  // alone. Several: they are laid over the image.
  uint8_t* v = current_canvas->channel_view;
  if (shown == 0) {
    v[0] = v[1] = v[2] = 0;
  } else if (shown == 1) {
    v[0] = 1;
    // A mask shown alone stays alone (1, 1, 0); otherwise the switches become 1, 0, 1. When a
    // second mask is shown, the branch below brings the image back.
    v[2] = v[1] ? 0 : 1;
  } else {
    v[0] = 1;
    v[1] = 0;
    v[2] = 1;
  }
  return shown;
}

// The count is taken from current_canvas while the switches written here belong to c, so c has to
// be the current canvas.
int32_t set_channel_visible(canvas* c, ChannelEntry* entry, bool visible) {
  if (!c || !entry) return 0;
  bool changed = false;
  if (entry->kind == kChannelEntryCanvas) {
    // Counting first brings the switches up to date, so that the old value compared below is a
    // settled one.
    const int32_t shown = recount_visible_masks();
    const uint8_t was = c->channel_view[1];
    if (visible) {
      c->channel_view[1] = 0;
    } else if (shown == 1) {
      c->channel_view[1] = 1;
    } else {
      tbx_beep(1);
      return shown;
    }
    changed = was != c->channel_view[1];
  } else if (entry->mask) {
    changed = (entry->mask->shown != 0) != visible;
    entry->mask->shown = visible ? 1 : 0;
    const bool layer_side = entry->kind == kChannelEntryLayerMaskChannel || entry->kind == kChannelEntryLayerMask;
    // Showing a layer-side mask hides the other layer-side rows' masks; canvas masks keep their
    // switches.
    if (visible && layer_side)
      for (ListNode* n = c->channels.next; n && n != &c->channels; n = n->next) {
        ChannelEntry* other = reinterpret_cast<ChannelEntry*>(n);
        if (other != entry && other->mask &&
            (other->kind == kChannelEntryLayerMaskChannel || other->kind == kChannelEntryLayerMask))
          other->mask->shown = 0;
      }
    if (layer_side) update_picture_mask_flags(entry->owner);
  }
  // The second count settles the remaining switches. Bringing the image back from 1, 1, 0 first
  // gives 1, 0, 0, and with one mask shown this makes it 1, 0, 1.
  const int32_t count = recount_visible_masks();
  if (changed) {
    if (entry->kind == kChannelEntryLayerMaskChannel || entry->kind == kChannelEntryLayerMask)
      update_canvas_area(c, c->selection_state.marquee);
    else
      c->invalidate_window();
  }
  return count;
}
