// The trackbar ("msctls_trackbar32"): a thumb on a channel with tick marks. Unlike a scroll bar
// it moves its own position, then tells its parent with WM_HSCROLL (WM_VSCROLL when vertical):
// TB_THUMBTRACK while the thumb is dragged, TB_THUMBPOSITION where it is let go, TB_PAGEUP and
// TB_PAGEDOWN for presses beside it (repeating on the one clock while held), the line, top and
// bottom codes for keys, and TB_ENDTRACK whenever a press or key ends. The parent may draw parts
// itself through NM_CUSTOMDRAW.
#include <algorithm>
#include <vector>

#include "comctl_internal.h"

namespace plat::comctl {

namespace {

// Mouse, keys and a repeat timer change the stored position through set_pos, and notify_scroll
// then tells the parent, so a handler that asks TBM_GETPOS already sees the new value. Painting
// and hit testing share layout, which works out the geometry afresh from the client size and
// style, with to_pixel and to_pos converting between positions and pixels. A press is held in
// dragging or paging from button down until button up or loss of capture. Painting offers the
// channel, ticks and thumb to the parent in turn, and since the parent's code may destroy the
// control, the state is fetched again before drawing goes on.
constexpr UINT_PTR kRepeatTimer = 1;
// Milliseconds before paging starts to repeat, five times the later interval, so a press shorter
// than half a second moves one page.
constexpr UINT kFirstRepeat = 500;
constexpr UINT kRepeat = 100;
// The thumb's extent along the channel. Being odd, it has a centre pixel with 5 on either side,
// which layout and thumb_rect rely on.
constexpr int kThumbAlong = 11;
constexpr int kChannel = 4;
constexpr int kTick = 3;

// State of one trackbar window, made in WM_NCCREATE and dropped in WM_NCDESTROY.
struct Trackbar {
  int min = 0;
  int max = 100;
  // Held within min and max by set_pos and fix_page; when max is below min it sits at min.
  int pos = 0;
  int page = 20;
  bool page_set = false;  // until it is set, the page is a fifth of the range
  int line = 1;
  int tic_freq = 1;
  // Ticks set one by one through TBM_SETTIC, without duplicates. The end ticks and the automatic
  // ones are not stored; all_tics adds them.
  std::vector<DWORD> tics;
  int sel_start = 0, sel_end = 0;
  int thumb_length = 0;  // across the channel; 0: from the window's size
  bool focused = false;
  bool dragging = false;
  // Pixels from the thumb's centre to where it was pressed. Dragging subtracts it, so the thumb
  // does not jump to centre itself under the pointer.
  int grab = 0;
  int paging = 0;  // -1 or +1 while a press beside the thumb repeats
  // Latest pointer position of a press beside the thumb; WM_MOUSEMOVE updates it so that paging
  // follows the pointer.
  POINT press{};
  HWND tooltips = nullptr;
};

DWORD style(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }
bool vertical(HWND h) { return (style(h) & TBS_VERT) != 0; }

// Positions along ("u") and across ("v") the channel, mapped to the window by orientation.
RECT make_rect(bool vert, int u0, int v0, int u1, int v1) {
  // A vertical bar swaps the axes: u 10 to 21 and v 2 to 22 give left 2, top 10, right 22, bottom
  // 21.
  return vert ? RECT{v0, u0, v1, u1} : RECT{u0, v0, u1, v1};
}

// Geometry in pixels without regard to orientation; make_rect turns it into window coordinates.
struct Layout {
  int along = 0, across = 0;
  int channel_start = 0, channel_end = 0;
  int thumb_v = 0, thumb_len = 0;  // the thumb's start and length across
};

Layout layout(HWND h, const Trackbar& t) {
  RECT rc{};
  GetClientRect(h, &rc);
  Layout l;
  bool vert = vertical(h);
  l.along = vert ? rc.bottom : rc.right;
  l.across = vert ? rc.right : rc.bottom;
  // Half the thumb plus 2 pixels is kept free at each end, so the thumb stays inside the window at
  // both limits. A client length of 200 gives a channel from 7 to 193.
  l.channel_start = kThumbAlong / 2 + 2;
  // In a very short window the end falls back to the start rather than before it, leaving a span
  // of zero that to_pos checks for.
  l.channel_end = std::max(l.channel_start, l.along - kThumbAlong / 2 - 2);
  // A set length counts just with TBS_FIXEDLENGTH. Otherwise it is the window's breadth less 8,
  // held between 8 and 20: a breadth of 24 gives 16, and 30 gives 20.
  l.thumb_len = t.thumb_length > 0 && (style(h) & TBS_FIXEDLENGTH) ? t.thumb_length : std::max(8, std::min(l.across - 8, 20));
  l.thumb_len = std::min(l.thumb_len, std::max(1, l.across));
  DWORD s = style(h);
  // The thumb leaves room where the ticks go: centred for ticks on both sides or none, toward the
  // far edge for TBS_TOP, near the start otherwise. With a breadth of 30 and a length of 20 it
  // starts at 5, 8 or 2.
  if ((s & TBS_BOTH) || (s & TBS_NOTICKS)) l.thumb_v = (l.across - l.thumb_len) / 2;
  else if (s & TBS_TOP) l.thumb_v = std::max(0, l.across - l.thumb_len - 2);
  else l.thumb_v = std::min(2, std::max(0, l.across - l.thumb_len));
  return l;
}

// Scales in 64 bits, because span times offset can exceed an int for large ranges. Over 0 to 100
// on a channel from 7 to 193, position 50 lands on pixel 100. An empty or inverted range puts
// everything at the channel's start.
int to_pixel(const Trackbar& t, const Layout& l, int pos) {
  if (t.max <= t.min) return l.channel_start;
  int64_t span = l.channel_end - l.channel_start;
  int p = l.channel_start + static_cast<int>(span * (std::clamp(pos, t.min, t.max) - t.min) / (t.max - t.min));
  return p;
}

// The inverse of to_pixel, rounded to the nearest position by adding half the span. On the same
// channel pixel 101 gives (94 * 100 + 93) / 186 = 51, where plain division would give 50. Pixels
// beyond the ends are clamped, so a drag past the channel stops at the limit.
int to_pos(const Trackbar& t, const Layout& l, int pixel) {
  int span = l.channel_end - l.channel_start;
  if (span <= 0 || t.max <= t.min) return t.min;
  int64_t off = std::clamp(pixel - l.channel_start, 0, span);
  return t.min + static_cast<int>((off * (t.max - t.min) + span / 2) / span);
}

// Centred on the position's pixel: 100 gives 95 to 106 along the channel. It is worked out even
// with TBS_NOTHUMB, so callers that care test the style themselves.
RECT thumb_rect(HWND h, const Trackbar& t) {
  Layout l = layout(h, t);
  int u = to_pixel(t, l, t.pos);
  return make_rect(vertical(h), u - kThumbAlong / 2, l.thumb_v, u - kThumbAlong / 2 + kThumbAlong, l.thumb_v + l.thumb_len);
}

// Reaches 2 pixels past the first and last thumb centres and runs through the middle of the
// thumb's breadth.
RECT channel_rect(HWND h, const Trackbar& t) {
  Layout l = layout(h, t);
  int mid = l.thumb_v + l.thumb_len / 2;
  return make_rect(vertical(h), l.channel_start - 2, mid - kChannel / 2, l.channel_end + 2, mid - kChannel / 2 + kChannel);
}

// The ends are listed first and last unless TBS_NOTICKS is set. A range of 0 to 10 with a
// frequency of 4 and no ticks of its own gives 0, 4, 8, 10.
std::vector<int> all_tics(HWND h, const Trackbar& t) {
  std::vector<int> out;
  if (style(h) & TBS_NOTICKS) return out;
  out.push_back(t.min);
  if (style(h) & TBS_AUTOTICKS)
    for (int p = t.min + t.tic_freq; t.tic_freq > 0 && p < t.max; p += t.tic_freq) out.push_back(p);
  for (DWORD p : t.tics) out.push_back(static_cast<int>(p));
  out.push_back(t.max);
  return out;
}

// The high word carries the position just for the two thumb codes, cut to 16 bits. For the other
// codes it is zero and the parent has to ask for the position.
void notify_scroll(HWND h, WORD code, int pos = 0) {
  HWND parent = GetParent(h);
  if (!parent) return;
  bool takes_pos = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
  SendMessageW(parent, vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, takes_pos ? static_cast<WORD>(pos) : 0),
               reinterpret_cast<LPARAM>(h));
}

// Clamps and redraws but tells nobody; input handlers call notify_scroll themselves, so a position
// set by the program does not echo back to the parent.
void set_pos(HWND h, int pos, bool redraw) {
  Trackbar* t = state<Trackbar>(h);
  if (!t) return;
  // The inner max guards std::clamp against an inverted range, which can exist for a while when
  // the limits are set one after the other.
  int p = std::clamp(pos, t->min, std::max(t->min, t->max));
  if (p == t->pos) return;
  t->pos = p;
  if (redraw) InvalidateRect(h, nullptr, TRUE);
}

// Run after every change of the range. A page not set by the program follows the range, 20 for 0
// to 100, and never drops below 1, so a range of 3 still pages. The position is pulled back inside
// the new limits.
void fix_page(Trackbar& t) {
  if (!t.page_set) t.page = std::max(1, (t.max - t.min) / 5);
  t.pos = std::clamp(t.pos, t.min, std::max(t.min, t.max));
}

// The caller's structure is reused from stage to stage, so the DC and the item state carry over.
// The result holds the CDRF flags that steer what is drawn next.
LRESULT custom_draw(HWND h, NMCUSTOMDRAW& cd, DWORD stage, DWORD_PTR item, const RECT& rc) {
  cd.dwDrawStage = stage;
  cd.dwItemSpec = item;
  cd.rc = rc;
  return notify(h, NM_CUSTOMDRAW, &cd.hdr);
}

void draw_channel(HWND h, HDC dc, const Trackbar& t) {
  RECT ch = channel_rect(h, t);
  // BF_ADJUST shrinks the rectangle to the inside of the edge, so the fill and the selection below
  // do not paint over the border.
  DrawEdge(dc, &ch, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(dc, &ch, GetSysColorBrush(COLOR_WINDOW));
  // An empty or inverted selection draws nothing.
  if ((style(h) & TBS_ENABLESELRANGE) && t.sel_end > t.sel_start) {
    Layout l = layout(h, t);
    RECT sel = ch;
    if (vertical(h)) {
      sel.top = to_pixel(t, l, t.sel_start);
      sel.bottom = to_pixel(t, l, t.sel_end);
    } else {
      sel.left = to_pixel(t, l, t.sel_start);
      sel.right = to_pixel(t, l, t.sel_end);
    }
    FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
}

void draw_tics(HWND h, HDC dc, const Trackbar& t) {
  Layout l = layout(h, t);
  DWORD s = style(h);
  HBRUSH b = GetSysColorBrush(COLOR_BTNTEXT);
  for (int p : all_tics(h, t)) {
    int u = to_pixel(t, l, p);
    // The ticks at the two limits are one pixel longer than the others.
    int len = (p == t.min || p == t.max) ? kTick + 1 : kTick;
    if (!(s & TBS_TOP) || (s & TBS_BOTH)) {
      // Starts one pixel beyond the thumb; the branch for the other side ends one pixel before it.
      int v = l.thumb_v + l.thumb_len + 1;
      RECT r = make_rect(vertical(h), u, v, u + 1, v + len);
      FillRect(dc, &r, b);
    }
    if ((s & TBS_TOP) || (s & TBS_BOTH)) {
      int v = l.thumb_v - 1 - len;
      RECT r = make_rect(vertical(h), u, v, u + 1, v + len);
      FillRect(dc, &r, b);
    }
  }
}

void draw_thumb(HWND h, HDC dc, const Trackbar& t) {
  if (style(h) & TBS_NOTHUMB) return;
  RECT r = thumb_rect(h, t);
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  if (t.dragging || !IsWindowEnabled(h)) {
    // Pressed or disabled: the face shows the dithered look of a held thumb.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left + ((y - r.top) & 1); x < r.right; x += 2) SetPixel(dc, x, y, GetSysColor(COLOR_BTNHIGHLIGHT));
  }
}

// A DC handed over in WM_PAINT's wParam is drawn on directly, without BeginPaint and EndPaint,
// which belong to the window's own update region.
void paint(HWND h, HDC given) {
  Trackbar* t = state<Trackbar>(h);
  PAINTSTRUCT ps{};
  HDC dc = given ? given : BeginPaint(h, &ps);
  if (t && dc) {
    RECT rc{};
    GetClientRect(h, &rc);
    // The parent picks the background as it does for a static control, so the bar blends into it.
    // Without a parent the bar asks itself, and no brush means the button face.
    HBRUSH bg = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(h) ? GetParent(h) : h, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
    FillRect(dc, &rc, bg ? bg : GetSysColorBrush(COLOR_BTNFACE));
    NMCUSTOMDRAW cd{};
    cd.hdc = dc;
    cd.uItemState = (t->focused ? CDIS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : CDIS_DISABLED);
    // This answer decides the rest: the parent can skip all default drawing, or ask to be called
    // for each part or at the end.
    LRESULT want = custom_draw(h, cd, CDDS_PREPAINT, 0, rc);
    if (!(want & CDRF_SKIPDEFAULT)) {
      // The parts in the order they are drawn: the channel first, so a parent that fills the
      // background at the channel's turn still sees the ticks and the thumb over it.
      struct PartDraw {
        DWORD_PTR item;
        void (*draw)(HWND, HDC, const Trackbar&);
      };
      const PartDraw parts[] = {{TBCD_CHANNEL, draw_channel}, {TBCD_TICS, draw_tics}, {TBCD_THUMB, draw_thumb}};
      for (const PartDraw& part : parts) {
        LRESULT item_want = CDRF_DODEFAULT;
        // The ticks have no rectangle of their own, so the parent is given the whole client area
        // for them.
        RECT pr = part.item == TBCD_CHANNEL ? channel_rect(h, *t) : part.item == TBCD_THUMB ? thumb_rect(h, *t) : rc;
        if (want & CDRF_NOTIFYITEMDRAW) item_want = custom_draw(h, cd, CDDS_ITEMPREPAINT, part.item, pr);
        // The parent's handler has just run and may have destroyed the trackbar, so a part is
        // drawn after the window and its state are checked again.
        if (!IsWindow(h) || !(t = state<Trackbar>(h))) break;
        if (!(item_want & CDRF_SKIPDEFAULT)) part.draw(h, dc, *t);
        if (item_want & CDRF_NOTIFYPOSTPAINT) custom_draw(h, cd, CDDS_ITEMPOSTPAINT, part.item, pr);
      }
      if (t && (want & CDRF_NOTIFYPOSTPAINT)) custom_draw(h, cd, CDDS_POSTPAINT, 0, rc);
    }
    // Drawn last so that no part covers it, and left out while the UI state hides focus marks.
    if (IsWindow(h) && (t = state<Trackbar>(h)) && t->focused &&
        !(SendMessageW(h, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS))
      DrawFocusRect(dc, &rc);
  }
  if (!given) EndPaint(h, &ps);
}

// A press beside the thumb moves one page toward the press, as long as the thumb has not
// reached it.
void page_step(HWND h) {
  Trackbar* t = state<Trackbar>(h);
  if (!t || !t->paging) return;
  Layout l = layout(h, *t);
  int at = to_pos(*t, l, vertical(h) ? t->press.y : t->press.x);
  // Stops once the thumb is at the pointer. The direction stays as it was at the press, so moving
  // the pointer to the other side of the thumb does not turn paging around.
  if ((t->paging < 0 && t->pos <= at) || (t->paging > 0 && t->pos >= at)) return;
  int target = t->pos + t->paging * t->page;
  // The last step is shortened to end at the pointer: from 20 with a page of 20 and a press at 50,
  // the thumb goes to 40, then 50, then stays.
  target = t->paging < 0 ? std::max(target, at) : std::min(target, at);
  set_pos(h, target, true);
  notify_scroll(h, t->paging < 0 ? TB_PAGEUP : TB_PAGEDOWN);
}

}  // namespace

// Entry point for the trackbar's messages. t can be null, so the cases that use it test it first.
LRESULT trackbar_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Trackbar* t = state<Trackbar>(h);
  switch (msg) {
    case WM_NCCREATE:
      make_state<Trackbar>(h);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_NCDESTROY:
      drop_state<Trackbar>(h);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_ERASEBKGND:
      // paint covers the whole client area itself, so nothing is erased beforehand.
      return 1;
    case WM_PAINT:
      paint(h, reinterpret_cast<HDC>(wp));
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys to move the focus and the thumb would not
      // get them.
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (t) t->focused = msg == WM_SETFOCUS;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_ENABLE:
    case WM_UPDATEUISTATE:
      // The default handling comes first, so the repaint finds the changed state.
      DefWindowProcW(h, msg, wp, lp);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!t) return 0;
      SetFocus(h);
      // Moving the focus sends messages to this and other windows, so the state is fetched again.
      if (!(t = state<Trackbar>(h))) return 0;
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      RECT thumb = thumb_rect(h, *t);
      // Keeps moves and the release coming here when the pointer leaves the window.
      SetCapture(h);
      t->press = p;
      if (PtInRect(&thumb, p) && !(style(h) & TBS_NOTHUMB)) {
        t->dragging = true;
        Layout l = layout(h, *t);
        // With the thumb's centre at 100 and a press at 103 this is 3, so a pointer at 113 later
        // puts the centre at 110.
        t->grab = (vertical(h) ? p.y : p.x) - to_pixel(*t, l, t->pos);
        InvalidateRect(h, nullptr, FALSE);
        return 0;
      }
      Layout l = layout(h, *t);
      int at = to_pos(*t, l, vertical(h) ? p.y : p.x);
      t->paging = at < t->pos ? -1 : at > t->pos ? 1 : 0;
      // The first page moves at once; the timer takes care of the repeats.
      page_step(h);
      SetTimer(h, kRepeatTimer, kFirstRepeat, nullptr);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (t && t->dragging) {
        Layout l = layout(h, *t);
        int pixel = (vertical(h) ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp)) - t->grab;
        int p = to_pos(*t, l, pixel);
        // Several pixels can map to one position, so the parent hears just of real changes.
        if (p != t->pos) {
          set_pos(h, p, true);
          notify_scroll(h, TB_THUMBTRACK, p);
        }
      } else if (t && t->paging) {
        t->press = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      }
      return 0;
    case WM_TIMER:
      if (wp == kRepeatTimer && t && t->paging) {
        page_step(h);
        // Setting the same timer again replaces the long first pause with the short interval.
        SetTimer(h, kRepeatTimer, kRepeat, nullptr);
        return 0;
      }
      return DefWindowProcW(h, msg, wp, lp);
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      // ReleaseCapture below sends WM_CAPTURECHANGED back to this case. The flags are already
      // cleared by then, so the nested message stops here and the closing codes go out once.
      // Capture taken by another window ends the press in the same way.
      if (!t || (!t->dragging && !t->paging)) return 0;
      bool was_drag = t->dragging;
      t->dragging = false;
      t->paging = 0;
      KillTimer(h, kRepeatTimer);
      if (msg == WM_LBUTTONUP && GetCapture() == h) ReleaseCapture();
      if (!(t = state<Trackbar>(h))) return 0;
      InvalidateRect(h, nullptr, FALSE);
      if (was_drag) notify_scroll(h, TB_THUMBPOSITION, t->pos);
      notify_scroll(h, TB_ENDTRACK);
      return 0;
    }
    case WM_KEYDOWN: {
      if (!t) return 0;
      // p may run past the limits; set_pos clamps it. The code is sent even when the position
      // stays the same, as with an arrow key at the end of the range.
      int p = t->pos;
      WORD code;
      switch (wp) {
        case VK_LEFT:
        case VK_UP: p -= t->line; code = TB_LINEUP; break;
        case VK_RIGHT:
        case VK_DOWN: p += t->line; code = TB_LINEDOWN; break;
        case VK_PRIOR: p -= t->page; code = TB_PAGEUP; break;
        case VK_NEXT: p += t->page; code = TB_PAGEDOWN; break;
        case VK_HOME: p = t->min; code = TB_TOP; break;
        case VK_END: p = t->max; code = TB_BOTTOM; break;
        default: return 0;
      }
      set_pos(h, p, true);
      notify_scroll(h, code);
      return 0;
    }
    case WM_KEYUP:
      // The same keys as in WM_KEYDOWN, so TB_ENDTRACK does not follow a key that never scrolled.
      // A key added there belongs here too.
      if (wp == VK_LEFT || wp == VK_UP || wp == VK_RIGHT || wp == VK_DOWN || wp == VK_PRIOR || wp == VK_NEXT ||
          wp == VK_HOME || wp == VK_END)
        notify_scroll(h, TB_ENDTRACK);
      return 0;

