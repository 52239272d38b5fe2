/*
 * Turns places in the layer tree into short texts and finds the items again from such texts. For a
 * control point, a depth-first search keeps the positions on the way in a step stack and writes
 * them once the shape is met. For a layer item, one pass marks the path with a flag and a second
 * pass writes only marked entries. Writers and readers count list nodes in the same way and
 * descend by the same test, holds_layer_items, so a change to one side must be made on the other.
 * The text builder and the parse state are single shared objects, so texts cannot be built or read
 * in an interleaved way.
 */
#include "shapes/selection_texts.h"

#include <cstdio>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "tbx_memory.h"

namespace {

constexpr uint32_t kTextGrowth = 50;
constexpr int32_t kStepStackEntries = 256;
// The top bit of a step tells a subpath from a layer position; the lower 15 bits hold the position
// itself.
constexpr uint16_t kSubpathStep = 0x8000;

// Makes room for count more bytes in steps of 50: with length 48, capacity 50 and count 5, one
// step to 100 is enough. On failure the capacity stays as it was and the text is marked failed,
// which turns later appends into no-ops.
bool grow_for(uint32_t count) {
  PathTextBuilder& b = path_text_builder();
  while (b.length + count > b.capacity) {
    tbx_set_handle_size(b.text, static_cast<int32_t>(b.capacity + kTextGrowth));
    if (tbx_last_memory_result() != 0) {
      b.failed = 1;
      return false;
    }
    b.capacity += kTextGrowth;
  }
  return true;
}

const ListHead* list_of(const cruiser* owner) {
  if (const auto* g = dynamic_cast<const cruiser_group*>(owner)) return &g->children;
  return nullptr;
}

// The search of one build: the target, whether it was found and the positions on the way.
struct AddressSearch {
  const shape* target = nullptr;
  bool found = false;
  // Borrowed from build_control_point_address, which allocates and frees it.
  uint16_t* steps = nullptr;
};

// Starts the shared text itself, so it has to run before anything else is appended. Steps 2, 1 and
// 0x8003 give "/2/1:3".
void write_steps(const AddressSearch& search, int32_t last) {
  path_text_start();
  for (int32_t k = 0; k <= last; ++k) {
    char step[16];
    std::snprintf(step, sizeof step, "%c%d", (search.steps[k] & kSubpathStep) ? ':' : '/',
                  search.steps[k] & ~kSubpathStep);
    path_text_append(step);
  }
}

void find_control_point_address_in_subpaths(AddressSearch& search, shape* s, int32_t depth) {
  if (depth >= kStepStackEntries) return;
  int16_t j = 0;
  // The position advances for nodes that are skipped too, because subpath_at_position counts every
  // node when the text is read.
  for (ListNode* n = s->members.next; n && n != &s->members && !search.found; n = n->next, ++j) {
    auto* sub = dynamic_cast<shape*>(cruiser::from_link(n));
    if (!sub) continue;
    search.steps[depth] = static_cast<uint16_t>(j | kSubpathStep);
    if (sub == search.target) {
      write_steps(search, depth);
      search.found = true;
      return;
    }
    find_control_point_address_in_subpaths(search, sub, depth + 1);
  }
}

void find_control_point_address_in_group(AddressSearch& search, cruiser* owner, int32_t depth) {
  const ListHead* list = list_of(owner);
  if (!list || depth >= kStepStackEntries) return;
  int16_t position = 0;
  for (ListNode* n = list->next; n && n != list && !search.found; n = n->next, ++position) {
    cruiser* item = cruiser::from_link(n);
    // Each level overwrites its own entry only, so on a hit the entries 0 to depth are exactly the
    // way to the shape.
    search.steps[depth] = static_cast<uint16_t>(position);
    if (holds_layer_items(item)) {
      find_control_point_address_in_group(search, item, depth + 1);
      continue;
    }
    auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
    if (!s) continue;
    if (s == search.target) {
      write_steps(search, depth);
      search.found = true;
      return;
    }
    find_control_point_address_in_subpaths(search, s, depth + 1);
  }
}

// The result is false in both cases, so that a reader can raise the alert and leave in one
// statement.
bool fail_parse(bool syntax) {
  if (syntax)
    error_alert(kMalformedPathAlert);
  else
    error_alert(kPathLeadsNowhereAlert);
  return false;
}

void set_path_mark(cruiser* item, bool on) { item->flags = on ? (item->flags | path_mark) : (item->flags & ~path_mark); }

// Marks the items on the way to the target; true when the owner holds it.
bool mark_layer_item_path(cruiser* owner, const cruiser* target) {
  const ListHead* list = list_of(owner);
  bool any = false;
  // The walk goes on after the target is met: the remaining items must lose marks left by an
  // earlier build, or they would be written as part of this path.
  for (ListNode* n = list ? list->next : nullptr; n && n != list; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item == target) {
      set_path_mark(item, true);
    } else {
      set_path_mark(item, false);
      if (holds_layer_items(item)) set_path_mark(item, mark_layer_item_path(item, target));
    }
    any = any || (item->flags & path_mark);
  }
  return any;
}

