/*
 * Removes the selected points from shapes, either closing the gap or cutting the contour there. A
 * command enters through delete_selected_points, which wraps one undo step around a recursive walk
 * of the canvas; the walk hands each shape to the joining or the severing routine, and these go on
 * into the subpaths. A routine that empties its contour leaves point_count at 0, and the level
 * above reads that as the order to take the shape out of its list. The redraw of the old area and
 * the undo copy have to come before the first point is altered. Recording follows the edit, and
 * script playback comes back in through the same entry.
 */
#include "shapes/point_deletion.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/dialogs/alerts.h"
#include "commands/menu_state.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layers_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_shapes.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "shapes/item_selection_path.h"
#include "shapes/shape_copying.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "tbx_memory.h"

namespace {

constexpr int32_t kRecordLength = 10;
constexpr int16_t kSeverLabel = 373;
constexpr const char* kDeleteAwayText = "ShapeSel: Invariant Assertion Failed: delete-away";
constexpr const char* kPointNotSelectedText = "ShapeSel: Invariant Assertion Failed: point_not_selected";

bool selected(const ShapeControlPoint& p) { return (p.point_flags & POINT_SELECTED) != 0; }

// Counts the contour's own points; subpaths are left out, and so is the spare record that sits at
// index point_count. A shape without a point array counts as 0.
int16_t selected_count(const shape& s) {
  const ShapeControlPoint* p = shape_points(s);
  int16_t m = 0;
  for (int16_t i = 0; p && i < s.point_count; ++i) m += selected(p[i]);
  return m;
}

// The subpaths are copied out to a vector first, because delete_in_members unlinks emptied ones
// while it goes through them, which would break a walk along the live list.
std::vector<shape*> members_of(shape* s) {
  std::vector<shape*> out;
  for (ListNode* n = s->members.next; n && n != &s->members; n = n->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(n))) out.push_back(sub);
  return out;
}

// The points before a change: the area they covered is drawn again, their copy kept for undo.
void note_before_change(shape* s) {
  refresh_layer_object_view(s);
  snapshot_shape_points(s);
}

// The subpaths of s after its own contour: each loses its selected points; an emptied one goes.
bool delete_in_members(shape* s, bool sever, bool refreshed) {
  // The parent's area needs redrawing once however many subpaths change, so refreshed starts true
  // when the caller has already done it for its own points.
  bool changed = false;
  for (shape* sub : members_of(s)) {
    const bool sub_changed = sever ? delete_selected_points_severing(sub) : delete_selected_points_joining(sub);
    if (!sub_changed) continue;
    if (!refreshed) refresh_layer_object_view(s);
    refreshed = true;
    changed = true;
    if (sub->point_count == 0) remove_layer_with_undo(sub, s);
  }
  return changed;
}

// Every point selected: the contour is emptied for its caller to remove, subpaths and all.
bool empty_contour(shape* s, uint8_t began) {
  shape_end_change(*s, began);
  s->point_count = 0;
  return true;
}

// The handle keeps room for point_count + 1 records: the points and the spare one after them. With
// 3 points left it holds 4 records. Pointers into the array should not be used after this call,
// since resizing may move the block.
void shrink_points(shape* s) {
  if (s->points) tbx_set_handle_size(s->points, (s->point_count + 1) * static_cast<int32_t>(sizeof(ShapeControlPoint)));
}

// A new open contour after `after` in its list, with s's attributes and the given points.
shape* place_piece(shape* s, cruiser* after, const std::vector<ShapeControlPoint>& points) {
  // Builds the piece completely before linking it, so a failure can release it while it is still
  // in no list and has no undo note. Returns null on failure, with s untouched.
  shape* piece = copy_shape(s);
  if (!piece) return nullptr;
  // The copy's subpaths are not the piece's.
  while (!list_head_empty(piece->members)) {
    // The first member is fetched afresh on every pass and unlinked before its release, so the
    // list never points at a released object.
    ListNode* n = piece->members.next;
    list_unlink(*n);
    release_cruiser(cruiser::from_link(n));
  }
  if (!set_shape_points(piece, points, true)) {
    release_cruiser(piece);
    return nullptr;
  }
  list_prepend(after->link, piece->link);  // straight after the previous piece
  note_layer_inserted_undo(piece, nullptr, nullptr);
  update_object_bounds(piece);
  return piece;
}

}  // namespace

