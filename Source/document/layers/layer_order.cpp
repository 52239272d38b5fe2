/*
 * Changes the stacking order of layers and carries those changes to and from scripts. In each
 * child list the last node is the front of the stack and the first is the back, so moving forward
 * means moving towards the end of the list. A move begins its undo record while the item is still
 * linked, relinks the node, then updates the canvas, the changed flag and the palette. The script
 * handlers parse, print and play the same moves, with items named by path when two are involved.
 */
#include "document/layers/layer_order.h"

#include <new>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "commands/menu_state.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_list_walk.h"
#include "document/layers/layers_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "scripts/script_text.h"
#include "shapes/item_paths.h"
#include "tbx_rect.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int16_t kScriptErrorControlCharacter = 22;

// Edges that only touch do not overlap.
bool overlaps(const cruiser* a, const cruiser* b) {
  // The comparisons are strict: a right edge at 10 against a left edge at 10 gives no overlap.
  return a->bounds.left < b->bounds.right && a->bounds.top < b->bounds.bottom &&
         a->bounds.right > b->bounds.left && a->bounds.bottom > b->bounds.top;
}

// The order record of kind 5: the item, the node it goes back after, the direction and whether
// its list changed.
void begin_order_undo(canvas* c, cruiser* item, int16_t operation, int16_t direction) {
  // When no record could be begun the move itself still goes on, only without undo data.
  if (!begin_undo_record(c, undo_layer_order, operation, false)) return;
  UndoRecord* r = newest_undo_record(c);
  if (!r) return;
  r->first_object = item;
  // Must be read while the item is still in its old list, so this has to run before list_unlink.
  // For the first item of a list this node is the list's head.
  r->previous_node = item->link.prev;
  r->direction = static_cast<uint8_t>(direction);
  r->list_changed = 1;
}

// Either all three are set or all are null, so callers need to test only the item.
struct OrderTarget {
  canvas* c = nullptr;
  cruiser* item = nullptr;
  cruiser_group* list = nullptr;
};

// The current layer and the container the Layers list shows it in; nothing for a member of a
// closed group.
OrderTarget order_target() {
  OrderTarget t;
  t.c = current_canvas;
  t.item = t.c ? t.c->current_layer : nullptr;
  if (!t.item) return {};
  // The container comes from a walk of the list as shown, so a layer the walk does not reach gives
  // no target and the command does nothing.
  t.list = dynamic_cast<cruiser_group*>(layer_list_parent_of(t.item));
  if (!t.list) return {};
  return t;
}

// Common ending of the order commands, run once the item is linked in its new place. The sub-code
// recorded here is what script_variant_command later reads to choose the direction.
void finish_order(const OrderTarget& t, int16_t opcode, int16_t sub_code) {
  update_canvas_rect(t.c, t.item, nullptr, true, true);
  set_document_changed(t.c->document_changed, true);
  refresh_layers_palette();
  record_opcode_sub(opcode, sub_code);
}

}  // namespace

// Appends characters from as many "string_data" lines as it takes to reach size: for 5 characters,
// lines with "ab" and "cde" take two rounds. A size of 0 reads no line at all. Characters beyond
// size stay unread, which the caller's end-of-line check then meets.
bool parse_path_lines(ScriptTextCursor* cursor, int32_t size, std::string& path) {
  while (static_cast<int32_t>(path.size()) < size) {
    if (!script_read_continuation_line(cursor, "string_data")) return false;
    while (static_cast<int32_t>(path.size()) < size) {
      // Blanks are skipped before every character, so spaces and tabs neither enter the path nor
      // count towards size.
      while (cursor->position < cursor->end && (*cursor->position == ' ' || *cursor->position == '\t'))
        ++cursor->position;
      if (cursor->position >= cursor->end || *cursor->position == '\r' || *cursor->position == '\n') break;
      // Taken as unsigned so that bytes from 0x80 up are not negative and do not fall under the
      // control character test.
      const unsigned char ch = static_cast<unsigned char>(*cursor->position);
      if (ch < ' ') {
        set_script_error(kScriptErrorControlCharacter);
        return false;
      }
      path += static_cast<char>(ch);
      ++cursor->position;
    }
  }
  return true;
}

