/*
 * Keeps the rows of a canvas's channel list in step with its masks, in a ring whose head lies in
 * the canvas. Rows are thrown away and made again rather than edited, so rebuild_channels_list and
 * sync_channels_list copy the selected row, remake the rows and then look for its match. Rows
 * point at masks and layers without owning them; only the rows' own blocks are freed here. A
 * redraw in the middle of this work would ask for the same check again, which upkeep_running holds
 * off.
 */
#include "selection/channel_list.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/text/string_lists.h"
#include "color/colour_swatches.h"
#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerMask.h"
#include "tbx_memory.h"
#include "selection/channels/CMaskThumbList.h"
#include "selection/channels/channel_lookup.h"
#include "win32_strings.h"

namespace {

constexpr size_t kNameCharacters = 63;

// The cast holds only while the link is the first member of ChannelEntry; free_channel_entries
// relies on the same layout when it frees a node as the whole block.
ChannelEntry* entry_of(ListNode* n) { return reinterpret_cast<ChannelEntry*>(n); }

// Stores a length byte and then the characters, with no terminator. Longer text is cut: 80 bytes
// give a length of 63 and the first 63 bytes.
void set_name(ChannelEntry* e, const std::string& text) {
  const size_t n = std::min(text.size(), kNameCharacters);
  e->name[0] = static_cast<unsigned char>(n);
  std::memcpy(e->name + 1, text.data(), n);
}

std::string name_of(const unsigned char* pstr) {
  return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]);
}

// A layer's name (UTF-8) in the system code page, followed by an item of string list 400.
std::string layer_row_name(const cruiser* owner, int16_t item) {
  std::string name = owner ? plat::narrow(plat::from_utf8(owner->name)) : std::string();
  unsigned char suffix[256] = {};
  if (get_indexed_pstring(suffix, kChannelNames, item)) name += name_of(suffix);
  return name;
}

ChannelEntry* first_of_kind(canvas* c, uint32_t kind) {
  for (ListNode* n = c->channels.next; n && n != &c->channels; n = n->next)
    if (entry_of(n)->kind == kind) return entry_of(n);
  return nullptr;
}

// A canvas that never had rows has a null head. It must point at itself before anything is linked,
// since the list helpers expect a closed ring.
void ready_list(canvas* c) {
  if (!c->channels.next) list_head_init(c->channels);
}

// The next node is read before the removal, which frees the row. Callers run under UpkeepScope, so
// a redraw set off by the removal cannot remake the rows and leave that node dangling.
template <typename Fn>
void remove_entries_if(canvas* c, Fn&& doomed) {
  for (ListNode* n = c->channels.next; n && n != &c->channels;) {
    ListNode* next = n->next;
    if (doomed(*entry_of(n))) remove_channel_entry(c, entry_of(n));
    n = next;
  }
}

bool mask_row_kind(uint32_t kind) {
  return kind == kChannelEntryCanvasMask || kind == kChannelEntryLayerMaskChannel ||
         kind == kChannelEntryLayerMask;
}

// The working-colour swatches show greys while the front document's mask is painted, so a change
// of its edited row between a mask and a colour channel redraws them. Another document's rows
// (one being made, say, while the front one is going) leave them alone.
class SwatchGreyWatch {
 public:
  // Must be constructed before the row changes: the destructor compares the state at the end of
  // the scope with the one noted here, after the new current row is in place.
  explicit SwatchGreyWatch(const canvas* c) : c_(c), grey_(c == current_canvas && mask_grey_on()) {}
  ~SwatchGreyWatch() {
    if (c_ == current_canvas && mask_grey_on() != grey_) redraw_mask_grey_swatches();
  }
  SwatchGreyWatch(const SwatchGreyWatch&) = delete;
  SwatchGreyWatch& operator=(const SwatchGreyWatch&) = delete;

 private:
  const canvas* c_;
  bool grey_;
};

}  // namespace