// Works in three passes: mend the handles across each gap, pack the kept points to the front, then
// treat the subpaths the same way. When all the points are selected it returns early with
// point_count 0, before the subpaths are looked at.
bool delete_selected_points_joining(shape* s) {
  if (!s) return false;
  const int16_t n = s->point_count;
  const auto began = static_cast<uint8_t>(shape_begin_change(*s));
  const int16_t m = selected_count(*s);
  if (m >= 1) note_before_change(s);
  if (m == n) return empty_contour(s, began);
  if (m >= 1) {
    ShapeControlPoint* p = shape_points(*s);
    const bool open = (s->flags & SHAPE_OPEN) != 0;
    // The handle arriving at each point that follows a selected run goes to the last point kept
    // before the run, whose segment now ends there.
    for (int16_t q = 0; q < n; ++q) {
      // Looks for a kept point q whose predecessor is selected, that is, the first point after a
      // gap. In a closed contour of 5 with 2 and 3 selected this is q = 4: the handle arriving at
      // it is stored in p[3], and the walk back passes 2 and stops at 1. p[1].in_control_next then
      // takes that handle, while p[1] keeps its own leaving handle.
      if (selected(p[q])) continue;
      int16_t before = q > 0 ? q - 1 : (open ? -1 : n - 1);
      if (before < 0 || !selected(p[before])) continue;
      const int32_t h[2] = {p[before].in_control_next[0], p[before].in_control_next[1]};
      int16_t r = before;
      bool found = false;
      // The step count bounds the walk in a closed contour, where r wraps from 0 to n - 1. In an
      // open one, reaching index 0 without a kept point means the deleted run began the contour,
      // so there is no segment to mend.
      for (int16_t steps = 0; steps < n; ++steps) {
        if (r == 0) {
          if (open) break;
          r = n - 1;
        } else {
          --r;
        }
        if (!selected(p[r])) {
          found = true;
          break;
        }
      }
      if (found) {
        p[r].in_control_next[0] = h[0];
        p[r].in_control_next[1] = h[1];
      }
    }
    // Packing has to wait until all handles are mended, because it overwrites the records that the
    // loop above reads by their old indices. kept never passes i, so copying forward in place
    // loses nothing.
    int16_t kept = 0;
    for (int16_t i = 0; i < n; ++i)
      if (!selected(p[i])) p[kept++] = p[i];
    s->point_count = kept;
    // The spare record after the last point repeats the first one, and has to be renewed because
    // both the first point and the count may have changed.
    p[kept] = p[0];
    // No segment leaves the last point of an open contour, but the point now in that place may
    // have had one before, so its segment kind is cleared.
    if (open) p[kept - 1].point_flags &= ~kSegmentKindMask;
  }
  shape_end_change(*s, began);
  if (m >= 1) shrink_points(s);
  const bool members_changed = delete_in_members(s, false, m >= 1);
  if (m >= 1 || members_changed) update_object_bounds(s);
  return m >= 1 || members_changed;
}

// Splits the contour into runs of neighbouring kept points. In an open contour of 6 with point 2
// selected the runs are 0-1 and 3-5: the first becomes a new shape, and s is cut down to the
// second. A closed contour with a single point deleted gives one run, so no new shape is made and
// s just becomes open.
bool delete_selected_points_severing(shape* s) {
  if (!s) return false;
  const int16_t n = s->point_count;
  const auto began = static_cast<uint8_t>(shape_begin_change(*s));
  const int16_t m = selected_count(*s);
  if (m >= 1) note_before_change(s);
  if (m == n) return empty_contour(s, began);
  bool broken = false;
  if (m >= 1) {
    ShapeControlPoint* p = shape_points(*s);
    const bool open = (s->flags & SHAPE_OPEN) != 0;
    // Both neighbour lookups wrap round in a closed contour and give -1 past either end of an open
    // one; the loops below rely on that -1 to stop.
    auto predecessor = [&](int16_t i) -> int16_t { return i > 0 ? i - 1 : (open ? -1 : n - 1); };
    auto successor = [&](int16_t i) -> int16_t { return i + 1 < n ? i + 1 : (open ? -1 : 0); };
    auto starts_run = [&](int16_t i) {
      const int16_t b = predecessor(i);
      return !selected(p[i]) && (b < 0 || selected(p[b]));
    };
    int16_t first = -1;
    // The collection has to begin at a true run start. In a closed contour, beginning at index 0
    // could split a run that passes through the join between the last and first points. With at
    // least one point selected and one kept, such a start exists.
    for (int16_t i = 0; i < n && first < 0; ++i)
      if (starts_run(i)) first = i;
    if (first < 0) {
      alert_message_text(kDeleteAwayText);
      shape_end_change(*s, began);
      return false;
    }
    // The runs in contour order; all but the last become new shapes after s, the last stays s's.
    std::vector<std::vector<ShapeControlPoint>> runs;
    int16_t start = first;
    for (;;) {
      std::vector<ShapeControlPoint> run;
      int16_t i = start, last = start;
      // In a closed contour of 5 with point 2 selected, first is 3 and the run collects 3, 4, 0, 1
      // by wrapping, so the points keep their contour order though not their index order. The size
      // test caps a run at n points.
      while (i >= 0 && !selected(p[i]) && static_cast<int16_t>(run.size()) < n) {
        run.push_back(p[i]);
        last = i;
        i = successor(i);
        if (i == start) break;
      }
      runs.push_back(run);
      if (successor(last) < 0) break;  // the run reached the end of an open contour
      int16_t next = successor(last);
      if (!selected(p[next])) {
        alert_message_text(kPointNotSelectedText);
        next = successor(next);
      } else {
        while (next >= 0 && selected(p[next])) next = successor(next);
      }
      // Stops when the gap reaches the end of an open contour, or when the walk round a closed one
      // is back at the first run.
      if (next < 0 || next == first) break;
      start = next;
    }
    // Each piece is linked after the one before it, so the new shapes follow s in run order. s is
    // cut down last, because place_piece copies its attributes and the runs are already held apart
    // from its point array.
    cruiser* after = s;
    bool pieces_made = true;
    for (size_t r = 0; r + 1 < runs.size(); ++r) {
      shape* piece = place_piece(s, after, runs[r]);
      if (!piece) {
        pieces_made = false;
        break;
      }
      after = piece;
    }
    // Without memory for every piece the points stay recoverable: the undo copy holds them all.
    if (pieces_made && set_shape_points(s, runs.back(), true)) broken = true;
  }
  shape_end_change(*s, began);
  // Subpaths are visited only if this contour was not cut. The last argument says that s has
  // already been redrawn when it had selected points of its own.
  const bool members_changed = !broken && delete_in_members(s, true, m >= 1);
  if (m >= 1 || members_changed) update_object_bounds(s);
  return m >= 1 || members_changed;
}

