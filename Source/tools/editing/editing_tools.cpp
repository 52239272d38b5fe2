/*
 * Routes presses and pointer positions to the crop, pick-up, shape, text and bucket code, chosen
 * by the modifier keys. The cursor routines test the modifiers much as the matching presses do, so
 * the pointer shows beforehand what a click would start. Where work goes on after the press,
 * tracking_flag carries that fact to the later events; the fill tool handles its moves and release
 * itself, while the other tools here leave them to CTool. Ctrl presses handed to the selection
 * code set ctrl_consumed first.
 */
#include "tools/editing/editing_tools.h"

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "color/dropper.h"
#include "dabworks.h"
#include "document/layers/new_shapes.h"
#include "document/layers/shape_tool_cursor.h"
#include "effects/crop_drag.h"
#include "effects/crop_settings.h"
#include "paint/stroke_points.h"
#include "selection/paint_bucket.h"
#include "shapes/lasso_path.h"
#include "shapes/pen_tool.h"
#include "shapes/shape_editing.h"
#include "tbx_event.h"
#include "text/text_tool_clicks.h"
#include "windows/BrslEditArea.h"
#include "windows/view_toggles.h"

namespace Vantyr::Brisal::Tools {

namespace {

constexpr int16_t kCropReach = 4;
constexpr int16_t kFillCursor = 200;
constexpr int16_t kBlockedCursor = 160;
constexpr int16_t kPaintingBlockedMessage = 606;

// Compares whole modifier combinations, not single bits: Ctrl, Ctrl+Shift and Ctrl+Alt match, but
// all three keys together do not and fall through to the tool's plain action.
bool ctrl_like(const DocMousePoint& point) {
  const uint32_t m = masked_modifiers(point);
  return m == kCtrl || m == (kCtrl | kShift) || m == (kCtrl | kAlt);
}

bool alt_alone(const DocMousePoint& point) { return masked_modifiers(point) == kAlt; }

// The crop cursor inside the rectangle and when it last changed.
struct CropCursor {
  int index = 0;
  uint32_t changed = 0;
  bool started = false;
};
// One function-local instance serves all crop tools, so the blink phase carries over when the
// pointer leaves the rectangle and comes back.
CropCursor& crop_cursor() {
  static CropCursor c;
  return c;
}

}  // namespace

// ---- Crop ----------------------------------------------------------------------------------

void CCropTool::AdjustCursor(DocMousePoint& point) {
  if (ctrl_like(point)) {
    ctrl_consumed = 1;
    SetBoundsHandleCursor(point);
    return;
  }
  if (alt_alone(point)) {
    set_cursor_by_id(kPickupCursor, 0);
    return;
  }
  ShortRect* record = crop_rect_record(point.doc);
  // ShortPoint takes the vertical coordinate first; swapping the two would still compile.
  const ShortPoint window{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  const int16_t part = record ? hit_test_rect_handles(HandleHitQuery{point.view, window, *record, kCropReach}) : 0;
  // Indexed by the handle part, so a part other than kCropInside has to lie in 0 to 8. Without a
  // crop rectangle the part is 0, the cross entry.
  static constexpr int16_t kPartCursor[9] = {kCrossCursor, 117, 119, 116, 118, 121, 119, 120, 118};
  if (part != kCropInside) {
    set_cursor_by_id(kPartCursor[part], 0);
    return;
  }
  CropCursor& c = crop_cursor();
  const uint32_t now = tbx_ticks_since_start();
  if (!c.started) {
    c.started = true;
    c.index = 0;
    c.changed = now;
  } else if (now - c.changed > kCropCursorTicks) {
    // Flips between 0 and 1, the two valid indexes of kCropInsideCursors.
    c.index = 1 - c.index;
    c.changed = now;
  }
  set_cursor_by_id(kCropInsideCursors[c.index], 0);
}

void CCropTool::MouseDown(DocMousePoint& point) {
  CTool::MouseDown(point);
  if (ctrl_like(point)) {
    ctrl_consumed = 1;
    MouseDownOnSelection(point);
    return;
  }
  if (alt_alone(point)) {
    pickup_mouse_down(point, false);
    // Marks the pick-up as a drag in progress, so that it goes on after this press.
    tracking_flag = 1;
    return;
  }
  crop_tool_mouse_down(point);
}

// ---- Dropper -------------------------------------------------------------------------------

void CDropperTool::AdjustCursor(DocMousePoint& point) {
  // In a Brush Creator view Ctrl has no bounds handles to show, so the pick-up cursor stays.
  if (ctrl_like(point) && !(point.view && point.view->IsBrushCreator())) {
    ctrl_consumed = 1;
    SetBoundsHandleCursor(point);
    return;
  }
  set_cursor_by_id(kPickupCursor, 0);
}

void CDropperTool::MouseDown(DocMousePoint& point) {
  if (ctrl_like(point)) {
    ctrl_consumed = 1;
    MouseDownOnSelection(point);
    return;
  }
  // The second argument comes from the multi-colour loading setting; the other tools here that
  // call the pick-up directly pass false.
  pickup_mouse_down(point, use_multi_color_loading());
  tracking_flag = 1;
  CTool::MouseDown(point);
}

// ---- Path points and text ------------------------------------------------------------------

void path_point_tool_cursor(CTool& tool, DocMousePoint& point) {
  const int16_t tool_id = tool.tool_id;
  if (alt_alone(point)) {
    set_cursor_by_id(kPickupCursor, 0);
    return;
  }
  // Any combination containing Ctrl skips the add and remove cursors and takes the general shape
  // cursor, which also serves the other tools sharing this routine.
  if ((tool_id == kAddPointTool || tool_id == kRemovePointTool) && !(point.modifiers & kCtrl)) {
    set_cursor_by_id(tool_id == kAddPointTool ? kAddPointCursor : kRemovePointCursor, 0);
    return;
  }
  update_shape_tool_cursor(point);
}

void path_point_tool_mouse_down(CTool& tool, DocMousePoint& point) {
  // The qualified call bypasses virtual dispatch. A plain tool.MouseDown would enter the derived
  // override, which calls this function again without end.
  tool.CTool::MouseDown(point);
  // A true result means the press was used for a colour pick-up, so no point or text is touched.
  if (tool.TryColorPickup(point)) return;
  if (tool.tool_id == kTextTool)
    text_tool_mouse_down(point);
  else
    path_point_mouse_down(point, tool.tool_id);
}

// ---- Shapes --------------------------------------------------------------------------------

void shape_tool_adjust_cursor(CTool&, DocMousePoint& point) {
  if (alt_alone(point))
    set_cursor_by_id(kPickupCursor, 0);
  else
    update_shape_tool_cursor(point);
}

void shape_tool_mouse_down(CTool& tool, DocMousePoint& point) {
  tool.CTool::MouseDown(point);
  if (tool.TryColorPickup(point)) return;
  // Tests the Ctrl bit alone, so Ctrl with other keys also counts as a command click, unless the
  // pick-up above already took the press.
  if (point.modifiers & kCtrl) {
    shape_command_click(point);
    return;
  }
  // Tracking continues only when the shape code returns non-zero; a zero result also clears a flag
  // left from before.
  tool.tracking_flag = static_cast<uint8_t>(track_new_shape(point, tool.tool_id) != 0);
}

// ---- Pen and quick curve --------------------------------------------------------------------

void CShapesPenTool::AdjustCursor(DocMousePoint& point) {
  if (alt_alone(point))
    set_cursor_by_id(kPickupCursor, 0);
  else
    update_shape_tool_cursor(point);
}

void CShapesPenTool::MouseDown(DocMousePoint& point) {
  CTool::MouseDown(point);
  if (TryColorPickup(point)) return;
  pen_tool_click(point);
}

void CShapesQuickCurveTool::AdjustCursor(DocMousePoint& point) {
  if (alt_alone(point))
    set_cursor_by_id(kPickupCursor, 0);
  else
    update_shape_tool_cursor(point);
}

void CShapesQuickCurveTool::MouseDown(DocMousePoint& point) {
  CTool::MouseDown(point);
  // Ctrl is tested before the pick-up here, the reverse of the rectangle and oval tools, so a
  // press with Ctrl held never reaches the pick-up.
  if (point.modifiers & kCtrl) {
    shape_command_click(point);
    return;
  }
  if (TryColorPickup(point)) return;
  // The combine mode is shared with the lasso, which may have left it at add or subtract; 0 has to
  // be set before the curve begins.
  set_lasso_combine_mode(0);
  // Begin, track and finish all run within this one press, so tracking_flag is not needed for the
  // curve.
  begin_quick_curve(point);
  track_quick_curve(point, false);
  finish_quick_curve(point, false);
}

// ---- Fill ----------------------------------------------------------------------------------

void CFillTool::AdjustCursor(DocMousePoint& point) {
  const uint32_t m = masked_modifiers(point);
  if (m == kCtrl || m == (kCtrl | kShift) || m == (kCtrl | kAlt)) {
    ctrl_consumed = 1;
    SetBoundsHandleCursor(point);
  } else if (m == kAlt) {
    set_cursor_by_id(kPickupCursor, 0);
  } else {
    set_cursor_by_id(painting_blocked() ? kBlockedCursor : kFillCursor, painting_blocked() ? 0 : 1);
  }
}

void CFillTool::MouseDown(DocMousePoint& point) {
  CTool::MouseDown(point);
  const uint32_t m = masked_modifiers(point);
  if (m == kCtrl || m == (kCtrl | kShift) || m == (kCtrl | kAlt)) {
    ctrl_consumed = 1;
    MouseDownOnSelection(point);
  } else if (m == kAlt) {
    pickup_mouse_down(point, false);
    tracking_flag = 1;
  } else if (painting_blocked()) {
    error_alert(kPaintingBlockedMessage);
  } else if (bucket_mouse_down(point, point.played_back != 0)) {
    // Set only when the bucket accepts the press; otherwise the later moves and release do nothing
    // for it.
    tracking_flag = 1;
  }
}

void CFillTool::MouseMove(DocMousePoint& point) {
  if (!tracking_flag) return;
  if (!tbx_mouse_button_held()) {
    // Cleared before the bucket finishes, so the MouseUp that follows does not finish the same
    // fill twice.
    tracking_flag = 0;
    bucket_mouse_up(point);
  } else if (pickup_active()) {
    pickup_mouse_drag(point, false);
  } else {
    bucket_mouse_drag(point);
  }
}

void CFillTool::MouseUp(DocMousePoint& point) {
  if (tracking_flag) {
    // Alt may have been let go since the press, so the running pick-up is asked for instead of the
    // modifiers being read again.
    if (pickup_active()) {
      pickup_mouse_up(point, false);
    } else {
      tracking_flag = 0;
      bucket_mouse_up(point);
    }
  }
  CTool::MouseUp(point);
}

}  // namespace Vantyr::Brisal::Tools
