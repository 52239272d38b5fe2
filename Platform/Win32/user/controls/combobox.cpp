// The "ComboBox" class: a selection field with a list. CBS_SIMPLE shows an edit field over a
// list that is always there; CBS_DROPDOWN an edit field with a list that drops down;
// CBS_DROPDOWNLIST a field showing the chosen item with a list that drops down. The list is a
// "ComboLBox" window (a pop-up while dropped) that reports to the combo box, which speaks to its
// parent in CBN_ notifications. The height a combo box is given is the height of the dropped
// list; the window itself keeps the height of its field.
#include <algorithm>

#include "controls.h"
#include "win32_strings.h"

namespace plat::user::controls {

namespace {

// Runs the combo box as a coordinator over two other windows: the items and the selection live in
// the list box, typed text lives in the edit field, and ComboState holds what links them.
// combobox_proc answers the messages, passes many CB_ requests to the list as the matching LB_
// message, and hands keys, clicks and focus changes to key, drop and close_up. The list reports
// back through combo_list_event. Notifications run the parent's code at once, and it may destroy
// the combo box, so several steps fetch the state again with st before going on.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;

// One per window, made at WM_NCCREATE and dropped at WM_NCDESTROY. The chosen index is not kept
// here: current asks the list for it, so the two cannot disagree.
struct ComboState : ControlState {
  // Null in a CBS_DROPDOWNLIST box; much of the code below tests this pointer, not the style, to
  // learn whether there is an edit field.
  HWND edit = nullptr;
  // A child window in a CBS_SIMPLE box, otherwise a pop-up that the WM_DESTROY case destroys by
  // hand.
  HWND list = nullptr;
  bool dropped = false;
  bool focused = false;
  bool button_down = false;
  // When set, the down arrow opens a closed list instead of moving the selection.
  bool extended_ui = false;
  int field_height = 0;    // 0 until measured
  int dropped_height = 0;  // the whole height asked for: field and dropped list
  int dropped_width = 0;   // the least width of the dropped list
  // What a cancel restores; -1 means nothing was chosen, and restoring it clears the selection
  // again.
  int selection_before_drop = -1;
  int announced = -1;  // the selection the parent last heard of while the list is down
};

ComboState* st(HWND h) { return state<ComboState>(h); }
// The low two bits hold the kind as a number, not as flags: 1 is CBS_SIMPLE, 2 CBS_DROPDOWN, 3
// CBS_DROPDOWNLIST. They must be compared whole, since 3 & CBS_SIMPLE is nonzero too.
DWORD kind_of(HWND h) { return style_of(h) & 3; }
bool has_edit(HWND h) { return kind_of(h) == CBS_SIMPLE || kind_of(h) == CBS_DROPDOWN; }
bool drops(HWND h) { return kind_of(h) != CBS_SIMPLE; }
bool owner_drawn(HWND h) { return (style_of(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

// Without a state or a list the answer is CB_ERR, which is -1, so callers that need a count or a
// height clamp the result before using it.
LRESULT to_list(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ComboState* s = st(h);
  return s && s->list ? SendMessageW(s->list, msg, wp, lp) : CB_ERR;
}

// The field's height: the font's line and the field's edges; owner-drawn fields ask the
// parent (WM_MEASUREITEM for item -1).
int field_height(HWND h) {
  ComboState* s = st(h);
  // The cached value saves asking the parent again; WM_SETFONT sets it to 0 to force a new
  // measurement.
  if (s && s->field_height) return s->field_height;
  int inner = font_height(h);
  if (owner_drawn(h)) {
    // itemHeight goes out holding the font's height, so a parent that leaves the structure alone
    // gets the same field as a box that is not owner-drawn.
    MEASUREITEMSTRUCT mis{ODT_COMBOBOX, static_cast<UINT>(control_id(h)), static_cast<UINT>(-1),
                          static_cast<UINT>(client_rect(h).right), static_cast<UINT>(inner), 0};
    if (HWND parent = GetParent(h)) send_message(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis), false);
    inner = static_cast<int>(mis.itemHeight);
  }
  // A 16-pixel line with 2-pixel edges gives 16 + 4 + 4 = 24.
  int height = inner + 2 * GetSystemMetrics(SM_CYEDGE) + 4;
  // Fetched again because the parent's handler may have destroyed the window.
  if ((s = st(h))) s->field_height = height;
  return height;
}

// The button sits in the field's part of the window, inside the sunken edge. With a client area
// 100 wide, a 24-pixel field, 2-pixel edges and a 17-pixel scroll bar it runs from (81, 2) to (98,
// 22).
RECT button_rect(HWND h) {
  RECT rc = client_rect(h);
  int e = GetSystemMetrics(SM_CXEDGE);
  int w = GetSystemMetrics(SM_CXVSCROLL);
  return RECT{rc.right - e - w, rc.top + e, rc.right - e, std::min<LONG>(rc.bottom, field_height(h)) - e};
}

// Ends one pixel short of the button: with the numbers given for button_rect, (3, 3) to (80, 21).
// A simple box has no button and keeps the full width.
RECT text_rect(HWND h) {
  RECT rc = client_rect(h);
  int e = GetSystemMetrics(SM_CXEDGE);
  RECT r{rc.left + e + 1, rc.top + e + 1, rc.right - e - 1, std::min<LONG>(rc.bottom, field_height(h)) - e - 1};
  if (drops(h)) r.right = button_rect(h).left - 1;
  return r;
}

int current(HWND h) {
  ComboState* s = st(h);
  if (!s || !s->list) return -1;
  LRESULT i = SendMessageW(s->list, LB_GETCURSEL, 0, 0);
  return i == LB_ERR ? -1 : static_cast<int>(i);
}

std::wstring item_text(HWND h, int i) {
  ComboState* s = st(h);
  if (!s || !s->list || i < 0) return {};
  LRESULT n = SendMessageW(s->list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (n == LB_ERR || n < 0) return {};
  // Without CBS_HASSTRINGS an owner-drawn list holds only item data, and LB_GETTEXT would copy
  // that value instead of characters.
  if (owner_drawn(h) && !(style_of(h) & CBS_HASSTRINGS)) return {};
  // The length leaves out the terminating null that LB_GETTEXT also writes; it lands on the null
  // the string keeps after its last character.
  std::wstring t(static_cast<size_t>(n), L'\0');
  SendMessageW(s->list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t.data()));
  return t;
}

// The edit field shows the chosen item's text, all of it selected.
void sync_edit(HWND h) {
  ComboState* s = st(h);
  if (!s || !s->edit) return;
  // With nothing chosen the edit field is emptied, not left as it was.
  int i = current(h);
  std::wstring t = i >= 0 ? item_text(h, i) : std::wstring();
  SendMessageW(s->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
  SendMessageW(s->edit, EM_SETSEL, 0, -1);
}

void redraw_field(HWND h) {
  if (IsWindowVisible(h)) InvalidateRect(h, nullptr, FALSE);
}

void paint(HWND h, HDC given) {
  ComboState* s = st(h);
  // Built before the null test, so that WM_PAINT still goes through BeginPaint and EndPaint when
  // there is no state; otherwise the update region would stay and the message would come again.
  ControlDc cdc(h, true, given);
  HDC dc = cdc.dc();
  if (!dc || !s) return;
  RECT rc = client_rect(h);
  RECT field{rc.left, rc.top, rc.right, std::min<LONG>(rc.bottom, field_height(h))};
  bool enabled = IsWindowEnabled(h) != 0;
  HBRUSH bg = control_brush(h, dc, (kind_of(h) == CBS_DROPDOWNLIST || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  // The edit field and the list are child windows that paint themselves, so a simple box needs
  // only its background.
  if (kind_of(h) == CBS_SIMPLE) {
    FillRect(dc, &rc, bg ? bg : GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  RECT inner = field;
  DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(dc, &inner, enabled ? GetSysColorBrush(COLOR_WINDOW) : GetSysColorBrush(COLOR_BTNFACE));
  RECT br = button_rect(h);
  DrawFrameControl(dc, &br, DFC_SCROLL, DFCS_SCROLLDOWN | (s->button_down ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
  // In a CBS_DROPDOWN box the edit field draws the text.
  if (kind_of(h) != CBS_DROPDOWNLIST) return;
  RECT tr = text_rect(h);
  int sel = current(h);
  // While the list is down the highlight belongs to the list, so the field shows its item plain.
  bool highlight = s->focused && !s->dropped;
  if (owner_drawn(h)) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(control_id(h));
    // With nothing chosen this is -1 turned into a UINT, all bits set, and itemData below is 0.
    dis.itemID = static_cast<UINT>(sel);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = tr;
    dis.itemData = sel >= 0 ? static_cast<ULONG_PTR>(SendMessageW(s->list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) : 0;
    if (HWND parent = GetParent(h)) send_message(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis), false);
    return;
  }
  if (highlight) FillRect(dc, &tr, GetSysColorBrush(COLOR_HIGHLIGHT));
  std::wstring t = item_text(h, sel);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT) : highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
  RECT text = tr;
  text.left += 1;
  DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (highlight) draw_focus(h, dc, tr);
}

// Works out where the list drops, in screen coordinates: as tall as its items need, but within the
// height asked for.
RECT dropped_rect(HWND h) {
  ComboState* s = st(h);
  RECT wr{};
  GetWindowRect(h, &wr);
  int width = std::max<int>(wr.right - wr.left, s ? s->dropped_width : 0);
  int items = static_cast<int>(std::max<LRESULT>(1, to_list(h, LB_GETCOUNT, 0, 0)));
  int ih = static_cast<int>(std::max<LRESULT>(1, to_list(h, LB_GETITEMHEIGHT, 0, 0)));
  int border = 2 * GetSystemMetrics(SM_CYBORDER);
  int room = s ? s->dropped_height - (wr.bottom - wr.top) : 0;
  // With a window 24 high, 200 asked for, 16-pixel items and a border of 2, three items give
  // min(48, 174) + 2 = 50 and twenty give 174 + 2 = 176. The inner max keeps one item visible when
  // the room is too small.
  int height = std::min(items * ih, std::max(room - border, ih)) + border;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Below the field when it fits there, else above it.
  if (wr.bottom + height > work.bottom && wr.top - height >= work.top) return RECT{wr.left, wr.top - height, wr.left + width, wr.top};
  return RECT{wr.left, wr.bottom, wr.left + width, wr.bottom + height};
}

void drop(HWND h, bool by_mouse) {
  ComboState* s = st(h);
  if (!s || !drops(h) || s->dropped || !s->list) return;
  // Sent before anything is measured, so a parent that fills the list in answer gets a drop sized
  // for the new items.
  notify_parent(h, CBN_DROPDOWN);
  if (!(s = st(h)) || !IsWindow(s->list)) return;
  s->dropped = true;
  // Both values start at the current choice: close_up goes back to the first on a cancel and
  // compares with the second to decide on CBN_SELCHANGE.
  s->selection_before_drop = current(h);
  s->announced = s->selection_before_drop;
  RECT r = dropped_rect(h);
  // SWP_NOACTIVATE leaves the active window and the focus as they are, so keystrokes still arrive
  // at the field and key forwards them to the list.
  SetWindowPos(s->list, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // The list's top was kept while it lay hidden at no height, where choosing an item scrolled it
  // to the top row: the list drops scrolled only as far as its size needs to show the choice, so
  // each item opens where it was the last time.
  if (s->selection_before_drop >= 0) {
    list_show_from_top(s->list, s->selection_before_drop);
    SendMessageW(s->list, LB_SETCARETINDEX, static_cast<WPARAM>(s->selection_before_drop), 0);
  }
  // With the capture, the list gets mouse messages from outside its own window too.
  SetCapture(s->list);
  if (by_mouse) list_begin_tracking(s->list);
  redraw_field(h);
}

// Closes the dropped list; chosen: the user picked the highlighted item.
void close_up(HWND h, bool chosen) {
  ComboState* s = st(h);
  if (!s || !s->dropped) return;
  // Cleared first, so that a nested call, made by code that the messages below run, returns at
  // once and the parent does not hear of the closing twice.
  s->dropped = false;
  s->button_down = false;
  if (GetCapture() == s->list) ReleaseCapture();
  // Copied now, because the state may be gone after a notification.
  int before = s->selection_before_drop;
  int announced = s->announced;
  if (!chosen) SendMessageW(s->list, LB_SETCURSEL, static_cast<WPARAM>(before), 0);
  notify_parent(h, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (!(s = st(h))) return;
  ShowWindow(s->list, SW_HIDE);
  redraw_field(h);
  notify_parent(h, CBN_CLOSEUP);
  if (!(s = st(h))) return;
  // Say item 2 was chosen at the drop and the arrows moved to 3, which key announced. Escape
  // restores 2, and as 2 is not 3 the parent gets another CBN_SELCHANGE; Enter on 3 sends none.
  sync_edit(h);
  // A choice made with the mouse, or a cancel that puts back what the arrows had changed.
  if (current(h) != announced) notify_parent(h, CBN_SELCHANGE);
}

// The user moved the selection while the field is closed (arrow keys) or in a simple list.
void user_changed(HWND h) {
  // The field is brought up to date first, so a parent that reads the text while handling
  // CBN_SELCHANGE gets the new one.
  sync_edit(h);
  redraw_field(h);
  notify_parent(h, CBN_SELCHANGE);
}

void key(HWND h, WPARAM vk) {
  ComboState* s = st(h);
  if (!s) return;
  bool alt = GetKeyState(VK_MENU) < 0;
  // F4, or Alt with an up or down arrow, toggles the list, and closing it this way keeps the
  // choice as Enter does. The test comes first so that the arrow is not taken for a move.
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    if (s->dropped) close_up(h, true);
    else drop(h, false);
    return;
  }
  if (s->dropped) {
    if (vk == VK_RETURN) close_up(h, true);
    else if (vk == VK_ESCAPE) close_up(h, false);
    else {
      // Arrows in the dropped list change the selection at once, and the parent hears it.
      SendMessageW(s->list, WM_KEYDOWN, vk, 0);
      // The key may have closed the list or the box may be gone, so the state is read again.
      // combo_list_event sends no CBN_SELCHANGE while the list is down, so it is sent here;
      // storing announced first keeps close_up from repeating it.
      if ((s = st(h)) && s->dropped && current(h) != s->announced) {
        s->announced = current(h);
        sync_edit(h);
        redraw_field(h);
        notify_parent(h, CBN_SELCHANGE);
      }
    }
    return;
  }
  // Stands before the empty test, so that an empty list can be opened too and the parent can fill
  // it at CBN_DROPDOWN.
  if (vk == VK_DOWN && s->extended_ui && drops(h)) {
    drop(h, false);
    return;
  }
  int n = static_cast<int>(std::max<LRESULT>(0, to_list(h, LB_GETCOUNT, 0, 0)));
  if (n == 0) return;
  int cur = current(h);
  int to = cur;
  switch (vk) {
    case VK_UP:
    // From no selection, up goes to the first item; down gets there as well, since -1 + 1 = 0.
    case VK_LEFT: to = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN:
    case VK_RIGHT: to = cur + 1; break;
    case VK_PRIOR: to = cur - 8; break;
    case VK_NEXT: to = cur + 8; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    default: return;
  }
  // With 5 items, page down from 3 gives 11 and is cut to 4. Pressed again it stays at 4, and the
  // return below spares the parent a CBN_SELCHANGE for no change.
  to = std::clamp(to, 0, n - 1);
  if (to == cur) return;
  SendMessageW(s->list, LB_SETCURSEL, static_cast<WPARAM>(to), 0);
  user_changed(h);
}

// The list box does the sorting, storing and scrolling, so the styles that govern them are
// translated one by one; the bits do not all match (CBS_SORT is 0x100, LBS_SORT is 2).
DWORD list_style(DWORD combo) {
  DWORD s = LBS_COMBOBOX | LBS_NOTIFY | WS_VSCROLL;
  if (combo & CBS_OWNERDRAWFIXED) s |= LBS_OWNERDRAWFIXED;
  if (combo & CBS_OWNERDRAWVARIABLE) s |= LBS_OWNERDRAWVARIABLE;
  if (combo & CBS_SORT) s |= LBS_SORT;
  if (combo & CBS_HASSTRINGS) s |= LBS_HASSTRINGS;
  if (combo & CBS_NOINTEGRALHEIGHT) s |= LBS_NOINTEGRALHEIGHT;
  if (combo & CBS_DISABLENOSCROLL) s |= LBS_DISABLENOSCROLL;
  return s;
}

// Lays out the children inside the window. The pop-up list of a dropping box is left alone, since
// drop places it each time it opens.
void place_children(HWND h) {
  ComboState* s = st(h);
  if (!s) return;
  RECT rc = client_rect(h);
  int fh = field_height(h);
  if (s->edit) {
    RECT tr = text_rect(h);
    if (kind_of(h) == CBS_SIMPLE) tr = RECT{rc.left, rc.top, rc.right, fh};
    SetWindowPos(s->edit, nullptr, tr.left, tr.top, tr.right - tr.left, tr.bottom - tr.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (kind_of(h) == CBS_SIMPLE && s->list)
    SetWindowPos(s->list, nullptr, 0, fh, rc.right, std::max<LONG>(0, rc.bottom - fh), SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT create(HWND h, const CREATESTRUCTW& cs) {
  ComboState* s = st(h);
  if (!s) return -1;
  DWORD style = static_cast<DWORD>(cs.style);
  // Kept before the window is cut down to its field. The SetWindowPos below asks for exactly the
  // field's height, which WM_WINDOWPOSCHANGING does not take for a new dropped height.
  s->dropped_height = cs.cy;
  Window* w = win(h);
  HINSTANCE inst = w ? w->instance : nullptr;
  // Kind 0 gets no list, and the null test below then makes the creation fail.
  if (style & 3) {
    if ((style & 3) == CBS_SIMPLE) {
      s->list = CreateWindowExW(WS_EX_CLIENTEDGE, L"ComboLBox", nullptr, WS_CHILD | WS_VISIBLE | list_style(style), 0, 0, 0,
                                0, h, reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), inst, h);
    } else {
      // A child window would be clipped to its parent, so the dropping list is a pop-up owned by
      // the root window. The combo box itself goes along as the creation parameter.
      HWND top = GetAncestor(h, GA_ROOT);
      s->list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"ComboLBox", nullptr,
                                WS_POPUP | WS_BORDER | list_style(style), 0, 0, 10, 10, top, nullptr, inst, h);
    }
  }
  if (!(s = st(h)) || !s->list) return -1;
  if (has_edit(h)) {
    DWORD es = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ((style & CBS_UPPERCASE) ? ES_UPPERCASE : 0) |
               ((style & CBS_LOWERCASE) ? ES_LOWERCASE : 0);
    s->edit = CreateWindowExW(0, L"Edit", cs.lpszName, es, 0, 0, 0, 0, h,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(kEditId)), inst, nullptr);
  }
  if (!(s = st(h))) return -1;
  // A dropping combo box keeps its field's height; what it was given is the dropped list's.
  if (drops(h)) SetWindowPos(h, nullptr, 0, 0, cs.cx, field_height(h), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  place_children(h);
  return 0;
}

}  // namespace

// The way back from the list. Changes while it is down update just the field; the parent hears of
// them from key, for arrows, or from close_up, for the mouse. A simple list never drops, so Chosen
// and Cancelled do nothing there: close_up returns at once.
void combo_list_event(HWND combo, ComboListEvent event) {
  ComboState* s = st(combo);
  if (!s) return;
  switch (event) {
    case ComboListEvent::SelectionChanged:
      if (s->dropped) {
        // The field follows the highlight while the list is open.
        sync_edit(combo);
        redraw_field(combo);
      } else if (kind_of(combo) == CBS_SIMPLE) {
        user_changed(combo);
      }
      return;
    case ComboListEvent::Chosen: close_up(combo, true); return;
    case ComboListEvent::Cancelled: close_up(combo, false); return;
    case ComboListEvent::DoubleClicked:
      if (kind_of(combo) == CBS_SIMPLE) notify_parent(combo, CBN_DBLCLK);
      return;
  }
}

LRESULT combobox_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ComboState* s = st(h);
  switch (msg) {
    case WM_NCCREATE:
      make_state<ComboState>(h);
      // Scroll bar styles are the list's: the combo box itself has none.
      SetWindowLongPtrW(h, GWL_STYLE, static_cast<LONG_PTR>(style_of(h) & ~(WS_VSCROLL | WS_HSCROLL)));
      return DefWindowProcW(h, msg, wp, lp);
    case WM_CREATE:
      return lp ? create(h, *reinterpret_cast<CREATESTRUCTW*>(lp)) : -1;
    case WM_DESTROY:
      // A child list goes with its parent, but the pop-up is owned by the root window and would
      // outlive the combo box.
      if (s && s->list && IsWindow(s->list) && !(style_of(s->list) & WS_CHILD)) DestroyWindow(s->list);
      return 0;
    case WM_NCDESTROY:
      drop_state(h);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      if (s && pos && !(pos->flags & SWP_NOSIZE) && drops(h)) {
        // The height asked for is the dropped list's; the window keeps the field's.
        int fh = field_height(h);
        // With a 24-pixel field, a request for 200 stores 200 and leaves the window 24 high. A
        // request for 24 is also what the code here makes, so it leaves the stored height
        // unchanged.
        if (pos->cy != fh) s->dropped_height = pos->cy;
        pos->cy = fh;
      }
      return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_SIZE:
      place_children(h);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(h, reinterpret_cast<HDC>(wp));
      return 0;
    case WM_GETDLGCODE:
      // In a dialog, Enter and Escape would otherwise go to its default and cancel buttons; while
      // the list is down, key needs them to choose or cancel.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | ((s && s->dropped) ? DLGC_WANTALLKEYS : 0);
    case WM_SETFONT:
      if (Window* w = win(h)) w->font = reinterpret_cast<HFONT>(wp);
      if (s) {
        // Makes field_height measure again; the new font has to be stored by then, and is.
        s->field_height = 0;
        if (s->edit) SendMessageW(s->edit, WM_SETFONT, wp, lp);
        if (s->list) SendMessageW(s->list, WM_SETFONT, wp, lp);
        if (drops(h)) {
          RECT wr{};
          GetWindowRect(h, &wr);
          SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, field_height(h), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        place_children(h);
      }
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
      if (!s) return 0;
      // The edit field's EN_SETFOCUS then brings the CBN_SETFOCUS, so it is not sent here as well.
      if (s->edit) {
        SetFocus(s->edit);
        SendMessageW(s->edit, EM_SETSEL, 0, -1);
        return 0;
      }
      s->focused = true;
      redraw_field(h);
      notify_parent(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS: {
      if (!s) return 0;
      HWND to = reinterpret_cast<HWND>(wp);
      // Focus that moves to the box's own edit field or list has not left the combo box.
      if (to && (to == s->edit || to == s->list)) return 0;
      if (s->dropped) close_up(h, false);
      // With an edit field, CBN_KILLFOCUS comes from EN_KILLFOCUS instead.
      if ((s = st(h)) && !s->edit) {
        s->focused = false;
        redraw_field(h);
        notify_parent(h, CBN_KILLFOCUS);
      }
      return 0;
    }
    case WM_COMMAND:
      // The edit field's notifications, as the combo box's own.
      if (s && reinterpret_cast<HWND>(lp) == s->edit) {
        switch (HIWORD(wp)) {
          case EN_CHANGE: notify_parent(h, CBN_EDITCHANGE); break;
          case EN_UPDATE: notify_parent(h, CBN_EDITUPDATE); break;
          case EN_SETFOCUS:
            s->focused = true;
            notify_parent(h, CBN_SETFOCUS);
            break;
          case EN_KILLFOCUS:
            s->focused = false;
            // Closing first means the parent gets CBN_CLOSEUP before CBN_KILLFOCUS.
            if (s->dropped) close_up(h, false);
            notify_parent(h, CBN_KILLFOCUS);
            break;
          default: break;
        }
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!s || !drops(h)) return 0;
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      RECT br = button_rect(h);
      bool on_button = PtInRect(&br, p) != 0;
      // With an edit field just the button drops the list; in a list-only box a press anywhere on
      // the field does.
      if (kind_of(h) == CBS_DROPDOWN && !on_button) return 0;
      if (GetFocus() != h && !(s->edit && GetFocus() == s->edit)) SetFocus(s->edit ? s->edit : h);
      if (!(s = st(h))) return 0;
      s->button_down = true;
      if (s->dropped) close_up(h, false);
      else drop(h, true);
      return 0;
    }
    case WM_KEYDOWN:
      key(h, wp);
      return 0;
    case WM_CHAR:
      if (s && !s->edit && s->list) {
        // The list does the search for the typed character. A change in a closed list is reported
        // here; while it is down, announced stays as it was and close_up sends the notification.
        int before = current(h);
        SendMessageW(s->list, WM_CHAR, wp, lp);
        if (!s->dropped && current(h) != before) user_changed(h);
      }
      return 0;
    case WM_MOUSEWHEEL:
      if (s && !s->dropped) key(h, GET_WHEEL_DELTA_WPARAM(wp) > 0 ? VK_UP : VK_DOWN);
      return 0;
    case WM_ENABLE:
      if (s && s->edit) EnableWindow(s->edit, wp != 0);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETTEXT:
      DefWindowProcW(h, msg, wp, lp);
      if (s && s->edit) return SendMessageW(s->edit, WM_SETTEXT, wp, lp);
      // A list-only field shows the item whose text it is given.
      if (s && lp) {
        // -1 searches the whole list from the first item. Text that is not in the list leaves the
        // choice as it was, and a match sends no CBN_SELCHANGE.
        LRESULT i = SendMessageW(s->list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lp);
        if (i == LB_ERR) return CB_ERR;
        SendMessageW(s->list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        redraw_field(h);
      }
      return TRUE;
    case WM_GETTEXT:
      if (s && s->edit) return SendMessageW(s->edit, WM_GETTEXT, wp, lp);
      if (!lp || wp == 0) return 0;
      return static_cast<LRESULT>(copy_to_buffer(item_text(h, current(h)), reinterpret_cast<wchar_t*>(lp), wp));
    case WM_GETTEXTLENGTH:
      if (s && s->edit) return SendMessageW(s->edit, WM_GETTEXTLENGTH, 0, 0);
      return static_cast<LRESULT>(item_text(h, current(h)).size());

    // CB_ERR and LB_ERR are both -1, and CB_ERRSPACE and LB_ERRSPACE both -2, so the list's
    // results can be returned unchanged.
    case CB_ADDSTRING: return to_list(h, LB_ADDSTRING, wp, lp);
    case CB_INSERTSTRING: return to_list(h, LB_INSERTSTRING, wp, lp);
    case CB_DELETESTRING: {
      LRESULT r = to_list(h, LB_DELETESTRING, wp, lp);
      redraw_field(h);
      return r;
    }
    case CB_RESETCONTENT:
      to_list(h, LB_RESETCONTENT, 0, 0);
      if (s && s->edit) SendMessageW(s->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
      redraw_field(h);
      return CB_OKAY;
    case CB_GETCOUNT: return to_list(h, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return to_list(h, LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL: {
      LRESULT r = to_list(h, LB_SETCURSEL, wp, 0);
      // -1 clears the selection and has no row to scroll to. LB_SETCURSEL answers it with LB_ERR
      // though nothing failed, so the field is updated whatever the result.
      if (s && s->list && static_cast<int32_t>(wp) >= 0 && r != LB_ERR) SendMessageW(s->list, LB_SETTOPINDEX, wp, 0);
      sync_edit(h);
      redraw_field(h);
      return r;
    }
    case CB_GETLBTEXT: return to_list(h, LB_GETTEXT, wp, lp);
    case CB_GETLBTEXTLEN: return to_list(h, LB_GETTEXTLEN, wp, lp);
    case CB_FINDSTRING: return to_list(h, LB_FINDSTRING, wp, lp);
    case CB_FINDSTRINGEXACT: return to_list(h, LB_FINDSTRINGEXACT, wp, lp);
    case CB_SELECTSTRING: {
      LRESULT r = to_list(h, LB_SELECTSTRING, wp, lp);
      if (r != LB_ERR) {
        sync_edit(h);
        redraw_field(h);
      }
      return r;
    }
    case CB_GETITEMDATA: return to_list(h, LB_GETITEMDATA, wp, lp);
    case CB_SETITEMDATA: return to_list(h, LB_SETITEMDATA, wp, lp);
    case CB_GETTOPINDEX: return to_list(h, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return to_list(h, LB_SETTOPINDEX, wp, 0) == LB_ERR ? CB_ERR : 0;
    case CB_GETITEMHEIGHT:
      if (static_cast<int32_t>(wp) == -1) return field_height(h);
      return to_list(h, LB_GETITEMHEIGHT, wp, 0);
    case CB_SETITEMHEIGHT:
      if (!s) return CB_ERR;
      // Cutting wp to 32 bits accepts -1 whether or not the caller widened it with its sign.
      if (static_cast<int32_t>(wp) == -1) {
        if (LOWORD(lp) == 0) return CB_ERR;
        // lp gives the inner height: 20 with 2-pixel edges stores 20 + 4 + 4 = 28, which stands
        // until WM_SETFONT clears it.
        s->field_height = LOWORD(lp) + 2 * GetSystemMetrics(SM_CYEDGE) + 4;
        if (drops(h)) {
          RECT wr{};
          GetWindowRect(h, &wr);
          SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, s->field_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        place_children(h);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
      }
      return to_list(h, LB_SETITEMHEIGHT, wp, lp);
    case CB_SHOWDROPDOWN:
      if (wp) drop(h, false);
      else close_up(h, false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s && s->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT:
      if (!lp) return CB_ERR;
      *reinterpret_cast<RECT*>(lp) = dropped_rect(h);
      return TRUE;
    case CB_SETDROPPEDWIDTH:
      if (!s) return CB_ERR;
      // Only a lower bound: dropped_rect uses the larger of this and the window's width. A list
      // that is already down is not resized.
      s->dropped_width = static_cast<int>(wp);
      return s->dropped_width;
    case CB_GETDROPPEDWIDTH: {
      if (!s) return CB_ERR;
      RECT wr{};
      GetWindowRect(h, &wr);
      return std::max<LRESULT>(wr.right - wr.left, s->dropped_width);
    }
    case CB_SETEXTENDEDUI:
      if (s) s->extended_ui = wp != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return s && s->extended_ui ? TRUE : FALSE;
    case CB_LIMITTEXT:
      if (!s || !s->edit) return FALSE;
      SendMessageW(s->edit, EM_LIMITTEXT, wp, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (!s || !s->edit) return CB_ERR;
      return SendMessageW(s->edit, EM_GETSEL, wp, lp);
    case CB_SETEDITSEL:
      if (!s || !s->edit) return CB_ERR;
      // The casts through int16_t keep a -1 in either half: 0xFFFF becomes -1, and EM_SETSEL reads
      // 0 to -1 as the whole text.
      SendMessageW(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<int16_t>(LOWORD(lp))),
                   static_cast<LPARAM>(static_cast<int16_t>(HIWORD(lp))));
      return TRUE;
    case CB_DIR:
      return CB_ERR;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace plat::user::controls
