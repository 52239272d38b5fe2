// Scroll bars: the "ScrollBar" class (bars, size boxes and size grips) and the bars a window
// gets from WS_HSCROLL and WS_VSCROLL, one engine for both. A press runs a tracking loop with the
// capture held: arrows and the page areas repeat on a timer of the one clock while held, the
// thumb reports SB_THUMBTRACK as it moves and SB_THUMBPOSITION where it is let go, and every
// press ends with SB_ENDSCROLL. The bar never moves its own position: the owner does that with
// SetScrollInfo or SetScrollPos in answer to the messages.
#include <algorithm>

#include "controls.h"
#include "win32_strings.h"
#include "win32_error.h"

namespace plat::user::controls {

namespace {

// Marks the tracking loop's own timer, so that other WM_TIMER messages for the same window are
// dispatched as usual.
constexpr UINT_PTR kRepeatTimer = 0xFFFE;
constexpr UINT kFirstRepeat = 200;  // ms before a held arrow or page area repeats
constexpr UINT kRepeat = 50;       // ms between repeats
// In pixels. Keeps the thumb of a very long range big enough to grab.
constexpr int kMinThumb = 8;

// Listed in the order the parts lie along the bar. kNone stands for a point off the ends and also
// for the track of a bar that has no thumb.
enum Part { kNone = 0, kArrowBack, kPageBack, kThumb, kPageForward, kArrowForward };

struct ScrollBarState : ControlState {
  ScrollBarData data;
  bool focused = false;
};

// Lets the rest of the code treat both kinds of bar alike: window bars keep their data in the
// Window, a control keeps it in its state. The pointer goes stale when the window is destroyed, so
// fetch it again after anything that runs a handler.
ScrollBarData* data_of(HWND h, int bar) {
  Window* w = win(h);
  if (!w) return nullptr;
  if (bar == SB_HORZ) return &w->hscroll;
  if (bar == SB_VERT) return &w->vscroll;
  if (bar == SB_CTL) {
    ScrollBarState* s = state<ScrollBarState>(h);
    return s ? &s->data : nullptr;
  }
  return nullptr;
}

bool is_box(DWORD style) { return (style & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0; }

// The last position that still fills a page: range 0 to 99 with page 10 gives 99 - 9 = 90. A page
// of 0 or 1 leaves the maximum at 99.
int max_pos(const ScrollBarData& d) { return d.max - std::max<int>(static_cast<int>(d.page) - 1, 0); }

// Where the parts of a bar lie along its axis.
struct Geometry {
  // bar is in whatever coordinates the caller works in: client for painting a control, window for
  // painting window bars, screen for tracking. The other numbers are offsets from the bar's start,
  // so they hold in all three; span and along convert between the two.
  bool vertical = false;
  RECT bar{};
  int arrow = 0;
  int track_start = 0, track_end = 0;  // offsets along the axis from the bar's start
  int thumb_start = 0, thumb_len = 0;
  bool has_thumb = false;

  int length() const { return vertical ? bar.bottom - bar.top : bar.right - bar.left; }
  int thickness() const { return vertical ? bar.right - bar.left : bar.bottom - bar.top; }
  RECT span(int from, int to) const {
    return vertical ? RECT{bar.left, bar.top + from, bar.right, bar.top + to}
                    : RECT{bar.left + from, bar.top, bar.left + to, bar.bottom};
  }
  int along(POINT p) const { return vertical ? p.y - bar.top : p.x - bar.left; }
};

// A page that covers the whole range leaves nothing to scroll: range 0 to 9 with page 10 has 0 as
// its last position, which is not above the minimum.
bool scrollable(const ScrollBarData& d) { return max_pos(d) > d.min; }

// Example: a bar 234 long with arrows of 17 has a track of 200. Range 0 to 99 with page 10 gives a
// thumb of 200 * 10 / 100 = 20 and leaves 180 to move in over 90 positions, so position 45 puts
// the thumb at 17 + 180 * 45 / 90 = 107.
Geometry geometry(const RECT& bar, bool vertical, const ScrollBarData& d, bool enabled, int pos) {
  Geometry g;
  g.vertical = vertical;
  g.bar = bar;
  int len = g.length();
  // Arrows and a thumb without a page keep the system's size, however thick the bar.
  int metric = GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
  // On a short bar the arrows share the length: 20 pixels give two arrows of 10, a track of 0 and
  // no thumb.
  g.arrow = std::min(metric, len / 2);
  g.track_start = g.arrow;
  g.track_end = len - g.arrow;
  int track = g.track_end - g.track_start;
  int range = d.max - d.min + 1;
  g.thumb_len = d.page ? std::max(kMinThumb, static_cast<int>(static_cast<int64_t>(track) * d.page / std::max(range, 1)))
                       : GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  // No thumb when it would fill the track. Requiring a scrollable range here also keeps span above
  // 0 for the division below.
  g.has_thumb = enabled && scrollable(d) && g.thumb_len < track && track > 0;
  if (!g.has_thumb) return g;
  int span = max_pos(d) - d.min;
  int room = track - g.thumb_len;
  int p = std::clamp(pos, d.min, max_pos(d));
  g.thumb_start = g.track_start + static_cast<int>(static_cast<int64_t>(room) * (p - d.min) / span);
  return g;
}

Part hit_part(const Geometry& g, POINT p) {
  // Only the distance along the bar counts, so a pointer that slides off sideways while the button
  // is held is still on the same part.
  int a = g.along(p);
  int len = g.length();
  if (a < 0 || a >= len) return kNone;
  if (a < g.arrow) return kArrowBack;
  if (a >= len - g.arrow) return kArrowForward;
  if (!g.has_thumb) return kNone;
  if (a < g.thumb_start) return kPageBack;
  if (a < g.thumb_start + g.thumb_len) return kThumb;
  return kPageForward;
}

void draw_bar(HDC dc, const Geometry& g, const ScrollBarData& d, HBRUSH track, bool enabled) {
  bool back_off = !enabled || !scrollable(d) || (d.disabled_arrows & ESB_DISABLE_LTUP);
  bool fwd_off = !enabled || !scrollable(d) || (d.disabled_arrows & ESB_DISABLE_RTDN);
  // A part looks pressed just while the pointer is over it; dragging away lifts it although
  // tracking goes on.
  bool held = d.tracking && d.pressed_inside;
  RECT back = g.span(0, g.arrow), fwd = g.span(g.length() - g.arrow, g.length());
  DrawFrameControl(dc, &back, DFC_SCROLL, (g.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | (back_off ? DFCS_INACTIVE : 0) |
                                               (held && d.pressed_part == kArrowBack ? DFCS_PUSHED : 0));
  DrawFrameControl(dc, &fwd, DFC_SCROLL, (g.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | (fwd_off ? DFCS_INACTIVE : 0) |
                                              (held && d.pressed_part == kArrowForward ? DFCS_PUSHED : 0));
  RECT tr = g.span(g.track_start, g.track_end);
  FillRect(dc, &tr, track);
  if (!g.has_thumb) return;
  if (held && (d.pressed_part == kPageBack || d.pressed_part == kPageForward)) {
    RECT pr = d.pressed_part == kPageBack ? g.span(g.track_start, g.thumb_start)
                                          : g.span(g.thumb_start + g.thumb_len, g.track_end);
    FillRect(dc, &pr, GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  RECT thumb = g.span(g.thumb_start, g.thumb_start + g.thumb_len);
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

// During a thumb drag the thumb is drawn under the pointer even if the owner has not moved the
// real position yet.
int shown_pos(const ScrollBarData& d) { return d.tracking ? d.track_pos : d.pos; }

// --- The control ---

bool control_vertical(HWND h) { return (style_of(h) & SBS_VERT) != 0; }

void paint_control(HWND h, HDC given) {
  ScrollBarState* s = state<ScrollBarState>(h);
  ControlDc cdc(h, true, given);
  HDC dc = cdc.dc();
  if (!dc || !s) return;
  RECT rc = client_rect(h);
  DWORD style = style_of(h);
  if (is_box(style)) {
    if (style & SBS_SIZEGRIP) DrawFrameControl(dc, &rc, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    else FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  HBRUSH track = control_brush(h, dc, WM_CTLCOLORSCROLLBAR);
  Geometry g = geometry(rc, control_vertical(h), s->data, IsWindowEnabled(h) != 0, shown_pos(s->data));
  draw_bar(dc, g, s->data, track ? track : GetSysColorBrush(COLOR_SCROLLBAR), IsWindowEnabled(h) != 0);
  if (s->focused && g.has_thumb) {
    RECT thumb = g.span(g.thumb_start, g.thumb_start + g.thumb_len);
    InflateRect(&thumb, -2, -2);
    draw_focus(h, dc, thumb);
  }
}

// A control draws on its own client area. A window bar lies in the frame and needs the window's
// own DC, and then every bar the window shows is drawn, not just the one asked for.
void redraw_bar(HWND h, int bar) {
  Window* w = win(h);
  if (!w || !visible_chain(w)) return;
  if (bar == SB_CTL) {
    ControlDc cdc(h, false);
    if (cdc.dc()) paint_control(h, cdc.dc());
    return;
  }
  HDC dc = GetWindowDC(h);
  if (!dc) return;
  if ((w = win(h))) draw_window_bars(w, dc);
  ReleaseDC(h, dc);
}

// --- Window bars ---

RECT window_bar_rect(Window* w, int bar) {
  // The bars lie directly outside the client edges, measured from the window's top-left corner.
  // When both show, the corner between them belongs to neither.
  const RECT& c = w->client;
  if (bar == SB_VERT) return {c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
  return {c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

// Where a bar's messages go: a control's to its parent with the control as lParam, a window
// bar's to the window itself.
struct Target {
  HWND to = nullptr;
  UINT msg = WM_VSCROLL;
  LPARAM lparam = 0;
};

Target target_of(HWND h, int bar) {
  if (bar == SB_CTL) return {GetParent(h), control_vertical(h) ? WM_VSCROLL : WM_HSCROLL, reinterpret_cast<LPARAM>(h)};
  return {h, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, 0};
}

void send_code(const Target& t, WORD code, int pos = 0) {
  // An earlier message may have led to the target being destroyed, so it is checked each time. The
  // message has room for 16 bits of position; an owner with a longer range reads the full value as
  // nTrackPos from GetScrollInfo.
  if (!t.to || !IsWindow(t.to)) return;
  send_message(t.to, t.msg, MAKEWPARAM(code, static_cast<WORD>(pos)), t.lparam, false);
}

// The horizontal codes have the same values as the vertical ones, so one table serves both
// directions.
WORD code_for(Part p) {
  switch (p) {
    case kArrowBack: return SB_LINEUP;
    case kArrowForward: return SB_LINEDOWN;
    case kPageBack: return SB_PAGEUP;
    case kPageForward: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
  }
}

// The geometry of a bar as the tracking loop sees it, in screen coordinates.
Geometry screen_geometry(HWND h, int bar) {
  // Worked out afresh for each mouse move and timer tick, since the owner may resize the window or
  // change the range while handling a message. If the window is gone the result is empty and
  // hit_part finds nothing in it.
  Window* w = win(h);
  ScrollBarData* d = data_of(h, bar);
  if (!w || !d) return {};
  RECT r;
  bool vertical;
  if (bar == SB_CTL) {
    r = client_rect_screen(w);
    vertical = control_vertical(h);
  } else {
    r = window_bar_rect(w, bar);
    RECT wr = window_rect_screen(w);
    OffsetRect(&r, wr.left, wr.top);
    vertical = bar == SB_VERT;
  }
  return geometry(r, vertical, *d, IsWindowEnabled(h) != 0, shown_pos(*d));
}

void track(HWND h, int bar, POINT start) {
  ScrollBarData* d = data_of(h, bar);
  // The tracking flag keeps a second press from starting a loop inside the first. Presses on a
  // disabled arrow, or on a bar with nothing to scroll, end before the capture is taken and send
  // no message, not even SB_ENDSCROLL.
  if (!d || d->tracking) return;
  Geometry g = screen_geometry(h, bar);
  Part part = hit_part(g, start);
  if (part == kNone) return;
  if ((part == kArrowBack && (d->disabled_arrows & ESB_DISABLE_LTUP)) ||
      (part == kArrowForward && (d->disabled_arrows & ESB_DISABLE_RTDN)) || !scrollable(*d))
    return;
  Target t = target_of(h, bar);
  SetCapture(h);
  d->tracking = true;
  d->track_pos = d->pos;
  d->pressed_part = part;
  d->pressed_inside = true;
  // How far into the thumb the press fell. Taking it off during the drag keeps the thumb from
  // jumping to the pointer: pressed at 112 on a thumb that starts at 107, the 5 pixels stay.
  int grab = g.along(start) - g.thumb_start;
  int start_pos = d->pos;
  // The capture and the tracking flag go with the loop, also when a handler throws.
  struct Guard {
    HWND h;
    int bar;
    // Looks the data up again by handle, because a handler may have destroyed the window in the
    // meantime. On a normal end this runs last, so the capture is still held while SB_ENDSCROLL is
    // sent.
    ~Guard() {
      KillTimer(h, kRepeatTimer);
      if (ScrollBarData* data = data_of(h, bar)) data->tracking = false;
      if (GetCapture() == h) ReleaseCapture();
    }
  } guard{h, bar};
  redraw_bar(h, bar);
  if (part != kThumb) {
    // The first step goes out at once on the press; the timer adds the repeats, the first after
    // 200 ms and later ones 50 ms apart.
    send_code(t, code_for(part));
    SetTimer(h, kRepeatTimer, kFirstRepeat, nullptr);
  }
  bool cancelled = false;
  for (;;) {
    MSG m{};
    // A result of 0 means WM_QUIT. It is posted again so that the program's outer message loop
    // sees it too.
    if (!GetMessageW(&m, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    // Tested for each message, because the previous one may have destroyed the window or moved the
    // capture elsewhere; d is refreshed at the same time.
    if (!IsWindow(h) || GetCapture() != h || !(d = data_of(h, bar))) break;
    if (m.message == WM_LBUTTONUP) break;
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      cancelled = true;
      break;
    }
    POINT now = m.pt;
    if (m.message == WM_MOUSEMOVE && m.hwnd == h) {
      g = screen_geometry(h, bar);
      if (part == kThumb) {
        // The reverse of geometry, rounded to the nearest position. With a track of 200 starting
        // at 17, a thumb of 20 and 90 positions, a pointer at 130 with grab 5 gives offset 108 and
        // position (108 * 90 + 90) / 180 = 54. The clamp on offset holds the thumb at the ends
        // when the pointer goes beyond them.
        int room = (g.track_end - g.track_start) - g.thumb_len;
        int offset = std::clamp(g.along(now) - grab - g.track_start, 0, std::max(room, 0));
        int span = max_pos(*d) - d->min;
        int p = room > 0 ? d->min + static_cast<int>((static_cast<int64_t>(offset) * span + room / 2) / room) : d->min;
        // Several pixels can map to one position, so the owner hears only of real changes.
        if (p != d->track_pos) {
          d->track_pos = p;
          redraw_bar(h, bar);
          send_code(t, SB_THUMBTRACK, p);
        }
      } else {
        bool inside = hit_part(g, now) == part;
        if (inside != d->pressed_inside) {
          d->pressed_inside = inside;
          redraw_bar(h, bar);
        }
      }
      continue;
    }
    if (m.message == WM_TIMER && m.hwnd == h && m.wParam == kRepeatTimer) {
      g = screen_geometry(h, bar);
      // A page area repeats only while the pointer is over it (the thumb not yet under it).
      if (part != kThumb && hit_part(g, now) == part) send_code(t, code_for(part));
      // Setting the same timer again replaces its interval, which is how the longer first delay
      // turns into the short one.
      SetTimer(h, kRepeatTimer, kRepeat, nullptr);
      continue;
    }
    // Everything else is dispatched, so painting and the program's other timers go on while the
    // button is held.
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  if ((d = data_of(h, bar))) {
    if (part == kThumb) {
      // Escape sends the position from before the press, so an owner that followed SB_THUMBTRACK
      // goes back to where it was.
      int final_pos = cancelled ? start_pos : d->track_pos;
      d->track_pos = final_pos;
      send_code(t, SB_THUMBPOSITION, final_pos);
    }
    // The owner has just run code and may have destroyed the window. Tracking is cleared before
    // the last redraw so that the thumb is drawn at the position the owner really set.
    if ((d = data_of(h, bar))) {
      d->tracking = false;
      d->pressed_part = kNone;
    }
  }
  send_code(t, SB_ENDSCROLL);
  redraw_bar(h, bar);
}

// Hides or shows a window bar by its style bit; the frame is recomputed.
void set_window_bar_shown(HWND h, int bar, bool show) {
  Window* w = win(h);
  if (!w) return;
  DWORD bits = 0;
  if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
  if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  // Stopping here when nothing changes avoids a needless frame change each time an owner sets the
  // same kind of range again.
  if (style == w->style) return;
  w->style = style;
  // SWP_FRAMECHANGED has the client area worked out again, which is what gives the bar its space
  // or takes it back.
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The size must match exactly and unknown mask bits are refused; the callers then return 0 or
// FALSE and change nothing.
bool valid_info(const SCROLLINFO* info) {
  return info && info->cbSize == sizeof(SCROLLINFO) && !(info->fMask & ~(SIF_ALL | SIF_DISABLENOSCROLL));
}

// Applies the fields of info; the new position.
int apply_info(ScrollBarData& d, const SCROLLINFO& info) {
  // The order matters: the page is limited by the new range, and the position by both. Range 0 to
  // 99 with page 200 stores a page of 100. The position is clamped even if it was not given: at 8,
  // a range of 0 to 9 with page 4 pulls it back to 6.
  if (info.fMask & SIF_RANGE) {
    d.min = info.nMin;
    d.max = std::max(info.nMin, info.nMax);
  }
  if (info.fMask & SIF_PAGE) d.page = info.nPage;
  int range = d.max - d.min + 1;
  if (static_cast<int64_t>(d.page) > range) d.page = static_cast<UINT>(std::max(range, 0));
  if (info.fMask & SIF_POS) d.pos = info.nPos;
  d.pos = std::clamp(d.pos, d.min, std::max(d.min, max_pos(d)));
  return d.pos;
}

void fill_info(const ScrollBarData& d, SCROLLINFO* info) {
  // Fields that were not asked for keep what the caller had in them.
  if (info->fMask & SIF_RANGE) {
    info->nMin = d.min;
    info->nMax = d.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = d.page;
  if (info->fMask & SIF_POS) info->nPos = d.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = d.tracking ? d.track_pos : d.pos;
}

int set_info(HWND h, int bar, const SCROLLINFO& info, bool redraw) {
  ScrollBarData* d = data_of(h, bar);
  if (!d) return 0;
  int pos = apply_info(*d, info);
  // A new range or page decides whether the bar is needed; setting the position alone does not
  // show or hide it. A control stays visible either way.
  if (bar != SB_CTL && (info.fMask & (SIF_RANGE | SIF_PAGE))) {
    // A window bar with nothing to scroll goes away, unless it is to stay disabled.
    bool needed = max_pos(*d) > d->min;
    if (!(info.fMask & SIF_DISABLENOSCROLL)) set_window_bar_shown(h, bar, needed);
  }
  if (redraw) redraw_bar(h, bar);
  return pos;
}

// The standard size a bar, size box or grip takes inside the rectangle it was made with, by its
// alignment style.
void align_control(HWND h, const CREATESTRUCTW& cs) {
  // Example: a vertical bar made at x 10 with width 40 and SBS_RIGHTALIGN, where the system width
  // is 17, runs from 33 to 50. Without an alignment style it keeps the rectangle it was given.
  DWORD style = static_cast<DWORD>(cs.style);
  int cxv = GetSystemMetrics(SM_CXVSCROLL), cyh = GetSystemMetrics(SM_CYHSCROLL);
  RECT r{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
  if (is_box(style)) {
    if (style & SBS_SIZEBOXBOTTOMRIGHTALIGN) r = {r.right - cxv, r.bottom - cyh, r.right, r.bottom};
    else if (style & SBS_SIZEBOXTOPLEFTALIGN) r = {r.left, r.top, r.left + cxv, r.top + cyh};
    else return;
  } else if (style & SBS_VERT) {
    if (style & SBS_RIGHTALIGN) r.left = r.right - cxv;
    else if (style & SBS_LEFTALIGN) r.right = r.left + cxv;
    else return;
  } else {
    if (style & SBS_BOTTOMALIGN) r.top = r.bottom - cyh;
    else if (style & SBS_TOPALIGN) r.bottom = r.top + cyh;
    else return;
  }
  SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window a size grip resizes: the nearest ancestor with a sizing frame, else the top.
HWND sized_by_grip(HWND h) {
  // Climbs through child windows without a sizing frame and stops at the first that has one or is
  // not a child.
  HWND p = GetParent(h);
  while (p) {
    Window* w = win(p);
    if (!w) return nullptr;
    if ((w->style & WS_THICKFRAME) || !(w->style & WS_CHILD)) return p;
    p = GetParent(p);
  }
  return nullptr;
}

}  // namespace

void draw_window_bars(Window* w, HDC dc) {
  // The style bits decide which bars are drawn. dc must have its origin at the window's corner,
  // not the client's, to match window_bar_rect.
  HWND h = w->handle;
  bool enabled = IsWindowEnabled(h) != 0;
  HBRUSH track = GetSysColorBrush(COLOR_SCROLLBAR);
  if (w->style & WS_VSCROLL) {
    Geometry g = geometry(window_bar_rect(w, SB_VERT), true, w->vscroll, enabled, shown_pos(w->vscroll));
    draw_bar(dc, g, w->vscroll, track, enabled);
  }
  if (w->style & WS_HSCROLL) {
    Geometry g = geometry(window_bar_rect(w, SB_HORZ), false, w->hscroll, enabled, shown_pos(w->hscroll));
    draw_bar(dc, g, w->hscroll, track, enabled);
  }
}

void track_window_bar(HWND hwnd, int bar, POINT screen) { track(hwnd, bar, screen); }

LRESULT scrollbar_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ScrollBarState* s = state<ScrollBarState>(h);
  switch (msg) {
    case WM_NCCREATE:
      make_state<ScrollBarState>(h);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_CREATE:
      if (lp) align_control(h, *reinterpret_cast<CREATESTRUCTW*>(lp));
      return 0;
    case WM_NCDESTROY:
      drop_state(h);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint_control(h, reinterpret_cast<HDC>(wp));
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_SETCURSOR:
      if (style_of(h) & SBS_SIZEGRIP) {
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZENWSE)));
        return TRUE;
      }
      return DefWindowProcW(h, msg, wp, lp);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (is_box(style_of(h))) {
        // The grip sizes the window it sits in from its bottom-right corner.
        if (HWND target = sized_by_grip(h)) {
          POINT p;
          GetCursorPos(&p);
          send_message(target, WM_SYSCOMMAND, SC_SIZE | 8, MAKELPARAM(p.x, p.y), false);
        }
        return 0;
      }
      // Clicking takes the focus just for bars that are tab stops; others leave it where it was.
      if ((style_of(h) & WS_TABSTOP) && GetFocus() != h) SetFocus(h);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // The tracking loop compares against screen positions, so the press has to be converted
      // first.
      ClientToScreen(h, &p);
      track(h, SB_CTL, p);
      return 0;
    }
    case WM_KEYDOWN: {
      if (!s || is_box(style_of(h))) return 0;
      bool vertical = control_vertical(h);
      WORD code;
      switch (wp) {
        // Arrow keys across the bar's direction are ignored, while page, Home and End keys work
        // for both. The key sends the code to the parent and leaves the position for it to change.
        case VK_UP: if (!vertical) return 0; code = SB_LINEUP; break;
        case VK_DOWN: if (!vertical) return 0; code = SB_LINEDOWN; break;
        case VK_LEFT: if (vertical) return 0; code = SB_LINELEFT; break;
        case VK_RIGHT: if (vertical) return 0; code = SB_LINERIGHT; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      send_code(target_of(h, SB_CTL), code);
      return 0;
    }
    // Releasing one of these keys ends the scroll as letting go of the mouse button does.
    case WM_KEYUP:
      if (s && !is_box(style_of(h)) &&
          (wp == VK_UP || wp == VK_DOWN || wp == VK_LEFT || wp == VK_RIGHT || wp == VK_PRIOR || wp == VK_NEXT ||
           wp == VK_HOME || wp == VK_END))
        send_code(target_of(h, SB_CTL), SB_ENDSCROLL);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (s) s->focused = msg == WM_SETFOCUS;
      redraw_bar(h, SB_CTL);
      return 0;
    case WM_ENABLE:
      redraw_bar(h, SB_CTL);
      return 0;
    case SBM_SETSCROLLINFO: {
      auto* info = reinterpret_cast<const SCROLLINFO*>(lp);
      if (!valid_info(info)) return 0;
      return set_info(h, SB_CTL, *info, wp != 0);
    }
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<SCROLLINFO*>(lp);
      if (!s || !valid_info(info)) return FALSE;
      fill_info(s->data, info);
      return (info->fMask & SIF_ALL) ? TRUE : FALSE;
    }
    case SBM_SETPOS: {
      if (!s) return 0;
      // Read before the change, since the message answers with the previous position and not the
      // clamped new one.
      int old = s->data.pos;
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, static_cast<int>(wp), 0};
      set_info(h, SB_CTL, info, lp != 0);
      return old;
    }
    case SBM_GETPOS:
      return s ? s->data.pos : 0;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      if (!s) return 0;
      int old = s->data.pos;
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, static_cast<int>(wp), static_cast<int>(lp), 0, 0, 0};
      // A smaller range can also move the position, because set_info clamps it; the answer is the
      // position from before.
      set_info(h, SB_CTL, info, msg == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      if (s && wp) *reinterpret_cast<LPINT>(wp) = s->data.min;
      if (s && lp) *reinterpret_cast<LPINT>(lp) = s->data.max;
      return 0;
    case SBM_ENABLE_ARROWS:
      if (!s) return FALSE;
      s->data.disabled_arrows = static_cast<UINT>(wp) & ESB_DISABLE_BOTH;
      redraw_bar(h, SB_CTL);
      return TRUE;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace plat::user::controls

using namespace plat;
using namespace plat::user;
using namespace plat::user::controls;

namespace {

// SB_BOTH is refused, as these calls work on one bar's data. ShowScrollBar and EnableScrollBar
// accept it and do their own checks.
bool bar_ok(HWND h, int bar) {
  if (!win(h)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), false;
  if (bar != SB_HORZ && bar != SB_VERT && bar != SB_CTL) return SetLastError(ERROR_INVALID_PARAMETER), false;
  return true;
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (!bar_ok(hwnd, bar) || !valid_info(info)) return 0;
  // A control is reached by message, so its window procedure has the say and a subclassed one can
  // step in. A window bar is changed directly.
  if (bar == SB_CTL) return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  return set_info(hwnd, bar, *info, redraw != 0);
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!bar_ok(hwnd, bar) || !valid_info(info)) return FALSE;
  if (bar == SB_CTL) return SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) != 0;
  ScrollBarData* d = data_of(hwnd, bar);
  if (!d) return FALSE;
  fill_info(*d, info);
  return (info->fMask & SIF_ALL) ? TRUE : FALSE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (!bar_ok(hwnd, bar)) return 0;
  ScrollBarData* d = data_of(hwnd, bar);
  if (!d) return 0;
  // Saved first because SetScrollInfo returns the new position, while this call reports the old
  // one.
  int old = d->pos;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &info, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  if (!bar_ok(hwnd, bar)) return 0;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  // 0 is also the answer on failure, so it does not prove that the bar stands at 0.
  return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  if (!bar_ok(hwnd, bar)) return FALSE;
  // For a window bar this goes through set_info with SIF_RANGE, so a range with nothing to scroll
  // hides the bar and a larger one brings it back.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, min, max, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &info, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT min, LPINT max) {
  if (!bar_ok(hwnd, bar) || !min || !max) return FALSE;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &info)) return FALSE;
  *min = info.nMin;
  *max = info.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!win(hwnd)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  // A scroll bar control is a window of its own and is shown or hidden as one; the other values
  // change the style bits of the window's bars.
  if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
  if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  set_window_bar_shown(hwnd, bar, show != 0);
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (!win(hwnd)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  if (bar == static_cast<UINT>(SB_CTL)) return SendMessageW(hwnd, SBM_ENABLE_ARROWS, arrows, 0) != 0;
  // SB_BOTH passes the filter for both bars, a single value for its own. The flags replace the
  // previous ones, so 0 enables both arrows again.
  for (int b : {SB_HORZ, SB_VERT}) {
    if (bar != static_cast<UINT>(b) && bar != static_cast<UINT>(SB_BOTH)) continue;
    if (ScrollBarData* d = data_of(hwnd, b)) d->disabled_arrows = arrows & ESB_DISABLE_BOTH;
    redraw_bar(hwnd, b);
  }
  return TRUE;
}