void write_layer_item_address_list(const cruiser* owner, const cruiser* target) {
  // An unmarked owner writes nothing at all; for the canvas that leaves an empty text, which
  // path_text_finish turns into "~~".
  if (!(owner->flags & path_mark)) return;
  const ListHead* list = list_of(owner);
  path_text_append("(");
  bool first = true;
  int32_t position = 0;
  for (ListNode* n = list ? list->next : nullptr; n && n != list; n = n->next, ++position) {
    cruiser* item = cruiser::from_link(n);
    if (item != target && !(item->flags & path_mark)) continue;
    char step[16];
    std::snprintf(step, sizeof step, "%s%d", first ? "" : ",", position);
    path_text_append(step);
    first = false;
    // The target gets no "*" and is not entered even if it is a group. For item 3 of item 0 of
    // item 2 the calls nest as "(2*", "(0*", "(3" and three closing brackets.
    if (item == target) continue;
    path_text_append("*");
    if (holds_layer_items(item)) write_layer_item_address_list(item, target);
  }
  path_text_append(")");
}

// One list of a layer item address; the chosen item is the one entry without "*".
void read_layer_item_list(PathTextCursor& c, cruiser* owner, cruiser*& chosen) {
  PathParseState& state = path_parse_state();
  ++c.at;  // the "("
  // Of the characters below '0' only ")" is accepted here, so "()" is a valid list that chooses
  // nothing, and a minus sign is an error.
  if (c.peek() < '0') {
    if (c.peek() == ')') ++c.at;
    else state.syntax_error = 1;
    return;
  }
  while (!state.syntax_error && !state.not_found) {
    int16_t position = 0;
    if (c.peek() > '9' || !path_scan_short(c, &position)) {
      state.syntax_error = 1;
      return;
    }
    cruiser* item = child_at_position(owner, position);
    if (!item) {
      state.not_found = 1;
      return;
    }
    if (c.peek() == '*') {
      ++c.at;
    } else {
      // The choice is shared by all nested lists, so a second entry without "*" is an error
      // wherever in the text it stands.
      if (chosen) state.syntax_error = 1;
      chosen = item;
    }
    if (holds_layer_items(item) && c.peek() == '(') {
      read_layer_item_list(c, item, chosen);
      if (state.syntax_error || state.not_found) return;
    }
    // Comma and blank are each optional and taken at most once, so "1,2", "1, 2" and "1 2" read
    // alike.
    if (c.peek() == ',') ++c.at;
    if (c.peek() == ' ') ++c.at;
    if (c.peek() >= '0' && c.peek() <= '9') continue;
    if (c.peek() == ')') ++c.at;
    else state.syntax_error = 1;
    return;
  }
}

}  // namespace

TbxHandle build_layer_item_address(const cruiser* item) {
  canvas* c = current_canvas;
  if (!c) return nullptr;
  path_text_start();
  if (item == c) {
    path_text_append("^");
  } else {
    // The canvas is in no list that the marking pass walks, so its own mark is set here from the
    // result; without it the writer would stop at once.
    set_path_mark(c, false);
    set_path_mark(c, item && mark_layer_item_path(c, item));
    write_layer_item_address_list(c, item);
  }
  return path_text_finish();
}

