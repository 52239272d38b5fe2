/*
 * Forms and dissolves groups by moving items between the canvas's nested lists, and sets open,
 * shown and locked states, with script handlers that replay them. A list is circular with children
 * as its end mark: children.next is the bottom item and children.prev the top, and the moves rely
 * on this to keep the stacking order. When there is an undo record, an item's neighbour is noted
 * before the item is unlinked, since its place is lost afterwards. Recording in the script is left
 * to the command wrappers and handlers, not done by the functions that move or change items.
 */
#include "document/layers/layer_groups.h"

#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_creation.h"
#include "document/layers/layer_list_walk.h"
#include "document/layers/layer_order.h"
#include "document/layers/layers_palette.h"
#include "document/layers/layers_provider.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_layer_stack.h"
#include "win32_strings.h"
#include "scripts/script_text.h"
#include "selection/channel_list.h"
#include "shapes/item_paths.h"
#include "shapes/shape_geometry.h"

namespace {

void redraw(canvas* c, cruiser* item) { update_canvas_rect(c, item, nullptr, true, true); }

cruiser_group* container_of(cruiser* item) {
  if (item->kind != kind_group && item->kind != kind_image_layer) return nullptr;
  auto* g = dynamic_cast<cruiser_group*>(item);
  return g && !list_head_empty(g->children) ? g : nullptr;
}

// The selected items in the order of the Layers list: from the top down, each container before
// its members; open groups and image layers with members are entered, selected or not.
void selected_in_list_order(cruiser_group& holder, std::vector<cruiser*>& out) {
  for (ListNode* n = holder.children.prev; n != &holder.children; n = n->prev) {
    cruiser* item = cruiser::from_link(n);
    if (item->selected) out.push_back(item);
    // Members of a closed group are passed over even when selected; those of an image layer are
    // entered whatever its open state.
    cruiser_group* inner = container_of(item);
    if (inner && (item->kind == kind_image_layer || item->open)) selected_in_list_order(*inner, out);
  }
}

cruiser_group* parent_list(canvas* c, cruiser* item) {
  return dynamic_cast<cruiser_group*>(find_layer_parent_group(*c, item));
}

// Notes are kept from the last move to the first: each goes to the front of the list.
bool note_at_front(UndoRecord* r, cruiser* item, ListNode* after) {
  // A noted neighbour is right only for the list as it stood at that move, hence the reversed
  // order. The new note is found at the tail and taken to the head. On false the caller leaves the
  // item where it is.
  if (!note_moved_item(r, item, after, nullptr)) return false;
  ListNode* made = r->moved_items.prev;
  list_unlink(*made);
  list_prepend(r->moved_items, *made);
  return true;
}

void note_group(UndoRecord* r, canvas* c, cruiser* group, int16_t direction) {
  if (!r) return;
  r->first_object = group;
  r->saved_marquee = c->selection_state.marquee;
  r->direction = static_cast<uint8_t>(direction);
  r->list_changed = 1;
}

UndoRecord* undo_for(canvas* c, int16_t kind) {
  if (!begin_undo_record(c, kind, kOpGroupItems, false)) return nullptr;
  return newest_undo_record(c);
}

void list_state_changed() {
  rebuild_channels_list();
  refresh_layer_controls(true);
}

void group_or_ungroup(bool group) {
  // Called for the script commands; the opcode is recorded even when nothing was grouped, while
  // group_selected_layers_command records a success only.
  if (group) group_selected_layers(false);
  else ungroup_selected_layers();
  record_opcode_sub(kOpGroupItems, group ? 1 : 0);
}

void open_or_close(bool open) {
  canvas* c = current_canvas;
  if (c && c->current_layer) {
    c->current_layer->open = open ? 1 : 0;
    record_opcode_sub(kOpOpenGroup, open ? 1 : 0);
  }
  list_state_changed();
}

void put_display_record(ScriptSession* session, int16_t lock, uint8_t open, uint8_t visible, const std::string& path) {
  const auto n = static_cast<int32_t>(path.size());
  // Record lengths are even: a path of 5 bytes gives 14 + 5 = 19, rounded up to 20 and ended with
  // the pad byte, while the stored count stays 5. As 14 is even, the parity of n alone decides the
  // pad below.
  const int32_t length = 14 + n + ((14 + n) & 1);
  const ScriptRecordHeader h{kOpListAttributes, lock, length};
  const uint8_t states[2] = {open, visible};
  const uint8_t pad = 0;
  auto put = [session](const void* data, int32_t count, int16_t conversion) {
    if (session) session_put_bytes(session, data, count, conversion);
    else record_to_all_sessions(data, count, conversion);
  };
  put(&h, sizeof h, kScriptHeader);
  put(states, 2, kScriptRaw);
  put(&n, 4, kScriptLongs);
  if (n) put(path.data(), n, kScriptRaw);
  if (n & 1) put(&pad, 1, kScriptRaw);
}

bool read_display_record(ScriptSession* session, const ScriptRecordHeader& header, uint8_t states[2], std::string& path) {
  int32_t n = 0;
  if (session_get_bytes(session, states, 2, kScriptRaw) != kSessionDelivered) return false;
  if (session_get_bytes(session, &n, 4, kScriptLongs) != kSessionDelivered) return false;
  // The count comes from the record, so it is checked before the string is sized by it. The sum is
  // made in 64 bits so that a huge count cannot wrap round and pass.
  if (n < 0 || 14 + static_cast<int64_t>(n) > header.length || !room_for_path(n)) return false;
  path.assign(static_cast<size_t>(n), '\0');
  if (n && session_get_bytes(session, path.data(), n, kScriptRaw) != kSessionDelivered) return false;
  // Whatever follows the path, a pad byte or more, is read as well so that the session stands
  // after the record. A length of 20 with a 5-byte path leaves 1.
  const int32_t rest = header.length - 14 - n;
  if (rest > 0) {
    std::string skipped(static_cast<size_t>(rest), '\0');
    if (session_get_bytes(session, skipped.data(), rest, kScriptRaw) != kSessionDelivered) return false;
  }
  return true;
}

void give_members_state(cruiser_group& g, bool shown, canvas* c) {
  for (ListNode* n = g.children.next; n != &g.children; n = n->next) {
    cruiser* m = cruiser::from_link(n);
    if (shown) m->flags &= ~kItemHidden;
    else m->flags |= kItemHidden;
    m->mark_changed(1);
    Layers::Instance().SetItemVisible(m, shown);
    // A nested group is not drawn itself; its members are drawn as the walk reaches them.
    if (m->kind != kind_group && c) redraw(c, m);
    if (auto* inner = dynamic_cast<cruiser_group*>(m)) give_members_state(*inner, shown, c);
  }
}

// The lock bits of a sub-code; the marks the script list puts into its high bits are none of them.
int16_t lock_bits(int16_t sub_code) {
  return sub_code & (kListAttributesHasLock | kListAttributesLocked | kListAttributesItemOnly);
}

void apply_display_state(cruiser* item, int16_t lock, uint8_t open, uint8_t visible) {
  canvas* c = current_canvas;
  if (item->kind == kind_group && item->open != open) {
    item->open = open;
    list_state_changed();
  }
  const bool shown = !(item->flags & kItemHidden);
  // Skipped when the item already has the state, which spares the walk through a group's members
  // and the redraws.
  if (shown != (visible != 0)) set_item_shown(item, visible != 0);
  if ((lock & kListAttributesHasLock) && item != c) {
    set_item_locked(item, (lock & kListAttributesLocked) != 0, !(lock & kListAttributesItemOnly));
    refresh_layers_palette();
  }
  if (c) set_document_changed(c->document_changed, true);
  update_menu_state();
}

}  // namespace

