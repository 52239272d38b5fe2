/*
 * Collects the selected shapes as pairs of a live shape and a saved copy, then writes the live
 * points as the copy's points put through a map that skews, rotates or scales. An operation begins
 * with begin_collection, which opens the undo step and makes the copies, and finishes with
 * clean_up, which frees them and closes the step. Between the two, playback maps once through
 * apply_all, while a drag calls apply_step as the pointer moves and then records its last matrix
 * or factors as one script command. The maps read shared globals, which must be set before points
 * are mapped.
 */
#include "shapes/shape_transforms.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "document/compositing/redraw.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/selected_layers.h"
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
#include "shapes/shape_copying.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "tbx_draw.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"
#include "view/guide_snapping.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"

namespace {

// Bytes of a whole record, header included: 8 for the header and six 32-bit fields, 8 + 24 = 32.
// The adjust record holds two 16-bit flags and four 32-bit values, 8 + 4 + 16 = 28. These must
// change together with the fields written.
constexpr int32_t kMatrixRecordLength = 32;
constexpr int32_t kAdjustRecordLength = 28;
constexpr int16_t kScaleLabels[4] = {345, 346, 347, 348};

// By handle: the anchor's place on each axis (0 left or top, 1 the middle, 2 right or bottom),
// the axes scaled and the cursor.
struct HandleRow {
  int8_t anchor_x, anchor_y;
  uint8_t x_apply, y_apply;
  int16_t cursor;
};
// The numbering starts at the bottom left and goes up the left side, along the top, down the right
// side and back: 0 bottom left, 1 left, 2 top left, 3 top, 4 top right, 5 right, 6 bottom right, 7
// bottom. Odd handles are edges and scale one axis; even ones are corners and scale both.
constexpr HandleRow kHandleRows[8] = {
    {2, 0, 1, 1, 120}, {2, 1, 1, 0, 118}, {2, 2, 1, 1, 117}, {1, 2, 0, 1, 119},
    {0, 2, 1, 1, 116}, {0, 1, 1, 0, 118}, {0, 0, 1, 1, 121}, {1, 0, 0, 1, 119},
};
constexpr int16_t kSkewSideCursor = 123, kSkewTopCursor = 122, kRotateCursor = 217;
constexpr int16_t kRedrawMargin = 4;

// The member list is circular with its head inside the shape, so the walk stops on coming back to
// the head or on a null link. Members that are not shapes are left out, so an index in the result
// counts shapes and not list nodes.
std::vector<shape*> members_of(const shape* s) {
  std::vector<shape*> out;
  for (ListNode* n = s->members.next; n && n != &s->members; n = n->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(n))) out.push_back(sub);
  return out;
}

// Reads the whole pair before writing, because a map may mix both coordinates. Index 0 is
// horizontal and 1 vertical.
void map_pair(int32_t xy[2], const int32_t from[2], PointMap map) {
  LongPoint p{from[0], from[1]};
  map(p);
  xy[0] = p.h;
  xy[1] = p.v;
}

// The source must be the saved record, not the live one: mapping a live record again would add
// this step's transform to that of the step before.
void map_record(ShapeControlPoint& to, const ShapeControlPoint& from, PointMap map) {
  map_pair(to.anchor, from.anchor, map);
  map_pair(to.out_control, from.out_control, map);
  map_pair(to.in_control_next, from.in_control_next, map);
}

// The subpaths of the live shape follow those of its copy, position by position.
void transform_members(shape* live, const shape* copy, PointMap map) {
  // Pairs are matched by position, which relies on the copy listing its subpaths in the live
  // shape's order. If the counts differ, the surplus on either side is left as it is.
  const std::vector<shape*> subs = members_of(live), saved = members_of(copy);
  for (size_t i = 0; i < subs.size() && i < saved.size(); ++i) transform_subpaths_from_copy(subs[i], saved[i], map);
}

// whole_records: every word of each record comes from the copy (the scale), else only the
// flags and the mapped pairs (the skew and the rotation).
void apply_pair(const ShapeXformCopy& pair, PointMap map, bool whole_records = false) {
  // Subpaths are mapped inside the same begin and end of change as the outer shape, and the bounds
  // are recomputed last, once the points are final.
  shape* s = pair.live;
  const shape* c = pair.copy;
  const auto began = static_cast<uint8_t>(shape_begin_change(*s));
  ShapeControlPoint* p = shape_points(*s);
  const ShapeControlPoint* q = shape_points(*c);
  if (p && q) {
    for (int16_t i = 0; i < s->point_count && i < c->point_count; ++i) {
      // With whole records, words that are neither flags nor coordinates return to their saved
      // values as well. Otherwise such words keep what the live shape holds.
      if (whole_records) p[i] = q[i];
      else p[i].point_flags = q[i].point_flags;
      map_record(p[i], q[i], map);
    }
    // The point array has one more record after its last point, a repeat of the first. It is
    // written again here since the first point has just moved, so the array must have room for
    // point_count + 1 records.
    p[s->point_count] = p[0];
  }
  transform_members(s, c, map);
  shape_end_change(*s, began);
  update_object_bounds(s);
}

