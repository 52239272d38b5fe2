/*
 * Turns the layer and point selection of the current canvas into a text, applies such a text
 * again, and moves it through script sessions. Building takes two passes over the layer tree: the
 * first sets path_mark on what leads to a selected item or point, the second writes just the
 * selected and marked items. Applying clears the selection first, then one Reader descends through
 * the text with the same nesting. Errors are kept in the shared path_parse_state(), which is reset
 * before each application and stops the whole descent once set.
 */
#include "shapes/full_selection_path.h"

#include <cstdio>
#include <string>

#include "app/dialogs/alerts.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_order.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "shapes/direct_selection.h"
#include "shapes/selection_texts.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_records.h"
#include "tbx_memory.h"

namespace {

constexpr int32_t kTextPiece = 32000;
constexpr int32_t kLargestText = 100000000;
constexpr int16_t kSizeLabel = 349, kTextLabel = 350;
constexpr int32_t kLongestDescribed = 19;
constexpr uint32_t kPointBits = POINT_SELECTED | POINT_SEGMENT_SELECTED;

bool marked(const cruiser* item) { return (item->flags & path_mark) != 0; }
void set_mark(cruiser* item, bool on) { item->flags = on ? (item->flags | path_mark) : (item->flags & ~path_mark); }

// Looks at the first point_count records only, since the record behind them repeats point 0. The
// value from shape_begin_change must go back to shape_end_change, so the loop ends through its
// condition and not by a return.
bool own_points_marked(shape& s) {
  bool any = false;
  if (ShapeControlPoint* p = shape_points(s)) {
    const int16_t bracket = shape_begin_change(s);
    for (int16_t i = 0; i < s.point_count && !any; ++i) any = (p[i].point_flags & kPointBits) != 0;
    shape_end_change(s, static_cast<uint8_t>(bracket));
  }
  return any;
}

bool mark_full_selection_subpath(shape& s) {
  bool any = false;
  for (ListNode* n = s.members.next; n && n != &s.members; n = n->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(n))) {
      // Both results are taken before they are combined: with a short-circuited call, a subpath
      // with selected points of its own would skip the recursion, and the subpaths below it would
      // keep marks from an earlier pass.
      const bool own = own_points_marked(*sub);
      const bool below = mark_full_selection_subpath(*sub);
      set_mark(sub, own || below);
      any = any || own || below;
    }
  return any;
}

// Marks the items on the way to something selected; true when the owner is to be marked.
bool mark_full_selection_group(cruiser* owner) {
  auto* g = dynamic_cast<cruiser_group*>(owner);
  bool any = false;
  for (ListNode* n = g ? g->children.next : nullptr; n && n != &g->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    // Cleared first because items that hold no layer items and are no shapes get no other
    // assignment and would carry an old mark into this text.
    set_mark(item, false);
    if (holds_layer_items(item)) {
      set_mark(item, mark_full_selection_group(item));
    } else if (item->kind == kind_shape) {
      auto* s = dynamic_cast<shape*>(item);
      const bool own = own_points_marked(*s);
      const bool below = mark_full_selection_subpath(*s);
      set_mark(item, own || below);
    }
    any = any || item->selected || marked(item);
  }
  return any;
}

void append_number(int32_t value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  path_text_append(digits);
}