// Works down from the topmost item, putting each at the front of the group, which is its bottom:
// for A over B over C, A goes in first, then B under it, then C under both. A moved item loses its
// selection. Null means nothing was moved.
ListNode* move_selected_layers_into_group(cruiser_group* group) {
  canvas* c = current_canvas;
  if (!c || !group) return nullptr;
  std::vector<cruiser*> items;
  selected_in_list_order(*c, items);
  UndoRecord* r = newest_undo_record(c);
  if (r && r->kind != undo_group) r = nullptr;
  // The group takes the topmost item's place: just below the item that was above it, or the top
  // of the list when nothing was.
  ListNode* above = nullptr;
  for (cruiser* item : items) {
    if (!parent_list(c, item)) continue;
    // For the top item of a list this is the list head, whose prev is afterwards the highest item
    // left, so that case needs no branch of its own.
    if (!above) above = item->link.next;
    if (r && !note_at_front(r, item, item->link.prev)) break;
    list_unlink(item->link);
    list_prepend(group->children, item->link);
    item->selected = 0;
  }
  // Read after the moves, so that prev is a node still in the list and not one that went into the
  // group.
  return above ? above->prev : nullptr;
}

bool group_selected_layers(bool undo_already_open) {
  canvas* c = current_canvas;
  if (!c) return false;
  std::vector<cruiser*> items;
  selected_in_list_order(*c, items);
  bool listed = false;
  for (cruiser* item : items) listed = listed || layer_list_row_of(item) >= 0;
  if (!listed) return false;
  cruiser_group* g = create_layer_group();
  if (!g) return false;
  g->open = 0;
  g->selected = 1;
  std::wstring pattern;
  get_indexed_wstring(pattern, kLayerNameList, kGroupNamePattern);
  make_numbered_layer_name(c, plat::to_utf8(pattern), g->name);
  // With a record already open, or when a new one cannot be begun, the newest is used if it is a
  // grouping record; otherwise the group is made without undo.
  UndoRecord* r = undo_already_open ? nullptr : undo_for(c, undo_group);
  if (!r) {
    r = newest_undo_record(c);
    if (r && r->kind != undo_group) r = nullptr;
  }
  cruiser* was_current = c->current_layer;
  // Redrawn before the move, while the items are still at their old places; the new group is drawn
  // once it has bounds.
  const std::vector<cruiser*> units = selected_layer_units(*c);
  for (cruiser* item : units) redraw(c, item);
  ListNode* place = move_selected_layers_into_group(g);
  if (!place) place = &c->children;
  list_prepend(*place, g->link);
  note_group(r, c, g, 1);
  if (r) r->second_object = was_current;
  refresh_layer_controls(true);
  recompute_group_bounds(g);
  c->current_mask_enabled = 0;
  c->current_mask_inverted = 0;
  c->set_current_layer(g);
  redraw(c, g);
  rebuild_channels_list();
  refresh_layer_controls(false);
  update_menu_state();
  return true;
}

