/*
 * Records, replays and prints the drag of one direction handle, and deletes the selected end point
 * of an open path. A drag travels as a header, two 16.16 deltas, two flag bytes and the sized text
 * address of the handle; one writer serves the drag itself, the script parser and playback, which
 * passes the record on and then applies it. The delete-back record is a bare header, because that
 * step finds its point in the current selection. Point edits follow an undo snapshot and keep a
 * copy of point 0 behind the last point.
 */
#include "shapes/handle_changes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/values/fixed_math.h"
#include "commands/menu_state.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_order.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_shapes.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "shapes/pen_tool.h"
#include "shapes/point_deletion.h"
#include "shapes/point_hits.h"
#include "shapes/selection_texts.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "shapes/shape_sel.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int32_t kWingFixedBytes = 14;  // two deltas, two flags, the size
constexpr int32_t kWingRecordBase = kRecordHeaderBytes + kWingFixedBytes;
constexpr int32_t kTextPiece = 32000;
constexpr int32_t kLargestText = 100000000;
constexpr int16_t kScriptErrorBadCharacter = 22;

// The fixed fields of a wing change as they travel.
struct WingFields {
  int32_t delta[2] = {0, 0};
  uint8_t corner = 0;
  uint8_t preserve = 0;
  int32_t size = 0;
};

// One writer for both the compiled session and every recording session (session null).
void put(ScriptSession* session, const void* data, int32_t count, int16_t conversion) {
  if (session)
    session_put_bytes(session, data, count, conversion);
  else
    record_to_all_sessions(data, count, conversion);
}

void put_wing_record(ScriptSession* session, const WingFields& f, const char* text) {
  // The length must match what follows: an address of 10 bytes gives kRecordHeaderBytes + 24. The
  // fields go one at a time, as the struct in memory may have padding before size that the record
  // does not.
  const ScriptRecordHeader h{kControlPointWingChangeOpcode, 0, kWingRecordBase + f.size};
  put(session, &h, sizeof h, kScriptHeader);
  put(session, f.delta, 8, kScriptLongs);
  put(session, &f.corner, 1, kScriptRaw);
  put(session, &f.preserve, 1, kScriptRaw);
  put(session, &f.size, 4, kScriptLongs);
  for (int32_t at = 0; at < f.size; at += kTextPiece)
    put(session, text + at, f.size - at < kTextPiece ? f.size - at : kTextPiece, kScriptRaw);
}

bool read_wing_fields(ScriptSession* session, WingFields& f) {
  return session_get_bytes(session, f.delta, 8, kScriptLongs) == kSessionDelivered &&
         session_get_bytes(session, &f.corner, 1, kScriptRaw) == kSessionDelivered &&
         session_get_bytes(session, &f.preserve, 1, kScriptRaw) == kSessionDelivered &&
         session_get_bytes(session, &f.size, 4, kScriptLongs) == kSessionDelivered;
}

bool read_text(ScriptSession* session, int32_t size, std::string& text) {
  if (size < 0 || size > kLargestText || !room_for_path(size)) return false;
  text.assign(static_cast<size_t>(size), '\0');
  for (int32_t at = 0; at < size; at += kTextPiece)
    if (session_get_bytes(session, text.data() + at, size - at < kTextPiece ? size - at : kTextPiece, kScriptRaw) !=
        kSessionDelivered)
      return false;
  return true;
}

void set(int32_t p[2], const LongPoint& q) { p[0] = q.h, p[1] = q.v; }

