/*
 * Changes how a document is seen, by scrolling, zooming or turning the view. The hand tool scrolls
 * either through separate mouse events or through the closed loop of TrackDrag, and both go
 * through StartGrab, ScrollTo and EndGrab. StartGrab has to come first, because scrolling is
 * measured from the shared drag state and the release compares against its start. The magnifier
 * passes some Ctrl presses to the selection handling instead of zooming.
 */
#include "tools/view/view_tools.h"

#include <cstdlib>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "document/tree/canvas.h"
#include "effects/pattern_shift.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "view/rulers.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/view_navigation.h"
#include "windows/view_rotation.h"

namespace Vantyr::Brisal::Tools {

namespace {


ShortPoint window_point(const DocMousePoint& point) {
  return ShortPoint{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
}

// The pointer's present position in the event's window.
ShortPoint pointer_in_window(const DocMousePoint& point) {
  // The position is read relative to the current port, so the event's port is made current for the
  // call and the old one restored. Without a port the event's own point has to do.
  if (!point.port) return window_point(point);
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&point.port->port);
  ShortPoint p;
  tbx_mouse_position(&p);
  tbx_set_current_port(saved);
  return p;
}

// Both limits are exclusive: 2 pixels after 29 ticks is a quick click, 3 pixels or 30 ticks is
// not. Only the last position counts, so a fast movement that returns to its start qualifies too.
bool quick_click() {
  const ScrollDragState& s = scroll_drag_state();
  return std::abs(s.current.h - s.start.h) < kQuickClickPixels && std::abs(s.current.v - s.start.v) < kQuickClickPixels &&
         tbx_ticks_since_start() - s.start_ticks < kQuickClickTicks;
}

}  // namespace

// A single state shared by all hand tool objects, whereas grabbing belongs to each object.
ScrollDragState& scroll_drag_state() {
  static ScrollDragState state;
  return state;
}

void CHandTool::StartGrab(const DocMousePoint& point) {
  ScrollDragState& s = scroll_drag_state();
  s.current = s.start = window_point(point);
  set_cursor_by_id(kHandCursor, 0);
  grabbing = 1;
  s.start_ticks = tbx_ticks_since_start();
}

void CHandTool::ScrollTo(DocMousePoint& point, ShortPoint now) {
  ScrollDragState& s = scroll_drag_state();
  if (now.h == s.current.h && now.v == s.current.v) return;
  // The view scrolls against the pointer so that the image follows it: moving from h 100 to 110
  // scrolls by -10. The vertical amount comes first.
  scroll_view_by(point.view, static_cast<int16_t>(s.current.v - now.v), static_cast<int16_t>(s.current.h - now.h));
  s.current = now;
  if (!point.view) return;
  // The scroll bars and rulers follow the image while it moves, not only after the release.
  if (BrslDocWindow* doc = point.view->GetDocWindow()) doc->UpdateScrollBars();
  if (point.view->view_state) refresh_view_after_scroll(point.view);
  if (rulers_shown(point.doc)) draw_rulers(point.view);
}

void CHandTool::EndGrab(DocMousePoint& point) {
  grabbing = 0;
  if (quick_click()) center_view_on_image(point.view);
}

void CHandTool::MouseDown(DocMousePoint& point) {
  CTool::MouseDown(point);
  const uint32_t m = masked_modifiers(point);
  if (m == kCtrl) zoom_view_at_point(point, true);
  else if (m == (kCtrl | kAlt)) zoom_view_at_point(point, false);
  // Shift on a pattern document shifts the pattern instead. StartGrab is skipped, so this press
  // starts no scrolling.
  if ((point.modifiers & kShift) && canvas_is_pattern(point.doc)) {
    pattern_offset_drag(point);
    tracking_flag = 0;
    return;
  }
  StartGrab(point);
  tracking_flag = 1;
}

void CHandTool::MouseMove(DocMousePoint& point) {
  if (grabbing) ScrollTo(point, pointer_in_window(point));
}

void CHandTool::MouseUp(DocMousePoint& point) {
  if (grabbing) EndGrab(point);
  CTool::MouseUp(point);
}

void CHandTool::AdjustCursor(DocMousePoint& point) {
  const uint32_t m = masked_modifiers(point);
  set_cursor_by_id(m == kCtrl ? kZoomInCursor : m == (kCtrl | kAlt) ? kZoomOutCursor : kHandCursor, 0);
}

// Runs a whole drag in one call, from grab to release, then restores the default cursor and has
// the view redrawn.
void CHandTool::TrackDrag(DocMousePoint& point) {
  if (point.port) tbx_set_current_port(&point.port->port);
  StartGrab(point);
  ShortPoint at = window_point(point);
  int16_t state = 0;
  for (;;) {
    wait_for_mouse_change(point.port ? &point.port->port : nullptr, &at, &state);
    if (state == kMouseReleased) break;
    // Without a port pointer_in_window falls back to the event's point, so that is brought up to
    // date before scrolling.
    point.SetFromPoint(at.h, at.v, true);
    ScrollTo(point, pointer_in_window(point));
  }
  EndGrab(point);
  set_cursor_by_id(kDefaultCursorId, 0);
  if (point.view) point.view->Invalidate();
}

void CMagnifierTool::MouseDown(DocMousePoint& point) {
  CTool::MouseDown(point);
  const uint32_t m = masked_modifiers(point);
  const bool view_state = point.view && point.view->view_state;
  // The combinations are compared exactly, so adding a further key falls through to zooming.
  // Ctrl+Shift goes to the selection only while the view has no view_state; otherwise it zooms in.
  if (m == kCtrl || m == (kCtrl | kAlt) || (m == (kCtrl | kShift) && !view_state)) {
    ctrl_consumed = 1;
    MouseDownOnSelection(point);
    return;
  }
  // Alt zooms out, also together with other keys that get this far.
  zoom_view_at_point(point, (m & kAlt) == 0);
}

void CMagnifierTool::AdjustCursor(DocMousePoint& point) {
  const uint32_t m = masked_modifiers(point);
  const bool view_state = point.view && point.view->view_state;
  if ((m & kCtrl) && !view_state) {
    ctrl_consumed = 1;
    SetBoundsHandleCursor(point);
    return;
  }
  set_cursor_by_id(m == kAlt ? kZoomOutCursor : kZoomInCursor, 0);
}

void CRotateTool::MouseDown(DocMousePoint& point) {
  CTool::MouseDown(point);
  rotate_view_drag(point);
}

void CRotateTool::AdjustCursor(DocMousePoint&) { set_cursor_by_id(kRotateCursorId, 0); }

}  // namespace Vantyr::Brisal::Tools

void center_view_on_image(BrslEditArea* area) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  // In 16.16 fixed point 0x8000 is one half, so a width of 600 gives a centre of 300.0.
  const FixedPoint image = area->DocFixedToWindowFixed(FixedPoint{c->width * 0x8000, c->height * 0x8000});
  const FixedPoint view = area->DocFixedToWindowFixed(area->ViewCentre());
  // Both centres are in window coordinates, and the shift drops the fraction: 350.5 against 300.0
  // scrolls by 50 pixels.
  scroll_view_by(area, static_cast<int16_t>((image.y - view.y) >> 16), static_cast<int16_t>((image.x - view.x) >> 16));
  if (BrslDocWindow* doc = area->GetDocWindow()) doc->UpdateScrollBars();
  area->Invalidate();
}
