#include "windows/BrslWinEditArea.h"

#include <vector>

#include "app/frame/host_globals.h"
#include "app/frame/run_loop.h"
#include "app/frame/user_activity.h"
#include "app/graphics/port_scopes.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "tbx_event.h"
#include "tbx_rect.h"
#include "tools/tool_stack.h"
#include "view/rulers.h"
#include "win32_user.h"
#include "windows/BrslDocWindow.h"
#include "windows/document_mouse.h"
#include "windows/edit_area_update.h"
#include "windows/view_settings.h"

namespace {

constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kHoverDelay = 500;
constexpr UINT kTabletGestureQuery = 0x2CC;

bool record_valid(const DocMousePoint& p) { return p.doc && p.view && p.port; }

// The rectangles the window's update region is made of (client coordinates); none when it has
// no update region or the region cannot be read.
std::vector<RECT> update_region_rects(HWND window) {
  std::vector<RECT> out;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (!region) return out;
  if (GetUpdateRgn(window, region, FALSE) > NULLREGION) {
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<char> bytes(size);
    auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
    if (size >= sizeof(RGNDATAHEADER) && GetRegionData(region, size, data) == size) {
      const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
      out.assign(rects, rects + data->rdh.nCount);
    }
  }
  DeleteObject(region);
  return out;
}

// Fills a rectangle of the view (window coordinates) in the child window's coordinates.
void paint_band(HDC dc, HRGN region, HBRUSH brush, ShortRect r, const ShortRect& view) {
  tbx_offset_rect(&r, static_cast<int16_t>(-view.left), static_cast<int16_t>(-view.top));
  SetRectRgn(region, r.left, r.top, r.right, r.bottom);
  HGDIOBJ old = SelectObject(dc, brush);
  PaintRgn(dc, region);
  SelectObject(dc, old);
}

Vantyr::Brisal::Tools::CTool* active_tool() { return tool_stack().current(); }

// A tool that follows the pointer inside its press (the lasso, the marquees, the crop, the
// transform) reads the pointer and the button itself, and the queue it pumps meanwhile still
// brings this window the moves and the release. Handed to the tool there, a move would count as
// one between clicks (the lasso closes its outline on it) and the release would end the drag from
// inside the drag: both are only noted for the layer while the press is in hand, and the release
// reaches the tool once the press is done, where the layer's own tracking leaves it.
struct PressInHand {
  HWND window = nullptr;
  bool released = false;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
};

PressInHand& press_in_hand() {
  static PressInHand press;
  return press;
}

void hand_over_release(HWND window, DocMousePoint p) {
  if (record_valid(p)) document_mouse_up(p);
  if (GetCapture() == window) ReleaseCapture();
}

}  // namespace

BrslWinEditArea::BrslWinEditArea(const LongRect& r, canvas* c, TbxWindowRecord* window, bool brushCreator)
    : BrslEditArea(r, c, window, brushCreator) {}

BrslWinEditArea::~BrslWinEditArea() {
  if (child && IsWindow(child) && GetWindowLongA(child, kEditAreaObjectLong) == reinterpret_cast<LONG_PTR>(this))
    SetWindowLongA(child, kEditAreaObjectLong, static_cast<LONG_PTR>(0));
}