// Called before a path is read, so that a large size ends in an alert and a failed command. Zero
// or negative sizes need no room and pass at once.
bool room_for_path(int32_t bytes) {
  if (bytes <= 0) return true;
  if (ITileManager::instance().memory_prep(static_cast<uint64_t>(bytes))) return true;
  error_alert(kOutOfMemoryAlert);
  return false;
}

namespace {

// Writes header, both sizes, both paths and, for an odd total, one pad byte. A given session
// receives the record alone; a null one sends it to all sessions. Both branches must keep the same
// order, which read_paths relies on.
void put_path_record(ScriptSession* session, const std::string& item, const std::string& to) {
  const auto n = static_cast<int32_t>(item.size()), m = static_cast<int32_t>(to.size());
  const ScriptRecordHeader h{kOpFloaterMove, 0, floater_move_record_length(n, m)};
  const int32_t sizes[2] = {n, m};
  const uint8_t pad = 0;
  if (session) {
    session_put_bytes(session, &h, sizeof h, kScriptHeader);
    session_put_bytes(session, sizes, 8, kScriptLongs);
    if (n) session_put_bytes(session, item.data(), n, kScriptRaw);
    if (m) session_put_bytes(session, to.data(), m, kScriptRaw);
    // Needed to match floater_move_record_length: paths of 5 and 4 bytes give 25, rounded up to 26
    // in the header.
    if ((n + m) & 1) session_put_bytes(session, &pad, 1, kScriptRaw);
    return;
  }
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(sizes, 8, kScriptLongs);
  if (n) record_to_all_sessions(item.data(), n, kScriptRaw);
  if (m) record_to_all_sessions(to.data(), m, kScriptRaw);
  if ((n + m) & 1) record_to_all_sessions(&pad, 1, kScriptRaw);
}

// Reads the two paths of a record whose header has been read; the pad byte, when there is one,
// is passed over by the header's length.
bool read_paths(ScriptSession* session, const ScriptRecordHeader& header, std::string& item, std::string& to) {
  int32_t sizes[2] = {0, 0};
  if (session_get_bytes(session, sizes, 8, kScriptLongs) != kSessionDelivered) return false;
  // The sum is made in 64 bits so that two large sizes cannot overflow. Once it passes, both sizes
  // together fit within the header's length, which keeps the 32-bit sums below in range.
  if (sizes[0] < 0 || sizes[1] < 0 || 16 + static_cast<int64_t>(sizes[0]) + sizes[1] > header.length) return false;
  if (!room_for_path(sizes[0] + sizes[1])) return false;
  item.assign(static_cast<size_t>(sizes[0]), '\0');
  to.assign(static_cast<size_t>(sizes[1]), '\0');
  if (sizes[0] && session_get_bytes(session, item.data(), sizes[0], kScriptRaw) != kSessionDelivered) return false;
  if (sizes[1] && session_get_bytes(session, to.data(), sizes[1], kScriptRaw) != kSessionDelivered) return false;
  // Whatever the length covers beyond the paths, such as the pad byte, is read and dropped, so
  // that the session stands at the end of this record.
  const int32_t rest = header.length - 16 - sizes[0] - sizes[1];
  if (rest > 0) {
    std::vector<uint8_t> skipped(static_cast<size_t>(rest));
    if (session_get_bytes(session, skipped.data(), rest, kScriptRaw) != kSessionDelivered) return false;
  }
  return true;
}

}  // namespace

// Splits the path into pieces that parse_path_lines joins again. An empty path prints no line,
// just as a size of 0 reads none.
void print_path_lines(const std::string& path) {
  for (size_t at = 0; at < path.size(); at += kPathPieceCharacters)
    script_print_line("  string_data  " + path.substr(at, kPathPieceCharacters) + "\n");
}

