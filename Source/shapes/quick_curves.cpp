/*
 * Places a finished curve in the document and keeps it editable, undoable and scriptable.
 * commit_quick_curve either splices the curve into an open target contour or keeps it as its own
 * layer, and wraps the edit in an undo step. The script command for curve data converts between
 * text and records, and on playback rebuilds the shape, looks for a selected end point to continue
 * from, and goes through the same commit. Edits to point records run between shape_begin_change
 * and shape_end_change, and the copy of record 0 behind the last point is renewed whenever points
 * or their flags change.
 */
#include "shapes/quick_curves.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/dialogs/alerts.h"
#include "commands/menu_state.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_controls.h"
#include "document/layers/selected_layers.h"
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
#include "selection/channel_list.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "selection/selection_state.h"
#include "shapes/default_shape.h"
#include "shapes/point_hits.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_joining.h"
#include "shapes/shape_records.h"
#include "shapes/shape_sel.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int32_t kDataPiece = 32000;
constexpr int32_t kClosePixels = 4;

void repeat_first(shape& s) {
  // Writes at index point_count, so the block must already have room for one record beyond the
  // points.
  if (ShapeControlPoint* p = shape_points(s)) std::memcpy(&p[s.point_count], &p[0], sizeof(ShapeControlPoint));
}

bool lasso_tool_current() {
  const int16_t tool = current_tool_id();
  return tool == Vantyr::Brisal::Tools::kLassoTool || tool == Vantyr::Brisal::Tools::kPolygonSelectionTool;
}

// Writes the record (header, byte count, bytes in pieces) into the session, or to every
// recording session without one.
void put_data_record(ScriptSession* session, const uint8_t* bytes, int32_t n) {
  // Records keep even lengths: an odd count of bytes is followed by one zero byte.
  const int32_t pad = n & 1;
  const ScriptRecordHeader header{kQuickCurveDataOpcode, 0, n + 12 + pad};
  auto put = [session](const void* data, int32_t count, int16_t conversion) {
    if (session)
      session_put_bytes(session, data, count, conversion);
    else
      record_to_all_sessions(data, count, conversion);
  };
  put(&header, kRecordHeaderBytes, kScriptHeader);
  put(&n, 4, kScriptLongs);
  // Large data goes out in pieces: 70000 bytes are written as 32000, 32000 and 6000.
  for (int32_t done = 0; done < n; done += kDataPiece) put(bytes + done, std::min(kDataPiece, n - done), kScriptRaw);
  const uint8_t zero = 0;
  if (pad) put(&zero, 1, kScriptRaw);
}

