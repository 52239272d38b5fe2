/*
 * Turns a click into a point index k and then rearranges the point records around it. scissors_cut
 * looks first for an anchor under the click and then for a place on an outline. It hands k to
 * split_open_shape or, once release_subpath has taken a compound apart, to open_contour_at. The
 * undo step opens before any point changes and closes after the tree is rearranged. Script
 * playback runs through the same scissors_cut with the stored point.
 */
#include "shapes/scissors_cut.h"

#include <cstring>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "app/values/circular_lists.h"
#include "document/layers/layer_controls.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_shapes.h"
#include "selection/channel_list.h"
#include "shapes/curve_hits.h"
#include "shapes/direct_selection.h"
#include "shapes/point_hits.h"
#include "shapes/point_records.h"
#include "shapes/shape_copying.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "shapes/shape_sel.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

constexpr int16_t kCuttingCursor = 146;
constexpr int16_t kScissorsCursor = 145;
constexpr int32_t kOutlineScreenPixels = 2;
constexpr int16_t kPointLabels[2] = {347, 348};
constexpr auto kRecordBytes = static_cast<int32_t>(sizeof(ShapeControlPoint));

// Must run while the contour still has its old points, so before split_shape_segment inserts an
// anchor. The early returns of scissors_cut all come before this call, so a click that cuts
// nothing opens no undo step.
void begin_cut(canvas* c, shape* contour) {
  begin_layer_list_undo(kScissorsClickOpcode, c);
  snapshot_shape_points(contour);
}

// The open shape split at k: it keeps points 0 to k, a copy right after it takes k to the end.
void split_open_shape(canvas* c, shape* p, int16_t k) {
  shape* n = copy_shape(p);
  if (!n) return;
  // Point k goes to both halves: with 5 points cut at k = 2, the old shape keeps 0 to 2 and the
  // copy takes 2 to 4, three points each.
  const int16_t count = static_cast<int16_t>(p->point_count - k);
  // One record beyond the count holds a copy of the first point. The new block is obtained before
  // the old one is freed, so on failure only the copy n has to be discarded and p is still
  // unchanged.
  TbxHandle points = tbx_alloc_handle((count + 1) * kRecordBytes);
  if (!points) {
    release_cruiser(n);
    return;
  }
  if (n->points) tbx_free_handle(n->points);
  n->points = points;
  n->point_count = count;
  n->flags |= SHAPE_OPEN;
  list_insert_front(&p->link, &n->link);
  const int16_t p_bracket = shape_begin_change(*p), n_bracket = shape_begin_change(*n);
  ShapeControlPoint* from = shape_points(*p);
  ShapeControlPoint* to = shape_points(*n);
  std::memcpy(to, from + k, static_cast<size_t>(count) * sizeof(ShapeControlPoint));
  to[count] = to[0];
  // The last point of an open contour starts no segment, so its segment kind is cleared.
  to[count - 1].point_flags &= ~kSegmentKindMask;
  p->point_count = static_cast<int16_t>(k + 1);
  from[p->point_count] = from[0];
  // Point k used to start the segment that now belongs to n, where to[0] still carries its kind.
  from[k].point_flags &= ~kSegmentKindMask;
  shape_end_change(*n, static_cast<uint8_t>(n_bracket));
  shape_end_change(*p, static_cast<uint8_t>(p_bracket));
  // Drops the records that moved to n, but keeps the one for the closing copy.
  tbx_set_handle_size(p->points, (p->point_count + 1) * kRecordBytes);
  update_object_bounds(p);
  refresh_layer_object_view(p);
  update_object_bounds(n);
  refresh_layer_object_view(n);
  cruiser* owner = find_layer_parent_group(*c, p);
  note_layer_inserted_undo(n, owner == c ? nullptr : owner, c);
}

// The closed contour opened at k: point k first, the others in order, a copy of k last.
bool open_contour_at(shape* x, int16_t k) {
  const int16_t bracket = shape_begin_change(*x);
  const int16_t n = x->point_count;
  if (k > 0) {
    std::vector<ShapeControlPoint> head;
    try {
      head.assign(shape_points(*x), shape_points(*x) + k);
    } catch (const std::bad_alloc&) {
      shape_end_change(*x, static_cast<uint8_t>(bracket));
      tbx_beep(1);
      return false;
    }
    ShapeControlPoint* p = shape_points(*x);
    // Rotates the points by k: with n = 4 and k = 2 the order 0 1 2 3 becomes 2 3 0 1. The first k
    // are saved in head because the move overwrites them.
    std::memmove(p, p + k, static_cast<size_t>(n - k) * sizeof(ShapeControlPoint));
    std::memcpy(p + (n - k), head.data(), static_cast<size_t>(k) * sizeof(ShapeControlPoint));
  }
  // Two more records than the old count: the repeated cut point that ends the open contour, and
  // the closing copy behind it. With n = 4 that makes 5 points in 6 records.
  tbx_set_handle_size(x->points, (n + 2) * kRecordBytes);
  if (tbx_get_handle_size(x->points) < (n + 2) * kRecordBytes) {
    shape_end_change(*x, static_cast<uint8_t>(bracket));
    tbx_beep(1);
    return false;
  }
  // Fetched again, since resizing a handle may move its block.
  ShapeControlPoint* p = shape_points(*x);
  p[n] = p[0];
  p[n].point_flags &= ~kSegmentKindMask;
  x->point_count = static_cast<int16_t>(n + 1);
  p[x->point_count] = p[0];
  shape_end_change(*x, static_cast<uint8_t>(bracket));
  x->flags = (x->flags | SHAPE_OPEN) & ~SHAPE_FILL;
  update_object_bounds(x);
  refresh_layer_object_view(x);
  return true;
}