void begin_collection(int16_t operation) {
  // The undo step has to be open before the two walks below, since both add notes to it, and both
  // finish before a point is changed.
  begin_layer_list_undo(operation, current_canvas);
  shape_xform_copies.clear();
  shape_xform_groups.clear();
  // An inside-out rectangle, so that the first shape's bounds replace it through min and max. It
  // stays inside out when no shape is collected.
  shape_xform_bounds = LongRect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for_each_selected_layer(collect_xform_copy);
  for_each_selected_layer(note_xform_undo);
}

void redraw_selected_layers() {
  if (canvas* c = current_canvas)
    for_each_selected_layer([c](cruiser* item) { update_canvas_rect(c, item, nullptr, true, true); });
}

void clean_up() {
  // The copies end here, so whatever still reads them, such as erasing the drag handles, has to
  // come before this call.
  for (const ShapeXformCopy& pair : shape_xform_copies) release_cruiser(pair.copy);
  shape_xform_copies.clear();
  // Groups were pushed after their children, so an inner group gets its new bounds before the
  // group around it, whose bounds depend on them.
  for (const ShapeXformGroup& g : shape_xform_groups) recompute_group_bounds(g.group);
  shape_xform_groups.clear();
  redraw_selected_layers();
  end_undo_checkpoint();
  if (current_canvas) set_document_changed(current_canvas->document_changed, true);
}

void apply_all(PointMap map, bool whole_records = false) {
  for (const ShapeXformCopy& pair : shape_xform_copies) apply_pair(pair, map, whole_records);
}

// An empty rectangle adds nothing to the union. Without this, the zeroed rectangle that apply_step
// starts from would stretch the redrawn area to the point 0, 0: empty joined with left 20, top 10,
// right 40, bottom 30 gives just the latter.
ShortRect united(const ShortRect& a, const ShortRect& b) {
  if (a.right <= a.left || a.bottom <= a.top) return b;
  if (b.right <= b.left || b.bottom <= b.top) return a;
  return ShortRect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom), std::max(a.right, b.right)};
}

// One step of a drag: every pair from its copy, the area before and after drawn again at once,
// then the handles over it.
// A scale copies whole records and shows no handles; a skew or rotation shows its handles.
void apply_step(BrslEditArea* area, PointMap map, bool scaling = false, int16_t margin = kRedrawMargin) {
  canvas* c = current_canvas;
  ShortRect touched{};
  for (const ShapeXformCopy& pair : shape_xform_copies) {
    // The bounds are taken on both sides of the change, so that the place a shape leaves is
    // redrawn as well as the place it reaches.
    touched = united(touched, pair.live->bounds);
    apply_pair(pair, map, scaling);
    touched = united(touched, pair.live->bounds);
  }
  // A negative inset widens the rectangle by the margin on its four sides.
  tbx_inset_rect(&touched, static_cast<int16_t>(-margin), static_cast<int16_t>(-margin));
  if (c && !shape_xform_copies.empty()) {
    update_canvas_rect(c, shape_xform_copies.back().live, &touched, true, true);
    redraw_canvas_rect(c, &touched, nullptr);
  }
  // The handles come after the redraw, since they are drawn in XOR and are later erased by drawing
  // them again over the same pixels. Painting the canvas between the two would leave marks.
  if (!scaling)
    for (const ShapeXformCopy& pair : shape_xform_copies) draw_xform_handles(area, pair.copy, map);
}

// The sum is made in 64 bits because two 16.16 values can overflow 32: 20000.0 is 1310720000, and
// twice that is beyond INT32_MAX.
int32_t side_of(int32_t low, int32_t high, int8_t which) {
  return which == 0 ? low : which == 2 ? high : static_cast<int32_t>((static_cast<int64_t>(low) + high) / 2);
}

// The factor of one axis from the press and the pointer; an axis whose press lies on the anchor
// cannot be measured and keeps its size.
int32_t axis_factor(int32_t now, int32_t start, int32_t anchor) {
  // With the anchor at 0, a press at 100 and the pointer at 150, the factor is 1.5, or 0x18000. A
  // pointer on the other side of the anchor from the press gives a negative factor, which mirrors
  // the shapes.
  return start == anchor ? 0x10000 : tbx_fixed_div(now - anchor, start - anchor);
}