// Writes the braces for the shape's points, then the brackets for its subpaths, and calls itself
// for each subpath written. A subpath at position 2, not selected but with points 0 and 2 of three
// selected, comes out as "[2*{101}]".
void write_shape_point_selection(shape& s) {
  if (!marked(&s)) return;
  // all_both starts true and would hold for a shape without points, so any decides whether braces
  // are written. Four points selected without their segments give "1111"; "all+" needs both bits
  // on every one.
  bool any = false, all_both = true;
  ShapeControlPoint* p = shape_points(s);
  const int16_t bracket = shape_begin_change(s);
  for (int16_t i = 0; p && i < s.point_count; ++i) {
    any = any || (p[i].point_flags & kPointBits);
    all_both = all_both && (p[i].point_flags & kPointBits) == kPointBits;
  }
  if (any) {
    path_text_append("{");
    if (all_both) {
      path_text_append("all+");
    } else {
      for (int16_t i = 0; i < s.point_count; ++i) {
        const char digit = static_cast<char>('0' + ((p[i].point_flags & POINT_SELECTED) ? 1 : 0) +
                                              ((p[i].point_flags & POINT_SEGMENT_SELECTED) ? 2 : 0));
        path_text_append(&digit, 1);
      }
    }
    path_text_append("}");
  }
  shape_end_change(s, static_cast<uint8_t>(bracket));
  bool first = true;
  int32_t position = 0;
  // position advances in the loop header, so members passed over by continue still count and a
  // number matches the place in the complete list.
  for (ListNode* n = s.members.next; n && n != &s.members; n = n->next, ++position) {
    auto* sub = dynamic_cast<shape*>(cruiser::from_link(n));
    if (!sub || !(sub->selected || marked(sub))) continue;
    path_text_append(first ? "[" : ",");
    first = false;
    append_number(position);
    if (!sub->selected) path_text_append("*");
    write_shape_point_selection(*sub);
  }
  if (!first) path_text_append("]");
}

// Calls itself for groups, and the mark test at the top ends the call for a group with nothing
// selected inside. With no selection at all the canvas is unmarked and no parenthesis is written.
void write_full_selection_list(cruiser* owner) {
  if (!marked(owner)) return;
  auto* g = dynamic_cast<cruiser_group*>(owner);
  path_text_append("(");
  bool first = true;
  int32_t position = 0;
  for (ListNode* n = g ? g->children.next : nullptr; n && n != &g->children; n = n->next, ++position) {
    cruiser* item = cruiser::from_link(n);
    if (!(item->selected || marked(item))) continue;
    if (!first) path_text_append(",");
    first = false;
    append_number(position);
    if (!item->selected) path_text_append("*");
    if (holds_layer_items(item))
      write_full_selection_list(item);
    else if (item->kind == kind_shape)
      write_shape_point_selection(*dynamic_cast<shape*>(item));
  }
  path_text_append(")");
}

// The reader over one text; the flags say why it stopped.
struct Reader {
  PathTextCursor c;
  // A reference to the shared state: constructing a Reader resets nothing, and because the nested
  // calls get the same Reader, a fault found deep in the tree makes every caller return.
  PathParseState& state = path_parse_state();
  bool failed() const { return state.syntax_error || state.not_found; }
  void syntax() { state.syntax_error = 1; }
};

void set_all(shape& s, bool both) {
  ShapeControlPoint* p = shape_points(s);
  // The limit is inclusive, so the repeated first point behind the last one gets the same bits.
  for (int16_t i = 0; p && i <= s.point_count; ++i)
    p[i].point_flags = both ? (p[i].point_flags | kPointBits) : ((p[i].point_flags | POINT_SELECTED) & ~POINT_SEGMENT_SELECTED);
}