// The record's bytes read back; false (alert 11 for memory) when they cannot be had.
bool read_data(ScriptSession* session, std::vector<uint8_t>& bytes) {
  int32_t n = 0;
  // The count comes from the record, so it is checked against the limit before any memory is
  // requested for it.
  if (session_get_bytes(session, &n, 4, kScriptLongs) != kSessionDelivered || n < 0 || n > kQuickCurveDataLimit)
    return false;
  ITileManager::instance().memory_prep(static_cast<uint64_t>(n));
  try {
    bytes.assign(static_cast<size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  for (int32_t done = 0; done < n; done += kDataPiece)
    if (session_get_bytes(session, bytes.data() + done, std::min(kDataPiece, n - done), kScriptRaw) != kSessionDelivered)
      return false;
  uint8_t pad = 0;
  // For an odd count the filler byte has to be consumed too, or the next read from the session
  // would start one byte early.
  return !(n & 1) || session_get_bytes(session, &pad, 1, kScriptRaw) == kSessionDelivered;
}

// The single selected point, when exactly one is selected.
bool single_selected_point(shape** s, int16_t* index) {
  canvas* c = current_canvas;
  if (!c) return false;
  // The count is run first because the census is read right after it. The outputs are written only
  // when the function returns true.
  count_selected_points(c);
  const ShapeSelCensus& census = shape_sel_census();
  if (census.sel_count != 1 || !census.sel_shapes[0]) return false;
  *s = census.sel_shapes[0];
  *index = census.sel_points[0];
  return true;
}

void step_selected_point(int16_t (*to)(int16_t index, int16_t count)) {
  shape* s = nullptr;
  int16_t index = 0;
  if (!single_selected_point(&s, &index)) return;
  ShapeControlPoint* p = shape_points(*s);
  if (!p) return;
  const int16_t bracket = shape_begin_change(*s);
  // Clearing comes before setting, so when the step stays on the same point, as at the end of a
  // contour, that point ends up selected. The repeat is then renewed because record 0 may be the
  // one whose flag changed.
  p[index].point_flags &= ~POINT_SELECTED;
  p[to(index, s->point_count)].point_flags |= POINT_SELECTED;
  repeat_first(*s);
  shape_end_change(*s, static_cast<uint8_t>(bracket));
  refresh_layer_object_view(s);
}

// The selections and point selections dropped before a curve goes in, without recording.
void drop_selections(canvas* c, bool layers) {
  // The earlier recording state is put back at the end instead of recording being simply switched
  // on, so a caller that had already suspended it stays suspended.
  const uint8_t was = suspend_recording();
  if (layers && c->current_layer) deselect_layers(c, false);
  if (c->selection_active) select_none(c);
  if (shape_sel_census().sel_count > 0) clear_point_selections(c);
  set_recording_suspended(was);
}

}  // namespace

// Takes a curve that is already linked into the canvas. After a successful join the curve has been
// released, so the caller must go on with the returned shape and not with its own pointer.
shape* commit_quick_curve(shape* curve, shape* target, uint8_t join_at_start, const LongPoint& anchor) {
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c || !curve) return nullptr;
  cruiser* remembered = c->current_layer;
  shape* s = curve;
  bool joined = false;
  if ((curve->flags & SHAPE_OPEN) && target && shape_points(*curve) && shape_points(*target)) {
    // This bracket on the curve is closed on each path below: after a join, after a failed resize,
    // and when the curve starts too far from the anchor.
    const int16_t bracket = shape_begin_change(*curve);
    const ShapeControlPoint* first = shape_points(*curve);
    if (points_within_pick_distance(area, LongPoint{first[0].anchor[0], first[0].anchor[1]}, anchor)) {
      begin_layer_list_undo(kQuickCurveJoinOpcode, c);
      if (remembered) c->set_current_layer(remembered);
      // The points are saved before the contour may be reversed, so undo brings back their former
      // order too.
      snapshot_shape_points(target);
      save_selection_to_undo(c);
      drop_selections(c, true);
      // New points are added behind the last record, so a contour being continued from its first
      // point is reversed to put that point last.
      if (join_at_start) reverse_contour(target);
      const int16_t kept = target->point_count, added = curve->point_count;
      // The shared point counts once, which leaves one record free for the repeat. With 5 kept and
      // 4 added, the block holds 9 records: 8 points and the copy of the first.
      tbx_set_handle_size(target->points, static_cast<int32_t>((kept + added) * sizeof(ShapeControlPoint)));
      if (tbx_last_memory_result() == 0) {
        const int16_t tb = shape_begin_change(*target);
        ShapeControlPoint* tp = shape_points(*target);
        // The curve's first record replaces the target's last one and brings the handle that
        // leaves the joint. The handle arriving there survives, since it is stored in the record
        // before. With 5 kept points the copy starts at index 4.
        std::memcpy(&tp[kept - 1], shape_points(*curve), static_cast<size_t>(added) * sizeof(ShapeControlPoint));
        target->point_count = static_cast<int16_t>(kept + added - 1);
        tp[target->point_count - 1].point_flags |= POINT_SELECTED;
        repeat_first(*target);
        shape_end_change(*target, static_cast<uint8_t>(tb));
        update_object_bounds(target);
        // The curve's own bracket must end before the curve is unlinked and released.
        shape_end_change(*curve, static_cast<uint8_t>(bracket));
        list_unlink(curve->link);
        release_cruiser(curve);
        refresh_layer_object_view(target);
        s = target;
        joined = true;
      } else {
        shape_end_change(*curve, static_cast<uint8_t>(bracket));
      }
    } else {
      shape_end_change(*curve, static_cast<uint8_t>(bracket));
    }
  }
  // Reached when there is nothing to join to, the start is too far away, or the target block could
  // not grow; the curve then stays a separate layer.
  if (!joined) {
    begin_layer_list_undo(kQuickCurveDataOpcode, c);
    if (remembered) c->set_current_layer(remembered);
    note_layer_inserted_undo(s, nullptr, c);
    save_selection_to_undo(c);
    // While one of the two lasso tools is current, the layer selection is left as it is.
    drop_selections(c, !lasso_tool_current());
  }
  ShapeControlPoint* p = shape_points(*s);
  if (p) {
    const int16_t bracket = shape_begin_change(*s);
    p[s->point_count - 1].point_flags |= POINT_SELECTED;
    if (joined && s->point_count > 1 && (s->flags & SHAPE_OPEN)) {
      // The closing distance is 4 times the inverse zoom, compared in the 16.16 units of the
      // anchors. An inverse zoom of 0x8000 gives 131072, or 2 pixels, and both axes must be below
      // it. The 64-bit arithmetic keeps the differences from overflowing.
      const int64_t reach = static_cast<int64_t>(kClosePixels) * area->InverseZoom();
      const ShapeControlPoint& last = p[s->point_count - 1];
      if (std::llabs(static_cast<int64_t>(last.anchor[0]) - p[0].anchor[0]) < reach &&
          std::llabs(static_cast<int64_t>(last.anchor[1]) - p[0].anchor[1]) < reach) {
        // The last point nearly coincides with the first, so it is dropped and the segment that
        // led to it now ends at the first point. The block is cut to the new count plus the repeat
        // only after the repeat is written.
        --s->point_count;
        s->flags &= ~SHAPE_OPEN;
        repeat_first(*s);
        tbx_set_handle_size(s->points, static_cast<int32_t>((s->point_count + 1) * sizeof(ShapeControlPoint)));
      }
    }
    repeat_first(*s);
    shape_end_change(*s, static_cast<uint8_t>(bracket));
  }
  if (!joined) {
    paint_by_curve_flags(*s, false);
    update_object_bounds(s);
  }
  set_document_changed(c->document_changed, true);
  if (!(s->flags & SHAPE_OPEN) && !lasso_tool_current()) {
    paint_by_curve_flags(*s, true);
    update_object_bounds(s);
  }
  end_undo_checkpoint();
  return s;
}