// Drawing the same handles a second time in XOR removes them. The globals the map reads must still
// hold the values of the first drawing, so this has to run before the matrix is changed.
void erase_handles(BrslEditArea* area, PointMap map) {
  for (const ShapeXformCopy& pair : shape_xform_copies) draw_xform_handles(area, pair.copy, map);
}

// Turns the press's document coordinates into 16.16, the form in which the pointer's later
// positions are compared with it.
LongPoint press_point(const Vantyr::Brisal::Tools::DocMousePoint& press) {
  return LongPoint{press.doc_h * kFixedOne, press.doc_v * kFixedOne};
}

// The drag's document point under the window point, snapped to the guides when they snap.
LongPoint drag_point(BrslEditArea* area, ShortPoint window) {
  // Snapping works on the window point, so it has to happen before the conversion to document
  // coordinates.
  if (const canvas* c = area->GetCanvas(); c && guides_snap(c)) snap_point_to_guides(c, &window);
  const FixedPoint p = area->WindowPointToDocFixed(window);
  return LongPoint{p.x, p.y};
}

// The skew matrix of a drag of the handle by (g, h), and where the origin goes.
bool skew_matrix_for(int16_t handle, int32_t g, int32_t h) {
  // The drag distances g and h are 16.16 like the bounds, so their quotients are 16.16 matrix
  // entries. The matrix acts on distances from the top left of the bounds.
  const LongRect& b = shape_xform_bounds;
  const int32_t w = b.right - b.left, height = b.bottom - b.top;
  int32_t* m = shape_xform_matrix;
  m[0] = kFixedOne, m[1] = 0, m[2] = 0, m[3] = kFixedOne;
  switch (handle) {
    case 1:
      // A zero width would be a division by zero, so no skew by a side edge is possible; the top
      // and bottom edges test the height likewise.
      if (!w) return false;
      // The left edge moves by (g, h) through the offset, and the matrix takes the same amount
      // away again at the right edge, which stays. With a width of 100 and h = 20, m[2] is -0.2:
      // at the right edge 100 * -0.2 + 20 = 0.
      m[0] = kFixedOne - tbx_fixed_div(g, w);
      m[2] = -tbx_fixed_div(h, w);
      shape_xform_offset = LongPoint{b.left + g, b.top + h};
      break;
    case 3:
      if (!height) return false;
      m[1] = -tbx_fixed_div(g, height);
      m[3] = kFixedOne - tbx_fixed_div(h, height);
      shape_xform_offset = LongPoint{b.left + g, b.top + h};
      break;
    case 5:
      if (!w) return false;
      // Here the top left stays, so the offset is the origin itself and the shift grows from
      // nothing at the left edge to (g, h) at the right.
      m[0] = kFixedOne + tbx_fixed_div(g, w);
      m[2] = tbx_fixed_div(h, w);
      shape_xform_offset = LongPoint{b.left, b.top};
      break;
    case 7:
      if (!height) return false;
      m[1] = tbx_fixed_div(g, height);
      m[3] = kFixedOne + tbx_fixed_div(h, height);
      shape_xform_offset = LongPoint{b.left, b.top};
      break;
    default:
      break;
  }
  // Equal products mean a determinant of zero, which would flatten the shapes onto a line.
  // Dragging the left edge straight onto the right one gives m[0] = 0 and m[1] = 0, so both
  // products are 0.
  return tbx_fixed_mul(m[0], m[3]) != tbx_fixed_mul(m[1], m[2]);
}

void write_matrix_record(int16_t opcode, const int32_t matrix[4], const LongPoint& origin) {
  // Called after playback as well as after a drag, so a command being replayed also reaches the
  // sessions that are recording.
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{opcode, 0, kMatrixRecordLength};
  const int32_t fields[6] = {matrix[0], matrix[1], matrix[2], matrix[3], origin.h, origin.v};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(fields, sizeof fields, kScriptLongs);
}