    case TBM_GETPOS: return t ? t->pos : 0;
    case TBM_GETRANGEMIN: return t ? t->min : 0;
    case TBM_GETRANGEMAX: return t ? t->max : 0;
    case TBM_SETPOS:
      set_pos(h, static_cast<int>(lp), wp != 0);
      return 0;
    case TBM_SETRANGE:
      if (!t) return 0;
      // Both halves are signed 16-bit values, so -10 to 10 works; wider limits need the separate
      // minimum and maximum messages, which take a full int.
      t->min = static_cast<int16_t>(LOWORD(lp));
      t->max = static_cast<int16_t>(HIWORD(lp));
      fix_page(*t);
      if (wp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
      if (!t) return 0;
      (msg == TBM_SETRANGEMIN ? t->min : t->max) = static_cast<int>(lp);
      fix_page(*t);
      if (wp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TBM_SETTIC: {
      auto p = static_cast<int>(lp);
      // A tick outside the current range is refused.
      if (!t || p < t->min || p > t->max) return FALSE;
      // A tick already present is accepted but not stored twice.
      if (std::find(t->tics.begin(), t->tics.end(), static_cast<DWORD>(p)) == t->tics.end()) {
        t->tics.push_back(static_cast<DWORD>(p));
        std::sort(t->tics.begin(), t->tics.end());
      }
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    }
    case TBM_GETTIC: {
      // Counts just the ticks set by TBM_SETTIC, from zero; end and automatic ticks have no index
      // here.
      auto i = static_cast<int32_t>(wp);
      if (!t || i < 0 || i >= static_cast<int32_t>(t->tics.size())) return -1;
      return static_cast<LRESULT>(t->tics[static_cast<size_t>(i)]);
    }
    case TBM_GETTICPOS: {
      auto i = static_cast<int32_t>(wp);
      if (!t || i < 0 || i >= static_cast<int32_t>(t->tics.size())) return -1;
      return to_pixel(*t, layout(h, *t), static_cast<int>(t->tics[static_cast<size_t>(i)]));
    }
    case TBM_GETNUMTICS:
      // Unlike the index messages, this counts the end and automatic ticks too, so a bar with no
      // ticks of its own gives 2, or 0 with TBS_NOTICKS.
      return t ? static_cast<LRESULT>(all_tics(h, *t).size()) : 0;
    case TBM_GETPTICS:
      // Points into the vector's own storage, so the caller must not free it or keep it past the
      // next change of the ticks.
      return t && !t->tics.empty() ? reinterpret_cast<LRESULT>(t->tics.data()) : 0;
    case TBM_CLEARTICS:
      if (t) t->tics.clear();
      if (wp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TBM_SETTICFREQ:
      // At least 1, since a step of zero could never advance through the range.
      if (t) t->tic_freq = std::max(1, static_cast<int>(wp));
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case TBM_SETPAGESIZE: {
      if (!t) return 0;
      int old = t->page;
      t->page = static_cast<int>(lp);
      // From now on fix_page leaves the page alone when the range changes.
      t->page_set = true;
      return old;
    }
    case TBM_GETPAGESIZE: return t ? t->page : 0;
    case TBM_SETLINESIZE: {
      if (!t) return 0;
      int old = t->line;
      t->line = static_cast<int>(lp);
      return old;
    }
    case TBM_GETLINESIZE: return t ? t->line : 0;
    case TBM_SETSEL:
      if (!t) return 0;
      // Stored as given, even outside the range; to_pixel clamps the ends when the selection is
      // drawn.
      t->sel_start = static_cast<int16_t>(LOWORD(lp));
      t->sel_end = static_cast<int16_t>(HIWORD(lp));
      if (wp) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case TBM_SETSELSTART:
    case TBM_SETSELEND:
      if (!t) return 0;
      (msg == TBM_SETSELSTART ? t->sel_start : t->sel_end) = static_cast<int>(lp);
      if (wp) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case TBM_GETSELSTART: return t ? t->sel_start : 0;
    case TBM_GETSELEND: return t ? t->sel_end : 0;
    case TBM_CLEARSEL:
      if (t) t->sel_start = t->sel_end = 0;
      if (wp) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case TBM_GETTHUMBRECT:
      if (t && lp) *reinterpret_cast<RECT*>(lp) = thumb_rect(h, *t);
      return 0;
    case TBM_GETCHANNELRECT:
      if (t && lp) *reinterpret_cast<RECT*>(lp) = channel_rect(h, *t);
      return 0;
    case TBM_SETTHUMBLENGTH:
      if (t) t->thumb_length = static_cast<int>(wp);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TBM_GETTHUMBLENGTH:
      // The length in use after the limits in layout, which can differ from the one that was set.
      return t ? layout(h, *t).thumb_len : 0;
    case TBM_SETTOOLTIPS:
      if (t) t->tooltips = reinterpret_cast<HWND>(wp);
      return 0;
    case TBM_GETTOOLTIPS:
      return t ? reinterpret_cast<LRESULT>(t->tooltips) : 0;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace plat::comctl