// The recorded change applied to the shape the address names.
bool play_wing_change(const WingFields& f, const std::string& text) {
  shape* s = nullptr;
  int16_t index = -1, part = -1;
  if (!parse_control_point_address(text.data(), static_cast<int32_t>(text.size()), &s, &index, &part)) return false;
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  // An address of a point the shape does not have, or of no handle, names nothing to change.
  if (!s || !c || !s->points || index < 0 || index >= s->point_count || (part != 2 && part != 3)) return true;
  const int16_t bracket = shape_begin_change(*s);
  ShapeControlPoint* p = shape_points(*s);
  const int16_t n = s->point_count;
  const bool open = (s->flags & SHAPE_OPEN) != 0;
  ShapeControlPoint& P = p[index];
  // A closed contour wraps round, an open one has no neighbour past its ends. With four points and
  // index 3, N is p[0] when closed and null when open; B is p[2] either way.
  ShapeControlPoint* N = index + 1 < n ? &p[index + 1] : (open ? nullptr : &p[0]);
  ShapeControlPoint* B = index > 0 ? &p[index - 1] : (open ? nullptr : &p[n - 1]);
  // Part 3 is the handle arriving at N, though it is stored in P; without N nothing is changed.
  if (part == 3 && !N) {
    shape_end_change(*s, static_cast<uint8_t>(bracket));
    return true;
  }
  begin_layer_list_undo(kControlPointWingChangeOpcode, c);
  snapshot_shape_points(s);
  clear_point_selections(c);
  // owner is the point the handle belongs to, other the point before it. A segment is kept in the
  // point it starts from, so marking both selects the segments on either side of owner.
  ShapeControlPoint* owner = part == 2 ? &P : N;
  ShapeControlPoint* other = part == 2 ? B : &P;
  owner->point_flags |= POINT_SELECTED | POINT_SEGMENT_SELECTED;
  if (other) other->point_flags |= POINT_SEGMENT_SELECTED;
  // corner says that the drag turned the bit over, not which state it ended in: played on a corner
  // point it makes the point smooth, and the opposite handle then follows below.
  if (f.corner) owner->point_flags ^= POINT_CORNER;
  ShortRect before{}, after{};
  const bool had_before = !shape_window_bounds(*c, s, before);
  int32_t* handle = part == 2 ? P.out_control : P.in_control_next;
  const LongPoint m{handle[0] + f.delta[0], handle[1] + f.delta[1]};
  if (!(owner->point_flags & POINT_CORNER)) {
    if (part == 2 && B) follow_with_opposite_handle(owner->anchor, B->in_control_next, m, f.preserve != 0);
    if (part == 3 && (N->point_flags & kSegmentKindMask))
      follow_with_opposite_handle(owner->anchor, N->out_control, m, f.preserve != 0);
  }
  set(handle, m);
  // The last point of an open contour has no segment leaving it, so its outgoing control is set to
  // the mirror image of the arriving one, corner or not: anchor 100 and arriving handle 90 give
  // 110.
  if (part == 3 && open && !(N->point_flags & kSegmentKindMask)) {
    N->out_control[0] = 2 * N->anchor[0] - P.in_control_next[0];
    N->out_control[1] = 2 * N->anchor[1] - P.in_control_next[1];
  }
  const bool had_after = !shape_window_bounds(*c, s, after);
  update_object_bounds(s);
  if (had_before) area->InvalidateArea(before);
  if (had_after) area->InvalidateArea(after);
  std::memcpy(&p[n], &p[0], sizeof(ShapeControlPoint));
  shape_end_change(*s, static_cast<uint8_t>(bracket));
  update_object_bounds(s);
  end_undo_checkpoint();
  set_document_changed(c->document_changed, true);
  update_menu_state();
  return true;
}

}  // namespace

// ax and ay lead from m to the anchor; adding them to the anchor gives the mirror point. Anchor
// (100, 100) and m (130, 140) give (-30, -40), so the opposite handle lands on (70, 60). With
// preserve and an old length of 25, the reach of 50 gives a scale of 0.5 and the point (85, 80).
void follow_with_opposite_handle(const int32_t anchor[2], int32_t opposite[2], const LongPoint& m, bool preserve) {
  const int32_t ax = anchor[0] - m.h, ay = anchor[1] - m.v;
  if (!preserve) {
    opposite[0] = anchor[0] + ax;
    opposite[1] = anchor[1] + ay;
    return;
  }
  // A handle lying on its anchor has no direction to mirror, so with preserve the opposite one
  // stays; without preserve it has already been put on the anchor as well.
  if (ax == 0 && ay == 0) return;
  const int32_t length = fixed_hypot(opposite[0] - anchor[0], opposite[1] - anchor[1]);
  const int32_t reach = fixed_hypot(ax, ay);
  if (reach == 0) return;
  const int32_t scale = tbx_fixed_div(length, reach);
  opposite[0] = anchor[0] + tbx_fixed_mul(ax, scale);
  opposite[1] = anchor[1] + tbx_fixed_mul(ay, scale);
}

// Stores how far the handle moved, not where it ended, so playback adds the delta to whatever
// position it finds. Without an address no record is written.
void record_control_point_wing_change(shape* s, int16_t index, int16_t part, bool corner, bool preserve,
                                      const LongPoint& delta) {
  TbxHandle text = build_control_point_address(s, index, part);
  if (!text) return;
  WingFields f;
  f.delta[0] = delta.h;
  f.delta[1] = delta.v;
  f.corner = corner ? 1 : 0;
  f.preserve = preserve ? 1 : 0;
  f.size = tbx_get_handle_size(text);
  put_wing_record(nullptr, f, static_cast<const char*>(*text));
  tbx_free_handle(text);
}