// The two matrix commands share their fields; the rotation keeps its matrix in 2.30.
bool matrix_command(int16_t mode, ScriptSession* session, void* argument, bool rotate) {
  static const char* const kKeywords[6] = {"matrix_xx", "matrix_xy", "matrix_yx", "matrix_yy", "anchor_x", "anchor_y"};
  static const int16_t kLabels[6] = {345, 346, 347, 348, 347, 348};
  const int16_t opcode = rotate ? kRotateShapesOpcode : kSkewShapesOpcode;
  int32_t f[6] = {};
  // Takes the six fields in one read, in the order write_matrix_record and the parser put them.
  auto read = [&] { return session_get_bytes(session, f, sizeof f, kScriptLongs) == kSessionDelivered; };
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      for (int i = 0; i < 6; ++i) {
        if (rotate && i < 4) {
          double v = 0;
          if (!script_parse_double_arg(cursor, kKeywords[i], &v, 1.0, 0.0)) return false;
          // A rotation entry is a sine or cosine: it stays within the 2.30 range.
          v = std::clamp(v, -1.99999999, 1.99999999);
          // One in 2.30 is 16384 * 65536 = 1073741824, so 0.5 is stored as 536870912. The clamp
          // above keeps the product inside 32 bits: its upper limit gives 2147483637, while 2.0
          // would give 2147483648, one more than INT32_MAX.
          f[i] = static_cast<int32_t>(std::trunc(v * 16384.0 * 65536.0 + 0.5));
        } else if (!script_parse_fixed_arg(cursor, kKeywords[i], &f[i], 1.0, 0.0)) {
          return false;
        }
      }
      if (!script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader h{opcode, 0, kMatrixRecordLength};
      return session_put_bytes(session, &h, sizeof h, kScriptHeader) && session_put_bytes(session, f, sizeof f, kScriptLongs);
    }
    case kScriptPrint: {
      if (!read()) return false;
      // The matrix is divided by the scale it is stored in, while the anchor is 16.16 for both
      // commands.
      const double scale = rotate ? 1073741824.0 : 65536.0;
      char line[256];
      std::snprintf(line, sizeof line,
                    "%s matrix_xx %8.5f matrix_xy %8.5f matrix_yx %8.5f matrix_yy %8.5f anchor_x %8.5f anchor_y %8.5f\n",
                    rotate ? "rotate_shapes" : "skew_shapes", f[0] / scale, f[1] / scale, f[2] / scale, f[3] / scale,
                    f[4] / 65536.0, f[5] / 65536.0);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (!read()) return false;
      if (rotate) rotate_selected_shapes(f[0], f[1], f[2], f[3], f[4], f[5]);
      else skew_selected_shapes(f[0], f[1], f[2], f[3], f[4], f[5]);
      write_matrix_record(opcode, f, LongPoint{f[4], f[5]});
      return true;
    case kScriptDescribe:
      // Fields are read one by one here, because the position reported for a field has to be taken
      // just before that field is read.
      for (int i = 0; i < 6; ++i) {
        if (rotate && i < 4) describe_script_fract_param(kLabels[i], session_tell(session), 1, 0);
        else describe_script_int_param(kLabels[i], session_tell(session), 1, 0);
        if (session_get_bytes(session, &f[i], 4, kScriptLongs) != kSessionDelivered) return false;
      }
      return true;
    default:
      return true;
  }
}

}  // namespace

// A PointMap is a plain function pointer and can carry no state, so the maps find their parameters
// in these globals.
int32_t shape_xform_matrix[4] = {0x10000, 0, 0, 0x10000};
LongPoint shape_xform_origin{};
LongPoint shape_xform_offset{};
std::vector<ShapeXformCopy> shape_xform_copies;
std::vector<ShapeXformGroup> shape_xform_groups;
LongRect shape_xform_bounds{};
uint8_t shape_xform_x_apply = 0;
uint8_t shape_xform_y_apply = 0;
int32_t shape_xform_x_factor = 0x10000;
int32_t shape_xform_y_factor = 0x10000;

void skew_map_point(LongPoint& p) {
  // Both distances are taken before p is written, since each result needs both. With origin and
  // offset at 0 and a matrix of 1, 0.5, 0, 1, the point (10, 20) goes to (10 + 0.5 * 20, 20) =
  // (20, 20).
  const int32_t dx = p.h - shape_xform_origin.h, dy = p.v - shape_xform_origin.v;
  const int32_t* m = shape_xform_matrix;
  p = LongPoint{tbx_fixed_mul(dx, m[0]) + tbx_fixed_mul(dy, m[1]) + shape_xform_offset.h,
                tbx_fixed_mul(dx, m[2]) + tbx_fixed_mul(dy, m[3]) + shape_xform_offset.v};
}

void rotate_map_point(LongPoint& p) {
  // The off-diagonal entries are placed the other way round from the skew's, and the products are
  // 2.30, so a matrix made for one map does not fit the other. For a quarter turn the matrix is 0,
  // 1, -1, 0, and a point 10 to the right of the origin, (10, 0), goes to (0, 10).
  const int32_t dx = p.h - shape_xform_origin.h, dy = p.v - shape_xform_origin.v;
  const int32_t* m = shape_xform_matrix;
  p = LongPoint{tbx_fraction_mul(dx, m[0]) + tbx_fraction_mul(dy, m[2]) + shape_xform_origin.h,
                tbx_fraction_mul(dx, m[1]) + tbx_fraction_mul(dy, m[3]) + shape_xform_origin.v};
}

