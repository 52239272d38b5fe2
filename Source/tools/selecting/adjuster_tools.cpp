/*
 * Sends presses and cursor updates to the selection path, layer and shape selection code. The path
 * adjuster goes by what lies under the pointer as well as by Ctrl, the layer adjuster tries the
 * transform handles before anything else, and the shape selection tool changes its own identity to
 * match the Ctrl key before it acts.
 */
#include "tools/selecting/adjuster_tools.h"

#include "app/graphics/cursor_registry.h"
#include "selection/frisket_outlines.h"
#include "selection/friskets/frisket_editor.h"
#include "selection/selection_to_path.h"
#include "shapes/direct_selection.h"
#include "document/layers/shape_tool_cursor.h"
#include "shapes/shape_editing.h"
#include "tools/toolbox/tool_selection.h"
#include "transform/reference_handles.h"
#include "windows/edit_area_registry.h"
#include "TbxEventRecord.h"

namespace Vantyr::Brisal::Tools {

namespace {


bool adjuster_command_held(const DocMousePoint& point) {
  const uint32_t m = masked_modifiers(point);
  return m == kCtrl || m == (kCtrl | kAlt) || m == (kCtrl | kShift);
}

}  // namespace

void CPathAdjusterTool::Activate(int16_t) {
  // The mask is converted on activation so that there is a path to edit; without a current edit
  // area nothing happens.
  if (BrslEditArea* area = current_edit_area()) convert_mask_to_frisket(area);
}

void CPathAdjusterTool::AdjustCursor(DocMousePoint& point) {
  if (adjuster_command_held(point) && !frisket_hit_test(point.view, point.doc_h, point.doc_v)) {
    ctrl_consumed = 1;
    SetBoundsHandleCursor(point);
  } else {
    SetSelectionHandleCursor(point);
  }
}

void CPathAdjusterTool::MouseDown(DocMousePoint& point) {
  CTool::MouseDown(point);
  // Ctrl reaches the layer handling only away from a frisket. Over one, the press still drags the
  // selection, and AdjustCursor makes the same test so that the cursor agrees.
  if (adjuster_command_held(point) && !frisket_hit_test(point.view, point.doc_h, point.doc_v)) {
    ctrl_consumed = 1;
    MouseDownOnSelection(point);
    return;
  }
  if (start_selection_drag(point, true)) tracking_flag = 1;
}

void CFloaterAdjusterTool::AdjustCursor(DocMousePoint& point) {
  int16_t handle = -1;
  const ShortPoint window{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  // Handles come first because they can overlap the layer bounds tested by the fallback below.
  if (hit_test_transform_handles(point.view, window, &handle)) {
    set_cursor_by_id(transform_handle_cursor(handle, (point.modifiers & kCtrl) != 0), 0);
    return;
  }
  SetBoundsHandleCursor(point);
}

void CFloaterAdjusterTool::MouseDown(DocMousePoint& point) {
  CTool::MouseDown(point);
  int32_t handled = 0;
  // A true result means the handle code took the press, so no tracking is left to do.
  if (track_transform_handle(point, &handled)) tracking_flag = 0;
  else MouseDownOnSelection(point);
  // The release is run here as part of the press, so the whole adjustment is over when this method
  // returns.
  CTool::MouseUp(point);
}

void CDirectSelectionTool::AdjustCursor(DocMousePoint& point) {
  DocMousePoint copy = point;
  // The tool object may be replaced here; only the copy is used afterwards.
  if (masked_modifiers(point) == kCtrl) {
    // Ctrl has done its work by choosing whole shapes; with the bits removed, the cursor code
    // below sees an unmodified pointer.
    copy.modifiers &= ~kTbxModifierMask;
    if (tool_id != kShapeSelectionWholeTool) switch_to_tool(kShapeSelectionWholeTool);
  } else if (tool_id != kShapeSelectionTool) {
    switch_to_tool(kShapeSelectionTool);
  }
  if (masked_modifiers(copy) == kAlt)
    set_cursor_by_id(kPickupCursor, 0);
  else
    update_shape_tool_cursor(copy);
}

void CDirectSelectionTool::MouseDown(DocMousePoint& point) {
  CTool::MouseDown(point);
  // Only Ctrl alone selects whole shapes; Ctrl+Shift, for example, goes to direct selection.
  if (masked_modifiers(point) == kCtrl) {
    if (tool_id != kShapeSelectionWholeTool) switch_to_tool(kShapeSelectionWholeTool);
    whole_shape_selection_mouse_down(point);
  } else {
    if (tool_id != kShapeSelectionTool) switch_to_tool(kShapeSelectionTool);
    direct_selection_mouse_down(point);
  }
}

}  // namespace Vantyr::Brisal::Tools