// Goes through the items depth first and returns whether anything changed, so that each enclosing
// group recomputes its bounds after its contents have settled. A null or non-group argument gives
// false.
bool delete_selected_points_in_group(cruiser* group, bool sever) {
  auto* g = dynamic_cast<cruiser_group*>(group);
  if (!g) return false;
  bool changed = false;
  canvas* c = current_canvas;
  for (ListNode* n = g->children.next; n && n != &g->children;) {
    // The next link is read before the item is handled, because the item may be taken out of the
    // list below.
    ListNode* next = n->next;
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group) {
      if (delete_selected_points_in_group(item, sever)) {
        changed = true;
        // A nested group is removed only when this deletion changed it and left it empty; one that
        // was empty beforehand stays. For an item directly on the canvas the parent is passed as
        // null.
        if (auto* inner = dynamic_cast<cruiser_group*>(item); inner && list_head_empty(inner->children))
          remove_layer_with_undo(item, group == c ? nullptr : group);
      }
    } else if (item->kind == kind_shape) {
      auto* s = dynamic_cast<shape*>(item);
      if (s && (sever ? delete_selected_points_severing(s) : delete_selected_points_joining(s))) {
        changed = true;
        if (s->point_count != 0) {
          // The area covered before the edit was already refreshed inside the deletion routine;
          // this one covers the new bounds.
          if (c) update_canvas_area(c, s->bounds);
        } else {
          remove_layer_with_undo(s, group == c ? nullptr : group);
        }
      }
    }
    n = next;
  }
  if (changed) recompute_group_bounds(group);
  return changed;
}

// The checkpoint is opened before the walk, so that the point copies, new pieces and removals all
// fall into one undo step. The refresh comes after it is closed.
void delete_selected_points(uint8_t sever) {
  canvas* c = current_canvas;
  if (!c) return;
  begin_layer_list_undo(kDeleteControlPointsOpcode, c);
  delete_selected_points_in_group(c, sever != 0);
  set_document_changed(c->document_changed, true);
  end_undo_checkpoint();
  refresh_after_layer_removal();
  record_delete_control_points(sever);
}

// The current layer is chosen first, since the recording step and the palette, channel and control
// updates come after that choice.
void refresh_after_layer_removal() {
  make_first_selected_layer_current();
  // A selected layer that became current is recorded, so that playback makes it current too.
  if (current_canvas && current_canvas->current_layer) record_item_selection_path(0);
  refresh_layers_palette();
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
}

// Writes the header and then one 16-bit flag, with any nonzero sever reduced to 1. The layout has
// to match what the parse mode writes and what read() expects in the handler.
void record_delete_control_points(uint8_t sever) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{kDeleteControlPointsOpcode, 0, kRecordLength};
  const int16_t flag = sever ? 1 : 0;
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&flag, sizeof flag, kScriptWords);
}

// Parsing turns text into a record, while printing and playing read the flag back from one. Any
// other mode is accepted with true and does nothing.
bool delete_control_points_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t sever = 0;
  auto read = [&] { return session_get_bytes(session, &sever, sizeof sever, kScriptWords) == kSessionDelivered; };
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, "sever", &sever, 0, 1) || !script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader h{kDeleteControlPointsOpcode, 0, kRecordLength};
      return session_put_bytes(session, &h, sizeof h, kScriptHeader) &&
             session_put_bytes(session, &sever, sizeof sever, kScriptWords);
    }
    case kScriptPrint: {
      if (!read()) return false;
      char line[48];
      std::snprintf(line, sizeof line, "delete_control_points sever %d\n", sever);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (!read()) return false;
      delete_selected_points(sever != 0);
      return true;
    case kScriptDescribe:
      // The position is taken before read() moves past the flag, so the reported offset is that of
      // the value itself.
      describe_script_flag_param(kSeverLabel, session_tell(session));
      return read();
    default:
      return true;
  }
}