bool control_point_wing_change_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                              void* argument) {
  WingFields f;
  std::string text;
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("control_point_wing_change", control_point_wing_change_script_handler) == 0 &&
             register_script_opcode(kControlPointWingChangeOpcode, control_point_wing_change_script_handler,
                                    kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t corner = 0, preserve = 0;
      if (!script_parse_fixed_arg(cursor, "delta_x", &f.delta[0], 1.0, 0.0) ||
          !script_parse_fixed_arg(cursor, "delta_y", &f.delta[1], 1.0, 0.0) ||
          !script_parse_short_arg(cursor, "corner", &corner, 0, 1) ||
          !script_parse_short_arg(cursor, "preserve", &preserve, 0, 1) ||
          !script_parse_long_arg(cursor, "size", &f.size, 0, kLargestText) || !script_expect_end_of_line(cursor))
        return false;
      f.corner = corner ? 1 : 0;
      f.preserve = preserve ? 1 : 0;
      if (!room_for_path(f.size) || !parse_path_lines(cursor, f.size, text)) return false;
      // Control characters and bytes from 0x80 up have no place in an address.
      for (const char ch : text)
        if (static_cast<signed char>(ch) < 0x20) {
          // Seen as signed, bytes from 0x80 up are negative, 0xE9 being -23, so the one comparison
          // catches them together with tabs and line ends.
          set_script_error(kScriptErrorBadCharacter);
          return false;
        }
      if (!script_expect_end_of_line(cursor)) return false;
      put_wing_record(session, f, text.data());
      return true;
    }
    case kScriptPrint:
    case kScriptPlay: {
      if (!header || !read_wing_fields(session, f)) return false;
      // Only playing needs a document: a script prints whether or not one is open.
      if (mode == kScriptPlay && !current_edit_area()) return false;
      if (!read_text(session, f.size, text)) return false;
      if (mode == kScriptPlay) {
        put_wing_record(nullptr, f, text.data());
        return play_wing_change(f, text);
      }
      char line[160];
      std::snprintf(line, sizeof line,
                    "control_point_wing_change delta_x %8.5f delta_y %8.5f corner %d preserve %d size %ld\n",
                    f.delta[0] / 65536.0, f.delta[1] / 65536.0, f.corner, f.preserve, static_cast<long>(f.size));
      script_print_line(line);
      print_path_lines(text);
      return true;
    }
    default:
      return true;
  }
}

int16_t delete_back_point(BrslEditArea* area) {
  canvas* c = area ? area->GetCanvas() : current_canvas;
  if (!c) return 0;
  // Fills the census read below, so the call has to come first. Only a single selected point
  // passes, and it must be the first or last one of an open contour: with n = 4, k is 0 or 3.
  count_selected_points(c);
  const ShapeSelCensus& census = shape_sel_census();
  if (census.sel_count != 1 || !census.sel_shapes[0]) return 0;
  shape* s = census.sel_shapes[0];
  const int16_t k = census.sel_points[0];
  const int16_t n = s->point_count;
  if (!(s->flags & SHAPE_OPEN) || !s->points || (k != 0 && k != n - 1)) return 0;
  // The shape as it sits in the layer list: a subpath's owner is redrawn and bounded.
  cruiser* owner_of_item = find_layer_parent_group(*c, s);
  update_canvas_rect(c, s, nullptr, true, true);
  begin_layer_list_undo(kDeleteBackOpcode, c);
  // Without its only point the shape would be empty, so the whole item is removed; a null owner
  // stands for the canvas itself. pen_path() is cleared because it may still point to the removed
  // shape.
  if (k == 0 && n == 1) {
    remove_layer_with_undo(s, owner_of_item == c ? nullptr : owner_of_item);
    end_undo_checkpoint();
    pen_path() = nullptr;
    refresh_after_layer_removal();
    record_delete_back();
    return 1;
  }
  snapshot_shape_points(s);
  const int16_t bracket = shape_begin_change(*s);
  ShapeControlPoint* p = shape_points(*s);
  s->point_count = static_cast<int16_t>(n - 1);
  if (k > 0) {
    ShapeControlPoint& last = p[s->point_count - 1];
    // The segment that led to the deleted point is gone, so its kind bits are cleared. Selecting
    // the new end lets the next call delete that one in turn.
    last.point_flags = (last.point_flags & ~kSegmentKindMask) | POINT_SELECTED;
  } else {
    // The regions overlap, hence memmove. With n = 3, points 1 and 2 become 0 and 1, the copy of
    // point 0 goes to index 2, and the handle shrinks to three records.
    std::memmove(&p[0], &p[1], static_cast<size_t>(s->point_count) * sizeof(ShapeControlPoint));
    p[0].point_flags |= POINT_SELECTED;
  }
  std::memcpy(&p[s->point_count], &p[0], sizeof(ShapeControlPoint));
  shape_end_change(*s, static_cast<uint8_t>(bracket));
  // Done after the bracket is closed and after the last use of p, since resizing a handle can move
  // its block.
  tbx_set_handle_size(s->points, (s->point_count + 1) * static_cast<int32_t>(sizeof(ShapeControlPoint)));
  end_undo_checkpoint();
  update_object_bounds(s);
  update_canvas_rect(c, s, nullptr, true, true);
  set_document_changed(c->document_changed, true);
  record_delete_back();
  return 1;
}

void record_delete_back() {
  const ScriptRecordHeader h{kDeleteBackOpcode, 0, kRecordHeaderBytes};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
}

bool delete_back_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      register_script_command_name("delete_back", delete_back_script_handler);
      register_script_opcode(kDeleteBackOpcode, delete_back_script_handler, kOpcodeNeedsDocument);
      return true;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (cursor && !script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader h{kDeleteBackOpcode, 0, kRecordHeaderBytes};
      put(session, &h, sizeof h, kScriptHeader);
      return true;
    }
    case kScriptPrint:
      script_print_line("delete_back\n");
      return true;
    case kScriptPlay:
      // No record is put here, because delete_back_point writes its own. The result is true even
      // when the selection allowed no deletion.
      if (BrslEditArea* area = current_edit_area()) delete_back_point(area);
      return true;
    default:
      return true;
  }
}