TbxHandle build_layer_list_head_address() {
  if (!current_canvas) return nullptr;
  path_text_start();
  path_text_append("@");
  return path_text_finish();
}

LayerItemAddress parse_layer_item_address(const char* text, int32_t size) {
  PathParseState& state = path_parse_state();
  // The state outlives each call, so results of an earlier parse must be cleared first.
  state.not_found = 0;
  state.syntax_error = 0;
  canvas* c = current_canvas;
  LayerItemAddress result;
  // Missing canvas or text gives kNone without an alert, unlike the failures below.
  if (!c || !text || size <= 0) return result;
  PathTextCursor cursor{text, text + size};
  switch (cursor.peek()) {
    case '^':
      return LayerItemAddress{LayerItemAddress::kCanvas, c};
    case '@':
      return LayerItemAddress{LayerItemAddress::kListHead, nullptr};
    case '~':
      error_alert(kPathLeadsNowhereAlert);
      return result;
    case '(':
      break;
    default:
      error_alert(kMalformedPathAlert);
      return result;
  }
  cruiser* chosen = nullptr;
  read_layer_item_list(cursor, c, chosen);
  // The terminator is checked only if the list was read without error, so that an item not found
  // is not reported as a malformed text.
  if (!state.syntax_error && !state.not_found && cursor.peek() != '~') state.syntax_error = 1;
  if (state.syntax_error) {
    error_alert(kMalformedPathAlert);
    return result;
  }
  if (state.not_found || !chosen) {
    error_alert(kPathLeadsNowhereAlert);
    return result;
  }
  return LayerItemAddress{LayerItemAddress::kItem, chosen};
}

PathTextBuilder& path_text_builder() {
  static PathTextBuilder b;
  return b;
}

// Replaces the shared handle without freeing it, so an earlier text must have been taken by
// path_text_finish before.
void path_text_start() {
  PathTextBuilder& b = path_text_builder();
  b.text = tbx_alloc_handle(static_cast<int32_t>(kTextGrowth));
  b.length = 0;
  b.capacity = b.text ? kTextGrowth : 0;
  b.failed = b.text ? 0 : 1;
}

void path_text_append(const char* characters, uint32_t count) {
  PathTextBuilder& b = path_text_builder();
  if (b.failed || !grow_for(count)) return;
  // The handle is dereferenced after the growth, so that the pointer is that of the resized block.
  // No zero byte is stored.
  std::memcpy(static_cast<char*>(*b.text) + b.length, characters, count);
  b.length += count;
}

void path_text_append(const char* characters) { path_text_append(characters, static_cast<uint32_t>(std::strlen(characters))); }

TbxHandle path_text_finish() {
  PathTextBuilder& b = path_text_builder();
  TbxHandle text = b.text;
  b.text = nullptr;
  if (b.failed || !text) {
    if (text) tbx_free_handle(text);
    return nullptr;
  }
  // Put back because grow_for works on the shared builder; room for two bytes is the worst case.
  b.text = text;
  if (!grow_for(2)) {
    tbx_free_handle(text);
    b.text = nullptr;
    return nullptr;
  }
  // Decided before the first "~" changes the length: "^" has 1 byte and ends as "^~", while
  // "/2/1;4.3" has 8 and ends with two.
  const bool even = (b.length & 1) == 0;
  char* bytes = static_cast<char*>(*text);
  bytes[b.length++] = '~';
  if (even) bytes[b.length++] = '~';
  tbx_set_handle_size(text, static_cast<int32_t>(b.length));
  b.text = nullptr;
  return text;
}

PathParseState& path_parse_state() {
  static PathParseState s;
  return s;
}

