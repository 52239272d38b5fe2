// How the document views build the pointer-event records that the tools receive.
#include "tools/DocMousePoint.h"

#include "document/tree/canvas.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace Vantyr::Brisal::Tools {

namespace {

// Converts between the window's port and the screen with that port current for the call.
ShortPoint port_to_screen(TbxWindowRecord* window, ShortPoint p) {
  // The conversion works on the current port, so the window's port is made current and the
  // caller's is put back afterwards.
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&window->port);
  tbx_port_to_screen_point(&p);
  tbx_set_current_port(saved);
  return p;
}

ShortPoint screen_to_port(TbxWindowRecord* window, ShortPoint p) {
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&window->port);
  tbx_screen_to_port_point(&p);
  tbx_set_current_port(saved);
  return p;
}

// The view, document and port are set together from one area, or all become null without one.
void bind_to_area(DocMousePoint& point, BrslEditArea* area) {
  point.view = area;
  point.doc = area ? area->GetCanvas() : nullptr;
  point.port = area ? area->GetToolboxWindow() : nullptr;
}

}  // namespace

DocMousePoint::DocMousePoint(BrslDocWindow* window) {
  // A null window means the current edit area, but a given window without an area leaves the
  // record unbound.
  bind_to_area(*this, window ? window->GetEditArea() : current_edit_area());
  ticks = tbx_ticks_since_start();
}

DocMousePoint DocMousePoint::FromPointer(BrslDocWindow* window) {
  DocMousePoint point(window);
  const ShortPoint global = tbx::mouse_global();
  // The constructor has bound the port by now, which the conversion from screen to window needs.
  point.SetFromPoint(global.h, global.v, false);
  point.modifiers = tbx::current_modifiers();
  return point;
}

void DocMousePoint::InitFromEvent(const TbxEventRecord& event) {
  TbxWindowRecord* under = nullptr;
  tbx_window_at_point(event.where, &under);
  BrslEditArea* area = under ? edit_area_for_window(under) : nullptr;
  // When no window is under the event, or it has no edit area, the current edit area takes the
  // event. This must come before SetFromPoint, which converts through the bound port and document.
  bind_to_area(*this, area ? area : current_edit_area());
  SetFromPoint(event.where.h, event.where.v, false);
  modifiers = event.modifiers;
  ticks = event.when;
  played_back = 0;
}

void DocMousePoint::SetFromPoint(int32_t h, int32_t v, bool local) {
  const ShortPoint given{static_cast<int16_t>(v), static_cast<int16_t>(h)};
  // Without a port no conversion is possible, and both window and screen coordinates keep the
  // given point.
  ShortPoint window_point = given, global_point = given;
  if (port) {
    if (local)
      global_point = port_to_screen(port, given);
    else
      window_point = screen_to_port(port, given);
  }
  window_h = window_point.h;
  window_v = window_point.v;
  global_h = global_point.h;
  global_v = global_point.v;
  // The document point is derived from the window point, whichever kind was given; without a
  // document the earlier doc_h and doc_v stay.
  if (doc) {
    const ShortPoint d = doc->window_point_to_doc(window_point);
    doc_h = d.h;
    doc_v = d.v;
  }
}

BrslDocWindow* DocMousePoint::GetDocWindow() const { return view ? view->GetDocWindow() : nullptr; }

}  // namespace Vantyr::Brisal::Tools