// In a list X, G, Y where G holds a and b, the result is X, a, b, Y: fill starts at the node
// before the group and moves on to each member placed. Items other than groups are ignored, as is
// a group with no parent list in the canvas. Members are taken from the bottom up, so the last one
// placed, the topmost, is the last made current.
void ungroup_layer_group(cruiser* item) {
  canvas* c = current_canvas;
  if (!c || !item || item->kind != kind_group) return;
  auto* g = static_cast<cruiser_group*>(item);
  cruiser_group* list = parent_list(c, g);
  if (!list) return;
  redraw(c, g);
  UndoRecord* r = undo_for(c, undo_ungroup);
  note_group(r, c, g, 0);
  if (r) r->previous_node = g->link.prev;
  // Taken before the unlink cuts the group off from its neighbours. It is the list head when the
  // group was at the bottom, and the members then go in at the front of the list.
  ListNode* fill = g->link.prev;
  list_unlink(g->link);
  while (!list_head_empty(g->children)) {
    cruiser* m = cruiser::from_link(g->children.next);
    if (r && !note_moved_item(r, m, m->link.prev, nullptr)) {
      error_alert(kOutOfMemoryAlert);
      break;
    }
    list_unlink(m->link);
    list_prepend(*fill, m->link);
    fill = &m->link;
    if (m->kind == kind_group) recompute_group_bounds(m);
    else if (m->kind == kind_shape) update_object_bounds(m);
    c->set_current_layer(m);
    redraw(c, m);
  }
  set_document_changed(c->document_changed, true);
}

void ungroup_selected_layers() {
  canvas* c = current_canvas;
  if (!c || !c->current_layer) return;
  // The steps inside are kept out of the script, as the caller records one opcode 93 for them all.
  // The earlier state is put back at the end, so a suspension already in force lasts.
  const uint8_t was = suspend_recording();
  // Collected first, because dissolving a group changes the lists these items sit in.
  const std::vector<cruiser*> units = selected_layer_units(*c);
  for (cruiser* item : units) ungroup_layer_group(item);
  rebuild_channels_list();
  refresh_layer_controls(true);
  set_recording_suspended(was);
  update_menu_state();
}

bool group_selected_layers_command(bool quiet) {
  const bool made = group_selected_layers(false);
  if (made && !quiet) record_opcode_sub(kOpGroupItems, 1);
  return made;
}

void ungroup_layers_command() {
  ungroup_selected_layers();
  record_opcode_sub(kOpGroupItems, 0);
}

void set_item_shown(cruiser* item, bool shown) {
  canvas* c = current_canvas;
  if (!item) return;
  if (shown) item->flags &= ~kItemHidden;
  else item->flags |= kItemHidden;
  item->mark_changed(1);
  Layers::Instance().SetItemVisible(item, shown);
  // An image layer's members keep their own flags when the layer itself is shown or hidden; those
  // below a group are changed at each depth.
  if (auto* g = dynamic_cast<cruiser_group*>(item); g && item->kind == kind_group) give_members_state(*g, shown, c);
  if (c) redraw(c, item);
  redraw_bound_controls(kControlLayerList, false);
}

