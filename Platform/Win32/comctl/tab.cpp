// The tab control ("SysTabControl32"): one row of tabs (several with TCS_MULTILINE) with texts
// and image-list pictures over a display area. A click on another tab asks TCN_SELCHANGING
// (which may refuse), selects it and reports TCN_SELCHANGE; TCM_SETCURSEL selects quietly. With
// TCS_TOOLTIPS it keeps a tooltip with one tool per tab whose texts its parent gives.
#include <algorithm>
#include <string>
#include <vector>

#include "comctl_internal.h"
#include "win32_strings.h"

namespace plat::comctl {

namespace {

// Text, picture, parameter and state come from the caller through read_item; rect is derived, and
// layout must run again after a change that affects a width or a position.
struct Item {
  std::wstring text;
  // A negative index means the tab has no picture and reserves no room for one.
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
  // In client coordinates and without the growth of the selected tab, which is added only while
  // painting.
  RECT rect{};
};

// One per window, made in WM_NCCREATE and deleted in WM_NCDESTROY. A notification can lead the
// parent to destroy the control, so code that goes on afterwards must fetch the pointer again.
struct Tabs {
  std::vector<Item> items;
  // -1 when no tab is selected, otherwise an index into items, so inserting or deleting an earlier
  // tab has to shift it.
  int current = -1;
  int focus = -1;
  // Borrowed: the control draws from the list but does not destroy it.
  HIMAGELIST images = nullptr;
  int min_width = -1;     // -1: the default
  SIZE padding{6, 3};
  // A zero part means computed from the content. The height counts whenever it is set, the width
  // only with TCS_FIXEDWIDTH.
  SIZE fixed{0, 0};       // TCM_SETITEMSIZE
  HWND tooltips = nullptr;
  int rows = 1;
  bool focused = false;
  // The tab under the last button press, or -1; the release compares against it to decide on
  // NM_CLICK.
  int pressed = -1;
};

constexpr int kDefaultMinWidth = 42;
// Pixels the selected tab grows on each side. layout leaves the same room above the first row, and
// its left start of 2 does so for the first tab.
constexpr int kSelectedGrow = 2;

DWORD style(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }

// Without an image list the size is 0 by 0, so callers can use it in their sums without a special
// case.
SIZE image_size(const Tabs& t) {
  int cx = 0, cy = 0;
  if (t.images) ImageList_GetIconSize(t.images, &cx, &cy);
  return SIZE{cx, cy};
}

int row_height(HWND h, const Tabs& t) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  if (t.fixed.cy > 0) return t.fixed.cy;
  // With a text height of 13, pictures 16 high and the default padding this is 16 + 6 + 1 = 23;
  // without pictures it is 20.
  return std::max<int>(tm.tmHeight, image_size(t).cy) + 2 * t.padding.cy + 1;
}

int text_width(HWND h, const std::wstring& s) {
  if (s.empty()) return 0;
  HDC dc = GetDC(h);
  // The same font that paint selects, so the measured width matches the drawn text. The old font
  // goes back before the DC is released.
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE sz{};
  GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &sz);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return sz.cx;
}

void update_tools(HWND h, Tabs& t);

// Lays the tabs out in rows across the top of the control.
void layout(HWND h) {
  Tabs* t = state<Tabs>(h);
  if (!t) return;
  RECT rc{};
  GetClientRect(h, &rc);
  int height = row_height(h, *t);
  int min_width = t->min_width >= 0 ? t->min_width : kDefaultMinWidth;
  SIZE img = image_size(*t);
  int x = 2, row = 0;
  for (Item& it : t->items) {
    // A text 40 wide with the default padding gives 12 + 40 = 52. A picture 16 wide adds 16 and
    // another 6 for the gap to the text, making 74; a fixed width takes no such addition.
    int w = t->fixed.cx > 0 && (style(h) & TCS_FIXEDWIDTH) ? t->fixed.cx : 2 * t->padding.cx + text_width(h, it.text);
    if (it.image >= 0 && img.cx > 0 && !(t->fixed.cx > 0 && (style(h) & TCS_FIXEDWIDTH)))
      w += img.cx + (it.text.empty() ? 0 : t->padding.cx);
    w = std::max(w, min_width);
    // The test x > 2 keeps a tab that is already first in its row from wrapping, since one wider
    // than the control would otherwise leave an empty row. In a client area 200 wide, tabs 80 wide
    // end at 82 and 162; the third would end at 242, past 198, and starts a new row.
    if ((style(h) & TCS_MULTILINE) && x > 2 && x + w > rc.right - 2) {
      x = 2;
      ++row;
    }
    // With a height of 20, row 0 spans 2 to 22 and row 1 spans 22 to 42.
    it.rect = RECT{x, kSelectedGrow + row * height, x + w, kSelectedGrow + (row + 1) * height};
    x += w;
  }
  t->rows = row + 1;
  update_tools(h, *t);
}

