// The default window procedure: our own non-client area (frame, caption, menu bar, scroll
// bars), hit testing, the move and size loop, system commands and the default answers.
#include <algorithm>
#include <cstring>

#include "controls/controls.h"
#include "user_internal.h"
#include "win32_error.h"
#include "win32_strings.h"

namespace plat::user {

namespace {

// How far along an edge, in pixels, a corner reaches. The frame itself may be much thinner: with a
// 4-pixel frame, a press at (10, 2) sizes from the top left corner, one at (20, 2) from the top
// edge.
constexpr int kCornerZone = 16;

// Turns a class background into a brush that can be painted with. A value of 6 (COLOR_WINDOW + 1)
// becomes the system brush for index 5; null fails the v > 0 test and comes back as null, which
// WM_ERASEBKGND reads as "no background".
HBRUSH brush_of(HBRUSH b) {
  uintptr_t v = reinterpret_cast<uintptr_t>(b);
  // Class brushes given as COLOR_x + 1 name a system colour.
  if (v > 0 && v <= static_cast<uintptr_t>(kSysColorCount)) return GetSysColorBrush(static_cast<int>(v - 1));
  return b;
}

}  // namespace

// Lays the boxes out from the right end of the strip, each a square as high as the strip. A strip
// of {4, 4, 196, 24} puts close at 176..196, maximise at 156..176 and minimise at 136..156;
// without WS_MAXIMIZEBOX the minimise box moves up to 156..176. Drawing and hit testing both call
// this with the same strip, so what is seen and what is pressed agree.
std::vector<CaptionBox> caption_boxes(const RECT& strip, DWORD style) {
  std::vector<CaptionBox> out;
  // The system menu style governs them all: without it the maximise and minimise styles give no
  // box.
  if (!(style & WS_SYSMENU)) return out;
  const int size = strip.bottom - strip.top;
  int x = strip.right;
  auto add = [&](int hit) {
    out.push_back(CaptionBox{hit, RECT{x - size, strip.top, x, strip.bottom}});
    x -= size;
  };
  add(HTCLOSE);
  if (style & WS_MAXIMIZEBOX) add(HTMAXBUTTON);
  if (style & WS_MINIMIZEBOX) add(HTMINBUTTON);
  return out;
}

// Draws the marks alone; the caller has filled the caption behind them. The restore flag changes
// just the maximise box, from one frame to two overlapping ones.
void draw_caption_boxes(HDC dc, const std::vector<CaptionBox>& boxes, bool restore, COLORREF ink) {
  HPEN pen = CreatePen(PS_SOLID, 1, ink);
  HBRUSH frame = CreateSolidBrush(ink);
  HGDIOBJ old = SelectObject(dc, pen);
  for (const CaptionBox& box : boxes) {
    const RECT& r = box.rect;
    // The margin is a quarter of the box, so a 20-pixel box has its mark in pixels 5 to 14.
    const int m = (r.bottom - r.top) / 4;
    switch (box.hit) {
      case HTCLOSE:
        MoveToEx(dc, r.left + m, r.top + m, nullptr);
        LineTo(dc, r.right - m, r.bottom - m);
        // LineTo leaves out its end point. The first diagonal of a 20-pixel box runs from x = 5 to
        // 14, so this one starts at 14 and aims at 4 to finish on 5; without the two -1 terms the
        // strokes would not mirror each other.
        MoveToEx(dc, r.right - m - 1, r.top + m, nullptr);
        LineTo(dc, r.left + m - 1, r.bottom - m);
        break;
      case HTMAXBUTTON:
        if (restore) {
          // Two windows, the front one lower and to the left of the one behind.
          const int step = std::max(2, m / 2);
          // For a 20-pixel box, m is 5 and step 2, which gives back {7, 5, 15, 13} and front {5,
          // 7, 13, 15}.
          RECT back{r.left + m + step, r.top + m, r.right - m, r.bottom - m - step};
          RECT front{r.left + m, r.top + m + step, r.right - m - step, r.bottom - m};
          FrameRect(dc, &front, frame);
          // Of the one behind, only what the front one leaves uncovered.
          const RECT seen[] = {{back.left, back.top, back.right, back.top + 1},
                               {back.right - 1, back.top, back.right, back.bottom},
                               {back.left, back.top, back.left + 1, front.top},
                               {front.right, back.bottom - 1, back.right, back.bottom}};
          for (const RECT& part : seen) FillRect(dc, &part, frame);
        } else {
          RECT mx{r.left + m, r.top + m, r.right - m, r.bottom - m};
          FrameRect(dc, &mx, frame);
        }
        break;
      case HTMINBUTTON:
        MoveToEx(dc, r.left + m, r.bottom - m - 1, nullptr);
        LineTo(dc, r.right - m, r.bottom - m - 1);
        break;
      default:
        break;
    }
  }
  // The pen must be out of the DC before it is deleted. The brush was never selected, as FrameRect
  // and FillRect take it as an argument.
  SelectObject(dc, old);
  DeleteObject(pen);
  DeleteObject(frame);
}

namespace {

// An icon's caption strip: all of it inside its frame, in window coordinates.
RECT icon_caption(Window* w) {
  // w->rect is in the parent's or screen's coordinates; taking its width and height moves the
  // strip to the window's own origin.
  const int b = frame_width(w->style, w->ex_style);
  return {b, b, w->rect.right - w->rect.left - b, w->rect.bottom - w->rect.top - b};
}

// An icon shows its small icon, its title and its boxes; the minimise box carries the restore
// mark, as a press there restores it.
void draw_icon_caption(Window* w, HDC dc, HICON icon) {
  const bool active = w->nc_active;
  const RECT cap = icon_caption(w);
  // The strip's height serves three times: to centre the small icon (24 high with a 16-pixel icon
  // leaves 4 on each side), as the width of the square the icon stands in, and as the width of one
  // caption box.
  const int h = cap.bottom - cap.top, small = GetSystemMetrics(SM_CXSMICON);
  FillRect(dc, &cap, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  DrawIconEx(dc, cap.left + (h - small) / 2, cap.top + (h - small) / 2, icon, small, small, 0, nullptr, DI_NORMAL);
  const COLORREF ink = GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
  const std::vector<CaptionBox> boxes = caption_boxes(cap, w->style);
  if (!w->text.empty()) {
    // The title runs from behind the icon's square to the leftmost box; DT_END_ELLIPSIS shortens
    // what does not fit.
    RECT tr{cap.left + h + 2, cap.top, cap.right - static_cast<int>(boxes.size()) * h - 2, cap.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    DrawTextW(dc, w->text.c_str(), static_cast<int>(w->text.size()), &tr,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  // draw_caption_boxes takes one restore flag for a whole call, so the boxes go in two calls. The
  // minimise box is passed as HTMAXBUTTON just to get the two-window mark; hit testing still
  // reports it as HTMINBUTTON.
  std::vector<CaptionBox> others, restore;
  for (const CaptionBox& box : boxes)
    if (box.hit == HTMINBUTTON) restore.push_back(CaptionBox{HTMAXBUTTON, box.rect});
    else others.push_back(box);
  draw_caption_boxes(dc, others, false, ink);
  draw_caption_boxes(dc, restore, true, ink);
}

}  // namespace

// Answers in order of precedence: outside, client area, icon, sizing frame, caption, menu bar,
// scroll bars. Whatever is left, such as a sunken client edge, counts as border. The measurements
// must match those of draw_nonclient, or presses would land beside what is drawn.
int default_hit_test(Window* w, POINT screen) {
  RECT wr = window_rect_screen(w);
  if (!PtInRect(&wr, screen)) return HTNOWHERE;
  RECT cr = client_rect_screen(w);
  if (PtInRect(&cr, screen)) return HTCLIENT;
  if (w->minimized) {
    // An icon's caption fills it inside its frame, with its boxes; it is not sized.
    if (shows_as_icon(w)) {
      POINT p{screen.x - wr.left, screen.y - wr.top};
      for (const CaptionBox& box : caption_boxes(icon_caption(w), w->style))
        if (PtInRect(&box.rect, p)) return box.hit;
    }
    return HTCAPTION;
  }
  int W = wr.right - wr.left, H = wr.bottom - wr.top;
  // From here on the point is relative to the window's top left corner, as the frame, caption and
  // menu bar are measured from there.
  POINT p{screen.x - wr.left, screen.y - wr.top};
  int b = frame_width(w->style, w->ex_style);
  // A maximised window is not sized by its frame, so it takes the other branch and answers
  // HTBORDER there, like a window without WS_THICKFRAME.
  if ((w->style & WS_THICKFRAME) && !w->maximized) {
    bool left = p.x < b, right = p.x >= W - b, top = p.y < b, bottom = p.y >= H - b;
    bool near_left = p.x < kCornerZone, near_right = p.x >= W - kCornerZone;
    bool near_top = p.y < kCornerZone, near_bottom = p.y >= H - kCornerZone;
    // The point must lie on the frame before the corner zones count. They are then tested on the
    // other axis, so a corner can be reached along both of its edges: with a 4-pixel frame, (10,
    // 2) and (2, 10) both give HTTOPLEFT.
    if (top) return near_left ? HTTOPLEFT : near_right ? HTTOPRIGHT : HTTOP;
    if (bottom) return near_left ? HTBOTTOMLEFT : near_right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return near_top ? HTTOPLEFT : near_bottom ? HTBOTTOMLEFT : HTLEFT;
    if (right) return near_top ? HTTOPRIGHT : near_bottom ? HTBOTTOMRIGHT : HTRIGHT;
  } else if (p.x < b || p.y < b || p.x >= W - b || p.y >= H - b) {
    return HTBORDER;
  }
  int cap = caption_height(w->style, w->ex_style);
  if (cap && p.y >= b && p.y < b + cap) {
    // The strip is built exactly as draw_nonclient builds it.
    for (const CaptionBox& box : caption_boxes(RECT{b, b, W - b, b + cap}, w->style))
      if (PtInRect(&box.rect, p)) return box.hit;
    return HTCAPTION;
  }
  int menu_h = (!w->parent && w->menu) ? menu_bar_height(w) : 0;
  if (menu_h && p.y >= b + cap && p.y < b + cap + menu_h) return HTMENU;
  // The bars lie outside the client rectangle, right of it and below it, so they are tested in
  // client coordinates past its width and height. With a client area of 300 by 200, x = 300 is the
  // first column of the vertical bar, and a point past both limits is the corner between the bars.
  POINT c{screen.x - cr.left, screen.y - cr.top};
  int cw = cr.right - cr.left, ch = cr.bottom - cr.top;
  bool in_v = (w->style & WS_VSCROLL) && c.x >= cw && c.x < cw + GetSystemMetrics(SM_CXVSCROLL);
  bool in_h = (w->style & WS_HSCROLL) && c.y >= ch && c.y < ch + GetSystemMetrics(SM_CYHSCROLL);
  if (in_v && in_h) return HTGROWBOX;
  if (in_v && c.y >= 0 && c.y < ch) return HTVSCROLL;
  if (in_h && c.x >= 0 && c.x < cw) return HTHSCROLL;
  return HTBORDER;
}

// Paints from the outside in: frame, caption with its boxes, menu bar, client edge, then the
// scroll bars and their corner. It draws from the window's current state and can be called at any
// time, as WM_NCACTIVATE and WM_SETTEXT do after changing that state.
void draw_nonclient(Window* w) {
  HWND hwnd = w->handle;
  // A window whose client area is all of it has no frame, caption, menu bar, edge or bars.
  const RECT& c = w->client;
  if (c.left == 0 && c.top == 0 && c.right == w->rect.right - w->rect.left && c.bottom == w->rect.bottom - w->rect.top)
    return;
  // Asked for before drawing: the answer may come from the window's own procedure.
  HICON icon = shows_as_icon(w) ? child_icon(hwnd) : nullptr;
  // The window's procedure may have destroyed the window while answering, so the old pointer must
  // not be used again.
  if (!(w = win(hwnd))) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  w = win(hwnd);
  int W = w->rect.right - w->rect.left, H = w->rect.bottom - w->rect.top;
  int b = frame_width(w->style, w->ex_style);
  bool active = w->nc_active;
  if (b > 0) {
    HBRUSH fb = GetSysColorBrush(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
    // The side strips stop short of the top and bottom ones, so the four cover the frame without
    // overlapping. The one-pixel outline goes over them afterwards.
    RECT rs[4] = {{0, 0, W, b}, {0, H - b, W, H}, {0, b, b, H - b}, {W - b, b, W, H - b}};
    for (auto& r : rs) FillRect(dc, &r, fb);
    RECT outline{0, 0, W, H};
    FrameRect(dc, &outline, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  if (shows_as_icon(w)) {
    draw_icon_caption(w, dc, icon);
    ReleaseDC(hwnd, dc);
    return;
  }
  int cap = caption_height(w->style, w->ex_style);
  if (cap) {
    RECT cr{b, b, W - b, b + cap};
    FillRect(dc, &cr, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    COLORREF tc = GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, tc);
    const std::vector<CaptionBox> boxes = caption_boxes(cr, w->style);
    // Each box is a square of the caption's height. With a caption of 20 and three boxes the title
    // ends 62 pixels before the caption's right end.
    RECT tr{cr.left + 4, cr.top, cr.right - static_cast<int>(boxes.size()) * cap - 2, cr.bottom};
    if (!w->text.empty())
      DrawTextW(dc, w->text.c_str(), static_cast<int>(w->text.size()), &tr,
                DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    draw_caption_boxes(dc, boxes, w->maximized, tc);
  }
  // The same condition as in default_hit_test and WM_NCCALCSIZE: a window with a parent gets no
  // menu bar, even when its menu field is set.
  int menu_h = (!w->parent && w->menu) ? menu_bar_height(w) : 0;
  if (menu_h) draw_menu_bar(w, dc, RECT{b, b + cap, W - b, b + cap + menu_h});
  RECT client = w->client;
  if (w->ex_style & WS_EX_CLIENTEDGE) {
    int e = GetSystemMetrics(SM_CXEDGE);
    // The sunken edge goes around the client area and its scroll bars together, so the rectangle
    // is widened by the bars that the style asks for.
    RECT er{client.left - e, client.top - e, client.right + e, client.bottom + e};
    if (w->style & WS_VSCROLL) er.right += GetSystemMetrics(SM_CXVSCROLL);
    if (w->style & WS_HSCROLL) er.bottom += GetSystemMetrics(SM_CYHSCROLL);
    DrawEdge(dc, &er, EDGE_SUNKEN, BF_RECT);
  }
  int sv = GetSystemMetrics(SM_CXVSCROLL), sh = GetSystemMetrics(SM_CYHSCROLL);
  controls::draw_window_bars(w, dc);
  // Neither bar covers the square where the two meet, which would otherwise keep old pixels.
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
    RECT corner{client.right, client.bottom, client.right + sv, client.bottom + sh};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(hwnd, dc);
}

// The move and size loop: runs while the button is held, with the window's own messages
// (WM_MOVING/WM_SIZING, WM_WINDOWPOSCHANGING) at each step; returns when the drag ends.
void run_move_size(HWND hwnd, int hit, POINT start, bool by_button) {
  Window* w = win(hwnd);
  if (!w) return;
  bool moving = hit == HTCAPTION;
  if (!moving && !(hit >= HTLEFT && hit <= HTBOTTOMRIGHT)) return;
  if (w->maximized && moving && w->parent) return;
  // Taken before WM_ENTERSIZEMOVE. Holding the capture is also what keeps the loop alive: once it
  // goes elsewhere, the next message ends the drag.
  SetCapture(hwnd);
  // The capture goes with the loop, also when a handler throws out of it.
  struct CaptureGuard {
    HWND hwnd;
    ~CaptureGuard() {
      // Releases just what this loop still owns, so a capture that a handler gave to another
      // window stays there.
      if (state().capture == hwnd) ReleaseCapture();
    }
  } capture_guard{hwnd};
  send_message(hwnd, WM_ENTERSIZEMOVE, 0, 0, !w->unicode);
  w = win(hwnd);
  if (!w) return;
  // Read after WM_ENTERSIZEMOVE, whose handler may have moved the window. Every step is worked out
  // from this rectangle, and Escape returns to it.
  RECT orig = window_rect_screen(w);
  MINMAXINFO mmi{};
  // The system's limits are filled in first and the window may change them. It is asked once, and
  // the answer holds for the whole drag.
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  send_message(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi), !w->unicode);
  // Takes a screen rectangle. SetWindowPos wants a child's position in its parent's client area:
  // with the parent's client origin at (100, 80), a screen left of 150 becomes 50. In a move
  // SWP_NOSIZE keeps the size, whatever a WM_MOVING handler did to the rectangle's width or
  // height.
  auto apply = [&](RECT r) {
    Window* cur = win(hwnd);
    if (!cur) return;
    POINT origin{0, 0};
    if (cur->parent) origin = client_to_screen(win(cur->parent), POINT{0, 0});
    OffsetRect(&r, -origin.x, -origin.y);
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (moving ? SWP_NOSIZE : 0));
  };
  // The window follows the pointer by where it went since the press; a place already taken is
  // not taken again.
  POINT last = start;
  auto follow = [&](POINT p) {
    if (p.x == last.x && p.y == last.y) return;
    last = p;
    int dx = p.x - start.x, dy = p.y - start.y;
    // Starts from the original rectangle with the whole distance since the press, not from the
    // last step. Clamping or a handler's change in one step therefore does not add up over the
    // drag.
    RECT r = orig;
    Window* cur = win(hwnd);
    if (moving) {
      OffsetRect(&r, dx, dy);
      send_message(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r), !cur->unicode);
    } else {
      if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left += dx;
      if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.right += dx;
      if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top += dy;
      if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) r.bottom += dy;
      // The size is clamped and then the dragged edge is set back, so that the opposite edge stays
      // in place. Dragging the left edge of 100..400 by 250 leaves a width of 50; with a minimum
      // of 120, left becomes 280 and right remains 400.
      int wdt = std::clamp<int>(r.right - r.left, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
      int hgt = std::clamp<int>(r.bottom - r.top, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
      if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left = r.right - wdt;
      else r.right = r.left + wdt;
      if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top = r.bottom - hgt;
      else r.bottom = r.top + hgt;
      // The WMSZ_ codes follow the same order as the hit codes but start at 1: HTLEFT gives 1 and
      // HTBOTTOMRIGHT gives 8. The handler may change r, and its result is applied without another
      // clamp.
      send_message(hwnd, WM_SIZING, static_cast<WPARAM>(hit - HTLEFT + 1), reinterpret_cast<LPARAM>(&r), !cur->unicode);
    }
    apply(r);
  };
  for (;;) {
    MSG m{};
    if (!GetMessageW(&m, nullptr, 0, 0)) {
      // WM_QUIT has been taken from the queue here, so it is posted again for the loop outside,
      // which would otherwise keep running.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (!IsWindow(hwnd) || state().capture != hwnd) break;
    // Input that came in together with the press was addressed before the loop took the
    // pointer: its moves went to the window under the pointer, over the frame as non-client
    // moves, and a quick click's release as a non-client release. They are this drag's all the
    // same.
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      // A move with the button up comes after a release that never reached the loop (another
      // loop took it from the queue): the drag ended there, where the window already is.
      if (by_button && m.message == WM_MOUSEMOVE && !(m.wParam & MK_LBUTTON)) break;
      // The message's pt is in screen coordinates for client and non-client moves alike, so
      // lParam, which differs between the two, is not read.
      follow(m.pt);
      continue;
    }
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
      // The release may lie further on than the last move seen, so its position is applied before
      // the loop ends.
      follow(m.pt);
      break;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      // Puts the window back; for a move that means its position, as the size was left alone.
      apply(orig);
      break;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_RETURN) break;
    // Other messages go on as usual, so painting and timers keep working during the drag.
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  // Released before WM_EXITSIZEMOVE, so that its handler already finds the capture free. The guard
  // then has nothing left to do on this path.
  if (state().capture == hwnd) ReleaseCapture();
  if (Window* cur = win(hwnd)) send_message(hwnd, WM_EXITSIZEMOVE, 0, 0, !cur->unicode);
}

namespace {

// True from the first press of Alt until another key goes down or Alt repeats. WM_SYSKEYDOWN sets
// it, WM_KEYDOWN clears it and WM_SYSKEYUP acts on it.
thread_local bool t_alt_alone = false;

// Both public entry points end here. The ansi flag says how text in lparam is encoded and is
// handed on with the messages sent from here in answer. Cases that send a message and go on
// afterwards must not trust w any longer without a new lookup.
LRESULT def_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, bool ansi) {
  Window* w = win(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE:
      // Zero would make the creation of the window fail.
      return TRUE;
    case WM_NCCALCSIZE: {
      RECT* r = reinterpret_cast<RECT*>(lparam);
      // Both forms begin with a window rectangle that is turned into the client rectangle in
      // place; with wparam set it is the first of three in NCCALCSIZE_PARAMS.
      if (wparam) r = &reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0];
      if (!r) return 0;
      if (shows_as_icon(w)) {
        // An icon is frame and caption only.
        r->right = r->left;
        r->bottom = r->top;
        return 0;
      }
      RECT in = nonclient_insets(w->style, w->ex_style, w->menu != nullptr && !w->parent, !w->parent);
      if (!w->parent && w->menu) {
        // The insets count on a menu bar of one row, SM_CYMENU high. A bar that wraps is higher,
        // so the difference is added: measured 40 against a row of 20 moves the client area down
        // by 20 more.
        w->menu_bar_height_measured = menu_bar_height(w);
        in.top += w->menu_bar_height_measured - GetSystemMetrics(SM_CYMENU);
      }
      r->left += in.left;
      r->top += in.top;
      r->right -= in.right;
      r->bottom -= in.bottom;
      // A window smaller than its own frame gets an empty client area, not an inverted one.
      if (r->right < r->left) r->right = r->left;
      if (r->bottom < r->top) r->bottom = r->top;
      return 0;
    }
    case WM_NCHITTEST:
      // The macros keep the sign, which matters for screen positions left of or above the primary
      // monitor.
      return default_hit_test(w, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    case WM_NCPAINT:
      draw_nonclient(w);
      return 0;
    case WM_NCACTIVATE:
      // Set before drawing, as draw_nonclient picks the frame and caption colours from it. TRUE
      // lets the change of activation go ahead.
      w->nc_active = wparam != 0;
      if (w->style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME)) draw_nonclient(w);
      return TRUE;
    case WM_ERASEBKGND: {
      // A layered window whose picture UpdateLayeredWindow gave keeps it: the system never
      // paints such a window.
      bool given_picture = false;
      {
        // The lock covers just the read; the painting below runs without it.
        std::lock_guard lock(w->layered.mutex);
        given_picture = w->layered.per_pixel;
      }
      if (given_picture) return 1;
      HBRUSH b = w->cls ? brush_of(w->cls->background) : nullptr;
      // Zero reports that nothing was erased, so BeginPaint passes the task on to the program
      // through fErase.
      if (!b) return 0;
      RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
      FillRect(reinterpret_cast<HDC>(wparam), &r, b);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Painting nothing still has to validate the update region, or WM_PAINT would come again
      // without end.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT: {
      // Text is kept wide whatever the caller's character set; a null pointer clears it.
      if (ansi) w->text = lparam ? widen(reinterpret_cast<const char*>(lparam)) : std::wstring();
      else w->text = lparam ? std::wstring(reinterpret_cast<const wchar_t*>(lparam)) : std::wstring();
      if (is_top_level(w)) {
        if (Backend* b = backend(); b && w->surface != kNoSurface) b->set_title(w->surface, w->text);
        if (!(w->style & (WS_CHILD | WS_POPUP))) broker::publish(reinterpret_cast<uint64_t>(hwnd), to_utf8(w->cls->name), to_utf8(w->text));
      }
      // WS_CAPTION is made of two bits, one of them WS_BORDER, so a plain non-zero test would also
      // take in windows with just a border.
      if ((w->style & WS_CAPTION) == WS_CAPTION && visible_chain(w)) draw_nonclient(w);
      return TRUE;
    }
    case WM_GETTEXT: {
      if (!lparam || wparam == 0) return 0;
      if (ansi)
        return static_cast<LRESULT>(
            copy_to_buffer(narrow(w->text), reinterpret_cast<char*>(lparam), wparam));
      return static_cast<LRESULT>(
          copy_to_buffer(w->text, reinterpret_cast<wchar_t*>(lparam), wparam));
    }
    case WM_GETTEXTLENGTH:
      // Counted in the caller's units: a character that narrows to two bytes counts as two for an
      // ANSI caller, matching what WM_GETTEXT copies.
      return ansi ? static_cast<LRESULT>(narrow(w->text).size()) : static_cast<LRESULT>(w->text.size());
    case WM_SETCURSOR: {
      // The parent has the first say.
      if ((w->style & WS_CHILD) && w->parent) {
        if (send_message(w->parent, WM_SETCURSOR, wparam, lparam, ansi)) return TRUE;
        // The parent's handler may have destroyed this window; then there is nothing left to set a
        // cursor for.
        w = win(hwnd);
        if (!w) return TRUE;
      }
      // Read as signed because HTERROR is negative; as an unsigned word it would miss its case.
      int hit = static_cast<short>(LOWORD(lparam));
      HCURSOR c = nullptr;
      switch (hit) {
        case HTCLIENT: c = w->cls ? w->cls->cursor : nullptr; break;
        case HTLEFT:
        case HTRIGHT: c = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEWE)); break;
        case HTTOP:
        case HTBOTTOM: c = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZENS)); break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: c = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZENWSE)); break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: c = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZENESW)); break;
        case HTERROR:
          if (HIWORD(lparam) == WM_LBUTTONDOWN) MessageBeep(0);
          return FALSE;
        default: c = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)); break;
      }
      // A class without a cursor leaves the current one alone.
      if (!c) return FALSE;
      SetCursor(c);
      return TRUE;
    }
    case WM_MOUSEACTIVATE:
      if ((w->style & WS_CHILD) && w->parent) {
        // A parent that uses this default asks its own parent in turn, so the first non-zero
        // answer on the way up decides; with none, the click activates.
        LRESULT r = send_message(w->parent, WM_MOUSEACTIVATE, wparam, lparam, ansi);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE && !w->minimized) {
        HWND saved = w->focus_saved;
        // Cleared before SetFocus, which sends messages that may store a new value. The saved
        // window gets the focus if it is still a visible, enabled descendant; otherwise this
        // window takes it.
        w->focus_saved = nullptr;
        SetFocus(saved && IsChild(hwnd, saved) && IsWindowVisible(saved) && IsWindowEnabled(saved) ? saved : hwnd);
      }
      return 0;
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wparam);
      if (LOWORD(lparam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      int bg = COLOR_BTNFACE;
      if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) bg = COLOR_WINDOW;
      if (msg == WM_CTLCOLORSCROLLBAR) bg = COLOR_SCROLLBAR;
      // The text colours go into the DC, the background brush is the answer. Both use the same
      // system colour, so the control's text does not stand on patches of another shade.
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(bg));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(bg));
    }
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lparam);
      // Applies when the size may change and the window is sizable or neither popup nor child; a
      // maximised window is left out.
      if (wp && !(wp->flags & SWP_NOSIZE) && ((w->style & WS_THICKFRAME) || !(w->style & (WS_POPUP | WS_CHILD))) &&
          !w->maximized) {
        MINMAXINFO mmi{};
        mmi.ptMinTrackSize = {0, 0};
        mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        send_message(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi), ansi);
        // Just the upper limit is applied, in place: a width of 5000 with a maximum of 1920
        // becomes 1920. The minimum is enforced in run_move_size alone. The std::max keeps the
        // bounds in order, as std::clamp is undefined when the upper one is below the lower.
        wp->cx = std::clamp<int>(wp->cx, 0, std::max<int>(0, mmi.ptMaxTrackSize.x));
        wp->cy = std::clamp<int>(wp->cy, 0, std::max<int>(0, mmi.ptMaxTrackSize.y));
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED:
      default_window_pos_changed(hwnd, reinterpret_cast<const WINDOWPOS*>(lparam));
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are not part of the command: 0xF012, for example, is SC_MOVE (0xF010)
      // with extra bits.
      switch (wparam & 0xFFF0) {
        case SC_CLOSE: send_message(hwnd, WM_CLOSE, 0, 0, ansi); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        case SC_MOVE: {
          POINT p;
          GetCursorPos(&p);
          // The command may come from a menu or a program with no button held. The key state
          // decides whether a move with the button up ends the drag.
          run_move_size(hwnd, HTCAPTION, p, GetKeyState(VK_LBUTTON) < 0);
          return 0;
        }
        case SC_SIZE: {
          POINT p;
          GetCursorPos(&p);
          run_move_size(hwnd, HTBOTTOMRIGHT, p, GetKeyState(VK_LBUTTON) < 0);
          return 0;
        }
        case SC_KEYMENU: {
          Window* top = top_level_of(w);
          // lparam holds the character typed with Alt, if there was one. Without one -1 is passed,
          // which differs from the 0 that SC_MOUSEMENU passes with its pointer position.
          if (top && top->menu) track_menu_bar(top, POINT{}, static_cast<int>(lparam) ? static_cast<int>(lparam) : -1);
          return 0;
        }
        case SC_MOUSEMENU: {
          Window* top = top_level_of(w);
          if (top && top->menu) track_menu_bar(top, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, 0);
          return 0;
        }
        default: return 0;
      }
    // Box and menu presses are sent on as WM_SYSCOMMAND rather than carried out here, so the
    // window's own procedure can still refuse or replace the command. They act on the press;
    // captions, borders and scroll bars run their own tracking until the release.
    case WM_NCLBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      int hit = static_cast<int>(wparam);
      switch (hit) {
        case HTCAPTION:
          if (w->parent == nullptr || !(w->maximized)) run_move_size(hwnd, hit, p, true);
          return 0;
        case HTCLOSE: send_message(hwnd, WM_SYSCOMMAND, SC_CLOSE, lparam, ansi); return 0;
        case HTMAXBUTTON:
          send_message(hwnd, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, lparam, ansi);
          return 0;
        case HTMINBUTTON:
          send_message(hwnd, WM_SYSCOMMAND, w->minimized ? SC_RESTORE : SC_MINIMIZE, lparam, ansi);
          return 0;
        case HTMENU: send_message(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lparam, ansi); return 0;
        case HTVSCROLL:
        case HTHSCROLL: controls::track_window_bar(hwnd, hit == HTVSCROLL ? SB_VERT : SB_HORZ, p); return 0;
        default:
          if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (w->style & WS_THICKFRAME)) run_move_size(hwnd, hit, p, true);
          return 0;
      }
    }
    case WM_NCLBUTTONDBLCLK:
      // The second of two quick presses arrives as a double click in place of WM_NCLBUTTONDOWN;
      // without this, rapid clicks on a bar would lose every other one.
      if (wparam == HTVSCROLL || wparam == HTHSCROLL) {
        controls::track_window_bar(hwnd, wparam == HTVSCROLL ? SB_VERT : SB_HORZ,
                                   POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        return 0;
      }
      // A minimised window is restored whatever its boxes; otherwise WS_MAXIMIZEBOX is needed.
      if (wparam == HTCAPTION && (w->minimized || (w->style & WS_MAXIMIZEBOX)))
        send_message(hwnd, WM_SYSCOMMAND, w->maximized || w->minimized ? SC_RESTORE : SC_MAXIMIZE, lparam, ansi);
      return 0;
    case WM_KEYDOWN:
      t_alt_alone = false;
      if (wparam == VK_F10) send_message(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0, ansi);
      return 0;
    case WM_SYSKEYUP:
      // Alt pressed and released alone opens the menu bar from the keyboard.
      if (wparam == VK_MENU && t_alt_alone) {
        t_alt_alone = false;
        Window* top = top_level_of(w);
        if (top && top->menu) send_message(top->handle, WM_SYSCOMMAND, SC_KEYMENU, 0, ansi);
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 30 is set when the key was already down, so an Alt held long enough to repeat no
      // longer counts as alone. Any other key here, such as F4 in Alt+F4, clears the flag too.
      t_alt_alone = wparam == VK_MENU && !(lparam & (1 << 30));
      // 0x2000 in the high word is bit 29, set while Alt is down. F10 comes as a system key even
      // without Alt, so it needs no such test.
      if (wparam == VK_F4 && (HIWORD(lparam) & 0x2000)) {
        Window* top = top_level_of(w);
        send_message(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0, ansi);
      } else if (wparam == VK_F10) {
        send_message(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0, ansi);
      }
      return 0;
    case WM_SYSCHAR:
      // The character goes to the top-level window's menu as lparam of SC_KEYMENU. Space, Tab and
      // Escape are not treated as menu letters and cause no beep.
      if ((HIWORD(lparam) & 0x2000) && wparam != VK_SPACE && wparam != VK_TAB && wparam != VK_ESCAPE) {
        Window* top = top_level_of(w);
        if (top && top->menu) send_message(top->handle, WM_SYSCOMMAND, SC_KEYMENU, wparam, ansi);
        else MessageBeep(0);
      }
      return 0;
    case WM_MOUSEWHEEL:
      // The wheel climbs from child to parent until a procedure handles it or the top-level window
      // is reached.
      if ((w->style & WS_CHILD) && w->parent) return send_message(w->parent, msg, wparam, lparam, ansi);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
      return -1;  // the list box's own key handling
    case WM_CHANGEUISTATE: {
      // A child passes the request up; the top-level window tells its whole tree.
      if ((w->style & WS_CHILD) && w->parent) return send_message(w->parent, msg, wparam, lparam, ansi);
      WORD action = LOWORD(wparam), flags = HIWORD(wparam) & (UISF_HIDEFOCUS | UISF_HIDEACCEL | UISF_ACTIVE);
      if (action != UIS_SET && action != UIS_CLEAR && action != UIS_INITIALIZE) return 0;
      // Works out the result first, so that a request that changes nothing does not go through the
      // tree. With HIDEFOCUS (1) set, clearing flags 3 gives 0, which differs and is sent on;
      // clearing them again stops here.
      WORD next = action == UIS_SET ? (w->ui_state | flags) : action == UIS_CLEAR ? (w->ui_state & ~flags) : flags;
      if (next != w->ui_state) send_message(hwnd, WM_UPDATEUISTATE, wparam, lparam, ansi);
      return 0;
    }
    case WM_UPDATEUISTATE: {
      WORD action = LOWORD(wparam), flags = HIWORD(wparam) & (UISF_HIDEFOCUS | UISF_HIDEACCEL | UISF_ACTIVE);
      if (action == UIS_SET) w->ui_state |= flags;
      else if (action == UIS_CLEAR) w->ui_state &= static_cast<WORD>(~flags);
      else if (action == UIS_INITIALIZE) w->ui_state = flags;
      // A copy, because a handler may create or destroy children while the loop runs. The lookup
      // of each handle skips those that have gone.
      std::vector<HWND> kids = w->children;
      for (HWND c : kids)
        if (Window* cw = win(c)) send_message(c, WM_UPDATEUISTATE, wparam, lparam, !cw->unicode);
      return 0;
    }
    case WM_QUERYUISTATE:
      return w->ui_state;
    case WM_NOTIFYFORMAT:
      // The window takes notifications in the character set of its procedure; asked to ask
      // again, the control asks the window it names.
      if (lparam == NF_REQUERY && wparam)
        return send_message(reinterpret_cast<HWND>(wparam), WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(hwnd), NF_QUERY, ansi);
      return w->unicode ? NFR_UNICODE : NFR_ANSI;
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(w->cls ? (wparam ? w->cls->icon : w->cls->small_icon) : nullptr);
    case WM_CANCELMODE:
      // Giving up the capture also ends a running move or size, as run_move_size checks for it at
      // the next message.
      if (state().capture == hwnd) ReleaseCapture();
      return 0;
    case WM_SHOWWINDOW:
    case WM_PARENTNOTIFY:
    case WM_CHILDACTIVATE:
    // Answering without touching the structure leaves the limits that the sender filled in;
    // run_move_size and WM_WINDOWPOSCHANGING rely on that.
    case WM_GETMINMAXINFO:
    default:
      return 0;
  }
}

}  // namespace

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

// Text pointers in lparam are taken as char strings here and as wide strings in DefWindowProcW, so
// a procedure must call the one that matches how its messages arrive.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return def_window_proc(hwnd, msg, wparam, lparam, true);
}
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return def_window_proc(hwnd, msg, wparam, lparam, false);
}