void set_item_locked(cruiser* item, bool locked, bool members_follow) {
  if (!item) return;
  const uint32_t state = locked ? kItemLocked : 0;
  // Nothing but the lock bit changes here; refreshing the palette and recording are left to the
  // caller.
  item->flags = (item->flags & ~kItemLocked) | state;
  if (auto* g = dynamic_cast<cruiser_group*>(item); g && members_follow)
    for_each_layer_below(*g, [state](cruiser* member) { member->flags = (member->flags & ~kItemLocked) | state; }, true);
}

void record_layer_display_state(const cruiser* item, bool with_lock, bool members_follow) {
  if (!item || !any_session_recording()) return;
  int16_t lock = 0;
  if (with_lock) {
    // A locked item gives 1 + 2 = 3 and an unlocked one 1; 4 is added below when the members kept
    // their own lock, making 7 or 5.
    lock = static_cast<int16_t>(kListAttributesHasLock | ((item->flags & kItemLocked) ? kListAttributesLocked : 0));
    // Only an item with members tells whether they followed: for any other the record stays as
    // older programs read it.
    const auto* g = dynamic_cast<const cruiser_group*>(item);
    if (!members_follow && g && g->children.next != &g->children) lock |= kListAttributesItemOnly;
  }
  put_display_record(nullptr, lock, item->kind == kind_group ? item->open : 0, (item->flags & kItemHidden) ? 0 : 1,
                     build_item_path(item));
}

bool floating_group_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return script_variant_command(mode, session, header, argument, kOpGroupItems, "floating_group_items",
                                "floating_ungroup_items", group_or_ungroup);
}

bool floating_open_group_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return script_variant_command(mode, session, header, argument, kOpOpenGroup, "floating_open_group",
                                "floating_close_group", open_or_close);
}

// Parsing turns a text line into a record, printing does the reverse, and playing applies the
// record; describing just reads it and tells whether it was well formed. The words printed must
// stay in the order they are parsed: open, visible, locked, item_only, item_size, then the path.
bool floater_list_attributes_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t open = 0, visible = 0, locked = 0, item_only = 0, lock = 0;
      int32_t n = 0;
      std::string path;
      if (!script_parse_short_arg(cursor, "open", &open, 0, 1) ||
          !script_parse_short_arg(cursor, "visible", &visible, 0, 1))
        return false;
      // "locked" is only written for a lock change; a line without it leaves the lock alone.
      if (script_match_keyword(cursor, "locked")) {
        if (!script_parse_short_arg(cursor, nullptr, &locked, 0, 1)) return false;
        lock = static_cast<int16_t>(kListAttributesHasLock | (locked ? kListAttributesLocked : 0));
        // "item_only 1": the members kept their own lock.
        if (script_match_keyword(cursor, "item_only")) {
          if (!script_parse_short_arg(cursor, nullptr, &item_only, 0, 1)) return false;
          if (item_only) lock |= kListAttributesItemOnly;
        }
      }
      if (!script_parse_long_arg(cursor, "item_size", &n, 0, kFloaterMovePathLimit) ||
          !script_expect_end_of_line(cursor) || !room_for_path(n) || !parse_path_lines(cursor, n, path) ||
          !script_expect_end_of_line(cursor))
        return false;
      put_display_record(session, lock, static_cast<uint8_t>(open), static_cast<uint8_t>(visible), path);
      return true;
    }
    case kScriptPrint: {
      uint8_t states[2] = {0, 0};
      std::string path;
      if (!header || !read_display_record(session, *header, states, path)) return false;
      const int16_t lock = lock_bits(header->sub_code);
      std::string locked;
      if (lock & kListAttributesHasLock) {
        locked = std::string(" locked ") + ((lock & kListAttributesLocked) ? "1" : "0");
        if (lock & kListAttributesItemOnly) locked += " item_only 1";
      }
      script_print_line("floater_list_attributes open " + std::to_string(states[0]) + " visible " +
                        std::to_string(states[1]) + locked + " item_size " + std::to_string(path.size()) + "\n");
      print_path_lines(path);
      return true;
    }
    case kScriptPlay: {
      uint8_t states[2] = {0, 0};
      std::string path;
      if (!header || !read_display_record(session, *header, states, path)) return false;
      const int16_t lock = lock_bits(header->sub_code);
      // A path that finds no item is not a failure: the record is still passed on to the recording
      // sessions and the result is true.
      if (cruiser* item = find_item_by_path(path)) apply_display_state(item, lock, states[0], states[1]);
      put_display_record(nullptr, lock, states[0], states[1], path);
      return true;
    }
    case kScriptDescribe: {
      uint8_t states[2] = {0, 0};
      std::string path;
      return header && read_display_record(session, *header, states, path);
    }
    default:
      return true;
  }
}
