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
constexpr uint16_t kSubpathStep = 0x8000;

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
  uint16_t* steps = nullptr;
};

void write_steps(const AddressSearch& search, int32_t last) {
  path_text_start();
  for (int32_t k = 0; k <= last; ++k) {
    char step[16];
    std::snprintf(step, sizeof step, "%c%d", (search.steps[k] & kSubpathStep) ? ':' : '/',
                  search.steps[k] & ~kSubpathStep);
    path_text_append(step);
  }
}

void search_subpaths(AddressSearch& search, shape* s, int32_t depth) {
  if (depth >= kStepStackEntries) return;
  int16_t j = 0;
  for (ListNode* n = s->members.next; n && n != &s->members && !search.found; n = n->next, ++j) {
    auto* sub = dynamic_cast<shape*>(cruiser::from_link(n));
    if (!sub) continue;
    search.steps[depth] = static_cast<uint16_t>(j | kSubpathStep);
    if (sub == search.target) {
      write_steps(search, depth);
      search.found = true;
      return;
    }
    search_subpaths(search, sub, depth + 1);
  }
}

void search_group(AddressSearch& search, cruiser* owner, int32_t depth) {
  const ListHead* list = list_of(owner);
  if (!list || depth >= kStepStackEntries) return;
  int16_t position = 0;
  for (ListNode* n = list->next; n && n != list && !search.found; n = n->next, ++position) {
    cruiser* item = cruiser::from_link(n);
    search.steps[depth] = static_cast<uint16_t>(position);
    if (holds_layer_items(item)) {
      search_group(search, item, depth + 1);
      continue;
    }
    auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
    if (!s) continue;
    if (s == search.target) {
      write_steps(search, depth);
      search.found = true;
      return;
    }
    search_subpaths(search, s, depth + 1);
  }
}

bool fail_parse(bool syntax) {
  if (syntax)
    error_alert(kMalformedPathAlert);
  else
    error_alert(kPathLeadsNowhereAlert);
  return false;
}

}  // namespace

PathTextBuilder& path_text_builder() {
  static PathTextBuilder b;
  return b;
}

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
  b.text = text;
  if (!grow_for(2)) {
    tbx_free_handle(text);
    b.text = nullptr;
    return nullptr;
  }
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

bool holds_layer_items(const cruiser* item) {
  if (!item) return false;
  if (item->kind == kind_group) return true;
  if (item->kind != kind_image_layer) return false;
  const ListHead* list = list_of(item);
  return list && list->next && list->next != list;
}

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
  AddressSearch search{s, false, steps};
  search_group(search, current_canvas, 0);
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