void close_open_shape(cruiser* item) {
  auto* s = item && item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
  if (!s || !(s->flags & SHAPE_OPEN) || s->point_count <= 1 || !shape_points(*s)) return;
  begin_layer_list_undo(kQuickCurveCloseOpcode, nullptr);
  // The snapshot precedes the edits to the records and so holds the contour while it is still
  // open.
  snapshot_shape_points(s);
  const int16_t bracket = shape_begin_change(*s);
  ShapeControlPoint* p = shape_points(*s);
  ShapeControlPoint& last = p[s->point_count - 1];
  // Each handle is laid on its own end of the segment, which makes the cubic a straight line from
  // the last point to the first. No point is added, so the block keeps its size.
  std::memcpy(last.out_control, last.anchor, sizeof last.out_control);
  std::memcpy(last.in_control_next, p[0].anchor, sizeof last.in_control_next);
  // The last point of an open contour has no segment leaving it. Only the kind bits are replaced;
  // selection and other flags outside that mask stay.
  last.point_flags = (last.point_flags & ~kSegmentKindMask) | kSegmentLeaves;
  s->flags &= ~SHAPE_OPEN;
  repeat_first(*s);
  shape_end_change(*s, static_cast<uint8_t>(bracket));
  paint_by_curve_flags(*s, true);
  update_object_bounds(s);
  end_undo_checkpoint();
  // One record and one undo step are made per shape closed, not per command, because this function
  // runs once for each selected layer.
  record_opcode(kQuickCurveCloseOpcode);
  refresh_layer_object_view(s);
}

bool close_quick_curves() {
  if (!current_canvas) return false;
  for_each_selected_layer(close_open_shape);
  update_menu_state();
  return true;
}

void record_quick_curve_data(const shape* curve) {
  // Without a recording session the shape is not serialised at all.
  if (!curve || !any_session_recording()) return;
  TbxHandle block = shapes_to_handle(curve, 1);
  if (!block) return;
  put_data_record(nullptr, reinterpret_cast<const uint8_t*>(*block), tbx_get_handle_size(block));
  tbx_free_handle(block);
}