void scale_member_point(LongPoint& p) {
  // An axis that is not applied keeps its coordinate exactly, whatever its factor holds. With the
  // origin at 100 and a factor of 2.0, 150 becomes 100 + 50 * 2 = 200.
  if (shape_xform_x_apply) p.h = shape_xform_origin.h + tbx_fixed_mul(p.h - shape_xform_origin.h, shape_xform_x_factor);
  if (shape_xform_y_apply) p.v = shape_xform_origin.v + tbx_fixed_mul(p.v - shape_xform_origin.v, shape_xform_y_factor);
}

void collect_xform_copy(cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    auto* g = dynamic_cast<cruiser_group*>(item);
    if (!g) return;
    // Children go first, so the group is added to the list after the groups inside it; clean_up
    // relies on that order.
    for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) collect_xform_copy(cruiser::from_link(n));
    note_object_undo(item);
    shape_xform_groups.push_back(ShapeXformGroup{g});
    return;
  }
  auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
  if (!s) return;
  shape* copy = copy_shape(s);
  if (!copy) return;  // left out of the operation
  // The pair owns the copy but not the live shape, which must stay in the document until clean_up.
  shape_xform_copies.push_back(ShapeXformCopy{s, copy});
  LongRect& b = shape_xform_bounds;
  const ShapeBounds e = shape_exact_bounds(*s);
  b = LongRect{std::min(b.left, e.left), std::min(b.top, e.top), std::max(b.right, e.right), std::max(b.bottom, e.bottom)};
}

void note_xform_undo(cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    if (auto* g = dynamic_cast<cruiser_group*>(item))
      for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) note_xform_undo(cruiser::from_link(n));
    return;
  }
  auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
  if (!s) return;
  // Takes the points as they are now, so this walk has to be over before the first apply. Subpaths
  // are noted one by one through the recursion, because each has a point array of its own.
  snapshot_shape_points(s);
  for (shape* sub : members_of(s)) note_xform_undo(sub);
}

// Calls transform_members, which calls it back, and so reaches subpaths at any depth. It does not
// begin or end a change itself: apply_pair does that on the outer shape around the whole walk.
void transform_subpaths_from_copy(shape* sub, const shape* copy, PointMap map) {
  if (!sub || !copy) return;
  ShapeControlPoint* p = shape_points(*sub);
  const ShapeControlPoint* q = shape_points(*copy);
  if (p && q) {
    for (int16_t i = 0; i < sub->point_count && i < copy->point_count; ++i) {
      p[i] = q[i];
      map_record(p[i], q[i], map);
    }
    p[sub->point_count] = p[0];
  }
  transform_members(sub, copy, map);
}

void draw_xform_handles(BrslEditArea* area, const shape* copy, PointMap map) {
  if (!area || !copy) return;
  TbxWindowRecord* window = area->GetToolboxWindow();
  if (!window) return;
  TbxCGrafPort* saved = nullptr;
  // The current port is shared state, so it is saved here and put back at the end, after the pen
  // has been reset.
  tbx_get_current_port(&saved);
  tbx_set_current_port(&window->port);
  tbx_set_pen_mode(kTbxPatXor);
  const ShapeBounds b = shape_exact_bounds(*copy);
  const int32_t mid_h = (b.left + b.right) / 2, mid_v = (b.top + b.bottom) / 2;
  // The corners and middles of the copy's unchanged bounds are mapped one by one, so the handles
  // follow the slanted or turned box and not the upright bounds of the result. Their order here is
  // not the handle numbering of kHandleRows.
  const LongPoint corners[8] = {{b.left, b.top},   {b.left, mid_v},  {b.left, b.bottom}, {mid_h, b.bottom},
                                {b.right, b.bottom}, {b.right, mid_v}, {b.right, b.top},   {mid_h, b.top}};
  for (LongPoint p : corners) {
    map(p);
    const ShortPoint w = area->DocFixedToWindowPoint(FixedPoint{p.h, p.v});
    // Seven pixels each way with the point in the middle: for 100 the square runs from 97 up to
    // 104.
    const ShortRect r{static_cast<int16_t>(w.v - 3), static_cast<int16_t>(w.h - 3), static_cast<int16_t>(w.v + 4),
                      static_cast<int16_t>(w.h + 4)};
    // A filled square that a second drawing takes back: the pen covers it whole.
    tbx_set_pen_size(4, 4);
    tbx_frame_rect(&r);
  }
  tbx_reset_pen();
  tbx_set_current_port(saved);
}

