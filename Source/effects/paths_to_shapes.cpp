/*
 * Builds shapes from friskets by two routes that share shape_from_outline and one conversion
 * state. For the current canvas, the marked outlines are converted first and collected as pending;
 * then each marked hole is attached to a pending shape that contains one of its corners, and the
 * pending shapes join the layers inside one undo step. With nothing marked, the outline of the
 * selection mask is traced and takes the place of the marked paths. For a list of file paths, each
 * outline becomes a shape without holes and its frisket is freed.
 */
#include "effects/paths_to_shapes.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <cstring>
#include <vector>

#include "app/dialogs/alerts.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_controls.h"
#include "document/layers/new_shapes.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "document/tree/shape.h"
#include "effects/paths/curve_fitting.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "selection/frisket_nudge.h"
#include "selection/friskets/frisket_walks.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_geometry.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_records.h"
#include "tbx_memory.h"

namespace {

constexpr int16_t kConvertPathsAlert = 791;
// The question's two buttons: its first answer converts, its second declines; a box dismissed
// without either gives up what asked.
constexpr int16_t kAnswerConvert = 1;
constexpr int16_t kAnswerDecline = 2;
constexpr uint32_t kPathStrokeColour = 0x000000;
constexpr uint32_t kOnePixel = 0x10000;

}  // namespace

int16_t ask_convert_paths_to_shapes() {
  switch (show_alert_style2(kConvertPathsAlert)) {
    case kAnswerConvert: return 1;
    case kAnswerDecline: return 0;
    default: return 2;
  }
}