// Digits only add bits, so a 0 clears nothing and the result depends on the deselection done
// beforehand. Fewer digits than points leave the rest as they are; a digit too many sets
// not_found. Faults inside the braces leave by break, so that shape_end_change still runs.
void apply_shape_point_selection(Reader& r, shape& s) {
  if (r.c.peek() == '{') {
    ++r.c.at;
    const int16_t bracket = shape_begin_change(s);
    ShapeControlPoint* p = shape_points(s);
    int16_t i = 0;
    while (!r.failed() && r.c.peek() != '}') {
      if (!p || i >= s.point_count) {
        r.state.not_found = 1;
        break;
      }
      const char ch = r.c.peek();
      if (ch == 'a' && i == 0) {
        if (r.c.end - r.c.at < 3 || r.c.at[1] != 'l' || r.c.at[2] != 'l') {
          r.syntax();
          break;
        }
        r.c.at += 3;
        const bool both = r.c.peek() == '+';
        if (both) ++r.c.at;
        set_all(s, both);
        if (r.c.peek() != '}') r.syntax();
        break;
      }
      if (ch < '0' || ch > '3') {
        r.syntax();
        break;
      }
      // The character codes of 0 to 3 end in the two bits wanted: "2" is 0x32 and sets the segment
      // bit alone, "3" is 0x33 and sets both.
      if (ch & 1) p[i].point_flags |= POINT_SELECTED;
      if (ch & 2) p[i].point_flags |= POINT_SEGMENT_SELECTED;
      ++i;
      ++r.c.at;
    }
    shape_end_change(s, static_cast<uint8_t>(bracket));
    if (r.failed()) return;
    ++r.c.at;  // the "}"
  }
  if (r.c.peek() != '[') return;
  ++r.c.at;
  if (r.c.peek() < '0') {
    r.syntax();
    return;
  }
  while (!r.failed()) {
    int16_t position = 0;
    if (!path_scan_short(r.c, &position)) {
      r.syntax();
      return;
    }
    shape* sub = subpath_at_position(&s, position);
    if (!sub) {
      r.state.not_found = 1;
      return;
    }
    if (r.c.peek() == '*')
      ++r.c.at;
    else
      sub->selected = 1;
    apply_shape_point_selection(r, *sub);
    if (r.failed()) return;
    if (r.c.peek() == ',') ++r.c.at;
    if (r.c.peek() >= '0' && r.c.peek() <= '9') continue;
    if (r.c.peek() != ']') r.syntax();
    else ++r.c.at;
    return;
  }
}

void apply_list(Reader& r, canvas* c, cruiser* owner) {
  ++r.c.at;  // the "("
  if (r.c.peek() < '0') {
    if (r.c.peek() == ')') ++r.c.at;
    else r.syntax();
    return;
  }
  while (!r.failed()) {
    if (r.c.peek() > '9') {
      r.syntax();
      return;
    }
    int16_t position = 0;
    if (!path_scan_short(r.c, &position)) {
      r.syntax();
      return;
    }
    cruiser* item = child_at_position(owner, position);
    if (!item) {
      r.state.not_found = 1;
      return;
    }
    update_canvas_rect(c, item, nullptr, true, true);
    if (r.c.peek() == '*')
      ++r.c.at;
    else
      item->selected = 1;
    // The nested list is optional, as the writer leaves it out for a selected group with nothing
    // selected inside. For a shape the call returns at once when neither brace nor bracket
    // follows.
    if (holds_layer_items(item)) {
      if (r.c.peek() == '(') apply_list(r, c, item);
    } else if (item->kind == kind_shape) {
      apply_shape_point_selection(r, *dynamic_cast<shape*>(item));
    }
    if (r.failed()) return;
    if (r.c.peek() == ',') ++r.c.at;
    if (r.c.peek() >= '0' && r.c.peek() <= '9') continue;
    if (r.c.peek() != ')') r.syntax();
    else ++r.c.at;
    return;
  }
}

}  // namespace

bool read_selection_path_text(ScriptSession* session, std::string& text) {
  int32_t size = 0;
  if (session_get_bytes(session, &size, 4, kScriptLongs) != kSessionDelivered) return false;
  if (size < 0 || size > kLargestText || !room_for_path(size)) return false;
  text.assign(static_cast<size_t>(size), '\0');
  for (int32_t at = 0; at < size; at += kTextPiece)
    if (session_get_bytes(session, text.data() + at, size - at < kTextPiece ? size - at : kTextPiece, kScriptRaw) !=
        kSessionDelivered)
      return false;
  return true;
}

bool parse_selection_path_record(ScriptTextCursor* cursor, ScriptSession* session, int16_t opcode, int16_t sub_code) {
  int32_t size = 0;
  std::string text;
  if (!script_parse_long_arg(cursor, "size", &size, 0, kLargestText) || !script_expect_end_of_line(cursor) ||
      !room_for_path(size) || !parse_path_lines(cursor, size, text) || (size > 0 && !script_expect_end_of_line(cursor)))
    return false;
  put_selection_path_record(session, opcode, sub_code, text.data(), size);
  return true;
}