// The cursor moves only on success. A negative number is accepted here and turned down later by
// the position lookups, so "/-1" leads nowhere rather than being malformed.
bool path_scan_short(PathTextCursor& c, int16_t* out) {
  const char* p = c.at;
  bool negative = false;
  if (p < c.end && *p == '-') negative = true, ++p;
  if (p >= c.end || *p < '0' || *p > '9') return false;
  int32_t value = 0;
  for (; p < c.end && *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
  c.at = p;
  *out = static_cast<int16_t>(negative ? -value : value);
  return true;
}

// An empty group still counts, an image layer only with items in its list.
bool holds_layer_items(const cruiser* item) {
  if (!item) return false;
  if (item->kind == kind_group) return true;
  if (item->kind != kind_image_layer) return false;
  const ListHead* list = list_of(item);
  return list && list->next && list->next != list;
}

// Nodes of every kind are counted, as in the writers, so a position stays valid whatever lies
// before it.
cruiser* child_at_position(cruiser* owner, int16_t position) {
  const ListHead* list = list_of(owner);
  if (!list || position < 0) return nullptr;
  int16_t k = 0;
  for (ListNode* n = list->next; n && n != list; n = n->next, ++k)
    if (k == position) return cruiser::from_link(n);
  return nullptr;
}

shape* subpath_at_position(shape* s, int16_t position) {
  if (!s || position < 0) return nullptr;
  int16_t k = 0;
  for (ListNode* n = s->members.next; n && n != &s->members; n = n->next, ++k)
    if (k == position) return dynamic_cast<shape*>(cruiser::from_link(n));
  return nullptr;
}

TbxHandle build_control_point_address(shape* s, int16_t a, int16_t b) {
  if (!current_canvas || !s) return nullptr;
  auto* steps = static_cast<uint16_t*>(static_cast<void*>(tbx_alloc_block(kStepStackEntries * 2)));
  if (!steps) return nullptr;
  // The text is started only by a successful search, which is why the tail is appended and the
  // text finished only when the shape was found.
  AddressSearch search{s, false, steps};
  find_control_point_address_in_group(search, current_canvas, 0);
  TbxHandle text = nullptr;
  if (search.found) {
    char tail[32];
    std::snprintf(tail, sizeof tail, ";%d.%d", a, b);
    path_text_append(tail);
    text = path_text_finish();
  }
  tbx_free_block(static_cast<TbxPtr>(static_cast<void*>(steps)));
  return text;
}

// Follows "/" steps until an item holds no others, then ":" steps through subpaths, then reads the
// two numbers. The outputs get their defaults first and their results only after the terminator
// was seen, so a failure never leaves a partial result.
bool parse_control_point_address(const char* text, int32_t size, shape** out, int16_t* a, int16_t* b) {
  PathParseState& state = path_parse_state();
  state.not_found = 0;
  state.syntax_error = 0;
  if (out) *out = nullptr;
  if (a) *a = -1;
  if (b) *b = -1;
  if (!current_canvas || !text || size <= 0) return fail_parse(text && size > 0);
  PathTextCursor c{text, text + size};
  int16_t position = 0;
  if (c.peek() != '/') return fail_parse(true);
  ++c.at;
  if (!path_scan_short(c, &position)) return fail_parse(true);
  cruiser* item = child_at_position(current_canvas, position);
  shape* reached = nullptr;
  while (true) {
    if (!item) return fail_parse(false);
    if (holds_layer_items(item)) {
      // An item that holds others cannot be the end of the way, so a further "/" step is required.
      if (c.peek() != '/') return fail_parse(true);
      ++c.at;
      if (!path_scan_short(c, &position)) return fail_parse(true);
      item = child_at_position(item, position);
      continue;
    }
    if (item->kind != kind_shape) return fail_parse(false);
    reached = dynamic_cast<shape*>(item);
    break;
  }
  while (c.peek() == ':') {
    ++c.at;
    if (!path_scan_short(c, &position)) return fail_parse(true);
    reached = subpath_at_position(reached, position);
    if (!reached) return fail_parse(false);
  }
  int16_t first = 0, second = 0;
  if (c.peek() != ';') return fail_parse(true);
  ++c.at;
  if (!path_scan_short(c, &first) || c.peek() != '.') return fail_parse(true);
  ++c.at;
  if (!path_scan_short(c, &second) || c.peek() != '~') return fail_parse(true);
  if (!reached) return fail_parse(false);
  if (out) *out = reached;
  if (a) *a = first;
  if (b) *b = second;
  return true;
}