// Serves commands that come as a pair of opposites, told apart by bit 0 of the sub-code: 1 prints
// first and performs with true, 0 prints second and performs with false.
bool script_variant_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument,
                            int16_t opcode, const char* first, const char* second, void (*perform)(bool)) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (cursor && !script_expect_end_of_line(cursor)) return false;
      // Both keywords share one opcode; the extra value attached to the keyword decides which of
      // the two is stored.
      session_put_opcode_sub(session, opcode, script_keyword_extra() ? 1 : 0);
      return true;
    }
    case kScriptPrint:
      script_print_line(std::string((header && (header->sub_code & 1)) ? first : second) + "\n");
      return true;
    case kScriptPlay:
      if (header) perform((header->sub_code & 1) != 0);
      return true;
    default:
      return true;
  }
}


// Sixteen bytes cover the header and the two sizes. The result is kept even: sizes 3 and 4 give
// 23, rounded to 24, while 3 and 5 give 24 as it is.
int32_t floater_move_record_length(int32_t item_size, int32_t to_size) {
  const int32_t length = 16 + item_size + to_size;
  return length + (length & 1);
}

// Moves the layer just past the nearest sibling that it overlaps, since passing others would
// change nothing visible. In the list A, B, C, D where A overlaps only D, moving A forward gives
// B, C, D, A. With no overlap in that direction the layer goes to the end of the list.
void move_current_layer_one(bool forward) {
  const OrderTarget t = order_target();
  if (!t.item) return;
  ListHead& list = t.list->children;
  ListNode* stop = nullptr;
  for (ListNode* n = forward ? t.item->link.next : t.item->link.prev; n != &list; n = forward ? n->next : n->prev)
    if (overlaps(t.item, cruiser::from_link(n))) {
      stop = n;
      break;
    }
  // The search above and this record both use the item's links, so both have to come before the
  // unlink.
  begin_order_undo(t.c, t.item, kOpOrderOne, forward ? 1 : 0);
  list_unlink(t.item->link);
  // list_prepend links after the node it is given: a sibling's node or the list's head.
  if (forward) {
    if (stop) list_prepend(*stop, t.item->link);
    else list_append(list, t.item->link);
  } else {
    // Linking after the node before stop puts the item directly behind stop. If stop is the first
    // sibling, that node is the list's head and the item becomes first.
    list_prepend(stop ? *stop->prev : list, t.item->link);
  }
  finish_order(t, kOpOrderOne, forward ? 1 : 0);
}

// Stays within the layer's own container: a member of a group goes to the front or back of that
// group, not of the canvas.
void move_current_layer_to_end(bool front) {
  const OrderTarget t = order_target();
  if (!t.item) return;
  begin_order_undo(t.c, t.item, kOpBringToFront, front ? 1 : 0);
  list_unlink(t.item->link);
  if (front) list_append(t.list->children, t.item->link);
  else list_prepend(t.list->children, t.item->link);
  finish_order(t, kOpBringToFront, front ? 1 : 0);
}

void bring_current_layer_to_front() { move_current_layer_to_end(true); }

// Repeats the tests of place_layer_above so that no undo record is begun for a move that would
// then be refused. It writes no script record; record_layer_move and the play step do that.
void move_layer_to(cruiser* item, cruiser* destination) {
  canvas* c = current_canvas;
  if (!c || !item || !destination || item == destination || item == c) return;
  begin_order_undo(c, item, kOpFloaterMove, 1);
  place_layer_above(item, destination);
  refresh_layers_palette();
  update_menu_state();
}

// For moves made through place_layer_above, which begins no undo record itself. Call it while the
// item is still in its original place.
void begin_layer_drag_undo(cruiser* item) {
  if (canvas* c = current_canvas; c && item) begin_order_undo(c, item, kOpFloaterMove, 1);
}