void map_selected_shapes(int16_t operation, PointMap map, void (*frame)(const LongRect& bounds)) {
  redraw_selected_layers();
  begin_collection(operation);
  // Runs once the bounds are known and before a point is mapped, so the callback can set up
  // whatever the map reads, such as an origin at the centre.
  if (frame) frame(shape_xform_bounds);
  apply_all(map);
  clean_up();
}

void skew_selected_shapes(int32_t m0, int32_t m1, int32_t m2, int32_t m3, int32_t origin_x, int32_t origin_y) {
  redraw_selected_layers();
  // The matrix and origin may be set before the collection begins, since begin_collection resets
  // the lists and the bounds but not these.
  shape_xform_matrix[0] = m0, shape_xform_matrix[1] = m1, shape_xform_matrix[2] = m2, shape_xform_matrix[3] = m3;
  shape_xform_origin = LongPoint{origin_x, origin_y};
  // The record's origin is a point the skew keeps in place (the drag records one so).
  shape_xform_offset = shape_xform_origin;
  begin_collection(kSkewShapesOpcode);
  apply_all(skew_map_point);
  clean_up();
}

void rotate_selected_shapes(int32_t m0, int32_t m1, int32_t m2, int32_t m3, int32_t origin_x, int32_t origin_y) {
  redraw_selected_layers();
  shape_xform_matrix[0] = m0, shape_xform_matrix[1] = m1, shape_xform_matrix[2] = m2, shape_xform_matrix[3] = m3;
  shape_xform_origin = LongPoint{origin_x, origin_y};
  begin_collection(kRotateShapesOpcode);
  apply_all(rotate_map_point);
  clean_up();
}

void drag_skew_shapes(Vantyr::Brisal::Tools::DocMousePoint& press, int16_t handle) {
  BrslEditArea* area = press.view;
  // Leaves before the undo step is opened. From begin_collection on, the function runs through to
  // clean_up, which has to close the step.
  if (!area) return;
  const LongPoint start = press_point(press);
  begin_collection(kSkewShapesOpcode);
  shape_xform_origin = shape_xform_offset = LongPoint{shape_xform_bounds.left, shape_xform_bounds.top};
  set_cursor_by_id(handle == 1 || handle == 5 ? kSkewSideCursor : kSkewTopCursor, 0);
  shape_xform_matrix[0] = kFixedOne, shape_xform_matrix[1] = 0, shape_xform_matrix[2] = 0, shape_xform_matrix[3] = kFixedOne;
  bool applied = false, drawn = false;
  ShortPoint last = press_window_point(press);
  follow_view_drag(press, [&](ShortPoint window, bool) {
    // The callback can come again for the same window point; working out the shapes again would
    // change nothing.
    if (window.h == last.h && window.v == last.v) return;
    last = window;
    const LongPoint at = drag_point(area, window);
    // The old handles must go before skew_matrix_for overwrites the matrix they were drawn with.
    if (drawn) erase_handles(area, skew_map_point);
    drawn = false;
    if (!skew_matrix_for(handle, at.h - start.h, at.v - start.v)) return;  // singular: the last step stands
    apply_step(area, skew_map_point);
    drawn = applied = true;
  });
  if (applied) {
    // The left and top edge drags move the origin; the record names the edge that stays, which
    // the same matrix keeps in place, so that playback needs no offset.
    const LongRect& b = shape_xform_bounds;
    // With the left edge at 0, the right at 100 and g = 10, m[0] is 0.9. Playback about the right
    // edge sends the left one to 100 + (0 - 100) * 0.9 = 10, the same place as in the drag.
    const LongPoint kept = handle == 1 ? LongPoint{b.right, b.top} : handle == 3 ? LongPoint{b.left, b.bottom} : shape_xform_origin;
    record_skew_shapes(shape_xform_matrix, kept);
  }
  // Comes before clean_up, because the handles are worked out from the copies it releases.
  if (drawn) erase_handles(area, skew_map_point);
  clean_up();
}