void BrslWinEditArea::Attached() {
  // Registered once; a desktop that started afresh (a new session of the window system) has
  // lost the class and gets it again.
  WNDCLASSA existing{};
  if (!GetClassInfoA(host_globals().programInstance, kEditAreaWindowClass, &existing)) {
    WNDCLASSA wc{};
    wc.style = CS_BYTEALIGNCLIENT | CS_OWNDC;
    wc.lpfnWndProc = &BrslWinEditArea::WindowProc;
    wc.cbWndExtra = 40;
    wc.hInstance = host_globals().programInstance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kEditAreaWindowClass;
    RegisterClassA(&wc);
  }
  BrslDocWindow* doc = GetDocWindow();
  HWND parent = doc ? doc->NativeWindow() : nullptr;
  if (!parent) return;
  child = CreateWindowExA(0, kEditAreaWindowClass, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
  if (!child) return;
  SetWindowLongA(child, kEditAreaObjectLong, this);
  view_.native = child;
}

void BrslWinEditArea::RectChanged() {
  if (!child) return;
  RECT was{};
  GetClientRect(child, &was);
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  MoveWindow(child, rect.left, rect.top, width, height, FALSE);
  // A new size lays the view out anew (the picture keeps to its centre), and the document
  // window asked for its repaint while this window still had its old size: without this the part
  // the window gained, and the picture moved within the old part, would never be drawn.
  if (was.right != width || was.bottom != height) ::InvalidateRect(child, nullptr, FALSE);
}

void BrslWinEditArea::StartHoverTimer() {
  if (child) SetTimer(child, kHoverTimer, kHoverDelay, &BrslWinEditArea::HoverTimerProc);
}

void BrslWinEditArea::PaintSurround() {
  if (!child) return;
  const ShortRect& v = viewState.viewRect;
  const ShortRect& i = viewState.visibleImageRect;
  const uint32_t c = surround_color();
  HBRUSH brush = CreateSolidBrush(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  HDC dc = GetDC(child);
  if (repaintAreas.empty()) {
    SelectClipRgn(dc, nullptr);
  } else {
    HRGN within = CreateRectRgn(0, 0, 0, 0);
    HRGN part = CreateRectRgn(0, 0, 0, 0);
    for (const ShortRect& r : repaintAreas) {
      SetRectRgn(part, r.left - v.left, r.top - v.top, r.right - v.left, r.bottom - v.top);
      CombineRgn(within, within, part, RGN_OR);
    }
    SelectClipRgn(dc, within);
    DeleteObject(part);
    DeleteObject(within);
  }
  if (i.left == v.left && i.right == v.right) {
    if (i.top > v.top) paint_band(dc, region, brush, ShortRect{v.top, v.left, i.top, v.right}, v);
    if (i.bottom < v.bottom) paint_band(dc, region, brush, ShortRect{i.bottom, v.left, v.bottom, v.right}, v);
  } else if (i.top == v.top && i.bottom == v.bottom) {
    if (i.left > v.left) paint_band(dc, region, brush, ShortRect{v.top, v.left, v.bottom, i.left}, v);
    if (i.right < v.right) paint_band(dc, region, brush, ShortRect{v.top, i.right, v.bottom, v.right}, v);
  } else if (i.top == 0 && i.left == 0 && i.bottom == 0 && i.right == 0) {
    paint_band(dc, region, brush, v, v);
  } else {
    if (i.left > v.left) paint_band(dc, region, brush, ShortRect{v.top, v.left, v.bottom, i.left}, v);
    if (i.right < v.right) paint_band(dc, region, brush, ShortRect{v.top, i.right, v.bottom, v.right}, v);
    if (i.top > v.top) paint_band(dc, region, brush, ShortRect{v.top, i.left, i.top, i.right}, v);
    if (i.bottom < v.bottom) paint_band(dc, region, brush, ShortRect{i.bottom, i.left, v.bottom, i.right}, v);
  }
  // The view's DC is its own and keeps what is selected into it: a repaint's parts left as its
  // clip would hold every later drawing through GetDC (a step drawn at once, the brush ghost) to
  // them, and the rest of the view would keep its old pixels.
  SelectClipRgn(dc, nullptr);
  DeleteObject(region);
  DeleteObject(brush);
  ReleaseDC(child, dc);
}

void BrslWinEditArea::ScrollContent(const ShortRect& area, int16_t dh, int16_t dv) {
  if (child) {
    const RECT r{area.left, area.top, area.right, area.bottom};
    ScrollWindow(child, -dh, -dv, &r, nullptr);
  }
  // The rulers along the view move with nothing: the whole view is drawn again.
  if (canvas_ && rulers_shown(canvas_)) Invalidate();
}

LRESULT BrslWinEditArea::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (modal_message_filter(window, message, wparam, lparam)) return 0;
  auto* area = reinterpret_cast<BrslWinEditArea*>(GetWindowLongA(window, kEditAreaObjectLong));
  if (!area) return DefWindowProcA(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    area->child = nullptr;
    SetWindowLongA(window, kEditAreaObjectLong, static_cast<LONG_PTR>(0));
    return DefWindowProcA(window, message, wparam, lparam);
  }
  BrslDocWindow* doc = area->GetDocWindow();
  if (doc && doc->closing) return 0;
  // The Toolbox layer's own tracking loops (the tools' drags) follow the pointer over this window.
  if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP && !main_menus_disabled())
    tbx_note_mouse_message(window, message, lparam);
  auto from_message = [&] {
    DocMousePoint p;
    p.InitFromMouseMessage(window, wparam, lparam);
    return p;
  };
  auto from_position = [] {
    DocMousePoint p;
    p.InitFromMessagePos();
    return p;
  };
  switch (message) {
    case kTabletGestureQuery:
      return kTabletGestureStatus;
    case WM_PAINT: {
      if (run_loop_flags().shutdownDone) {
        // The quit has let the tiles go: nothing is composited any more.
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
      }
      note_user_activity();
      // The paint comes from whatever loop is pumping messages, often a dialog's: its drawing
      // must find its own port current again, or nothing it draws next is ever shown.
      PortScope keep;
      if (auto* tool = active_tool()) tool->HideFeedback(area, false);
      // The rectangles of the update region, read before the paint takes it.
      std::vector<RECT> parts = update_region_rects(window);
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      // The paint's parts, from the child's client coordinates to the view's.
      const ShortRect& v = area->ViewRect();
      std::vector<ShortRect> dirty;
      for (RECT r : parts) {
        if (!IntersectRect(&r, &r, &ps.rcPaint)) continue;
        dirty.push_back(ShortRect{static_cast<int16_t>(r.top + v.top), static_cast<int16_t>(r.left + v.left),
                                  static_cast<int16_t>(r.bottom + v.top), static_cast<int16_t>(r.right + v.left)});
      }
      if (dirty.empty() && !IsRectEmpty(&ps.rcPaint))
        dirty.push_back(ShortRect{static_cast<int16_t>(ps.rcPaint.top + v.top),
                                  static_cast<int16_t>(ps.rcPaint.left + v.left),
                                  static_cast<int16_t>(ps.rcPaint.bottom + v.top),
                                  static_cast<int16_t>(ps.rcPaint.right + v.left)});
      update_edit_area(area, dirty);
      area->StartHoverTimer();
      EndPaint(window, &ps);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      DocMousePoint p = from_message();
      if (record_valid(p))
        if (auto* tool = active_tool()) tool->KeyDown(p);
      return 0;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      DocMousePoint p = from_message();
      if (record_valid(p))
        if (auto* tool = active_tool()) tool->KeyUp(p);
      return 0;
    }
    case WM_SETCURSOR: {
      note_user_activity();
      DocMousePoint p = from_position();
      if (record_valid(p)) adjust_document_cursor(p);
      TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, HOVER_DEFAULT};
      TrackMouseEvent(&track);
      return 1;
    }
    case WM_MOUSELEAVE:
      note_artist_input();
      if (auto* tool = active_tool()) tool->HideFeedback(area, true);
      set_cursor_by_id(-1, false);
      return 1;
    case WM_MOUSEMOVE: {
      note_artist_input();
      if (main_menus_disabled()) return tbx_hand_mouse_message(window, message, wparam, lparam);
      if (press_in_hand().window == window) return 0;
      DocMousePoint p = from_message();
      if (record_valid(p)) document_mouse_drag(p);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      SetFocus(host_globals().mainWindow);
      note_artist_input();
      if (main_menus_disabled()) return tbx_hand_mouse_message(window, message, wparam, lparam);
      if (auto* tool = active_tool()) tool->HideFeedback(area, false);
      DocMousePoint p = from_message();
      if (record_valid(p)) {
        PressInHand& press = press_in_hand();
        const PressInHand outer = press;
        press = PressInHand{window};
        handle_document_click(p);
        const PressInHand done = press;
        press = outer;
        if (done.released) {
          DocMousePoint up;
          up.InitFromMouseMessage(window, done.wparam, done.lparam);
          hand_over_release(window, up);
        } else if (auto* tool = active_tool(); tool && tool->tracking()) {
          SetCapture(window);
        }
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      note_artist_input();
      if (main_menus_disabled()) return tbx_hand_mouse_message(window, message, wparam, lparam);
      if (PressInHand& press = press_in_hand(); press.window == window && !press.released) {
        press.released = true;
        press.wparam = wparam;
        press.lparam = lparam;
        return 0;
      }
      hand_over_release(window, from_message());
      return 0;
    }
    case WM_RBUTTONDOWN: {
      DocMousePoint p = from_message();
      if (record_valid(p)) area->OnContextClick(p);
      return 0;
    }
    case WM_RBUTTONUP: {
      DocMousePoint p = from_message();
      p.modifiers |= 0x1000;
      if (record_valid(p)) document_mouse_up(p);
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}

void BrslWinEditArea::HoverTimerProc(HWND window, UINT, UINT_PTR, DWORD) {
  KillTimer(window, kHoverTimer);
  if (document_busy()) return;
  Vantyr::Brisal::Tools::CTool* tool = active_tool();
  if (!tool || !tool->IsBrushTool()) return;
  auto* area = reinterpret_cast<BrslWinEditArea*>(GetWindowLongA(window, kEditAreaObjectLong));
  if (!area) return;
  CBrushGhost* ghost = area->GetBrushGhost();
  if (!ghost || !ghost->IsShown()) return;
  DocMousePoint p;
  p.InitFromMessagePos();
  if (record_valid(p)) adjust_document_cursor(p);
}