RECT display_rect(HWND h, const Tabs& t) {
  RECT rc{};
  GetClientRect(h, &rc);
  // Relies on rows from the latest layout. One row of height 20 gives 2 + 20 - 1 = 21, so the area
  // overlaps the last pixel line of the tabs.
  int top = t.items.empty() ? 0 : kSelectedGrow + t.rows * row_height(h, t) - 1;
  // The top is held at the client bottom, so a control too low for its tabs gets an empty area and
  // not an inverted one.
  return RECT{rc.left, std::min<LONG>(top, rc.bottom), rc.right, rc.bottom};
}

void update_tools(HWND h, Tabs& t) {
  // The handle may outlive its window, since the tooltip can be destroyed separately.
  if (!t.tooltips || !IsWindow(t.tooltips)) return;
  // One tool per tab, its identifier the tab's index.
  while (SendMessageW(t.tooltips, TTM_GETTOOLCOUNT, 0, 0) > static_cast<LRESULT>(t.items.size())) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = h;
    // Removal goes from the highest identifier down, so those left still run from 0 without gaps:
    // with five tools and three tabs, 4 and then 3 go.
    ti.uId = static_cast<UINT_PTR>(SendMessageW(t.tooltips, TTM_GETTOOLCOUNT, 0, 0) - 1);
    SendMessageW(t.tooltips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  for (size_t i = 0; i < t.items.size(); ++i) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    // The tooltip watches the control's mouse messages itself, so tab_proc does not relay them.
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = h;
    ti.uId = i;
    ti.rect = t.items[i].rect;
    // The tooltip asks for the text when it needs it. The question reaches this control as
    // WM_NOTIFY, and tab_proc hands it to the parent.
    ti.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(t.tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

// A DC passed in is drawn on directly, and BeginPaint and EndPaint are both left out because they
// belong together. Without one they run even if the state is gone, so the update region is still
// validated.
void paint(HWND h, HDC given) {
  Tabs* t = state<Tabs>(h);
  PAINTSTRUCT ps{};
  HDC dc = given ? given : BeginPaint(h, &ps);
  if (t && dc) {
    RECT rc{};
    GetClientRect(h, &rc);
    HWND parent = GetParent(h);
    // The parent chooses the background brush, with the button face colour as fallback.
    // WM_ERASEBKGND paints nothing, so this fill must cover the whole client area.
    auto bg = reinterpret_cast<HBRUSH>(
        SendMessageW(parent ? parent : h, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
    FillRect(dc, &rc, bg ? bg : GetSysColorBrush(COLOR_BTNFACE));
    // The area's edge comes before the tabs, so that the selected tab can paint over it.
    RECT area = display_rect(h, *t);
    DrawEdge(dc, &area, EDGE_RAISED, BF_RECT | BF_SOFT);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SIZE img = image_size(*t);
    for (size_t i = 0; i < t->items.size(); ++i) {
      const Item& it = t->items[i];
      bool selected = static_cast<int>(i) == t->current;
      RECT r = it.rect;
      if (selected) InflateRect(&r, kSelectedGrow, kSelectedGrow);
      RECT edge = r;
      // The selected tab joins the display area: its bottom edge is left open.
      DrawEdge(dc, &edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT | (selected ? BF_MIDDLE : 0));
      if (selected) {
        // Inset by one pixel left and right to keep the tab's side edges. For a bottom of 24 it
        // fills pixel rows 23 and 24.
        RECT join{r.left + 1, r.bottom - 1, r.right - 1, r.bottom + 1};
        FillRect(dc, &join, GetSysColorBrush(COLOR_BTNFACE));
      }
      int x = r.left + t->padding.cx;
      if (it.image >= 0 && t->images) {
        // Growing the selected tab moves top and bottom by equal amounts in opposite directions,
        // so their sum, and with it the picture's vertical position, stays the same.
        ImageList_Draw(t->images, it.image, dc, x, (r.top + r.bottom - img.cy) / 2, ILD_TRANSPARENT);
        x += img.cx + t->padding.cx;
      }
      if (!it.text.empty()) {
        RECT tr{x, r.top, r.right - t->padding.cx, r.bottom};
        SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawTextW(dc, it.text.c_str(), static_cast<int>(it.text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
      }
      if (selected && t->focused && !(SendMessageW(h, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
        RECT f = r;
        InflateRect(&f, -3, -3);
        DrawFocusRect(dc, &f);
      }
    }
    SelectObject(dc, old);
  }
  if (!given) EndPaint(h, &ps);
}

// Tests the laid-out rectangles. Right and bottom edges are outside, so a point on the border of
// two neighbours belongs to the right one. Returns -1 between or beyond the tabs.
int hit(const Tabs& t, POINT p) {
  for (size_t i = 0; i < t.items.size(); ++i)
    if (PtInRect(&t.items[i].rect, p)) return static_cast<int>(i);
  return -1;
}

// The user's choice of another tab: refused by a TCN_SELCHANGING answer of TRUE.
void user_select(HWND h, int i) {
  Tabs* t = state<Tabs>(h);
  // The -1 that hit returns for empty space ends here, and choosing the current tab again sends no
  // notification.
  if (!t || i < 0 || i >= static_cast<int>(t->items.size()) || i == t->current) return;
  if (notify(h, TCN_SELCHANGING)) return;
  if (!(t = state<Tabs>(h))) return;
  // The index changes between the two notifications: a parent asking TCM_GETCURSEL sees the old
  // tab during TCN_SELCHANGING and the new one during TCN_SELCHANGE.
  t->current = i;
  t->focus = i;
  InvalidateRect(h, nullptr, TRUE);
  notify(h, TCN_SELCHANGE);
}

// Only fields named in the mask are touched. A new Item therefore keeps its defaults and an
// existing one its old values, which lets insert and set_item share this.
template <typename ItemT>
void read_item(Item& it, const ItemT& in) {
  if (in.mask & TCIF_TEXT) {
    // The character size picks the branch at compile time, so one template serves the narrow and
    // the wide structure. A null text becomes an empty one.
    if constexpr (sizeof(*in.pszText) == 1) it.text = in.pszText ? widen(in.pszText) : L"";
    else it.text = in.pszText ? in.pszText : L"";
  }
  if (in.mask & TCIF_IMAGE) it.image = in.iImage;
  if (in.mask & TCIF_PARAM) it.param = in.lParam;
  // Bits outside the mask survive: state 5 with mask 3 and new value 2 gives 4 | 2 = 6.
  if (in.mask & TCIF_STATE) it.state = (it.state & ~in.dwStateMask) | (in.dwState & in.dwStateMask);
}

template <typename ItemT>
void write_item(const Item& it, ItemT* out) {
  // Text needs a buffer and a positive size from the caller; without them it is skipped while the
  // other requested fields are still filled in.
  if (out->mask & TCIF_TEXT && out->pszText && out->cchTextMax > 0) {
    if constexpr (sizeof(*out->pszText) == 1) copy_to_buffer(narrow(it.text), out->pszText, static_cast<size_t>(out->cchTextMax));
    else copy_to_buffer(it.text, out->pszText, static_cast<size_t>(out->cchTextMax));
  }
  if (out->mask & TCIF_IMAGE) out->iImage = it.image;
  if (out->mask & TCIF_PARAM) out->lParam = it.param;
  if (out->mask & TCIF_STATE) out->dwState = it.state & out->dwStateMask;
}

template <typename ItemT>
LRESULT insert(HWND h, WPARAM wp, const ItemT* in) {
  Tabs* t = state<Tabs>(h);
  if (!t || !in) return -1;
  auto index = static_cast<int32_t>(wp);
  if (index < 0) return -1;
  // An index past the end appends: 10 with three tabs becomes 3, and that real position is
  // returned.
  size_t at = std::min<size_t>(static_cast<size_t>(index), t->items.size());
  Item it;
  read_item(it, *in);
  t->items.insert(t->items.begin() + static_cast<ptrdiff_t>(at), it);
  // Keeps the same tab selected. With tab 1 current, inserting at 0 or 1 moves it to 2 and
  // inserting at 2 leaves it; -1 is never shifted.
  if (t->current >= static_cast<int>(at)) ++t->current;
  // The first tab of an empty control is selected.
  if (t->items.size() == 1 && t->current < 0) t->current = 0;
  layout(h);
  InvalidateRect(h, nullptr, TRUE);
  return static_cast<LRESULT>(at);
}

template <typename ItemT>
LRESULT get_item(HWND h, WPARAM wp, ItemT* out) {
  Tabs* t = state<Tabs>(h);
  auto i = static_cast<int32_t>(wp);
  if (!t || !out || i < 0 || i >= static_cast<int32_t>(t->items.size())) return FALSE;
  write_item(t->items[static_cast<size_t>(i)], out);
  return TRUE;
}

template <typename ItemT>
LRESULT set_item(HWND h, WPARAM wp, const ItemT* in) {
  Tabs* t = state<Tabs>(h);
  auto i = static_cast<int32_t>(wp);
  if (!t || !in || i < 0 || i >= static_cast<int32_t>(t->items.size())) return FALSE;
  read_item(t->items[static_cast<size_t>(i)], *in);
  // A new text or picture can change this tab's width and so move the tabs after it, even into
  // another row.
  layout(h);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

}  // namespace

LRESULT tab_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Null before WM_NCCREATE has made the state and after WM_NCDESTROY has dropped it, hence the
  // checks in the cases below.
  Tabs* t = state<Tabs>(h);
  switch (msg) {
    case WM_NCCREATE:
      make_state<Tabs>(h);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_CREATE:
      if (t && (style(h) & TCS_TOOLTIPS)) {
        t->tooltips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, h, nullptr, nullptr, nullptr);
      }
      return 0;
    case WM_NCDESTROY:
      // Must come before drop_state, which deletes the structure holding the handle.
      if (t && t->tooltips && IsWindow(t->tooltips)) DestroyWindow(t->tooltips);
      drop_state<Tabs>(h);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_SIZE:
      // Row breaks depend on the client width. The repaint comes from the class styles CS_HREDRAW
      // and CS_VREDRAW.
      layout(h);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(h, reinterpret_cast<HDC>(wp));
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys for its own navigation and WM_KEYDOWN would
      // not see them.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NOTIFYFORMAT:
      // The tooltip's questions are the parent's to answer.
      if (lp == NF_QUERY && GetParent(h))
        return SendMessageW(GetParent(h), WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(h), NF_QUERY);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_NOTIFY: {
      // Notifications of its tooltip go on to the parent as they are.
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      if (t && hdr && hdr->hwndFrom == t->tooltips && GetParent(h))
        return SendMessageW(GetParent(h), WM_NOTIFY, wp, lp);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (t) t->focused = msg == WM_SETFOCUS;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN: {
      if (!t) return 0;
      if ((style(h) & TCS_FOCUSONBUTTONDOWN) && !(style(h) & TCS_FOCUSNEVER)) SetFocus(h);
      int i = hit(*t, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      if ((t = state<Tabs>(h))) t->pressed = i;
      user_select(h, i);
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!t) return 0;
      int i = hit(*t, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      // A click counts only when press and release hit the same tab; the test for 0 or more keeps
      // two hits on empty space, both -1, from matching.
      bool was = t->pressed >= 0 && i == t->pressed;
      t->pressed = -1;
      if (was) notify(h, NM_CLICK);
      return 0;
    }
    case WM_RBUTTONUP:
      notify(h, NM_RCLICK);
      return 0;
    case WM_KEYDOWN: {
      if (!t) return 0;
      // The header comes first because notify passes its address, and the parent reaches the key
      // fields behind it from there.
      struct KeyDown {
        NMHDR hdr;
        WORD wVKey;
        UINT flags;
      } kd{};
      kd.wVKey = static_cast<WORD>(wp);
      kd.flags = static_cast<UINT>(HIWORD(lp));
      notify(h, TCN_KEYDOWN, &kd.hdr);
      if (!(t = state<Tabs>(h))) return 0;
      int n = static_cast<int>(t->items.size());
      // The clamped targets rely on user_select to drop what changes nothing. Left on tab 0 stays
      // at 0 and is ignored; with no selection both arrows choose tab 0; with no tabs every target
      // is out of range.
      if (wp == VK_LEFT) user_select(h, std::max(0, t->current - 1));
      else if (wp == VK_RIGHT) user_select(h, std::min(n - 1, t->current + 1));
      else if (wp == VK_HOME) user_select(h, 0);
      else if (wp == VK_END) user_select(h, n - 1);
      return 0;
    }
    case TCM_INSERTITEMW: return insert(h, wp, reinterpret_cast<const TCITEMW*>(lp));
    case TCM_INSERTITEMA: return insert(h, wp, reinterpret_cast<const TCITEMA*>(lp));
    case TCM_GETITEMW: return get_item(h, wp, reinterpret_cast<TCITEMW*>(lp));
    case TCM_GETITEMA: return get_item(h, wp, reinterpret_cast<TCITEMA*>(lp));
    case TCM_SETITEMW: return set_item(h, wp, reinterpret_cast<const TCITEMW*>(lp));
    case TCM_SETITEMA: return set_item(h, wp, reinterpret_cast<const TCITEMA*>(lp));
    case TCM_DELETEITEM: {
      auto i = static_cast<int32_t>(wp);
      if (!t || i < 0 || i >= static_cast<int32_t>(t->items.size())) return FALSE;
      t->items.erase(t->items.begin() + i);
      // Deleting the selected tab leaves none selected and sends no notification. With tab 3
      // current, deleting tab 1 makes it 2.
      if (t->current == i) t->current = -1;
      else if (t->current > i) --t->current;
      layout(h);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      if (!t) return FALSE;
      t->items.clear();
      t->current = t->focus = -1;
      layout(h);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEMCOUNT:
      return t ? static_cast<LRESULT>(t->items.size()) : 0;
    case TCM_GETCURSEL:
      return t ? t->current : -1;
    case TCM_SETCURSEL: {
      if (!t) return -1;
      auto i = static_cast<int32_t>(wp);
      int old = t->current;
      // -1 is accepted and clears the selection. The return value -1 can thus mean a refused index
      // or that nothing was selected before.
      if (i < -1 || i >= static_cast<int32_t>(t->items.size())) return -1;
      t->current = i;
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case TCM_GETCURFOCUS:
      return t ? (t->focus >= 0 ? t->focus : t->current) : -1;
    case TCM_SETCURFOCUS:
      // Takes the same path as a click, so unlike TCM_SETCURSEL it notifies the parent and can be
      // refused.
      if (t) user_select(h, static_cast<int32_t>(wp));
      return 0;
    case TCM_GETIMAGELIST:
      return t ? reinterpret_cast<LRESULT>(t->images) : 0;
    case TCM_SETIMAGELIST: {
      if (!t) return 0;
      HIMAGELIST old = t->images;
      t->images = reinterpret_cast<HIMAGELIST>(lp);
      layout(h);
      InvalidateRect(h, nullptr, TRUE);
      // The previous list goes back to the caller, who remains responsible for it.
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_SETMINTABWIDTH: {
      if (!t) return 0;
      // Reports the width in effect, 42 in place of the internal -1. Setting a negative width
      // returns to that default.
      int old = t->min_width >= 0 ? t->min_width : kDefaultMinWidth;
      t->min_width = static_cast<int32_t>(lp);
      layout(h);
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case TCM_SETPADDING:
      if (!t) return 0;
      t->padding = SIZE{LOWORD(lp), HIWORD(lp)};
      layout(h);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TCM_SETITEMSIZE: {
      if (!t) return 0;
      SIZE old = t->fixed;
      t->fixed = SIZE{LOWORD(lp), HIWORD(lp)};
      layout(h);
      // Packed the same way as the input, so the caller can send it back to restore the old size.
      return MAKELRESULT(old.cx, old.cy);
    }
    case TCM_GETITEMRECT: {
      auto i = static_cast<int32_t>(wp);
      if (!t || !lp || i < 0 || i >= static_cast<int32_t>(t->items.size())) return FALSE;
      *reinterpret_cast<RECT*>(lp) = t->items[static_cast<size_t>(i)].rect;
      return TRUE;
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lp);
      if (!t || !info) return -1;
      int i = hit(*t, info->pt);
      info->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
      return i;
    }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!t || !r) return 0;
      // Between the control's rectangle and the display area inside it.
      int top = t->items.empty() ? 0 : kSelectedGrow + t->rows * row_height(h, *t) - 1;
      int e = 2 * GetSystemMetrics(SM_CXEDGE);
      // Nonzero wp goes from a display area out to the control, zero goes inward. With one row of
      // height 20 and an edge of 2, top is 21 and e is 4: the rectangle 0, 0, 200, 100 shrinks to
      // 4, 25, 196, 96, and the other direction restores it.
      if (wp) {
        r->top -= top + e;
        r->left -= e;
        r->right += e;
        r->bottom += e;
      } else {
        r->top += top + e;
        r->left += e;
        r->right -= e;
        r->bottom -= e;
      }
      return 0;
    }
    case TCM_GETROWCOUNT:
      return t ? t->rows : 0;
    case TCM_GETTOOLTIPS:
      return t ? reinterpret_cast<LRESULT>(t->tooltips) : 0;
    case TCM_SETTOOLTIPS:
      if (t) {
        t->tooltips = reinterpret_cast<HWND>(wp);
        // A newly given tooltip gets its tools at once, without waiting for the next layout.
        update_tools(h, *t);
      }
      return 0;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace plat::comctl