// The layer's own switches follow its masks: shown and mask-only when its layer mask, or (for
// an image layer) one of its channels, is on view.
void update_picture_mask_flags(cruiser* l) {
  if (!l) return;
  bool shown = l->layer_mask && l->layer_mask->shown;
  if (!shown && l->kind == kind_image_layer) {
    const auto* p = dynamic_cast<const picture*>(l);
    for (ListNode* n = p ? p->mask_channels.next : nullptr; n && n != &p->mask_channels; n = n->next)
      shown = shown || reinterpret_cast<MaskChannel*>(n)->shown;
  }
  l->mask_state[0] = l->mask_state[1] = shown ? 1 : 0;
  l->mask_state[2] = 0;
}


// The block comes cleared, so a new row starts unselected. A canvas row takes the canvas as owner
// whatever was passed, and a layer mask row ignores the mask and name arguments and takes both
// from its owner.
ChannelEntry* new_channel_entry(canvas* c, cruiser* owner, uint32_t kind, const std::string& name,
                                MaskChannel* mask) {
  if (!c || kind == kChannelEntryLayer || kind > kChannelEntryLayerMask) return nullptr;
  void* block = tbx_alloc_block_clear(static_cast<int32_t>(sizeof(ChannelEntry)));
  if (!block) return nullptr;
  auto* e = static_cast<ChannelEntry*>(block);
  e->kind = kind;
  e->owner = kind == kChannelEntryCanvas ? c : owner;
  if (kind == kChannelEntryLayerMask) {
    e->mask = owner ? owner->layer_mask : nullptr;
    set_name(e, layer_row_name(owner, kLayerMaskNameItem));
  } else {
    e->mask = kind == kChannelEntryCanvas ? nullptr : mask;
    set_name(e, name);
  }
  ready_list(c);
  // The places keep the groups in order whatever the order of the calls. Adding the canvas row,
  // canvas masks A and B, the layer mask row and then layer channels X and Y gives: canvas, layer
  // mask, X, Y, A, B.
  switch (kind) {
    case kChannelEntryCanvas:
      list_prepend(c->channels, e->link);
      break;
    case kChannelEntryLayerMask:
      if (list_head_empty(c->channels))
        list_append(c->channels, e->link);
      else
        list_prepend(*c->channels.next, e->link);  // right after the first row
      break;
    case kChannelEntryLayerMaskChannel:
      // Linked by hand in front of the first canvas mask row. The new row must take over the old
      // previous link before that link is overwritten; the ring makes this work even when the
      // previous node is the head.
      if (ChannelEntry* before = first_of_kind(c, kChannelEntryCanvasMask)) {
        e->link.next = &before->link;
        e->link.prev = before->link.prev;
        before->link.prev->next = &e->link;
        before->link.prev = &e->link;
      } else {
        list_append(c->channels, e->link);
      }
      break;
    default:
      list_append(c->channels, e->link);
      break;
  }
  return e;
}

void remove_channel_entry(canvas* c, ChannelEntry* entry) {
  if (!c || !entry) return;
  const SwatchGreyWatch swatches(c);
  ChannelEntry* successor = nullptr;
  if (entry->selected || c->current_channel == entry) {
    // The neighbour is chosen while the row is still linked. For the only row both neighbours are
    // the head, which is no entry, so nothing is selected afterwards.
    ListNode* n = entry->link.next != &c->channels ? entry->link.next : entry->link.prev;
    if (n != &c->channels) successor = entry_of(n);
  }
  const bool was_selected = entry->selected || c->current_channel == entry;
  list_unlink(entry->link);
  if (c->current_channel == entry) c->current_channel = nullptr;
  tbx_free_block(entry);
  if (was_selected) select_channel(c, successor);
}

// Frees the rows without choosing a successor or redrawing, and leaves an empty ring that can be
// filled again.
void free_channel_entries(canvas* c) {
  if (!c || !c->channels.next) return;
  while (!list_head_empty(c->channels)) {
    ListNode* n = c->channels.next;
    list_unlink(*n);
    tbx_free_block(n);
  }
  list_head_init(c->channels);
  c->current_channel = nullptr;
}