void put_selection_path_record(ScriptSession* session, int16_t opcode, int16_t sub_code, const char* text, int32_t size) {
  auto put = [session](const void* data, int32_t count, int16_t conversion) {
    if (session)
      session_put_bytes(session, data, count, conversion);
    else
      record_to_all_sessions(data, count, conversion);
  };
  // The length covers the header, the four bytes of the size and the text: for "(1{101})~~", 10
  // bytes, it is kRecordHeaderBytes + 14.
  const ScriptRecordHeader h{opcode, sub_code, kRecordHeaderBytes + 4 + size};
  put(&h, sizeof h, kScriptHeader);
  put(&size, 4, kScriptLongs);
  for (int32_t at = 0; at < size; at += kTextPiece) put(text + at, size - at < kTextPiece ? size - at : kTextPiece, kScriptRaw);
}

TbxHandle build_full_selection_path() {
  canvas* c = current_canvas;
  if (!c) return nullptr;
  path_text_start();
  set_mark(c, false);
  // Marking has to finish before writing starts, because an owner's mark is known only after
  // everything below it has been visited.
  set_mark(c, mark_full_selection_group(c));
  write_full_selection_list(c);
  return path_text_finish();
}

void record_full_selection_path() {
  TbxHandle text = build_full_selection_path();
  if (!text) return;
  put_selection_path_record(nullptr, kFullSelectionPathOpcode, 0, static_cast<const char*>(*text), tbx_get_handle_size(text));
  tbx_free_handle(text);
}

bool apply_full_selection_path(const char* text, int32_t size) {
  canvas* c = current_canvas;
  if (!c) return false;
  deselect_all_points_of_canvas();
  deselect_all_layers(c);
  Reader r{PathTextCursor{text, text + size}};
  r.state.not_found = 0;
  r.state.syntax_error = 0;
  // A text that starts with "~" names nothing: the selection stays cleared and the result is true.
  // Otherwise the outer list must be followed by "~".
  if (r.c.peek() != '~') {
    if (r.c.peek() != '(')
      r.syntax();
    else
      apply_list(r, c, c);
    if (!r.failed() && r.c.peek() != '~') r.syntax();
  }
  if (r.state.syntax_error) {
    error_alert(kMalformedPathAlert);
    return false;
  }
  if (r.state.not_found) {
    error_alert(kPathLeadsNowhereAlert);
    return false;
  }
  return true;
}

bool full_selection_path_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  std::string text;
  int32_t size = 0;
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("full_selection_path", full_selection_path_command) == 0 &&
             register_script_opcode(kFullSelectionPathOpcode, full_selection_path_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse:
      return parse_selection_path_record(static_cast<ScriptTextCursor*>(argument), session, kFullSelectionPathOpcode, 0);
    case kScriptPrint: {
      if (!header || !read_selection_path_text(session, text)) return false;
      size = static_cast<int32_t>(text.size());
      script_print_line("full_selection_path size " + std::to_string(size) + "\n");
      print_path_lines(text);
      return true;
    }
    case kScriptPlay: {
      if (!header || !read_selection_path_text(session, text)) return false;
      size = static_cast<int32_t>(text.size());
      // The record goes to the recording sessions before it is applied, so it is kept even when
      // applying it fails.
      put_selection_path_record(nullptr, kFullSelectionPathOpcode, 0, text.data(), size);
      return apply_full_selection_path(text.data(), size);
    }
    case kScriptDescribe: {
      // Taken before the size is read, because the labels need the offsets of the data: the size
      // at this position, the text four bytes further. A text of 20 bytes or more is not
      // described.
      const int32_t at = session_tell(session);
      if (session_get_bytes(session, &size, 4, kScriptLongs) != kSessionDelivered) return false;
      if (size > kLongestDescribed) return true;
      describe_script_long_param(kSizeLabel, at, 1, kLargestText);
      describe_script_text_block(kTextLabel, at + 4, size);
      text.assign(static_cast<size_t>(size), '\0');
      return size == 0 || session_get_bytes(session, text.data(), size, kScriptRaw) == kSessionDelivered;
    }
    default:
      return true;
  }
}