bool quick_curve_data_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("quick_curve_data", quick_curve_data_command) == 0 &&
             register_script_opcode(kQuickCurveDataOpcode, quick_curve_data_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int32_t n = 0;
      if (!script_parse_long_arg(cursor, "size", &n, 0, kQuickCurveDataLimit) || !script_expect_end_of_line(cursor))
        return false;
      ITileManager::instance().memory_prep(static_cast<uint64_t>(n));
      std::vector<uint8_t> bytes;
      try {
        bytes.assign(static_cast<size_t>(n), 0);
      } catch (const std::bad_alloc&) {
        error_alert(kOutOfMemoryAlert);
        return false;
      }
      // A size of 0 is accepted and expects no hex lines after it.
      if (n > 0 && !script_read_hex_lines(cursor, bytes.data(), bytes.size())) return false;
      put_data_record(session, bytes.data(), n);
      return true;
    }
    case kScriptPrint: {
      std::vector<uint8_t> bytes;
      if (!header || !read_data(session, bytes)) return false;
      char line[64];
      std::snprintf(line, sizeof line, "quick_curve_data size %ld\n", static_cast<long>(bytes.size()));
      script_print_line(line);
      script_print_hex_lines(bytes.data(), bytes.size());
      return true;
    }
    case kScriptPlay: {
      std::vector<uint8_t> bytes;
      if (!header || !read_data(session, bytes)) return false;
      // The data is passed on to recording sessions before the curve is rebuilt, so it is written
      // even if a later step here fails.
      put_data_record(nullptr, bytes.data(), static_cast<int32_t>(bytes.size()));
      canvas* c = current_canvas;
      if (!c) return false;
      TbxHandle block = tbx_alloc_handle(static_cast<int32_t>(bytes.size()));
      if (!block && !bytes.empty()) return false;
      if (block && !bytes.empty()) std::memcpy(*block, bytes.data(), bytes.size());
      // The shapes are read into a temporary list on the stack. Only the first entry is used, and
      // it has to leave this list before the function returns, either released or moved to the
      // canvas.
      ListHead list;
      list_head_init(list);
      const int16_t read = block ? shapes_from_handle(block, list, nullptr) : 0;
      if (block) tbx_free_handle(block);
      shape* curve = list_head_empty(list) ? nullptr : dynamic_cast<shape*>(cruiser::from_link(list.next));
      if (!read || !curve) {
        if (curve) {
          list_unlink(curve->link);
          release_cruiser(curve);
        }
        return false;
      }
      shape* target = nullptr;
      int16_t index = 0;
      LongPoint anchor{};
      uint8_t at_start = 0;
      // The curve may continue an existing contour only if the single selected point is the first
      // or last of an open shape. For a contour of 5 points that means index 0 or 4; with index 2
      // selected, the curve becomes a new layer.
      if (single_selected_point(&target, &index) && (target->flags & SHAPE_OPEN) &&
          (index == 0 || index == target->point_count - 1)) {
        anchor = LongPoint{shape_points(*target)[index].anchor[0], shape_points(*target)[index].anchor[1]};
        at_start = index == 0 ? 1 : 0;
      } else {
        target = nullptr;
      }
      list_unlink(curve->link);
      curve->tree_level = 1;
      // The commit step expects the curve in the canvas's list, since a join unlinks it from
      // there.
      c->append_child(curve);
      shape* result = commit_quick_curve(curve, target, at_start, anchor);
      if (result) refresh_layer_object_view(result);
      sync_layer_selection();
      rebuild_channels_list();
      refresh_layer_controls(true);
      update_menu_state();
      return true;
    }
    default:
      return true;
  }
}

bool quick_curve_close_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void*) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("quick_curve_close", quick_curve_close_command) == 0 &&
             register_script_opcode(kQuickCurveCloseOpcode, quick_curve_close_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      const ScriptRecordHeader h{kQuickCurveCloseOpcode, 0, kRecordHeaderBytes};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      return true;
    }
    case kScriptPrint:
      script_print_line("quick_curve_close\n");
      return true;
    case kScriptPlay:
      if (current_canvas) {
        // Playback writes no record here, because close_open_shape records each shape it closes.
        for_each_selected_layer(close_open_shape);
        update_menu_state();
      }
      return true;
    default:
      return true;
  }
}

void select_preceding_point() {
  step_selected_point([](int16_t i, int16_t) { return static_cast<int16_t>(i > 0 ? i - 1 : 0); });
}

void select_following_point() {
  // The step stops at the last index: with 5 points, 3 goes to 4 and 4 stays 4.
  step_selected_point([](int16_t i, int16_t n) { return static_cast<int16_t>(i + 1 < n ? i + 1 : n - 1); });
}

void select_last_point() {
  step_selected_point([](int16_t, int16_t n) { return static_cast<int16_t>(n - 1); });
}

void select_first_point() {
  step_selected_point([](int16_t, int16_t) { return int16_t{0}; });
}