// Every row's mark is cleared before one is set, so at most one row carries it. The entry must be
// in this canvas's list, or null to select none.
void select_channel(canvas* c, ChannelEntry* entry) {
  if (!c) return;
  const SwatchGreyWatch swatches(c);
  for (ListNode* n = c->channels.next; n && n != &c->channels; n = n->next) entry_of(n)->selected = 0;
  if (entry) entry->selected = 1;
  redraw_bound_controls(kChannelListControl, false);
  c->current_channel = entry;
}

namespace {

// Rows go and come while the upkeep runs, and each change redraws the list, whose drawing asks
// for the check again: the check waits until the upkeep is done.
bool upkeep_running = false;
// A flag and not a count: the first scope to end lifts the hold, so scopes must not be nested.
struct UpkeepScope {
  UpkeepScope() { upkeep_running = true; }
  ~UpkeepScope() { upkeep_running = false; }
  UpkeepScope(const UpkeepScope&) = delete;
  UpkeepScope& operator=(const UpkeepScope&) = delete;
};

// A copy of the selected row, which the upkeep finds again after the rows are made anew (the
// canvas row when none is selected).
ChannelEntry keep_selected(const canvas* c) {
  // Returned by value because the row itself is about to be freed. The copy's mask and owner serve
  // only for comparison, and its link must not be followed.
  if (const ChannelEntry* selected = c->current_channel) return *selected;
  ChannelEntry none{};
  none.kind = kChannelEntryCanvas;
  return none;
}

// Null for layers of other kinds, which callers take as having no mask channels to list.
ListNode* layer_mask_channels(cruiser* l) {
  if (!l || (l->kind != kind_image_layer && l->kind != kind_watercolour_layer)) return nullptr;
  auto* p = dynamic_cast<picture*>(l);
  return p ? &p->mask_channels : nullptr;
}

// The current layer's rows: its layer mask, then one per mask channel of an image layer.
void make_layer_entries(canvas* c) {
  remove_entries_if(c, [](const ChannelEntry& e) {
    return e.kind == kChannelEntryLayer || e.kind == kChannelEntryLayerMaskChannel || e.kind == kChannelEntryLayerMask;
  });
  cruiser* l = c->current_layer;
  if (!l) return;
  if (l->layer_mask) new_channel_entry(c, l, kChannelEntryLayerMask, std::string(), nullptr);
  if (ListNode* masks = layer_mask_channels(l))
    for (ListNode* n = masks->next; n && n != masks; n = n->next) {
      auto* m = reinterpret_cast<MaskChannel*>(n);
      new_channel_entry(c, l, kChannelEntryLayerMaskChannel, name_of(m->name), m);
    }
}

void make_canvas_entries(canvas* c) {
  remove_entries_if(c, [](const ChannelEntry& e) { return e.kind == kChannelEntryCanvasMask; });
  for (ListNode* n = c->mask_channels.next; n && n != &c->mask_channels; n = n->next) {
    auto* m = reinterpret_cast<MaskChannel*>(n);
    new_channel_entry(c, c, kChannelEntryCanvasMask, name_of(m->name), m);
  }
}


// The rows of a kind stand one for one, in order, for the masks of the list (and the owner).
bool rows_follow(const canvas* c, uint32_t kind, const ListNode* masks, const cruiser* owner) {
  // Walks both lists together. Masks A, B with rows A, B end at the head and give true; row A
  // alone leaves B over, and rows B, A fail at the first comparison. A mask list never set up
  // matches only when no row of the kind exists.
  const ListNode* m = masks->next;
  for (const ListNode* n = c->channels.next; n && n != &c->channels; n = n->next) {
    const ChannelEntry* e = reinterpret_cast<const ChannelEntry*>(n);
    if (e->kind != kind) continue;
    if (!m || m == masks || e->mask != reinterpret_cast<const MaskChannel*>(m) || e->owner != owner) return false;
    m = m->next;
  }
  return m == masks || !m;
}

}  // namespace

void reselect_matching_channel(canvas* c, const ChannelEntry& kept) {
  if (!c) return;
  ChannelEntry* match = nullptr;
  for (ListNode* n = c->channels.next; n && n != &c->channels && !match; n = n->next) {
    ChannelEntry* e = entry_of(n);
    if (e->kind != kept.kind) continue;
    if (kept.kind == kChannelEntryCanvas ||
        (e->mask == kept.mask && (kept.kind == kChannelEntryCanvasMask || e->owner == kept.owner)))
      match = e;
  }
  if (!match && c->channels.next && !list_head_empty(c->channels)) match = entry_of(c->channels.next);
  select_channel(c, match);
}

