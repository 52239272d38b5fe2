// Where a pointer or key event falls: the document, edit area and window under it and the
// point in document, window and screen coordinates, with the modifier keys and the tick count.
#include "app/frame/main_window_handlers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "tools/DocMousePoint.h"
#include "win32_user.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/edit_area_registry.h"

namespace Vantyr::Brisal::Tools {

namespace {

bool key_down(const BYTE* keys, int vk) { return (keys[vk] & 0xF0) != 0; }
bool alt_down(const BYTE* keys) { return key_down(keys, VK_MENU) || key_down(keys, VK_LMENU) || key_down(keys, VK_RMENU); }

// The record's own modifier bits for the keys held now: Ctrl is the command bit alone. The
// Toolbox layer's word sets the control bit with it as well, and tools comparing the masked
// modifiers with Ctrl would never see Ctrl held alone; the control bit is the view's mark of a
// secondary-button release, never a key.
uint32_t keys_held_now() {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  uint32_t modifiers = 0;
  if (key_down(keys, VK_SHIFT) || key_down(keys, VK_LSHIFT) || key_down(keys, VK_RSHIFT)) modifiers |= 0x0200;
  if (key_down(keys, VK_CONTROL) || key_down(keys, VK_LCONTROL) || key_down(keys, VK_RCONTROL)) modifiers |= 0x0100;
  if (alt_down(keys)) modifiers |= 0x0800;
  return modifiers;
}

// The document window's Toolbox window, climbing from a window through its parents.
TbxWindowRecord* document_window_of(HWND window) {
  for (HWND w = window; w; w = GetParent(w))
    if (auto* doc = reinterpret_cast<BrslWinDocWindow*>(GetWindowLongA(w, kDocWindowObjectLong)))
      return doc->GetToolboxWindow();
  return nullptr;
}

// The coordinates and modifiers cleared, the tick count taken, and the edit area of the window
// (or the current one) with its window and canvas.
void take_edit_area(DocMousePoint& p, TbxWindowRecord* window) {
  p.doc_h = p.doc_v = p.window_h = p.window_v = p.global_h = p.global_v = 0;
  p.modifiers = 0;
  p.played_back = 0;
  p.ticks = tbx_ticks_since_start();
  BrslEditArea* area = window ? edit_area_for_window(window) : nullptr;
  if (!area) area = current_edit_area();
  p.view = area;
  p.port = area ? area->GetToolboxWindow() : nullptr;
  p.doc = area ? area->GetCanvas() : nullptr;
}

// The local point from a screen point, through the frame of the edit area's document window.
void take_screen_point(DocMousePoint& p, POINT screen) {
  if (!p.view) return;
  BrslDocWindow* doc = p.view->GetDocWindow();
  HWND frame = doc ? doc->NativeWindow() : nullptr;
  ScreenToClient(frame, &screen);
  p.window_h = static_cast<int16_t>(screen.x);
  p.window_v = static_cast<int16_t>(screen.y);
  ShortPoint global{static_cast<int16_t>(p.window_v), static_cast<int16_t>(p.window_h)};
  tbx_port_to_screen_point(&global);
  p.global_h = global.h;
  p.global_v = global.v;
  ShortPoint d;
  p.view->WindowPointToDoc(ShortPoint{static_cast<int16_t>(p.window_v), static_cast<int16_t>(p.window_h)}, d);
  p.doc_h = d.h;
  p.doc_v = d.v;
}

void from_screen(DocMousePoint& p, HWND start, POINT screen) {
  TbxWindowRecord* window = document_window_of(start);
  take_edit_area(p, window);
  if (!window) {
    // Over no document window: the current document, but neither window nor edit area.
    p.port = nullptr;
    p.view = nullptr;
    return;
  }
  take_screen_point(p, screen);
}

}  // namespace

void DocMousePoint::InitFromMouseMessage(HWND window, WPARAM flags, LPARAM point) {
  POINT screen{static_cast<int16_t>(LOWORD(point)), static_cast<int16_t>(HIWORD(point))};
  ClientToScreen(window, &screen);
  from_screen(*this, window, screen);
  // The press is timed from when it was made, not from when the program came to it: what follows
  // it (the tablet's packets of the stroke, a double click) is timed from the press.
  ticks = tbx::mouse_message_ticks(window, point);
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  if (flags & MK_SHIFT) modifiers |= 0x0200;
  if (flags & MK_CONTROL) modifiers |= 0x0100;
  if (alt_down(keys)) modifiers |= 0x0800;
}

void DocMousePoint::InitFromMessagePos() {
  const DWORD pos = GetMessagePos();
  const POINT screen{static_cast<int16_t>(LOWORD(pos)), static_cast<int16_t>(HIWORD(pos))};
  from_screen(*this, WindowFromPoint(screen), screen);
  modifiers = keys_held_now();
}

void DocMousePoint::InitFromScreenPoint(int32_t h, int32_t v) {
  const POINT screen{h, v};
  from_screen(*this, WindowFromPoint(screen), screen);
}

void DocMousePoint::InitForWindow(TbxWindowRecord* window) { take_edit_area(*this, window); }

ShortPoint DocMousePoint::SetPoint(int32_t x, int32_t y, bool isLocal) {
  if (isLocal) {
    window_h = x;
    window_v = y;
    ShortPoint g{static_cast<int16_t>(y), static_cast<int16_t>(x)};
    tbx_port_to_screen_point(&g);
    global_h = g.h;
    global_v = g.v;
  } else {
    global_h = x;
    global_v = y;
    ShortPoint l{static_cast<int16_t>(y), static_cast<int16_t>(x)};
    TbxCGrafPort* saved = tbx_current_port();
    if (port) tbx_set_current_port(&port->port);
    tbx_screen_to_port_point(&l);
    tbx_set_current_port(saved);
    window_h = l.h;
    window_v = l.v;
  }
  if (view) {
    ShortPoint d;
    view->WindowPointToDoc(ShortPoint{static_cast<int16_t>(window_v), static_cast<int16_t>(window_h)}, d);
    doc_h = d.h;
    doc_v = d.v;
  }
  return ShortPoint{static_cast<int16_t>(doc_v), static_cast<int16_t>(doc_h)};
}

void DocMousePoint::InitFromEvent(const TbxEventRecord& event, bool isLocal, bool useCurrentCanvas) {
  doc_h = doc_v = window_h = window_v = global_h = global_v = 0;
  ShortPoint global = event.where;
  if (isLocal) tbx_port_to_screen_point(&global);
  TbxWindowRecord* window = nullptr;
  view = nullptr;
  if (useCurrentCanvas) {
    window = current_canvas ? current_canvas->port : nullptr;
  } else {
    tbx_window_at_point(global, &window);
    if (!window) {
      view = edit_area_at_point(global);
      window = view ? view->GetToolboxWindow() : nullptr;
    }
  }
  port = window;
  WindowHandlerRecord* record = window ? get_window_handlers(window) : nullptr;
  if (record && window_has_flag(record, kWindowKindDocument) && record->document) {
    doc = record->document;
    view = edit_area_of(doc);
    global_h = global.h;
    global_v = global.v;
    ShortPoint local = global;
    TbxCGrafPort* saved = tbx_current_port();
    tbx_set_current_port(&window->port);
    tbx_screen_to_port_point(&local);
    tbx_set_current_port(saved);
    window_h = local.h;
    window_v = local.v;
    if (view) {
      ShortPoint d;
      view->WindowPointToDoc(local, d);
      doc_h = d.h;
      doc_v = d.v;
    }
  } else {
    doc = nullptr;
    view = nullptr;
    global_h = window_h = event.where.h;
    global_v = window_v = event.where.v;
  }
  modifiers = event.modifiers;
  ticks = event.when;
  played_back = 0;
}

void DocMousePoint::ToEventRecord(TbxEventRecord& out, bool useLocal) const {
  out.what = 0;
  out.message = 0;
  out.when = ticks;
  out.where = useLocal ? ShortPoint{static_cast<int16_t>(window_v), static_cast<int16_t>(window_h)}
                       : ShortPoint{static_cast<int16_t>(global_v), static_cast<int16_t>(global_h)};
  out.modifiers = static_cast<uint16_t>(modifiers);
}

BrslDocWindow* DocMousePoint::GetDocWindow() const { return view ? view->GetDocWindow() : nullptr; }

// The tools' short forms of the records above.

DocMousePoint::DocMousePoint(BrslDocWindow* window) {
  InitForWindow(nullptr);
  // The document window's own edit area, whichever the registry holds for its window.
  if (BrslEditArea* area = window ? window->GetEditArea() : nullptr) {
    view = area;
    port = area->GetToolboxWindow();
    doc = area->GetCanvas();
  }
}

DocMousePoint DocMousePoint::FromPointer(BrslDocWindow* window) {
  DocMousePoint point(window);
  const ShortPoint global = tbx::mouse_global();
  point.SetPoint(global.h, global.v, false);
  point.modifiers = keys_held_now();
  return point;
}

void DocMousePoint::InitFromEvent(const TbxEventRecord& event) { InitFromEvent(event, false, false); }

void DocMousePoint::SetFromPoint(int32_t h, int32_t v, bool local) {
  // A local point is converted in the record's own window, whatever port is current.
  TbxCGrafPort* saved = tbx_current_port();
  if (local && port) tbx_set_current_port(&port->port);
  SetPoint(h, v, local);
  tbx_set_current_port(saved);
}

}  // namespace Vantyr::Brisal::Tools