void drag_rotate_shapes(Vantyr::Brisal::Tools::DocMousePoint& press) {
  BrslEditArea* area = press.view;
  if (!area) return;
  const LongPoint start = press_point(press);
  begin_collection(kRotateShapesOpcode);
  shape_xform_origin = LongPoint{static_cast<int32_t>((static_cast<int64_t>(shape_xform_bounds.left) + shape_xform_bounds.right) / 2),
                        static_cast<int32_t>((static_cast<int64_t>(shape_xform_bounds.top) + shape_xform_bounds.bottom) / 2)};
  set_cursor_by_id(kRotateCursor, 0);
  shape_xform_matrix[0] = kFractOne, shape_xform_matrix[1] = 0, shape_xform_matrix[2] = 0, shape_xform_matrix[3] = kFractOne;
  // The turn is measured from the angle of the press about the centre, so the shapes do not jump
  // when the drag begins.
  const int32_t a0 = tbx_fixed_atan2(start.h - shape_xform_origin.h, start.v - shape_xform_origin.v);
  bool applied = false, drawn = false;
  ShortPoint last = press_window_point(press);
  follow_view_drag(press, [&](ShortPoint window, bool) {
    if (window.h == last.h && window.v == last.v) return;
    last = window;
    const FixedPoint p = area->WindowPointToDocFixed(window);
    // A pointer exactly on the centre has no direction, so the step is skipped. The pointer is not
    // snapped to the guides in this drag.
    if (p.x == shape_xform_origin.h && p.y == shape_xform_origin.v) return;
    const int32_t a = tbx_fixed_atan2(p.x - shape_xform_origin.h, p.y - shape_xform_origin.v) - a0;
    if (drawn) erase_handles(area, rotate_map_point);
    const int32_t c = tbx_fixed_cos(a), s = tbx_fixed_sin(a);
    shape_xform_matrix[0] = c, shape_xform_matrix[1] = s, shape_xform_matrix[2] = -s, shape_xform_matrix[3] = c;
    apply_step(area, rotate_map_point);
    drawn = applied = true;
  });
  if (applied) record_rotate_shapes(shape_xform_matrix, shape_xform_origin);
  if (drawn) erase_handles(area, rotate_map_point);
  clean_up();
}

void drag_shape_bounds_handle(Vantyr::Brisal::Tools::DocMousePoint& press, int16_t handle) {
  BrslEditArea* area = press.view;
  // The handle indexes kHandleRows below, so it is checked before anything is opened.
  if (!area || handle < 0 || handle > 7) return;
  const LongPoint start = press_point(press);
  begin_collection(kAdjustShapeHandlesOpcode);
  const HandleRow& row = kHandleRows[handle];
  // A reference to the collected bounds, which keep their size at the press while the live shapes
  // change, since begin_collection and its walk alone write them.
  const LongRect& b = shape_xform_bounds;
  shape_xform_origin = LongPoint{side_of(b.left, b.right, row.anchor_x), side_of(b.top, b.bottom, row.anchor_y)};
  shape_xform_x_apply = row.x_apply;
  shape_xform_y_apply = row.y_apply;
  shape_xform_x_factor = shape_xform_y_factor = 0x10000;
  set_cursor_by_id(row.cursor, 0);
  // Read once at the press, so the choice holds for the whole drag.
  const bool proportional = (press.modifiers & kTbxShiftKey) != 0;
  // At 100 percent and closer a screen pixel is a document pixel or less.
  const int16_t margin = static_cast<int16_t>(5 * std::max(1, (area->InverseZoom() + 0x8000) >> 16));
  bool applied = false;
  ShortPoint last = press_window_point(press);
  follow_view_drag(press, [&](ShortPoint window, bool) {
    if (window.h == last.h && window.v == last.v) return;
    last = window;
    const LongPoint at = drag_point(area, window);
    if ((at.h == shape_xform_origin.h && at.v == shape_xform_origin.v) || (start.h == shape_xform_origin.h && start.v == shape_xform_origin.v)) return;
    int32_t fx = axis_factor(at.h, start.h, shape_xform_origin.h), fy = axis_factor(at.v, start.v, shape_xform_origin.v);
    if (shape_xform_x_apply && shape_xform_y_apply && proportional) {
      // The longer side of the bounds decides the size, and the other axis takes that size but
      // keeps its own sign, so mirroring still follows the pointer. For bounds 200 by 100 with
      // factors 1.5 and -0.8, the vertical factor becomes -1.5. On a square the vertical factor
      // decides.
      if (b.right - b.left > b.bottom - b.top) fy = fy < 0 ? -std::abs(fx) : std::abs(fx);
      else fx = fx < 0 ? -std::abs(fy) : std::abs(fy);
    }
    shape_xform_x_factor = fx;
    shape_xform_y_factor = fy;
    apply_step(area, scale_member_point, true, margin);
    applied = true;
  });
  // The last factors describe the whole drag, because each step started from the copies and not
  // from the step before. One command is therefore enough to replay it.
  if (applied) record_adjust_shape_handles(shape_xform_x_apply, shape_xform_y_apply, shape_xform_x_factor, shape_xform_y_factor, shape_xform_origin);
  clean_up();
}

