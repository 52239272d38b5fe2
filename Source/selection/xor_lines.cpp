#include "selection/xor_lines.h"

#include "tbx_draw.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "selection/friskets/frisket_feedback.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"

void draw_xor_line(BrslEditArea* area, ShortPoint a, ShortPoint b) {
  if (!area || !area->GetToolboxWindow()) return;
  const ShortPoint wa = area->DocPointToWindow(a), wb = area->DocPointToWindow(b);
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&area->GetToolboxWindow()->port);
  tbx_set_pen_mode(kTbxPatXor);
  tbx_move_pen_to(wa.h, wa.v);
  tbx_draw_line_to(wb.h, wb.v);
  tbx_reset_pen();
  tbx_set_current_port(saved);
}

void frame_xor_rect(const Vantyr::Brisal::Tools::DocMousePoint& point, const ShortRect& r) {
  if (!point.port) return;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&point.port->port);
  tbx_set_pen_mode(kTbxPatXor);
  tbx_frame_rect(&r);
  tbx_reset_pen();
  tbx_set_current_port(saved);
}

ShortRect drag_rubber_band(Vantyr::Brisal::Tools::DocMousePoint& point, bool oval) {
  if (!point.view) return ShortRect{};
  BrslEditArea* view = point.view;
  const ShortPoint start = press_window_point(point);
  ShortRect shown{};
  bool drawn = false;
  auto frame = [&](const ShortRect& r) { frame_xor_rect(point, r); };
  const ShortPoint end = follow_view_drag(point, [&](ShortPoint at, bool released) {
    if (oval) {
      // The oval is drawn through the document rectangle the pointer spans.
      const ShortRect document = rect_between(view->WindowPointToDoc(start), view->WindowPointToDoc(at));
      invert_oval_marquee(view, &document, released);
      return;
    }
    if (drawn) frame(shown);
    shown = rect_between(start, at);
    drawn = !released;
    if (drawn) frame(shown);
  });
  return rect_between(view->WindowPointToDoc(start), view->WindowPointToDoc(end));
}