namespace {

constexpr int16_t kOuterDirection = 0;
constexpr int16_t kHoleDirection = 1;

// The shapes made by one conversion, oldest first, and whether a marked path was a hole.
struct ConversionState {
  // Kept outside the functions because the callbacks of the frisket walks receive only a frisket.
  // The shapes here are not yet among the canvas's layers; convert_inner searches them for the
  // owner of a hole.
  std::vector<shape*> pending;
  bool hole_seen = false;
};
ConversionState conversion;

// The outline's curve records as the shape's points, fitted first when the path has none; the
// last control point repeats the first, closing the outline. Null for a path that gives no curves.
shape* shape_from_outline(canvas* c, Frisket& f) {
  if (f.control_point_count <= 0 || f.control_points.empty()) fit_path_curves(&f, c, false);
  // Capped at 32766 so that the closing point's index, which equals count, still fits 16 bits.
  const size_t count = std::min<size_t>({static_cast<size_t>(std::max<int16_t>(f.control_point_count, 0)),
                                         f.control_points.size(), INT16_MAX - 1});
  if (count == 0) return nullptr;
  shape* s = create_shape_from_defaults(c, nullptr, kShapeCodeFree, static_cast<int16_t>(count), -1);
  if (!s) return nullptr;
  const uint8_t began = static_cast<uint8_t>(shape_begin_change(*s));
  auto* p = reinterpret_cast<ShapeControlPoint*>(*s->points);
  // Runs one past count: with 4 records, p[0] to p[4] are written and p[4] is taken from record 0
  // again. The point block must have room for count + 1 entries.
  for (size_t i = 0; i <= count; ++i) {
    const FrisketControlPoint& q = f.control_points[i % count];
    p[i] = ShapeControlPoint{};
    p[i].point_flags = static_cast<uint32_t>(q.flags);
    p[i].anchor[0] = q.x, p[i].anchor[1] = q.y;
    p[i].out_control[0] = q.c1x, p[i].out_control[1] = q.c1y;
    p[i].in_control_next[0] = q.c2x, p[i].in_control_next[1] = q.c2y;
  }
  shape_end_change(*s, began);
  return s;
}

// Even-odd test of a 16.16 point against a closed polygon of straight segments, its n corners
// given by corner(i).
template <typename Corner>
bool polygon_contains(size_t n, Corner corner, double h, double v) {
  // An edge counts only when its ends lie on different sides of v, which leaves out horizontal and
  // zero-length edges, avoids a division by zero and counts a shared corner once. In a square from
  // 0 to 10, the point (5,5) has only the edge at h 10 ahead of it: one crossing, inside.
  bool inside = false;
  for (size_t i = 0; i < n; ++i) {
    const auto [h0, v0] = corner(i);
    const auto [h1, v1] = corner((i + 1) % n);
    if ((v0 > v) != (v1 > v) && h < h0 + (v - v0) * (h1 - h0) / (v1 - v0)) inside = !inside;
  }
  return inside;
}

// Tests against straight lines between the anchors; the bulge of the curves is not taken into
// account.
bool outline_contains(const shape& s, int32_t h, int32_t v) {
  const auto* p = reinterpret_cast<const ShapeControlPoint*>(*s.points);
  return polygon_contains(static_cast<size_t>(s.point_count),
                          [p](size_t i) { return std::pair<double, double>{p[i].anchor[0], p[i].anchor[1]}; }, h, v);
}

// The tracer gives every contour of the mask side by side; a contour inside an odd number of the
// others is a hole of the one around it.
void mark_traced_holes(Frisket& group) {
  std::vector<Frisket*> contours;
  for (ListNode* n = group.children.next; n && n != &group.children; n = n->next) contours.push_back(Frisket::from_link(n));
  std::vector<bool> hole(contours.size(), false);
  for (size_t i = 0; i < contours.size(); ++i) {
    if (contours[i]->points.empty()) continue;
    // Half a pixel in from a corner of the contour: never on another contour's edge.
    const FrisketPoint& q = contours[i]->points.front();
    // Counts the other contours that hold the test point. For a ring with an island in its middle,
    // the outer contour has 0 around it, the inner one 1 and the island 2, so only the inner one
    // is a hole.
    size_t around = 0;
    for (size_t j = 0; j < contours.size(); ++j) {
      const std::vector<FrisketPoint>& pts = contours[j]->points;
      // Fewer than three points enclose nothing.
      if (j == i || pts.size() < 3) continue;
      auto corner = [&pts](size_t k) { return std::pair<double, double>{pts[k].h, pts[k].v}; };
      if (polygon_contains(pts.size(), corner, q.h + kOnePixel / 2.0, q.v + kOnePixel / 2.0)) ++around;
    }
    hole[i] = around % 2 == 1;
  }
  for (size_t i = 0; i < contours.size(); ++i)
    if (hole[i]) contours[i]->flags |= kFrisketInverted;
}

// Makes a hole from an inverted frisket; others are left alone. The new shape ends up either in
// the members of the shape around it or released.
void convert_inner(canvas* c, Frisket* f) {
  if (!(f->flags & kFrisketInverted)) return;
  shape* s = shape_from_outline(c, *f);
  if (!s) return;
  // Holes are parts of their shape, not shapes of their own in the numbering of new names.
  --c->shape_counter;
  // Holes get the direction value opposite to that of the outer outlines.
  orient_shape_contours(s, kHoleDirection);
  const auto* p = reinterpret_cast<const ShapeControlPoint*>(*s->points);
  // The first corner found inside any pending shape settles the owner; further corners are tried
  // because one may fall outside the straight-line outline. The newest shape is tried first, which
  // for a hole coming from convert_outer is the shape just made from its parent.
  for (int16_t k = 0; k < s->point_count; ++k) {
    for (auto it = conversion.pending.rbegin(); it != conversion.pending.rend(); ++it) {
      if (!outline_contains(**it, p[k].anchor[0], p[k].anchor[1])) continue;
      list_append((*it)->members, s->link);
      update_object_bounds(*it);
      return;
    }
  }
  // No pending shape holds any corner, so the hole has no owner and is given up.
  release_cruiser(s);
}

Frisket* convert_outer(Frisket* f) {
  canvas* c = current_canvas;
  // Inverted paths wait for the second walk, when all the outer shapes exist.
  if (f->flags & kFrisketInverted) return nullptr;
  shape* s = shape_from_outline(c, *f);
  if (!s) return nullptr;
  // Must come before the members are converted, as convert_inner finds the owner in this list.
  conversion.pending.push_back(s);
  orient_shape_contours(s, kOuterDirection);
  for (ListNode* n = f->children.next; n && n != &f->children; n = n->next) {
    Frisket* hole = Frisket::from_link(n);
    // A member counts as a hole whatever its own flag says, but convert_inner accepts only
    // inverted friskets. The flag is set for the call and the frisket's flags are then put back.
    const uint32_t kept = hole->flags;
    hole->flags |= kFrisketInverted;
    convert_inner(c, hole);
    hole->flags = kept;
  }
  update_object_bounds(s);
  return nullptr;
}

Frisket* note_hole(Frisket* f) {
  if (f->flags & kFrisketInverted) conversion.hole_seen = true;
  return nullptr;
}

Frisket* convert_marked_hole(Frisket* f) {
  convert_inner(current_canvas, f);
  return nullptr;
}

// A file's paths: each outline a shape of its own, its holes dropped; a group whose members are
// kept apart is left as it is.
void convert_file_paths(ListHead& paths, canvas* picture) {
  for (ListNode* n = paths.next; n && n != &paths;) {
    // Read ahead, since f may be freed before the loop moves on.
    ListNode* const next = n->next;
    Frisket* f = Frisket::from_link(n);
    if (f->is_group) {
      // The group itself is not freed, even when all its members have been. An outline that yields
      // no shape also remains.
      if (!f->is_open) convert_file_paths(f->children, picture);
    } else if (shape* s = shape_from_outline(picture, *f)) {
      conversion.pending.push_back(s);
      update_object_bounds(s);
      free_frisket(f);
    }
    n = next;
  }
}

}  // namespace