// Links the item directly above destination in destination's own list, so a group as destination
// gets it as a neighbour, not as a member. In A, B, C, placing A above C gives B, C, A. The canvas
// as destination means the very bottom of the stack.
void place_layer_above(cruiser* item, cruiser* destination) {
  canvas* c = current_canvas;
  if (!c || !item || !destination || item == destination || item == c) return;
  // Has to be found before the unlink, as the walk reaches the item only through its list; the new
  // ancestor is looked up after the relink for the same reason.
  cruiser* old_top = layer_list_top_ancestor(item);
  list_unlink(item->link);
  if (destination == c) list_prepend(c->children, item->link);
  else list_prepend(destination->link, item->link);
  cruiser* new_top = layer_list_top_ancestor(item);
  if (old_top && old_top->kind == kind_group) recompute_group_bounds(old_top);
  // A move within one top-level group leaves both ancestors equal, and its bounds are then
  // computed only once.
  if (new_top && new_top != old_top && new_top->kind == kind_group) recompute_group_bounds(new_top);
  // An item with no listed ancestor, as at the top level, stands in with its own bounds.
  const ShortRect area = tbx_united_rect((old_top ? old_top : item)->bounds, (new_top ? new_top : item)->bounds);
  update_canvas_area(c, area);
  set_document_changed(c->document_changed, true);
}

// Playback looks up both paths before it moves anything, so they have to describe the tree as it
// was before the move. Without a recording session the paths are not built.
void record_layer_move(const cruiser* item, const cruiser* destination) {
  if (!any_session_recording()) return;
  put_path_record(nullptr, build_item_path(item), build_item_path(destination));
}

bool floating_order_one_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return script_variant_command(mode, session, header, argument, kOpOrderOne, "floating_forward_one",
                         "floating_backward_one", move_current_layer_one);
}

// Bit 0 set means front here, the same value move_current_layer_to_end records.
bool floating_order_end_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return script_variant_command(mode, session, header, argument, kOpBringToFront, "floating_bring_to_front",
                         "floating_send_to_back", move_current_layer_to_end);
}

// Carries a move as two item paths, so that playback does not depend on the current layer.
bool floater_move_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int32_t n = 0, m = 0;
      std::string item, to;
      // The tests run in the order of the text and stop at the first failure: a size, its path
      // lines, then "floater_move2" with the second size and path. Each size is checked for room
      // before its path is read.
      if (!script_parse_long_arg(cursor, "item_size", &n, 0, kFloaterMovePathLimit) ||
          !script_expect_end_of_line(cursor) || !room_for_path(n) || !parse_path_lines(cursor, n, item) ||
          !script_expect_end_of_line(cursor) || !script_read_continuation_line(cursor, "floater_move2") ||
          !script_parse_long_arg(cursor, "to_size", &m, 0, kFloaterMovePathLimit) ||
          !script_expect_end_of_line(cursor) || !room_for_path(m) || !parse_path_lines(cursor, m, to) ||
          !script_expect_end_of_line(cursor))
        return false;
      put_path_record(session, item, to);
      return true;
    }
    case kScriptPrint: {
      std::string item, to;
      if (!header || !read_paths(session, *header, item, to)) return false;
      script_print_line("floater_move item_size " + std::to_string(item.size()) + "\n");
      print_path_lines(item);
      script_print_line("  floater_move2 to_size " + std::to_string(to.size()) + "\n");
      print_path_lines(to);
      return true;
    }
    case kScriptPlay: {
      std::string item, to;
      if (!header || !read_paths(session, *header, item, to)) return false;
      // Both items are looked up before the move, because relinking could change what a path leads
      // to.
      cruiser* moved = find_item_by_path(item);
      cruiser* destination = find_item_by_path(to);
      if (moved && destination) move_layer_to(moved, destination);
      // The paths are recorded again as they were read, even when one of them leads to no item and
      // nothing moved.
      put_path_record(nullptr, item, to);
      return true;
    }
    case kScriptDescribe: {
      std::string item, to;
      // Reads the record through without acting on it; success means that both paths could be read
      // in full.
      return header && read_paths(session, *header, item, to);
    }
    default:
      return true;
  }
}
