/*
 * Builds a selection outline across several events, with drawing, edit_area and the anchor fields
 * holding its state between them. The first press fixes the combine mode and starts the curve,
 * TrackFrom follows the held button, and further clicks add straight segments. FinishOutline is
 * the common end: with an event it completes the curve, without one it cancels it, and both ways
 * it resets the state for the next outline.
 */
#include "tools/selecting/lasso_tool.h"

#include "app/graphics/cursor_registry.h"
#include "color/dropper.h"
#include "selection/frisket_outlines.h"
#include "selection/friskets/frisket_editor.h"
#include "selection/selection_tool_settings.h"
#include "selection/shape_selections.h"
#include "selection/xor_lines.h"
#include "shapes/lasso_path.h"
#include "tbx_event.h"
#include "windows/BrslEditArea.h"

namespace Vantyr::Brisal::Tools {

namespace {


// The fields store h then v, while ShortPoint is built v first, hence the swapped indexes.
ShortPoint as_point(const int32_t p[2]) { return ShortPoint{static_cast<int16_t>(p[1]), static_cast<int16_t>(p[0])}; }

}  // namespace

int16_t CLassoTool::Choice(const DocMousePoint& point) const {
  const int16_t mode = get_selection_tool_mode();
  // Setting 0 gives subtract, 1 gives add and other values give a new selection. Shift or Alt
  // alone overrides it: with setting 0, a Shift press adds.
  const int16_t by_mode = mode == 0 ? 2 : mode == 1 ? 1 : 0;
  const uint32_t m = masked_modifiers(point);
  const bool view_state = point.view && point.view->view_state;
  if ((m == kCtrl || m == (kCtrl | kShift) || m == (kCtrl | kAlt)) && !view_state) return 4;
  if (m == kShift) return 1;
  if (m == kAlt) return 2;
  if (m == (kShift | kAlt)) return 5;
  return by_mode;
}

void CLassoTool::DrawBand() {
  // A zero-length band is never drawn, so callers may set both ends to one point and call this
  // freely.
  if (anchor[0] == rubber_end[0] && anchor[1] == rubber_end[1]) return;
  draw_lasso_segment(edit_area, as_point(anchor), as_point(rubber_end));
}

void CLassoTool::FinishOutline(DocMousePoint* point) {
  // An event from another view is ignored and leaves the outline open; a null event skips that
  // check.
  if (!drawing || (point && point->view != edit_area)) return;
  // Drawing the same segment again takes it off the screen, so this must come before the end
  // points are reset.
  if (band_shown) DrawBand();
  const bool straight = straight_line != 0;
  if (point)
    finish_quick_curve(*point, straight);
  else
    cancel_quick_curve_capture(edit_area);
  drawing = 0;
  edit_area = nullptr;
  start[0] = start[1] = anchor[0] = anchor[1] = rubber_end[0] = rubber_end[1] = 0;
  band_shown = 0;
  combine_mode = 0;
  last_release_ticks = 0;
  last_release[0] = last_release[1] = 0;
  // The call is virtual: the lasso goes back to freehand, while the polygon tool's override keeps
  // straight lines on.
  SetStraightLineMode(false);
}

void CLassoTool::TrackFrom(DocMousePoint& point) {
  // Tells KeyUp that the tracking loop is still running, so that it does not finish the outline
  // underneath it.
  in_tracking = 1;
  bool straight = straight_line != 0;
  const ShortPoint last = unpack_lasso_point(track_quick_curve(point, straight));
  SetStraightLineMode(straight);
  in_tracking = 0;
  anchor[0] = last.h;
  anchor[1] = last.v;
  // If the outline ended during the tracking, its cleared band must not be switched on again.
  if (drawing) {
    rubber_end[0] = anchor[0];
    rubber_end[1] = anchor[1];
    band_shown = 1;
  }
}

void CLassoTool::MouseDown(DocMousePoint& point) {
  if (drawing) {
    // Closing on the first point needs an exact match of the document coordinates; there is no
    // tolerance.
    if (point.doc_h == start[0] && point.doc_v == start[1]) {
      FinishOutline(&point);
      refresh_selection_command_sources();
      return;
    }
    if (point.view != edit_area) return;
    const int32_t dh = point.window_h - last_release[0], dv = point.window_v - last_release[1];
    // Offsets of 3 and 2 pixels give 9 + 4 = 13, below 16, and close the outline; an offset of 4
    // and 0 gives 16 and does not. A tick value of 0 means nothing has been recorded yet.
    if (last_release_ticks && point.ticks - last_release_ticks < tbx_double_click_ticks() &&
        dh * dh + dv * dv < kDoubleClickDistance2) {
      FinishOutline(&point);
      refresh_selection_command_sources();
      return;
    }
    last_release_ticks = point.ticks;
    last_release[0] = point.window_h;
    last_release[1] = point.window_v;
    // Removes the moving band, then draws it once more to the click, where it stays as a finished
    // segment. The anchor moves only afterwards, because DrawBand starts from it.
    if (band_shown) DrawBand();
    rubber_end[0] = point.doc_h;
    rubber_end[1] = point.doc_v;
    DrawBand();
    anchor[0] = point.doc_h;
    anchor[1] = point.doc_v;
    TrackFrom(point);
    return;
  }
  switch (Choice(point)) {
    case 2:
    case 1:
      // Choices 1 and 2 are also the combine values, so the choice is stored unchanged.
      combine_mode = Choice(point);
      drawing = 1;
      break;
    case 4:
      ctrl_consumed = 1;
      MouseDownOnSelection(point);
      CTool::MouseDown(point);
      return;
    case 5:
      pickup_mouse_down(point, false);
      tracking_flag = 1;
      break;
    default:
      // An unmodified press inside the selection moves it instead of starting an outline.
      if (point_in_selection(point.doc, point.doc_h, point.doc_v, nullptr)) {
        if (start_selection_drag(point, false)) tracking_flag = 1;
      } else {
        combine_mode = 0;
        drawing = 1;
      }
      break;
  }
  if (drawing) {
    edit_area = point.view;
    start[0] = point.doc_h;
    start[1] = point.doc_v;
    // The mode has to be in place before the curve begins.
    set_lasso_combine_mode(static_cast<int16_t>(combine_mode));
    begin_quick_curve(point);
  }
  CTool::MouseDown(point);
  if (drawing && point.view == edit_area) TrackFrom(point);
}

void CLassoTool::MouseMove(DocMousePoint& point) {
  if (!drawing || point.view != edit_area) return;
  if (straight_line) {
    if (!band_shown) {
      // Both ends start at the pointer, so the first DrawBand below has nothing to remove.
      anchor[0] = rubber_end[0] = point.doc_h;
      anchor[1] = rubber_end[1] = point.doc_v;
      band_shown = 1;
    }
    DrawBand();
    rubber_end[0] = point.doc_h;
    rubber_end[1] = point.doc_v;
    DrawBand();
    return;
  }
  // A move that gets here in freehand mode comes after the tracking has ended, so the outline is
  // closed.
  FinishOutline(&point);
  refresh_selection_command_sources();
}

void CLassoTool::MouseUp(DocMousePoint& point) {
  last_release_ticks = point.ticks;
  if (!straight_line) {
    if (drawing && (!point.view || point.view == edit_area)) FinishOutline(&point);
    refresh_selection_command_sources();
  }
  // A freehand outline in this view has just been finished, so only straight-line mode gets here.
  // The band starts where the button was released.
  if (drawing && point.view == edit_area && !band_shown) {
    anchor[0] = rubber_end[0] = point.doc_h;
    anchor[1] = rubber_end[1] = point.doc_v;
    band_shown = 1;
  }
  CTool::MouseUp(point);
}

void CLassoTool::KeyDown(DocMousePoint& point) {
  // Alt means straight lines only once an outline is open; before the press it means subtract.
  if (drawing && (point.modifiers & kAlt)) SetStraightLineMode(true);
}

void CLassoTool::KeyUp(DocMousePoint& point) {
  if (!drawing || (point.modifiers & kAlt) || !straight_line) return;
  SetStraightLineMode(false);
  if (in_tracking) return;
  DocMousePoint at_outline = point;
  // The pointer may be over another view when Alt is released, and FinishOutline would ignore that
  // event.
  at_outline.view = edit_area;
  FinishOutline(&at_outline);
  refresh_selection_command_sources();
}

void CLassoTool::AdjustCursor(DocMousePoint& point) {
  if (drawing) {
    // Uses the mode fixed at the press, since Alt now stands for straight lines and no longer for
    // subtract.
    set_cursor_by_id(combine_mode == 2 ? kLassoSubtractCursor : combine_mode == 1 ? kLassoAddCursor : kLassoCursor, 0);
    return;
  }
  set_frisket_outlines_shown(point.view, false);
  switch (Choice(point)) {
    case 2: set_cursor_by_id(kLassoSubtractCursor, 0); return;
    case 1: set_cursor_by_id(kLassoAddCursor, 0); return;
    case 4:
      ctrl_consumed = 1;
      SetBoundsHandleCursor(point);
      return;
    case 5: set_cursor_by_id(kPickupCursor, 0); return;
    default:
      if (point_in_selection(point.doc, point.doc_h, point.doc_v, nullptr))
        SetSelectionHandleCursor(point);
      else
        set_cursor_by_id(kLassoCursor, 0);
      return;
  }
}

void CLassoTool::Deactivate(int16_t) {
  // The null event takes the cancelling branch, so an unfinished outline makes no selection.
  FinishOutline(nullptr);
  refresh_selection_command_sources();
}

void CLassoTool::EndStroke() {
  FinishOutline(nullptr);
  refresh_selection_command_sources();
}

void CLassoTool::DocumentChanged() {
  FinishOutline(nullptr);
  refresh_selection_command_sources();
}

void CLassoTool::ResetTool() {
  FinishOutline(nullptr);
  refresh_selection_command_sources();
}

}  // namespace Vantyr::Brisal::Tools