void convert_paths_to_shapes() {
  canvas* c = current_canvas;
  if (!c) return;
  // Recording is off while the steps below run, so that the script receives just the one opcode at
  // the end. Each way out from here must restore the former state and close the undo checkpoint.
  const uint8_t was_suspended = suspend_recording();
  begin_layer_list_undo(kConvertToShapeOpcode, c);
  save_selection_to_undo(c);
  conversion.hole_seen = false;
  for_each_marked_frisket(note_hole, false);
  // When a marked path is a hole, the picture's friskets are cleared before the check below; if
  // that leaves none marked, the mask's outline is traced instead.
  if (conversion.hole_seen) clear_picture_friskets(c);
  Frisket* traced = nullptr;
  if (!canvas_has_marked_frisket(c)) {
    traced = rebuild_selection_outline(c, c->mask_bounds);
    // A trace without contours has nothing to convert. Undo and recording are wound up and no
    // opcode is recorded.
    if (traced && list_head_empty(traced->children)) {
      free_frisket(traced);
      traced = nullptr;
    }
    if (!traced) {
      end_undo_checkpoint();
      set_recording_suspended(was_suspended);
      return;
    }
    // Needed before the walks, which tell outer outlines from holes by the inverted flag alone.
    mark_traced_holes(*traced);
    // The walks visit marked friskets, so the traced group is marked and put into the picture's
    // list to be found by them.
    traced->flags |= kFrisketMarked;
    if (list_head_empty(c->frisket_list)) list_head_init(c->frisket_list);
    list_prepend(c->frisket_list, traced->link);
    if (c->get_doc_window()) draw_picture_friskets(c);
  }
  // The flag gathers failures over the whole conversion and is read once at the end, so it has to
  // start clear.
  curve_fit_out_of_memory() = false;
  conversion.pending.clear();
  // The order matters: a hole converted before its outer shape was pending would find no owner and
  // be released.
  for_each_marked_frisket(convert_outer, false);
  for_each_marked_frisket(convert_marked_hole, false);
  for (shape* s : conversion.pending) {
    // Oldest first, so the shapes keep the order in which their paths were visited. The undo note
    // follows once the shape is in place.
    c->append_child(s);
    note_layer_inserted_undo(s, nullptr, c);
    select_layer(c, s, false, true, false);
    refresh_layer_object_view(s);
  }
  conversion.pending.clear();
  end_undo_checkpoint();
  // Shapes finished before memory ran out stay in the picture, and the undo step is already closed
  // when the alert appears.
  if (curve_fit_out_of_memory()) error_alert(kOutOfMemoryAlert);
  select_tool(Vantyr::Brisal::Tools::kLayerAdjusterTool);
  rebuild_channels_list();
  sync_draw_mode_with_selection(1);
  refresh_layer_controls(true);
  set_document_changed(c->document_changed, true);
  set_recording_suspended(was_suspended);
  // The traced group served only as input and is removed again, except when a marked hole led to
  // the trace: then it stays in the picture's list.
  if (traced && !conversion.hole_seen) {
    list_unlink(traced->link);
    free_frisket(traced);
  }
  // Comes after recording is back in its former state, otherwise the command itself would be held
  // back.
  record_opcode(kConvertToShapeOpcode);
}

bool convert_path_list_to_shapes(ListHead& paths, canvas* picture) {
  if (!picture) return true;
  conversion.pending.clear();
  curve_fit_out_of_memory() = false;
  // All paths are converted before any shape is added, and the pending list is emptied afterwards
  // because the picture now holds the shapes.
  convert_file_paths(paths, picture);
  for (shape* s : conversion.pending) {
    // The shapes come with the defaults' settings, so both flags are taken off here.
    s->flags &= ~(SHAPE_STROKE | SHAPE_FILL);
    picture->append_child(s);
  }
  conversion.pending.clear();
  return !curve_fit_out_of_memory();
}

// The meaning of argument depends on the mode; it is read only when parsing, where it is the text
// cursor. Printing and playing need no data, and modes not handled here report success.
bool convert_to_shape_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      // The command takes no parameters, so anything left on the line makes the parse fail before
      // an opcode is stored.
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      session_put_opcode(session, kConvertToShapeOpcode);
      return true;
    case kScriptPrint:
      script_print_line("convert_to_shape\n");
      return true;
    case kScriptPlay:
      convert_paths_to_shapes();
      return true;
    default:
      return true;
  }
}
