/*
 * Deletes or inserts one anchor per click, as an undo step that is also recorded for scripts. The
 * tools' mouse-downs hand the press to the text curve when the current layer has one, otherwise to
 * delete_point_at or insert_point_at, which playback calls as well. Both first look for a hit and
 * beep without one, then open the undo step, save the points and only then edit. Records are
 * changed between shape_begin_change and shape_end_change.
 */
#include "shapes/point_clicks.h"

#include "document/layers/layer_bounds.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_shapes.h"
#include "shapes/curve_hits.h"
#include "shapes/point_deletion.h"
#include "shapes/point_hits.h"
#include "shapes/point_records.h"
#include "text/text_curve_editing.h"
#include "shapes/shape_editing.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "tbx_event.h"
#include "TbxEventRecord.h"
#include "tools/tool.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kPointLabels[2] = {347, 348};

}  // namespace

void delete_point_at(BrslEditArea* area, const LongPoint& point) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  if (!find_point_hit_in_canvas(c, point, false) || curve_hit().hit_part != kHitAnchor) {
    tbx_beep(1);
    return;
  }
  // Shape and index are copied out of the shared hit record before the calls below.
  shape* s = curve_hit().hit_shape;
  const int16_t index = curve_hit().hit_index;
  begin_layer_list_undo(kControlPointSubOpcode, c);
  // Saved before the selection is cleared, so the snapshot has the points as they were before the
  // click.
  snapshot_shape_points(s);
  clear_point_selections(c);
  const auto began = static_cast<uint8_t>(shape_begin_change(*s));
  // The deletion below works on whatever is selected. With the other selections cleared, this flag
  // limits it to the clicked anchor.
  shape_points(*s)[index].point_flags |= POINT_SELECTED;
  shape_end_change(*s, began);
  // The bounds are worked out again only when the deletion reports a change.
  if (delete_selected_points_in_group(c, false)) recompute_group_bounds(c);
  set_document_changed(c->document_changed, true);
  end_undo_checkpoint();
  record_control_point_sub(point);
  refresh_after_layer_removal();
}

namespace {

// With Command held a point tool selects instead; otherwise the click's operation runs.
void point_tool_press(Vantyr::Brisal::Tools::DocMousePoint& press, void (*operation)(BrslEditArea*, const LongPoint&)) {
  // Tested before the operation runs, so a Command click opens no undo step here and records no
  // point command.
  if (press.modifiers & kTbxCmdKey) {
    shape_command_click(press);
    return;
  }
  // Whole document pixels become 16.16: pixel 12 gives 786432.
  operation(press.view, LongPoint{press.doc_h * 65536, press.doc_v * 65536});
}

}  // namespace

void remove_point_tool_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& press) {
  // Text comes before the Command test, so a text layer's press goes to the text routine whatever
  // the modifiers.
  if (TextRecord* text = current_layer_text(press)) {
    text_curve_remove_point_click(text, press);
    return;
  }
  point_tool_press(press, delete_point_at);
}

void add_point_tool_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& press) {
  if (TextRecord* text = current_layer_text(press)) {
    text_curve_add_point_click(text, press);
    return;
  }
  point_tool_press(press, insert_point_at);
}

void insert_point_at(BrslEditArea* area, const LongPoint& point) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  CurveSegmentHit hit;
  // An anchor hit refuses the click even though the outline runs through it, since a second point
  // there would coincide with the first. The segment search runs only when no anchor was hit, and
  // its reach follows the zoom.
  if ((find_point_hit_in_canvas(c, point, false) && curve_hit().hit_part == kHitAnchor) ||
      !find_curve_segment_at_point(c, point, 2 * area->InverseZoom(), &hit) || !hit.contour) {
    tbx_beep(1);
    return;
  }
  shape* contour = hit.contour;
  begin_layer_list_undo(kControlPointAddOpcode, c);
  snapshot_shape_points(contour);
  clear_point_selections(c);
  // The snapshot must come first, because the split already changes the point array.
  split_shape_segment(contour, hit.index, hit.t);
  const auto began = static_cast<uint8_t>(shape_begin_change(*contour));
  // Fetched after the split, since a pointer taken earlier could refer to the array before the
  // insertion.
  ShapeControlPoint* p = shape_points(*contour);
  if (p && hit.index + 1 < contour->point_count) {
    // Splitting segment 2 puts the new anchor at index 3. Records 2 and 3 then carry the segment
    // flags, one for each half, and only record 3 is selected as a point.
    p[hit.index + 1].point_flags |= POINT_SELECTED | POINT_SEGMENT_SELECTED;
    p[hit.index].point_flags |= POINT_SEGMENT_SELECTED;
  }
  shape_end_change(*contour, began);
  // The bounds belong to the item, while the split worked on its contour.
  update_object_bounds(hit.item);
  end_undo_checkpoint();
  record_control_point_add(point);
  refresh_layer_object_view(hit.item);
  set_document_changed(c->document_changed, true);
}

void record_control_point_add(const LongPoint& point) {
  // Horizontal first, as the handler's x and y fields expect.
  const int32_t values[2] = {point.h, point.v};
  record_fixed_fields(kControlPointAddOpcode, values, 2);
}

bool control_point_add_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  static const char* const kFields[2] = {"x", "y"};
  const FixedFieldCommand command{"control_point_add", kControlPointAddOpcode, kFields, 2, kPointLabels, 1, 0, true,
                                  [](const int32_t* v) {
                                    // Playback does nothing when there is no current edit area.
                                    if (BrslEditArea* area = current_edit_area()) insert_point_at(area, LongPoint{v[0], v[1]});
                                  }};
  return run_fixed_field_command(mode, session, header, argument, command, control_point_add_script_handler);
}

void record_control_point_sub(const LongPoint& point) {
  const int32_t values[2] = {point.h, point.v};
  record_fixed_fields(kControlPointSubOpcode, values, 2);
}

bool control_point_sub_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  static const char* const kFields[2] = {"x", "y"};
  const FixedFieldCommand command{"control_point_sub", kControlPointSubOpcode, kFields, 2, kPointLabels, 1, 0, true,
                                  [](const int32_t* v) {
                                    // Replays through the same routine as the click, so a recorded
                                    // place with no anchor under it beeps and changes nothing.
                                    if (BrslEditArea* area = current_edit_area()) delete_point_at(area, LongPoint{v[0], v[1]});
                                  }};
  return run_fixed_field_command(mode, session, header, argument, command, control_point_sub_script_handler);
}
