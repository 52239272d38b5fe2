#include "windows/BrslWinDocWindow.h"

#include "tbx_event.h"

#include "app/files/preference_fields.h"
#include "app/frame/main_window.h"
#include "app/frame/pen_properties.h"
#include "commands/document_switching.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "palettes/window_snapping.h"
#include "RarozOda/BLEventHandler.h"
#include "tbx_region.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/tool_stack.h"
#include "win32_user.h"
#include "windows/BrslWinEditArea.h"
#include "windows/controls/BrslDocScrollBar.h"
#include "windows/document_keys.h"
#include "windows/document_lifecycle.h"
#include "windows/document_mouse.h"
#include "windows/document_wheel.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr UINT_PTR kHelpTagTimer = 1;
constexpr int32_t kWheelNotch = 120;
// The brush creator's window never gets smaller than its panels.
constexpr LONG kBrushCreatorMinWidth = 737, kBrushCreatorMinHeight = 581;
constexpr LONG kDocumentMinWidth = 40, kDocumentMinHeight = 60;

bool record_valid(const DocMousePoint& p) { return p.doc && p.view && p.port; }

}  // namespace

HWND& last_raised_document_window() {
  static HWND window = nullptr;
  return window;
}

int32_t& wheel_remainder() {
  static int32_t remainder = 0;
  return remainder;
}

int32_t wheel_notches(int32_t delta) {
  int32_t& rem = wheel_remainder();
  const int32_t total = rem + delta;
  const int32_t notches = total / kWheelNotch;
  // What the notches took leaves the rest, whatever the direction.
  rem = total - notches * kWheelNotch;
  return notches;
}

BrslWinDocWindow::BrslWinDocWindow(TbxWindowRecord* w, canvas* c, bool brushCreator)
    : BrslDocWindow(w), native(w ? tbx_get_native_window(w) : nullptr) {
  if (native) {
    SetWindowLongA(native, GWL_WNDPROC, &BrslWinDocWindow::WindowProc);
    SetWindowLongA(native, kDocWindowObjectLong, this);
  }
  if (c) {
    c->window = this;
    c->port = w;
  }
  CreateControls(c, brushCreator);
  if (BrslDocWindow* front = front_document_window(); front && front != this) front->Activate(false);
}

BrslWinDocWindow::~BrslWinDocWindow() {
  if (native && IsWindow(native)) KillTimer(native, kHelpTagTimer);
}

int32_t BrslWinDocWindow::InvalidateRect(const LongRect& r) {
  if (!native) return 0;
  const RECT area{r.left, r.top, r.right, r.bottom};
  return ::InvalidateRect(native, &area, FALSE);
}

int32_t BrslWinDocWindow::Invalidate() { return InvalidateRect(rect); }

void BrslWinDocWindow::Enable(bool enable) {
  if (native) EnableWindow(native, enable);
}

void BrslWinDocWindow::BringForward() {
  // A document made current while minimised would stay an icon the artist cannot see into, so it
  // comes back first, whichever way it was chosen (the Window menu, the next-document keys). A
  // press on its icon only activates it: the icon's own boxes and a double click bring it back.
  if (native && IsIconic(native) && !activatingInPlace) {
    if (HWND client = ::GetParent(native)) SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(native), 0);
    else ShowWindow(native, SW_RESTORE);
  }
  if (native == last_raised_document_window()) return;
  last_raised_document_window() = native;
  BringWindowToTop(native);
  BrslDocWindow::BringForward();
  tbx_windows_changed(1);
}

double BrslWinDocWindow::HelpTagDelay() { return 1000.0 / 6.0; }

void BrslWinDocWindow::Dispose() {
  HWND own = native;
  if (own && IsWindow(own)) {
    // The procedure falls back to the MDI child's from here on.
    SetWindowLongA(own, kDocWindowObjectLong, LONG_PTR{0});
    KillTimer(own, kHelpTagTimer);
  }
  if (last_raised_document_window() == own) last_raised_document_window() = nullptr;
  native = nullptr;
  BrslDocWindow::Dispose();
  SetFocus(GetForegroundWindow());
}

LRESULT BrslWinDocWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (modal_message_filter(window, message, wparam, lparam)) return 0;
  auto* self = reinterpret_cast<BrslWinDocWindow*>(GetWindowLongA(window, kDocWindowObjectLong));
  if (!self) return mdi_child_window_proc(window, message, wparam, lparam);
  return self->HandleMessage(window, message, wparam, lparam);
}

ShortRect maximised_frame_inset(HWND window) {
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
  return ShortRect{static_cast<int16_t>(-frame.top), static_cast<int16_t>(-frame.left), static_cast<int16_t>(frame.bottom),
                   static_cast<int16_t>(frame.right)};
}

