/*
 * Lets the rectangle and oval tools share one press and one cursor routine, which differ only in
 * the drag they start. Choice turns the combine setting and modifiers into one value, and both
 * routines act on it, so the cursor foretells the press.
 */
#include "tools/selecting/selection_tools.h"

#include "app/graphics/cursor_registry.h"
#include "color/dropper.h"
#include "commands/menu_table.h"
#include "selection/frisket_outlines.h"
#include "selection/friskets/frisket_editor.h"
#include "selection/selection_tool_settings.h"
#include "selection/shape_selections.h"
#include "windows/BrslEditArea.h"

namespace Vantyr::Brisal::Tools {

namespace {


}  // namespace

int16_t CSelectionTool::Choice(const DocMousePoint& point) const {
  // Maps setting 0 to subtract, 1 to add and 2 to new, so it relies on the setting staying within
  // 0 to 2.
  const int16_t start = static_cast<int16_t>(2 - get_selection_tool_mode());
  switch (masked_modifiers(point)) {
    case kShift: return kChoiceAdd;
    case kAlt: return kChoiceSubtract;
    case kCtrl:
    case kCtrl | kAlt:
    // The Brush Creator view has no Ctrl-click handling here, so Ctrl falls back to the combine
    // setting.
    case kCtrl | kShift: return point.view && point.view->IsBrushCreator() ? start : static_cast<int16_t>(kChoiceCommandClick);
    case kShift | kAlt: return kChoicePickup;
    default: return start;
  }
}

void CSelectionTool::MouseDown(DocMousePoint& point) {
  CTool::MouseDown(point);
  const int16_t choice = Choice(point);
  if (choice == kChoiceCommandClick) {
    ctrl_consumed = 1;
    MouseDownOnSelection(point);
    return;
  }
  int32_t result = 0;
  if (choice == kChoicePickup) {
    pickup_mouse_down(point, false);
    result = 1;
  } else if (point_in_selection(point.doc, point.doc_h, point.doc_v, nullptr)) {
    // Only a plain new selection moves the existing one. Adding or subtracting inside it must
    // start a new shape, or overlapping areas could not be combined.
    if (choice == kChoiceNew) {
      result = start_selection_drag(point, false);
    } else {
      result = DragSelection(point, choice);
      update_menu_state();
    }
  } else {
    result = DragSelection(point, choice);
    update_menu_state();
  }
  // A zero result means there is nothing to follow after this press, and it also clears an older
  // flag.
  tracking_flag = result != 0 ? 1 : 0;
  refresh_selection_command_sources();
}

void CSelectionTool::AdjustCursor(DocMousePoint& point) {
  const int16_t choice = Choice(point);
  // The outlines are hidden whichever cursor is chosen below.
  set_frisket_outlines_shown(point.view, false);
  switch (choice) {
    case kChoiceCommandClick:
      ctrl_consumed = 1;
      SetBoundsHandleCursor(point);
      return;
    case kChoicePickup: set_cursor_by_id(kPickupCursor, 0); return;
    case kChoiceAdd: set_cursor_by_id(kAddSelectionCursor, 0); return;
    case kChoiceSubtract: set_cursor_by_id(kSubtractSelectionCursor, 0); return;
    default:
      if (point_in_selection(point.doc, point.doc_h, point.doc_v, nullptr))
        SetSelectionHandleCursor(point);
      else
        set_cursor_by_id(kCrossCursor, 0);
      return;
  }
}

// The combine value goes through unchanged, so the drag must understand the same numbers as
// SelectionChoice.
int16_t CSelRectTool::DragSelection(DocMousePoint& point, int16_t combine) { return rect_selection_drag(point, combine); }

int16_t CSelOvalTool::DragSelection(DocMousePoint& point, int16_t combine) { return oval_selection_drag(point, combine); }

}  // namespace Vantyr::Brisal::Tools