// A subpath taken out of its compound and placed straight after it, unfilled when released whole.
void release_subpath(shape* owner, shape* sub, bool unfill) {
  // Noted before the unlinking, while the subpath is still in its old place.
  note_layer_moved(sub);
  list_unlink(sub->link);
  list_insert_front(&owner->link, &sub->link);
  sub->tree_level = owner->tree_level;
  if (unfill) sub->flags &= ~SHAPE_FILL;
}

}  // namespace

int16_t scissors_tool_mouse_down(DocMousePoint& event) {
  if (event.modifiers & kTbxCmdKey) {
    direct_selection_mouse_down(event);
    return 0;
  }
  // Whole document pixels become 16.16.
  if (event.view) scissors_cut(event.view, LongPoint{event.doc_h * 65536, event.doc_v * 65536});
  return 0;
}

void scissors_cut(BrslEditArea* area, const LongPoint& point) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  ShapeSelGesture& g = shape_sel_gesture();
  // The anchor search below is passed no point, so the press has to be in the gesture first.
  g.down_point = point;
  shape* contour = nullptr;
  shape* owner = nullptr;
  int16_t k = 0;
  if (find_point_hit_in_group(area, c)) {
    contour = owner = g.hit_shape;
    k = g.hit_index;
    if ((contour->flags & SHAPE_OPEN) && (k == 0 || k == contour->point_count - 1)) return;
    begin_cut(c, contour);
    refresh_layer_object_view(contour);
    clear_point_selections(c);
  } else {
    CurveSegmentHit hit;
    // Scaling by the inverse zoom keeps the reach at two screen pixels however far the view is
    // zoomed.
    if (!find_curve_segment_at_point(c, point, kOutlineScreenPixels * area->InverseZoom(), &hit) || !hit.contour) return;
    contour = hit.contour;
    owner = hit.item;
    const bool open = (contour->flags & SHAPE_OPEN) != 0;
    const int16_t i = hit.index;
    // A hit at t = 0 is the anchor i itself, so no new anchor is needed; an end of an open contour
    // has nothing to split off.
    if (hit.t <= 0) {
      if (open && (i == 0 || i == contour->point_count - 1)) return;
      k = i;
    } else if (hit.t >= 0x10000) {
      if (open && i == contour->point_count - 2) return;
      // A hit at the segment's end is the next anchor; on a closed contour of 4 points, i = 3
      // wraps to 0.
      k = static_cast<int16_t>(i == contour->point_count - 1 ? 0 : i + 1);
    } else {
      k = static_cast<int16_t>(i + 1);
    }
    begin_cut(c, contour);
    refresh_layer_object_view(owner);
    // The new anchor lands right after i, which is the k = i + 1 chosen above.
    if (hit.t > 0 && hit.t < 0x10000) split_shape_segment(contour, i, hit.t);
  }
  set_cursor_by_id(kCuttingCursor, 0);
  TbxWindowRecord* window = area->GetToolboxWindow();
  while (window && tbx_mouse_button_held()) {
    ShortPoint at{};
    int16_t result = 0;
    wait_for_mouse_change(&window->port, &at, &result);
    if (result == kMouseReleased) break;
  }
  set_cursor_by_id(kScissorsCursor, 0);
  refresh_layer_object_view(owner);
  record_scissors_click(point);
  if (owner->flags & SHAPE_OPEN) {
    split_open_shape(c, owner, k);
  } else {
    shape* x = owner;
    if (contour == owner) {
      // Takes the first member each time, since a release removes it from the list. Each goes
      // straight after the owner, so members A, B end up as owner, B, A. The loop stops at a
      // member that is not a shape.
      while (!list_head_empty(owner->members))
        if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(owner->members.next))) release_subpath(owner, sub, true);
        else break;
    } else {
      // No unfilling is asked for here, because open_contour_at clears the fill of what it opens.
      release_subpath(owner, contour, false);
      x = contour;
    }
    open_contour_at(x, k);
  }
  end_undo_checkpoint();
  rebuild_channels_list();
  refresh_layer_controls(true);
  set_document_changed(c->document_changed, true);
}

void record_scissors_click(const LongPoint& point) {
  const int32_t values[2] = {point.h, point.v};
  record_fixed_fields(kScissorsClickOpcode, values, 2);
}

bool scissors_click_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  static const char* const kFields[2] = {"x", "y"};
  // The callback reads x and y by position, so the field names must keep the order in which
  // record_scissors_click stores its values.
  const FixedFieldCommand command{"scissors_click", kScissorsClickOpcode, kFields, 2, kPointLabels, 1, 0, true,
                                  [](const int32_t* v) {
                                    if (BrslEditArea* area = current_edit_area()) scissors_cut(area, LongPoint{v[0], v[1]});
                                  }};
  return run_fixed_field_command(mode, session, header, argument, command, scissors_click_script_handler);
}