void BrslWinDocWindow::KeepClearOfDockedWindows(HWND hwnd, WINDOWPOS& pos) {
  // Full-screen mode gives the picture the whole screen on purpose; an icon keeps the slot the
  // client gives it.
  if (full_screen_flag() || IsIconic(hwnd)) return;
  HWND parent = ::GetParent(hwnd);
  POINT origin{0, 0};
  if (parent) ClientToScreen(parent, &origin);
  RECT now{};
  GetWindowRect(hwnd, &now);
  const bool resized = !(pos.flags & SWP_NOSIZE) && (pos.cx != now.right - now.left || pos.cy != now.bottom - now.top);
  // Only the client part of a maximised window shows; its frame lies outside its parent.
  const ShortRect inset = IsZoomed(hwnd) ? maximised_frame_inset(hwnd) : ShortRect{};
  const ShortRect proposed{static_cast<int16_t>(origin.y + pos.y), static_cast<int16_t>(origin.x + pos.x),
                           static_cast<int16_t>(origin.y + pos.y + pos.cy), static_cast<int16_t>(origin.x + pos.x + pos.cx)};
  const ShortRect held = frame_clear_of_docked_windows(proposed, inset, resized || IsZoomed(hwnd));
  if (held.left != proposed.left || held.top != proposed.top) {
    pos.x = held.left - origin.x;
    pos.y = held.top - origin.y;
    pos.flags &= ~SWP_NOMOVE;
  }
  if (held.right - held.left != proposed.right - proposed.left || held.bottom - held.top != proposed.bottom - proposed.top) {
    pos.cx = held.right - held.left;
    pos.cy = held.bottom - held.top;
    pos.flags &= ~SWP_NOSIZE;
  }
}

