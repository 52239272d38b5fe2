/*
 * Supplies the default behaviour of a tool, plus shared helpers for cursors and presses around a
 * selection. The default press and release switch one shared hover tracker between its two modes.
 * The helpers test for a handle first and look at the modifier keys for everything else only when
 * none is hit. Two fields carry state between calls: ctrl_consumed changes how the next
 * bounds-cursor or press call reads Ctrl, and tracking_flag records whether a drag is under way.
 */
#include "tools/tool.h"

#include "app/graphics/cursor_registry.h"
#include "color/dropper.h"
#include "Framework/Win/InterfaceTimers.h"
#include "selection/floating/layer_adjuster.h"
#include "selection/friskets/frisket_handles.h"
#include "selection/friskets/frisket_transform_drags.h"
#include "selection/selection_drag.h"
#include "selection/selection_handles.h"
#include "transform/bounds_handles.h"
#include "TbxEventRecord.h"

namespace Vantyr::Brisal::Tools {

namespace {

using Framework::MouseOverTracker;


// Bounding-box handles, clockwise from the bottom-left corner.
constexpr int16_t kBoundsHandleCursor[8] = {120, 118, 117, 119, 116, 118, 121, 119};

// With Ctrl a handle rotates (corners, cursor 217) or skews (the edges; both numberings put the
// side edges at 1 and 5 and the end edges at 3 and 7).
int16_t ctrl_handle_cursor(int16_t handle) {
  if (handle == 1 || handle == 5) return 123;
  if (handle == 3 || handle == 7) return 122;
  return 217;
}

void set_cursor(int16_t id) { set_cursor_by_id(id, 0); }

}  // namespace

// While a tool's button is down on the canvas the interface objects the pointer crosses are only
// covered by the press; they hear that it is over when the button comes up.
void CTool::MouseDown(DocMousePoint&) { MouseOverTracker::Instance()->mode = MouseOverTracker::kPressedMode; }
void CTool::MouseMove(DocMousePoint&) {}
// Pairs with MouseDown: an override that replaces one without calling the base version must keep
// the tracker's mode balanced itself.
void CTool::MouseUp(DocMousePoint&) {
  MouseOverTracker* tracker = MouseOverTracker::Instance();
  tracker->mode = MouseOverTracker::kHoverMode;
  tracker->ReleasePressed();
}
void CTool::AdjustCursor(DocMousePoint&) {}
void CTool::Activate(int16_t) {}
bool CTool::IsAffectedBy(int32_t) { return false; }
bool CTool::ReadyToLeave() { return true; }
bool CTool::StaysActiveUnder(int16_t) { return false; }
void CTool::Deactivate(int16_t) {}
void CTool::TrackDrag(DocMousePoint&) {}
void CTool::HideFeedback(BrslEditArea*, bool) {}
void CTool::DrawOverlay(BrslWinDocWindow*) {}
void CTool::ViewWillCommit(BrslEditArea*) {}
void CTool::EndStroke() { tracking_flag = 0; }
void CTool::EndTracking() { tracking_flag = 0; }
void CTool::DocumentChanged() {}
void CTool::Suspend() {}
void CTool::Resume() {}
void CTool::ResetTool() {}
bool CTool::EnterKey() { return false; }
bool CTool::EscapeKey() { return false; }
bool CTool::AllowsBackgroundErase() { return true; }
void CTool::KeyDown(DocMousePoint&) {}
void CTool::KeyUp(DocMousePoint&) {}
bool CTool::IsBrushTool() { return false; }
bool CTool::IsSubstitutedBrushTool() { return false; }
void CTool::Commit() {}
void CTool::Cancel() {}

void CTool::SetSelectionHandleCursor(DocMousePoint& point) {
  const uint32_t m = masked_modifiers(point);
  // The handles of the marked friskets, else those of the traced selection outline; both are
  // numbered counter-clockwise from the top-left corner.
  int16_t handle = -1;
  // The frisket test takes coordinates scaled by 65536, so document position 3 is passed as
  // 0x30000; the outline test takes the plain values.
  if (!hit_test_frisket_handles(point.view, LongPoint{point.doc_h * 0x10000, point.doc_v * 0x10000}, &handle))
    handle = selection_outline_handle_hit(point.view, point.doc_h, point.doc_v);
  if (handle >= 0) {
    const FrisketHandleRow& row = kFrisketHandleTable[handle];
    set_cursor((m & kCtrl) ? row.command_cursor : row.scale_cursor);
    return;
  }
  // Alt counts here whatever else is held, while Shift must be alone. Ctrl+Shift therefore gets
  // 216, and Shift alone sets a cursor only for the lasso, leaving the current one for other
  // tools.
  if (m & kAlt) {
    set_cursor(tool_id == kLassoTool ? 221 : 405);
  } else if (m != kShift) {
    set_cursor(216);
  } else if (tool_id == kLassoTool) {
    set_cursor(220);
  }
}

void CTool::SetBoundsHandleCursor(DocMousePoint& point) {
  const uint32_t m = masked_modifiers(point);
  // ShortPoint takes the vertical coordinate first.
  const ShortPoint window{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  const int16_t handle = bounds_handle_hit(point.view, window);
  // Read once up front because the flag is cleared at the end. When it is set, Ctrl over a handle
  // shows the plain resize cursor, and off the handles Ctrl+Alt shows the copy cursor that Alt
  // alone shows otherwise.
  const bool latched = ctrl_consumed != 0;
  if (handle >= 0) {
    set_cursor((m & kCtrl) && !latched ? ctrl_handle_cursor(handle) : kBoundsHandleCursor[handle]);
  } else if (!latched) {
    set_cursor(m == (kShift | kAlt) ? kPickupCursor : m == kAlt ? kDragCopyCursor : kMoveCursor);
  } else {
    set_cursor(m == (kCtrl | kAlt) ? kDragCopyCursor : kMoveCursor);
  }
  ctrl_consumed = 0;
}

bool CTool::TryColorPickup(DocMousePoint& point) {
  // An exact match: Alt+Shift returns false and leaves tracking_flag as it was.
  if (masked_modifiers(point) != kAlt) return false;
  pickup_mouse_down(point, false);
  tracking_flag = 1;
  return true;
}

int32_t CTool::MouseDownOnSelection(DocMousePoint& point) {
  // Modifiers are edited below, so the work is done on a copy and the caller's event keeps its
  // own.
  DocMousePoint copy = point;
  int32_t handle_result = 0;
  if (bounds_handle_drag(copy, &handle_result)) {
    tracking_flag = 0;
    return 0;
  }
  bool ctrl_removed = false;
  if (ctrl_consumed) {
    const uint32_t m = masked_modifiers(copy);
    // Ctrl is dropped so the press acts on the remaining keys: Ctrl+Alt becomes Alt and reaches
    // layer_adjuster_press with its second argument true. All three keys together don't match here
    // and are handled further down.
    if (m == kCtrl || m == (kCtrl | kShift) || m == (kCtrl | kAlt)) {
      ctrl_consumed = 0;
      copy.modifiers &= ~kCtrl;
      ctrl_removed = true;
    }
  }
  if (!ctrl_removed && masked_modifiers(copy) == (kShift | kAlt)) {
    pickup_mouse_down(copy, false);
    tracking_flag = 1;
    return 1;
  }
  // All three keys together count as none, so the second argument below is false.
  if (masked_modifiers(copy) == (kCtrl | kShift | kAlt)) copy.modifiers &= ~kTbxModifierMask;
  const int32_t result = layer_adjuster_press(copy, (copy.modifiers & kAlt) != 0, false, false);
  tracking_flag = result != 0 ? 1 : 0;
  return result;
}

}  // namespace Vantyr::Brisal::Tools