void apply_shape_handle_scale(int16_t x_apply, int16_t y_apply, int32_t x_factor, int32_t y_factor, int32_t anchor_x,
                              int32_t anchor_y) {
  begin_collection(kAdjustShapeHandlesOpcode);
  // Flags from a script may be any 16-bit value; anything but zero counts as on.
  shape_xform_x_apply = x_apply ? 1 : 0;
  shape_xform_y_apply = y_apply ? 1 : 0;
  shape_xform_x_factor = x_factor;
  shape_xform_y_factor = y_factor;
  shape_xform_origin = LongPoint{anchor_x, anchor_y};
  apply_all(scale_member_point, true);
  clean_up();
}

void record_adjust_shape_handles(uint8_t x_apply, uint8_t y_apply, int32_t x_factor, int32_t y_factor,
                                 const LongPoint& anchor) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{kAdjustShapeHandlesOpcode, 0, kAdjustRecordLength};
  // The flags are widened to 16 bits, the size in which the script handler reads them back, and
  // are written ahead of the four 32-bit values.
  const int16_t flags[2] = {static_cast<int16_t>(x_apply ? 1 : 0), static_cast<int16_t>(y_apply ? 1 : 0)};
  const int32_t values[4] = {x_factor, y_factor, anchor.h, anchor.v};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(flags, sizeof flags, kScriptWords);
  record_to_all_sessions(values, sizeof values, kScriptLongs);
}

bool adjust_shape_handles_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  static const char* const kValueKeywords[4] = {"x_factor", "y_factor", "anchor_x", "anchor_y"};
  int16_t flags[2] = {0, 0};
  int32_t values[4] = {};
  // Reads in the order the record is written, flags first and then values. If either part does not
  // arrive, the command fails before it touches a shape.
  auto read = [&] {
    return session_get_bytes(session, flags, sizeof flags, kScriptWords) == kSessionDelivered &&
           session_get_bytes(session, values, sizeof values, kScriptLongs) == kSessionDelivered;
  };
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, "x_apply", &flags[0], 0, 1) ||
          !script_parse_short_arg(cursor, "y_apply", &flags[1], 0, 1))
        return false;
      for (int i = 0; i < 4; ++i)
        if (!script_parse_fixed_arg(cursor, kValueKeywords[i], &values[i], 1.0, 0.0)) return false;
      if (!script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader h{kAdjustShapeHandlesOpcode, 0, kAdjustRecordLength};
      return session_put_bytes(session, &h, sizeof h, kScriptHeader) &&
             session_put_bytes(session, flags, sizeof flags, kScriptWords) &&
             session_put_bytes(session, values, sizeof values, kScriptLongs);
    }
    case kScriptPrint: {
      if (!read()) return false;
      char line[200];
      std::snprintf(line, sizeof line,
                    "adjust_shape_handles x_apply %d y_apply %d x_factor %8.5f y_factor %8.5f anchor_x %8.5f anchor_y %8.5f\n",
                    flags[0], flags[1], values[0] / 65536.0, values[1] / 65536.0, values[2] / 65536.0,
                    values[3] / 65536.0);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (!read()) return false;
      apply_shape_handle_scale(flags[0], flags[1], values[0], values[1], values[2], values[3]);
      // The replayed command is recorded again for sessions that are recording, with the same
      // factors and anchor it was played with.
      record_adjust_shape_handles(flags[0] != 0, flags[1] != 0, values[0], values[1], LongPoint{values[2], values[3]});
      return true;
    case kScriptDescribe:
      for (int i = 0; i < 2; ++i) {
        describe_script_short_param(kScaleLabels[0], session_tell(session), 0, 1);
        if (session_get_bytes(session, &flags[i], 2, kScriptWords) != kSessionDelivered) return false;
      }
      for (int i = 0; i < 4; ++i) {
        describe_script_int_param(kScaleLabels[i], session_tell(session), 1, 0);
        if (session_get_bytes(session, &values[i], 4, kScriptLongs) != kSessionDelivered) return false;
      }
      return true;
    default:
      return true;
  }
}

void record_rotate_shapes(const int32_t matrix[4], const LongPoint& origin) {
  write_matrix_record(kRotateShapesOpcode, matrix, origin);
}

void record_skew_shapes(const int32_t matrix[4], const LongPoint& origin) {
  write_matrix_record(kSkewShapesOpcode, matrix, origin);
}

// The last argument selects 2.30 for the four matrix entries; the skew handler below passes false
// and keeps them in 16.16.
bool rotate_shapes_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return matrix_command(mode, session, argument, true);
}

bool skew_shapes_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return matrix_command(mode, session, argument, false);
}