LRESULT BrslWinDocWindow::HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (closing) return 0;
  // The brush creator's panels track their presses (a card dragged, a preview held) with the
  // Toolbox layer's loops, which follow the button and pointer over this window.
  if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP) tbx_note_mouse_message(hwnd, message, lparam);
  // The press's capture ends with its release, before the loop that took it goes on to what
  // the click does (a dialog it opens gets the pointer).
  if (message == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
  auto to_mdi_child = [&] { return mdi_child_window_proc(hwnd, message, wparam, lparam); };
  auto dflt = [&] { return DefMDIChildProcA(hwnd, message, wparam, lparam); };
  auto record = [] {
    DocMousePoint p;
    p.InitFromMessagePos();
    return p;
  };
  canvas* c = editArea ? editArea->GetCanvas() : nullptr;
  switch (message) {
    case WM_GETMINMAXINFO: {
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lparam);
      if (editArea && editArea->IsBrushCreator()) {
        if (mmi) mmi->ptMinTrackSize = POINT{kBrushCreatorMinWidth, kBrushCreatorMinHeight};
        return 1;
      }
      LRESULT r = dflt();
      if (mmi) mmi->ptMinTrackSize = POINT{kDocumentMinWidth, kDocumentMinHeight};
      return r;
    }
    case WM_MOVING: {
      POINT cursor{};
      GetCursorPos(&cursor);
      if (auto* moving = reinterpret_cast<RECT*>(lparam)) {
        ShortRect frame{static_cast<int16_t>(moving->top), static_cast<int16_t>(moving->left),
                        static_cast<int16_t>(moving->bottom), static_cast<int16_t>(moving->right)};
        palette_drag_hook(&frame, ShortPoint{static_cast<int16_t>(cursor.y), static_cast<int16_t>(cursor.x)}, false);
        *moving = RECT{frame.left, frame.top, frame.right, frame.bottom};
      }
      tbx_windows_changed(1);
      return 0;
    }
    case WM_WINDOWPOSCHANGING: {
      const LRESULT r = dflt();
      if (auto* pos = reinterpret_cast<WINDOWPOS*>(lparam)) KeepClearOfDockedWindows(hwnd, *pos);
      return r;
    }
    case WM_EXITSIZEMOVE: {
      POINT cursor{};
      GetCursorPos(&cursor);
      // The next move takes its own grab offset.
      palette_drag_hook(nullptr, ShortPoint{static_cast<int16_t>(cursor.y), static_cast<int16_t>(cursor.x)}, true);
      return dflt();
    }
    case WM_SIZE:
      Resize(static_cast<int16_t>(LOWORD(lparam)) - (rect.right - rect.left),
             static_cast<int16_t>(HIWORD(lparam)) - (rect.bottom - rect.top), true, true);
      tbx_windows_changed(1);
      return dflt();
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      DocMousePoint p = record();
      // Over an icon there is no picture for the tool to act on.
      if (record_valid(p) && !document_minimised(p.view)) {
        adjust_document_cursor(p);
        if (!(lparam & (1 << 30)))
          if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) tool->KeyDown(p);
      }
      return to_mdi_child();
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      DocMousePoint p = record();
      // The layer hears the release first: the cursor reads the space bar from its key map.
      const LRESULT result = to_mdi_child();
      document_key_up(p);
      return result;
    }
    case WM_CHAR:
    case 0x103:  // WM_DEADCHAR
    case WM_IME_COMPOSITION:
      return to_mdi_child();
    case WM_CHILDACTIVATE:
      if (native != last_raised_document_window()) {
        // The activation itself is what happened (a press, the client's choice): it raises the
        // window and makes its document current where it stands, an icon staying one.
        const bool outer = activatingInPlace;
        activatingInPlace = true;
        BringForward();
        if (editArea && !editArea->IsCurrent()) {
          if (BrslDocWindow* front = front_document_window()) front->Activate(false);
          Activate(true);
        }
        activatingInPlace = outer;
      }
      return dflt();
    case WM_MOUSEACTIVATE: {
      DocMousePoint p = record();
      if (!record_valid(p)) return MA_ACTIVATE;
      if (p.view == current_edit_area()) return MA_ACTIVATE;
      if (main_menus_disabled()) return MA_NOACTIVATE;
      return editArea && editArea->HandleColorPickClick(p) == 0 ? MA_NOACTIVATEANDEAT : MA_ACTIVATE;
    }
    case WM_CLOSE:
      if (!main_menus_disabled()) Close(true);
      return 0;
    case WM_TIMER: {
      KillTimer(hwnd, kHelpTagTimer);
      DocMousePoint p = record();
      if (record_valid(p))
        ShowHelpTag(ShortPoint{static_cast<int16_t>(p.window_v), static_cast<int16_t>(p.window_h)});
      return 0;
    }
    case WM_SYSCOMMAND: {
      if (main_menus_disabled() || !current_canvas) return 0;
      switch (wparam & 0xFFF0) {
        case SC_NEXTWINDOW:
          select_next_document();
          return 0;
        case SC_PREVWINDOW:
          select_previous_document();
          return 0;
        case SC_RESTORE:
          open_windows_maximised() = 0;
          if (full_screen_flag()) {
            LeaveFullScreen();
            return 0;
          }
          return dflt();
        case SC_MAXIMIZE:
          open_windows_maximised() = 1;
          if (editArea && editArea->IsBrushCreator()) return 0;
          return dflt();
        default:
          return dflt();
      }
    }
    case WM_SETCURSOR: {
      DocMousePoint p = record();
      if (record_valid(p)) {
        if (!TrackHelpTagPoint(static_cast<int16_t>(p.window_h), static_cast<int16_t>(p.window_v)))
          SetTimer(hwnd, kHelpTagTimer, static_cast<UINT>(HelpTagDelay()), nullptr);
        if (p.view && p.view->IsBrushCreator()) adjust_document_cursor(p);
      }
      return dflt();
    }
    case WM_LBUTTONDOWN: {
      DocMousePoint p = record();
      if (!record_valid(p)) return 0;
      // The panels' loops follow the pointer until the button goes up; the window keeps the
      // pointer meanwhile, or a release over another window never reaches them and they go on
      // tracking with the button up.
      SetCapture(hwnd);
      handle_document_click(p);
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    }
    case WM_MOUSEWHEEL: {
      const ShortPoint point{static_cast<int16_t>(HIWORD(lparam)), static_cast<int16_t>(LOWORD(lparam))};
      uint32_t modifiers = 0;
      if (wparam & MK_CONTROL) modifiers |= 0x100;
      if (wparam & MK_SHIFT) modifiers |= 0x200;
      // Held, not merely toggled: the low bit of the state flips with every press.
      if (GetKeyState(VK_MENU) & 0x8000) modifiers |= 0x800;
      const int32_t delta = static_cast<int16_t>(HIWORD(wparam));
      edit_area_wheel(point, modifiers, wheel_notches(delta));
      return 0;
    }
    case WM_HSCROLL:
      if (horizontalScrollBar) horizontalScrollBar->Scroll(static_cast<uint32_t>(wparam));
      return 0;
    case WM_VSCROLL:
      if (verticalScrollBar) verticalScrollBar->Scroll(static_cast<uint32_t>(wparam));
      return 0;
    case WM_PAINT:
      if (c && c->brush_creator_handler) {
        TbxRgnHandle region = tbx_new_region();
        if (TbxWindowRecord* w = editArea->GetToolboxWindow()) tbx_copy_region(w->port.visRgn, region);
        c->brush_creator_handler->Draw(region);
        tbx_free_region(region);
      }
      return dflt();
    case WM_DROPFILES:
      handle_dropped_files(reinterpret_cast<HDROP>(wparam));
      return 0;
    case WM_PARENTNOTIFY:
      if (LOWORD(wparam) == WM_CREATE && HIWORD(wparam) == 0) set_tablet_pen_property(reinterpret_cast<HWND>(lparam));
      return 0;
    default:
      return dflt();
  }
}