// The layer must have a mask for this to hold, so a canvas row, whose mask is null, cannot match a
// layer without one.
bool selected_entry_is_layer_mask(const cruiser* l, const canvas* c) {
  return l && c && l->layer_mask && c->current_channel && c->current_channel->mask == l->layer_mask;
}

// The switch is kept in one variable for all canvases, so calls go in pairs, on and then off, with
// the same canvas current. A second call with on would keep the 1 set by the first.
bool set_mask_only_view(bool on) {
  static uint8_t kept = 0;
  canvas* c = current_canvas;
  if (!c) return false;
  uint8_t* v = c->channel_view;
  if (on) {
    kept = v[1];
    v[0] = 1;
    v[1] = 1;
    v[2] = 0;
    return kept != 0;
  }
  v[1] = kept;
  recount_visible_masks();
  return kept != 0;
}

void keep_channel_scroll_in_range(canvas* c) {
  if (!c) return;
  // With 10 rows, 4 in view and a scroll of 8, only 2 rows lie from there on, so the scroll
  // becomes 6. With 3 rows and 5 in view it becomes 0.
  const int32_t rows = channel_count(c), in_view = channel_rows_in_view();
  if (rows - c->channel_list_scroll < in_view) c->channel_list_scroll = static_cast<int16_t>(std::max(0, rows - in_view));
}

void rebuild_channels_list() {
  if (canvas* c = current_canvas) {
    ready_list(c);
    UpkeepScope upkeep;
    // The copy must come before the two calls that free rows, and the match after both, when all
    // the rows it may name exist again.
    const ChannelEntry kept = keep_selected(c);
    make_layer_entries(c);
    make_canvas_entries(c);
    keep_channel_scroll_in_range(c);
    update_picture_mask_flags(c->current_layer);
    recount_visible_masks();
    reselect_matching_channel(c, kept);
  }
  redraw_bound_controls(kChannelListControl, false);
}

void sync_channels_list() {
  canvas* c = current_canvas;
  // A list of no rows or a single one is left alone until rebuild_channels_list fills it. Layer
  // mask rows are not compared below either, so adding or removing a layer mask also needs the
  // full rebuild.
  if (upkeep_running || !c || !c->channels.next || list_head_empty(c->channels) || c->channels.next->next == &c->channels)
    return;
  UpkeepScope upkeep;
  if (ListNode* masks = layer_mask_channels(c->current_layer);
      masks && !rows_follow(c, kChannelEntryLayerMaskChannel, masks, c->current_layer)) {
    const ChannelEntry kept = keep_selected(c);
    make_layer_entries(c);
    reselect_matching_channel(c, kept);
  }
  if (!rows_follow(c, kChannelEntryCanvasMask, &c->mask_channels, c)) {
    const ChannelEntry kept = keep_selected(c);
    make_canvas_entries(c);
    reselect_matching_channel(c, kept);
  }
}

int32_t channel_entry_kind(const ChannelEntry* entry) {
  return entry ? static_cast<int32_t>(entry->kind) : 0;
}

bool channel_entry_paintable(const ChannelEntry* entry) {
  if (!entry) return false;
  if (entry->kind == kChannelEntryCanvas || entry->kind == kChannelEntryLayer)
    return entry->owner && !(entry->owner->flags & kItemLocked);
  return mask_row_kind(entry->kind) && entry->mask && entry->mask->shown;
}

const MaskChannel* channel_mask_record(const ChannelEntry* entry) {
  return entry && mask_row_kind(entry->kind) ? entry->mask : nullptr;
}

// An active selection without a channel counts as none, so a caller that gets a record can rely on
// its channel.
const SelectionObject* canvas_mask_target(const canvas* c) {
  if (!c || !c->selection_state.active || !c->selection_state.active->channel) return nullptr;
  return c->selection_state.active;
}
