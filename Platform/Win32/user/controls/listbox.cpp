// The "ListBox" class, and "ComboLBox", the list a combo box drops down: single, multiple and
// extended selection, sorted and unsorted, owner-drawn with fixed or variable item heights,
// with strings or item values. Selection changes made by the user are reported with
// LBN_SELCHANGE (LBS_NOTIFY); changes made by messages are not.
#include <algorithm>
#include <cwctype>

#include "controls.h"
#include "win32_strings.h"

namespace plat::user::controls {

namespace {

// In a list without strings the value passed to LB_ADDSTRING lands in data and text stays empty.
// The selected flag serves the multiple and extended styles; a single-selection list keeps its
// choice in ListState::current instead.
struct Item {
  std::wstring text;
  ULONG_PTR data = 0;
  bool selected = false;
  UINT height = 0;  // LBS_OWNERDRAWVARIABLE
};

// current, caret, anchor and top are indices into items, not pointers, so code that adds or
// removes items has to move them along. None of them says by itself that an item exists: with an
// empty list caret is still 0, so check with valid() before indexing.
struct ListState : ControlState {
  std::vector<Item> items;
  // It is -1 when nothing is selected. Under LBS_NOSEL it still follows the user, although
  // is_selected then reports every item as unselected.
  int current = -1;  // single selection: the selected item
  int caret = 0;     // the focus item
  // The fixed end of a Shift range. Plain and Ctrl clicks move it and Shift clicks leave it alone,
  // so one Shift click after another pivots around the same item.
  int anchor = 0;    // extended selection
  int top = 0;
  // Height of each row unless heights vary. In a variable-height list it holds the font height and
  // still serves for an index that has no item, such as row 0 of an empty list.
  UINT item_height = 0;
  bool focused = false;
  // True from a button press until the release or the loss of capture. In a combo's list false has
  // a meaning of its own: the pointer then selects by merely hovering.
  bool tracking = false;
  int horizontal_extent = 0;
  HWND combo = nullptr;  // ComboLBox: the combo box it belongs to
  // While false, invalidate and redraw_items leave the screen alone, but the scroll bar is still
  // kept up to date.
  bool redraw = true;
  // Made with a vertical bar: the bar comes and goes with the need to scroll, while the style
  // bit says only whether it is shown now.
  bool scrolls = false;
};

ListState* st(HWND h) { return state<ListState>(h); }
DWORD sty(HWND h) { return style_of(h); }
bool multi(HWND h) { return (sty(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool owner_drawn(HWND h) { return (sty(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// Decides which field of Item is the content. Lists that draw their own items have strings only
// with LBS_HASSTRINGS; the others have them whatever the style says.
bool has_strings(HWND h) { return !owner_drawn(h) || (sty(h) & LBS_HASSTRINGS); }
bool variable(HWND h) { return (sty(h) & LBS_OWNERDRAWVARIABLE) != 0; }
int count(ListState& s) { return static_cast<int>(s.items.size()); }
bool valid(ListState& s, int i) { return i >= 0 && i < count(s); }

// Owner-draw messages go where the list's owner is: a combo box's parent for a combo's list.
HWND owner(HWND h) {
  ListState* s = st(h);
  if (s && s->combo) return GetParent(s->combo);
  return GetParent(h);
}
UINT owner_id(HWND h) {
  ListState* s = st(h);
  return static_cast<UINT>(control_id(s && s->combo ? s->combo : h));
}
UINT ctl_type(HWND h) { return st(h) && st(h)->combo ? ODT_COMBOBOX : ODT_LISTBOX; }
HWND item_window(HWND h) {
  ListState* s = st(h);
  return s && s->combo ? s->combo : h;
}

// Asks the owner for a height through WM_MEASUREITEM. The structure starts out with the font
// height, so an owner that leaves it alone gets rows one text line high. The owner's code runs
// during the call, so callers must fetch the list state again afterwards.
UINT measure(HWND h, int index, ULONG_PTR data) {
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ctl_type(h);
  mis.CtlID = owner_id(h);
  mis.itemID = static_cast<UINT>(std::max(index, 0));
  mis.itemWidth = static_cast<UINT>(client_rect(h).right);
  mis.itemHeight = static_cast<UINT>(font_height(h));
  mis.itemData = data;
  if (HWND o = owner(h)) send_message(o, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis), false);
  return std::max<UINT>(1, mis.itemHeight);
}

// The floor of 1 matters to the loops that add up heights: a row of height 0 would take no space
// and could not be hit by a click.
UINT height_of(ListState& s, HWND h, int i) {
  if (variable(h) && valid(s, i)) return std::max<UINT>(1, s.items[static_cast<size_t>(i)].height);
  return std::max<UINT>(1, s.item_height);
}

// The items wholly shown from the top index down.
int full_visible_count(ListState& s, HWND h) {
  // With a client height of 50 and rows of 16 the sums are 16, 32, 48 and 64, so the answer is 3.
  // A single row taller than the client still counts as 1, which keeps paging and ensure_visible
  // working with a step that is not zero.
  int ch = client_rect(h).bottom;
  int n = 0, y = 0;
  for (int i = s.top; i < count(s); ++i) {
    y += static_cast<int>(height_of(s, h, i));
    if (y > ch) break;
    ++n;
  }
  return std::max(1, n);
}

// Rows are placed relative to top, so an item above it gets a negative y: with top 3 and rows of
// 16, item 1 starts at -32. The index need not be valid; height_of then supplies the common
// height, which is how LB_GETITEMRECT answers for an empty list.
RECT item_rect(ListState& s, HWND h, int i) {
  RECT rc = client_rect(h);
  int y = 0;
  if (i >= s.top) {
    for (int k = s.top; k < i; ++k) y += static_cast<int>(height_of(s, h, k));
  } else {
    for (int k = i; k < s.top; ++k) y -= static_cast<int>(height_of(s, h, k));
  }
  return RECT{0, y, std::max<LONG>(rc.right, s.horizontal_extent), y + static_cast<LONG>(height_of(s, h, i))};
}

// Gives a row even when the point is outside, and reports that separately through outside. Only y
// picks the row. The loop does not stop at the client's bottom: with top 0, rows of 16 and a
// client height of 48, y = 70 gives item 4, which is how dragging below the list reaches hidden
// items.
int item_at(ListState& s, HWND h, POINT p, bool* outside) {
  RECT rc = client_rect(h);
  *outside = !PtInRect(&rc, p);
  int y = 0;
  for (int i = s.top; i < count(s); ++i) {
    int hgt = static_cast<int>(height_of(s, h, i));
    if (p.y >= y && p.y < y + hgt) return i;
    y += hgt;
  }
  // Above a scrolled list the answer is the item just before the first one shown, so each mouse
  // move in a drag scrolls up by one.
  if (p.y < 0 && s.top > 0) return s.top - 1;
  *outside = true;
  return count(s) > 0 ? count(s) - 1 : -1;
}

// Both kinds of selection are read through here, so drawing and LB_GETSEL need not know which
// field holds it.
bool is_selected(ListState& s, HWND h, int i) {
  if (!valid(s, i) || (sty(h) & LBS_NOSEL)) return false;
  return multi(h) ? s.items[static_cast<size_t>(i)].selected : s.current == i;
}

// The test is on scrolls and not on WS_VSCROLL, because that bit is cleared while the bar is
// hidden and the bar could then never come back. With 10 items and 4 fully visible the range is 0
// to 9 and the page 4, which makes 9 - 3 = 6 the last position, the top index that shows items 6
// to 9.
void update_bar(HWND h) {
  ListState* s = st(h);
  if (!s || !s->scrolls) return;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, count(*s) - 1),
                static_cast<UINT>(full_visible_count(*s, h)), s->top, 0};
  if (sty(h) & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(h, SB_VERT, &si, TRUE);
}

// An owner-drawn item is left entirely to the owner, including background and focus mark, and the
// function returns right after WM_DRAWITEM. For the list's own drawing i must be valid, since the
// text is read without a check; paint and redraw_items both see to that.
void draw_item(HWND h, HDC dc, ListState& s, int i, UINT action) {
  RECT r = item_rect(s, h, i);
  bool sel = is_selected(s, h, i);
  bool focus = s.focused && s.caret == i;
  if (owner_drawn(h)) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ctl_type(h);
    dis.CtlID = owner_id(h);
    dis.itemID = static_cast<UINT>(i);
    dis.itemAction = action;
    dis.itemState = (sel ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
    dis.hwndItem = item_window(h);
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = valid(s, i) ? s.items[static_cast<size_t>(i)].data : 0;
    if (HWND o = owner(h)) send_message(o, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis), false);
    return;
  }
  // A focus change touches just the focus mark and leaves background and text as they are. Gain
  // and loss of focus both come through here with the same action.
  if (action == ODA_FOCUS) {
    draw_focus(h, dc, r);
    return;
  }
  const Item& it = s.items[static_cast<size_t>(i)];
  bool enabled = IsWindowEnabled(h) != 0;
  FillRect(dc, &r, sel ? GetSysColorBrush(COLOR_HIGHLIGHT) : GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT) : sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
  RECT tr = r;
  tr.left += 2;
  UINT f = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((sty(h) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0);
  DrawTextW(dc, it.text.c_str(), static_cast<int>(it.text.size()), &tr, f);
  if (focus) draw_focus(h, dc, r);
}

// Fills the whole background first, so WM_ERASEBKGND has nothing to do. The loop goes on while a
// row starts inside the client, so a last row that is cut off is painted too.
void paint(HWND h, HDC given) {
  ListState* s = st(h);
  ControlDc cdc(h, true, given);
  HDC dc = cdc.dc();
  if (!dc || !s) return;
  HBRUSH bg = control_brush(h, dc, WM_CTLCOLORLISTBOX);
  RECT rc = client_rect(h);
  FillRect(dc, &rc, bg ? bg : GetSysColorBrush(COLOR_WINDOW));
  int y = 0;
  for (int i = s->top; i < count(*s) && y < rc.bottom; ++i) {
    draw_item(h, dc, *s, i, ODA_DRAWENTIRE);
    y += static_cast<int>(height_of(*s, h, i));
  }
  // An empty list with the focus still shows where the focus is.
  if (count(*s) == 0 && s->focused) {
    RECT r{0, 0, rc.right, static_cast<LONG>(s->item_height)};
    draw_focus(h, dc, r);
  }
}

// Draws the given items at once instead of waiting for WM_PAINT. Callers may pass -1 or the same
// index twice: invalid indices and rows wholly outside the client are skipped, and a repeated one
// is simply drawn again.
void redraw_items(HWND h, std::initializer_list<int> which, UINT action) {
  ListState* s = st(h);
  if (!s || !s->redraw || !IsWindowVisible(h)) return;
  ControlDc cdc(h, false);
  if (!cdc.dc()) return;
  control_brush(h, cdc.dc(), WM_CTLCOLORLISTBOX);
  RECT rc = client_rect(h);
  for (int i : which) {
    if (!valid(*s, i)) continue;
    RECT r = item_rect(*s, h, i);
    if (r.bottom <= 0 || r.top >= rc.bottom) continue;
    draw_item(h, cdc.dc(), *s, i, action);
  }
}

// The bar is updated outside the redraw test, so its range follows the items even while
// WM_SETREDRAW has turned drawing off.
void invalidate(HWND h) {
  ListState* s = st(h);
  if (s && s->redraw) InvalidateRect(h, nullptr, TRUE);
  update_bar(h);
}

// Scrolls as little as needed. An item above the top becomes the top; one below the page becomes
// the last full row: with top 0, 4 full rows and i = 6, top becomes 3 and items 3 to 6 show.
void ensure_visible(HWND h, int i) {
  ListState* s = st(h);
  if (!s || !valid(*s, i)) return;
  if (i < s->top) {
    s->top = i;
    invalidate(h);
    return;
  }
  int full = full_visible_count(*s, h);
  if (i >= s->top + full) {
    s->top = std::max(0, i - full + 1);
    invalidate(h);
  }
}

// A combo's list hands its events to the combo box and does not look at LBS_NOTIFY; selection
// changes and double clicks are passed on there and other codes are dropped.
void notify(HWND h, WORD code) {
  ListState* s = st(h);
  if (s && s->combo) {
    if (code == LBN_SELCHANGE) combo_list_event(s->combo, ComboListEvent::SelectionChanged);
    else if (code == LBN_DBLCLK) combo_list_event(s->combo, ComboListEvent::DoubleClicked);
    return;
  }
  if (sty(h) & LBS_NOTIFY) notify_parent(h, code);
}

// Single selection: makes i the selected and focus item.
bool select_single(HWND h, int i) {
  // Reports whether the selection changed and sends no notification itself. That lets LB_SETCURSEL
  // use it silently while user_select turns a true result into LBN_SELCHANGE.
  ListState* s = st(h);
  if (!s) return false;
  int old = s->current;
  int old_caret = s->caret;
  s->current = valid(*s, i) ? i : -1;
  // An invalid index clears the selection but leaves the caret: from current 2 and caret 2,
  // passing -1 gives current -1 and caret still 2, so the arrow keys go on from there.
  if (valid(*s, i)) s->caret = i;
  if (old == s->current) return false;
  redraw_items(h, {old, old_caret, s->current}, ODA_SELECT);
  ensure_visible(h, s->current);
  return true;
}

// Moves the focus item without touching the selection. Both rows are redrawn with ODA_SELECT
// rather than ODA_FOCUS, because that repaints the background and so removes the old focus mark.
void set_caret(HWND h, int i) {
  ListState* s = st(h);
  if (!s || !valid(*s, i) || s->caret == i) return;
  int old = s->caret;
  s->caret = i;
  redraw_items(h, {old, i}, ODA_SELECT);
  ensure_visible(h, i);
}

// Takes the ends in either order and cuts them to the list: 7 and 2 in a list of 5 cover items 2
// to 4, and an empty list gives no pass at all. The result says whether any flag really changed,
// which callers use to decide on a notification.
bool select_range(HWND h, int a, int b, bool on) {
  ListState* s = st(h);
  if (!s) return false;
  if (a > b) std::swap(a, b);
  bool changed = false;
  for (int i = std::max(a, 0); i <= std::min(b, count(*s) - 1); ++i) {
    Item& it = s->items[static_cast<size_t>(i)];
    if (it.selected != on) {
      it.selected = on;
      changed = true;
    }
  }
  if (changed) invalidate(h);
  return changed;
}

// Tells the owner that an item is gone so it can free what data refers to. A list that is not
// owner-drawn sends this just for items with a nonzero value. Callers pass an item already taken
// out of the list, so a handler that queries the list no longer finds it.
void delete_notify(HWND h, const Item& it, int index) {
  if (!owner_drawn(h) && it.data == 0) return;
  DELETEITEMSTRUCT dis{ctl_type(h), owner_id(h), static_cast<UINT>(index), item_window(h), it.data};
  if (HWND o = owner(h)) send_message(o, WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis), false);
}

// The sign follows lstrcmpiW: positive means a sorts after b. Without strings the owner decides by
// WM_COMPAREITEM; the new item has no index yet and goes in as -1. With no owner the result is 1,
// so insert walks on to the end.
int compare(HWND h, const Item& a, const Item& b, int index_b) {
  if (has_strings(h)) return lstrcmpiW(a.text.c_str(), b.text.c_str());
  COMPAREITEMSTRUCT cis{ctl_type(h), owner_id(h), item_window(h), static_cast<UINT>(-1), a.data,
                        static_cast<UINT>(index_b), b.data, 0};
  HWND o = owner(h);
  return o ? static_cast<int>(send_message(o, WM_COMPAREITEM, cis.CtlID, reinterpret_cast<LPARAM>(&cis), false)) : 1;
}

// Index -1 and an index equal to the count both append; anything further out fails before the
// owner is asked anything. The item is completed, placed and measured first, and joins the list
// last.
LRESULT insert(HWND h, int index, LPARAM lp, bool sorted) {
  ListState* s = st(h);
  if (!s) return LB_ERR;
  if (index < -1 || index > count(*s)) return LB_ERR;
  Item it;
  if (has_strings(h)) {
    if (!lp) return LB_ERR;
    it.text = reinterpret_cast<const wchar_t*>(lp);
  } else {
    it.data = static_cast<ULONG_PTR>(lp);
  }
  if (sorted) {
    // A linear scan that passes every item not greater than the new one, so equal items keep the
    // order they were added in: "b" added to a, b, b, c gets index 3. It relies on the list being
    // in order already, which LB_INSERTSTRING does not enforce.
    index = 0;
    while (index < count(*s) && compare(h, it, s->items[static_cast<size_t>(index)], index) >= 0) ++index;
  } else if (index == -1) {
    index = count(*s);
  }
  // Comparing and measuring can run the owner's code, which may destroy the list, so the state is
  // fetched again after each before it is used.
  if (!(s = st(h))) return LB_ERR;
  if (variable(h)) it.height = measure(h, index, it.data);
  if (!(s = st(h))) return LB_ERR;
  s->items.insert(s->items.begin() + index, it);
  // Keeps the selection on the same item: with current 3, an insertion at 3 makes it 4. A current
  // of -1 is below any index and stays put.
  if (s->current >= index) ++s->current;
  // The count test covers the first item of an empty list: the caret is 0 already and would
  // otherwise move to 1, past the end.
  if (s->caret >= index && count(*s) > 1) ++s->caret;
  invalidate(h);
  return index;
}

LRESULT remove(HWND h, int index) {
  ListState* s = st(h);
  if (!s || !valid(*s, index)) return LB_ERR;
  // A copy, because the owner is told about the item after it has been erased and the indices put
  // right.
  Item it = s->items[static_cast<size_t>(index)];
  s->items.erase(s->items.begin() + index);
  // Removing the selected item leaves no selection; the neighbour does not inherit it.
  if (s->current == index) s->current = -1;
  else if (s->current > index) --s->current;
  // The count here is the new one. With 5 items and the caret on 4, removing item 1 leaves 4 items
  // and the first branch gives 3. If the caret's own item goes, the caret keeps its index and so
  // lands on the item that followed.
  if (s->caret >= count(*s)) s->caret = std::max(0, count(*s) - 1);
  else if (s->caret > index) --s->caret;
  if (s->top >= count(*s)) s->top = std::max(0, count(*s) - 1);
  delete_notify(h, it, index);
  invalidate(h);
  return (s = st(h)) ? count(*s) : LB_ERR;
}

void reset(HWND h) {
  ListState* s = st(h);
  if (!s) return;
  // The items are moved out and the state cleared before the first WM_DELETEITEM, so an owner that
  // queries or fills the list from its handler meets a consistent, empty one.
  std::vector<Item> old = std::move(s->items);
  s->items.clear();
  s->current = -1;
  s->caret = 0;
  s->anchor = 0;
  s->top = 0;
  for (size_t i = 0; i < old.size(); ++i) delete_notify(h, old[i], static_cast<int>(i));
  invalidate(h);
}

LRESULT find(HWND h, int start, const wchar_t* text, bool exact) {
  ListState* s = st(h);
  if (!s || count(*s) == 0) return LB_ERR;
  int n = count(*s);
  // start names the item before the first one examined, and the search wraps: with 5 items and
  // start 3 the order is 4, 0, 1, 2, 3, so the start item comes last. A start of -1 or past the
  // end begins at 0.
  int first = (start < 0 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    int i = (first + k) % n;
    const Item& it = s->items[static_cast<size_t>(i)];
    // Without strings the argument is compared as a value and not read as a pointer, and exact
    // makes no difference.
    if (!has_strings(h)) {
      if (it.data == reinterpret_cast<ULONG_PTR>(text)) return i;
      continue;
    }
    if (!text) return LB_ERR;
    // A prefix search compares the item's first len characters without regard to case, so "ab"
    // finds "Abc". An item shorter than the text cannot match.
    size_t len = std::wcslen(text);
    if (exact ? lstrcmpiW(it.text.c_str(), text) == 0
              : (it.text.size() >= len && lstrcmpiW(it.text.substr(0, len).c_str(), text) == 0))
      return i;
  }
  return LB_ERR;
}

// Applies a click or a keyboard move to item i by the selection style.
void user_select(HWND h, int i, bool shift, bool ctrl, bool toggle) {
  // The mouse, the keyboard and type-ahead all end up here, and this is where LBN_SELCHANGE
  // originates, at most once per call. toggle is true for a press or the space bar and false for
  // dragging and arrow keys, which must not flip items they pass over.
  ListState* s = st(h);
  if (!s || !valid(*s, i)) return;
  if (sty(h) & LBS_NOSEL) {
    // Nothing shows selected, yet the item the user went to is the current one that
    // LB_GETCURSEL reports and the owner hears of, as with the system's list.
    const bool changed = !multi(h) && s->current != i;
    if (!multi(h)) s->current = i;
    set_caret(h, i);
    if (changed) notify(h, LBN_SELCHANGE);
    return;
  }
  bool changed = false;
  if (!multi(h)) {
    changed = select_single(h, i);
  } else if (sty(h) & LBS_MULTIPLESEL) {
    set_caret(h, i);
    if (toggle) {
      Item& it = s->items[static_cast<size_t>(i)];
      it.selected = !it.selected;
      changed = true;
      redraw_items(h, {i}, ODA_SELECT);
    }
  } else {
    // Extended: a plain click selects one item; Ctrl toggles one; Shift extends from the anchor.
    if (shift) {
      // Without Ctrl the old selection is cleared before the range is set; with Ctrl and Shift
      // together the range is added to it.
      if (!ctrl) changed = select_range(h, 0, count(*s) - 1, false);
      // select_range has to stand before the ||: the other way round, a clear that had already
      // reported a change would skip selecting the range.
      changed = select_range(h, s->anchor, i, true) || changed;
    } else if (ctrl) {
      if (toggle) {
        Item& it = s->items[static_cast<size_t>(i)];
        it.selected = !it.selected;
        changed = true;
      }
      s->anchor = i;
    } else {
      // Finds out whether i is already the one selected item. If so the click changes nothing and
      // the owner is not notified, though the anchor still moves to i.
      bool only = s->items[static_cast<size_t>(i)].selected;
      for (int k = 0; k < count(*s); ++k)
        if (k != i && s->items[static_cast<size_t>(k)].selected) only = false;
      if (!only) {
        select_range(h, 0, count(*s) - 1, false);
        s->items[static_cast<size_t>(i)].selected = true;
        changed = true;
      }
      s->anchor = i;
    }
    set_caret(h, i);
    // Some branches above set selected directly, without the redraw that select_range does, so the
    // list is invalidated here for all of them.
    if (changed) invalidate(h);
  }
  if (changed) notify(h, LBN_SELCHANGE);
}

// The top index that shows the last item at the bottom: the list scrolls no further down.
int last_page_top(ListState& s, HWND h) {
  // Adds heights from the last item upwards until they no longer fit. With 10 items of 16 and a
  // client of 50, items 9, 8 and 7 make 48 and item 6 overflows, so the result is 7. If everything
  // fits, or the list is empty, it is 0; a last item taller than the client gives its own index.
  const int ch = client_rect(h).bottom;
  int top = count(s) - 1, y = 0;
  for (; top >= 0; --top) {
    y += static_cast<int>(height_of(s, h, top));
    if (y > ch) break;
  }
  return std::clamp(top + 1, 0, std::max(0, count(s) - 1));
}

void scroll_to(HWND h, int top) {
  ListState* s = st(h);
  if (!s) return;
  // Callers may pass any number: line and page steps run past the ends, and SB_BOTTOM passes the
  // item count and relies on this clamp.
  top = std::clamp(top, 0, last_page_top(*s, h));
  if (top == s->top) return;
  s->top = top;
  invalidate(h);
}

void key(HWND h, WPARAM vk) {
  ListState* s = st(h);
  if (!s || count(*s) == 0) return;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  // A single-selection list moves on from its selected item and falls back to the caret when there
  // is none; the multiple styles move the caret.
  int from = multi(h) ? s->caret : (s->current >= 0 ? s->current : s->caret);
  // One less than the rows shown, so a row of the old page stays in view; at least 1, so that
  // paging moves even when a single row fits.
  int page = std::max(1, full_visible_count(*s, h) - 1);
  int to = from;
  switch (vk) {
    case VK_UP: to = from - 1; break;
    case VK_DOWN: to = from + 1; break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count(*s) - 1; break;
    case VK_SPACE:
      // In an extended list the space bar acts like a Ctrl click and toggles the focus item while
      // the others keep their state. In a single-selection list it does nothing.
      if (multi(h)) user_select(h, s->caret, false, (sty(h) & LBS_EXTENDEDSEL) != 0, true);
      return;
    default: return;
  }
  to = std::clamp(to, 0, count(*s) - 1);
  // In a multiple-selection list, and in an extended one with Ctrl held, moving keys carry the
  // focus alone; selecting is left to the space bar or a click.
  if ((sty(h) & LBS_MULTIPLESEL)) {
    set_caret(h, to);
    return;
  }
  if ((sty(h) & LBS_EXTENDEDSEL) && ctrl && !shift) {
    set_caret(h, to);
    return;
  }
  user_select(h, to, shift, false, false);
}

// Type-ahead by first letter: the next item after the focus one that starts with it.
void char_search(HWND h, wchar_t c) {
  ListState* s = st(h);
  if (!s || !has_strings(h) || count(*s) == 0 || c < 32) return;
  wchar_t want = static_cast<wchar_t>(std::towlower(c));
  int n = count(*s);
  int start = multi(h) ? s->caret : s->current;
  for (int k = 1; k <= n; ++k) {
    // Starts one past the current item and wraps: in 5 items from 2 the order is 3, 4, 0, 1, 2, so
    // typing a letter again steps through its items. With no selection the first pass gives (-1 +
    // 1 + 5) % 5 = 0.
    int i = ((start < 0 ? -1 : start) + k + n) % n;
    const std::wstring& t = s->items[static_cast<size_t>(i)].text;
    if (!t.empty() && static_cast<wchar_t>(std::towlower(t[0])) == want) {
      user_select(h, i, false, false, false);
      return;
    }
  }
}

}  // namespace

HWND combo_of_list(HWND list) {
  ListState* s = st(list);
  return s ? s->combo : nullptr;
}

void list_begin_tracking(HWND list) {
  // Puts the list in the state its own button press would: following moves count as a drag and the
  // next release over an item chooses it.
  if (ListState* s = st(list)) s->tracking = true;
}

void list_show_from_top(HWND list, int i) {
  ListState* s = st(list);
  if (!s) return;
  // Going back to 0 first makes the position independent of earlier scrolling: an item on the
  // first page shows with top 0, a later one as the last full row.
  if (s->top != 0) {
    s->top = 0;
    invalidate(list);
  }
  ensure_visible(list, i);
}

// s is read once on entry and is null before WM_NCCREATE. Cases that call out to an owner, or
// change the focus, fetch it again before going on, since the window may be gone by then.
LRESULT listbox_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ListState* s = st(h);
  switch (msg) {
    case WM_NCCREATE: {
      s = make_state<ListState>(h);
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
      if (s && cs && (cs->style & LBS_COMBOBOX)) s->combo = static_cast<HWND>(cs->lpCreateParams);
      // Taken from the creation style, because the style bit changes later as update_bar hides and
      // shows the bar.
      if (s && cs) s->scrolls = (cs->style & WS_VSCROLL) != 0;
      return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_CREATE:
      // Returning -1 from WM_CREATE makes the creation of the window fail.
      if (!s) return -1;
      // A fixed-height owner-drawn list is measured once, here. Variable heights are asked for
      // item by item in insert, when the item's value is known.
      s->item_height = (sty(h) & LBS_OWNERDRAWFIXED) ? measure(h, 0, 0) : static_cast<UINT>(font_height(h));
      if ((s = st(h))) s->redraw = !(sty(h) & LBS_NOREDRAW);
      if (!(sty(h) & LBS_NOINTEGRALHEIGHT)) {
        // The height made to hold whole items.
        RECT wr{};
        GetWindowRect(h, &wr);
        // Sets the size the window already has. The point is the WM_WINDOWPOSCHANGING this sends,
        // where the height is rounded.
        SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      update_bar(h);
      return 0;
    case WM_NCDESTROY:
      if (s) {
        // The owner still hears of the remaining items. This must come before drop_state, because
        // delete_notify reads the state to find the owner of a combo's list.
        std::vector<Item> items = std::move(s->items);
        for (size_t i = 0; i < items.size(); ++i) delete_notify(h, items[i], static_cast<int>(i));
      }
      drop_state(h);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_WINDOWPOSCHANGING: {
      // Whole items only: the height drops to a multiple of the item height.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      Window* w = win(h);
      if (s && w && pos && !(pos->flags & SWP_NOSIZE) && !(sty(h) & LBS_NOINTEGRALHEIGHT) && !variable(h) &&
          s->item_height > 0) {
        // With 4 pixels of frame, rows of 16 and a requested height of 104, the client part of 100
        // holds 6 rows, so the height becomes 4 + 96 = 100. A client no taller than one row is
        // left as asked, which avoids rounding it down to nothing.
        RECT in = nonclient_insets(w->style, w->ex_style, false, false);
        int ch = pos->cy - in.top - in.bottom;
        int ih = static_cast<int>(s->item_height);
        if (ch > ih) pos->cy = in.top + in.bottom + (ch / ih) * ih;
      }
      return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_SIZE:
      // A list made taller (a combo box's list as it drops) shows the items above its top that
      // now fit.
      if (s) scroll_to(h, s->top);
      update_bar(h);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(h, reinterpret_cast<HDC>(wp));
      return 0;
    case WM_SETFONT:
      if (Window* w = win(h)) w->font = reinterpret_cast<HFONT>(wp);
      // An owner-drawn list keeps the height its owner gave; a new font changes rows the list
      // draws itself.
      if (s && !owner_drawn(h)) s->item_height = static_cast<UINT>(font_height(h));
      if (LOWORD(lp)) invalidate(h);
      return 0;
    case WM_SETREDRAW:
      if (s) s->redraw = wp != 0;
      // Changes made while drawing was off left no trace on the screen, so turning it on repaints
      // everything.
      if (wp) invalidate(h);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      if (!s) return 0;
      s->focused = true;
      // focused must be set before this call, since draw_item derives ODS_FOCUS from it.
      redraw_items(h, {s->caret}, ODA_FOCUS);
      if (count(*s) == 0) InvalidateRect(h, nullptr, FALSE);
      notify(h, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (!s) return 0;
      s->focused = false;
      redraw_items(h, {s->caret}, ODA_FOCUS);
      if (count(*s) == 0) InvalidateRect(h, nullptr, FALSE);
      notify(h, LBN_KILLFOCUS);
      if (s->combo) combo_list_event(s->combo, ComboListEvent::Cancelled);
      return 0;
    case WM_LBUTTONDOWN: {
      if (!s) return 0;
      // A combo's list does not take the focus when clicked. Elsewhere SetFocus sends messages
      // whose handlers may destroy the list, hence the check that follows.
      if (!s->combo && GetFocus() != h) SetFocus(h);
      if (!(s = st(h))) return 0;
      bool outside = false;
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      int i = item_at(*s, h, p, &outside);
      if (s->combo && outside) {
        // A press outside the dropped list closes it.
        combo_list_event(s->combo, ComboListEvent::Cancelled);
        return 0;
      }
      if (outside) return 0;
      user_select(h, i, (wp & MK_SHIFT) != 0, (wp & MK_CONTROL) != 0, true);
      if ((s = st(h))) s->tracking = true;
      SetCapture(h);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!s) return 0;
      bool dropped_hover = s->combo && !s->tracking;
      if (!s->tracking && !dropped_hover) return 0;
      bool outside = false;
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      int i = item_at(*s, h, p, &outside);
      // Hovering selects items under the pointer but does not scroll; following a pointer outside
      // the list takes a held button. An extended list handles the drag as a Shift selection, so
      // it grows from the anchor.
      if (dropped_hover && outside) return 0;
      // Dragging with the button held follows the pointer, scrolling when it leaves the list.
      if (valid(*s, i) && !(sty(h) & LBS_MULTIPLESEL) && i != (multi(h) ? s->caret : s->current))
        user_select(h, i, multi(h), false, false);
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!s) return 0;
      bool was = s->tracking;
      s->tracking = false;
      // A combo's list keeps the capture after a release, so a later press outside it still
      // arrives here and can close it.
      if (GetCapture() == h && !s->combo) ReleaseCapture();
      if (s->combo && was) {
        // A release over an item chooses it; elsewhere the dropped list stays open.
        bool outside = false;
        int i = item_at(*s, h, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, &outside);
        if (!outside && valid(*s, i)) combo_list_event(s->combo, ComboListEvent::Chosen);
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (!s) return 0;
      // The second press is handled as an ordinary one first, so any selection change is reported
      // before LBN_DBLCLK.
      listbox_proc(h, WM_LBUTTONDOWN, wp, lp);
      notify(h, LBN_DBLCLK);
      return 0;
    case WM_CAPTURECHANGED:
      if (s) s->tracking = false;
      return 0;
    case WM_MOUSEWHEEL:
      if (!s) return 0;
      // One wheel notch moves three items: a delta of 120 with top 10 gives 7, and turning the
      // wheel the other way gives 13.
      scroll_to(h, s->top - GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * 3);
      return 0;
    case WM_VSCROLL: {
      if (!s) return 0;
      int page = std::max(1, full_visible_count(*s, h) - 1);
      switch (LOWORD(wp)) {
        case SB_LINEUP: scroll_to(h, s->top - 1); break;
        case SB_LINEDOWN: scroll_to(h, s->top + 1); break;
        case SB_PAGEUP: scroll_to(h, s->top - page); break;
        case SB_PAGEDOWN: scroll_to(h, s->top + page); break;
        case SB_TOP: scroll_to(h, 0); break;
        case SB_BOTTOM: scroll_to(h, count(*s)); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: scroll_to(h, static_cast<int>(HIWORD(wp))); break;
        default: break;
      }
      return 0;
    }
    case WM_KEYDOWN: {
      if (!s) return 0;
      if ((sty(h) & LBS_WANTKEYBOARDINPUT) && !s->combo) {
        // The parent may take over the key. -2 means it did everything, an index of 0 or more
        // names the item to select, and any other negative answer lets the list handle the key
        // itself.
        LRESULT r = send_message(GetParent(h), WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(wp), s->caret),
                                 reinterpret_cast<LPARAM>(h), false);
        if (r == -2) return 0;
        if (r >= 0) {
          user_select(h, static_cast<int>(r), false, false, false);
          return 0;
        }
      }
      if (s->combo && (wp == VK_RETURN || wp == VK_ESCAPE)) {
        combo_list_event(s->combo, wp == VK_RETURN ? ComboListEvent::Chosen : ComboListEvent::Cancelled);
        return 0;
      }
      key(h, wp);
      return 0;
    }
    case WM_CHAR:
      if (!s) return 0;
      if ((sty(h) & LBS_WANTKEYBOARDINPUT) && !has_strings(h)) {
        LRESULT r = send_message(GetParent(h), WM_CHARTOITEM, MAKEWPARAM(static_cast<WORD>(wp), s->caret),
                                 reinterpret_cast<LPARAM>(h), false);
        if (r >= 0) user_select(h, static_cast<int>(r), false, false, false);
        return 0;
      }
      char_search(h, static_cast<wchar_t>(wp));
      return 0;
    case WM_ENABLE:
      invalidate(h);
      return 0;

    case LB_ADDSTRING:
      return insert(h, -1, lp, (sty(h) & LBS_SORT) != 0);
    case LB_INSERTSTRING:
      // The cast to 32 bits restores the sign: a -1 that arrives in a 64-bit wParam as 0xFFFFFFFF
      // becomes -1 again and means the end of the list. The other index messages do the same.
      return insert(h, static_cast<int>(static_cast<int32_t>(wp)), lp, false);
    case LB_DELETESTRING:
      return remove(h, static_cast<int>(static_cast<int32_t>(wp)));
    case LB_RESETCONTENT:
      reset(h);
      return 0;
    case LB_GETCOUNT:
      return s ? count(*s) : LB_ERR;
    case LB_INITSTORAGE:
      if (s) s->items.reserve(s->items.size() + wp);
      return s ? static_cast<LRESULT>(s->items.capacity()) : LB_ERRSPACE;
    case LB_GETCURSEL:
      if (!s) return LB_ERR;
      // The multiple styles have no single selected item, so the focus item is reported.
      if (multi(h)) return count(*s) ? s->caret : LB_ERR;
      return s->current >= 0 ? s->current : LB_ERR;
    case LB_SETCURSEL: {
      if (!s || multi(h)) return LB_ERR;
      auto i = static_cast<int32_t>(wp);
      if (i != -1 && !valid(*s, i)) {
        // An index out of range still clears the selection before failing. Passing -1 clears it on
        // purpose and also returns LB_ERR, so that value alone does not tell the two apart.
        select_single(h, -1);
        return LB_ERR;
      }
      select_single(h, i);
      return i == -1 ? LB_ERR : i;
    }
    case LB_SETSEL: {
      if (!s || !multi(h)) return LB_ERR;
      auto i = static_cast<int32_t>(lp);
      if (i == -1) {
        select_range(h, 0, count(*s) - 1, wp != 0);
        return 0;
      }
      if (!valid(*s, i)) return LB_ERR;
      select_range(h, i, i, wp != 0);
      return 0;
    }
    case LB_GETSEL: {
      auto i = static_cast<int32_t>(wp);
      if (!s || !valid(*s, i)) return LB_ERR;
      return is_selected(*s, h, i) ? 1 : 0;
    }
    case LB_GETSELCOUNT: {
      if (!s || !multi(h)) return LB_ERR;
      return std::count_if(s->items.begin(), s->items.end(), [](const Item& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
      if (!s || !multi(h)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lp);
      // A null buffer is accepted when room for 0 items is given, since nothing is then written.
      // Otherwise wp limits how many indices are stored.
      if (!out && wp) return LB_ERR;
      int n = 0;
      for (int i = 0; i < count(*s) && n < static_cast<int>(wp); ++i)
        if (s->items[static_cast<size_t>(i)].selected) out[n++] = i;
      return n;
    }
    case LB_SELITEMRANGE:
      if (!s || !multi(h)) return LB_ERR;
      select_range(h, LOWORD(lp), HIWORD(lp), wp != 0);
      return 0;
    case LB_SELITEMRANGEEX: {
      if (!s || !multi(h)) return LB_ERR;
      auto a = static_cast<int32_t>(wp), b = static_cast<int32_t>(lp);
      // Last before first deselects the range.
      if (b >= a) select_range(h, a, b, true);
      else select_range(h, b, a, false);
      return 0;
    }
    case LB_GETTEXT: {
      auto i = static_cast<int32_t>(wp);
      if (!s || !valid(*s, i) || !lp) return LB_ERR;
      const Item& it = s->items[static_cast<size_t>(i)];
      if (!has_strings(h)) {
        // Without strings the item value is what is read.
        *reinterpret_cast<ULONG_PTR*>(lp) = it.data;
        return sizeof(ULONG_PTR);
      }
      // The message carries no buffer size, so the caller must provide room for the text and its
      // terminator, one more than LB_GETTEXTLEN returns.
      std::copy(it.text.begin(), it.text.end(), reinterpret_cast<wchar_t*>(lp));
      reinterpret_cast<wchar_t*>(lp)[it.text.size()] = 0;
      return static_cast<LRESULT>(it.text.size());
    }
    case LB_GETTEXTLEN: {
      auto i = static_cast<int32_t>(wp);
      if (!s || !valid(*s, i)) return LB_ERR;
      return has_strings(h) ? static_cast<LRESULT>(s->items[static_cast<size_t>(i)].text.size())
                            : static_cast<LRESULT>(sizeof(ULONG_PTR));
    }
    case LB_GETITEMDATA: {
      auto i = static_cast<int32_t>(wp);
      if (!s || !valid(*s, i)) return LB_ERR;
      return static_cast<LRESULT>(s->items[static_cast<size_t>(i)].data);
    }
    case LB_SETITEMDATA: {
      auto i = static_cast<int32_t>(wp);
      if (!s) return LB_ERR;
      if (i == -1) {
        for (auto& it : s->items) it.data = static_cast<ULONG_PTR>(lp);
        return 0;
      }
      if (!valid(*s, i)) return LB_ERR;
      s->items[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(lp);
      return 0;
    }
    case LB_FINDSTRING:
      return find(h, static_cast<int32_t>(wp), reinterpret_cast<const wchar_t*>(lp), false);
    case LB_FINDSTRINGEXACT:
      return find(h, static_cast<int32_t>(wp), reinterpret_cast<const wchar_t*>(lp), true);
    case LB_SELECTSTRING: {
      if (!s || multi(h)) return LB_ERR;
      LRESULT i = find(h, static_cast<int32_t>(wp), reinterpret_cast<const wchar_t*>(lp), false);
      if (i != LB_ERR) select_single(h, static_cast<int>(i));
      return i;
    }
    case LB_GETTOPINDEX:
      return s ? s->top : LB_ERR;
    case LB_SETTOPINDEX: {
      auto i = static_cast<int32_t>(wp);
      // Index 0 is accepted for an empty list as well, as it is for LB_GETITEMRECT; any other
      // index must name an item.
      if (!s || (!valid(*s, i) && !(i == 0 && count(*s) == 0))) return LB_ERR;
      // Scrolled no further than the last page: rows left empty below the last item would hide
      // as many items above the one asked for.
      scroll_to(h, i);
      return 0;
    }
    case LB_GETITEMRECT: {
      auto i = static_cast<int32_t>(wp);
      if (!s || !lp || (!valid(*s, i) && !(i == 0 && count(*s) == 0))) return LB_ERR;
      *reinterpret_cast<RECT*>(lp) = item_rect(*s, h, i);
      return 1;
    }
    case LB_GETITEMHEIGHT: {
      if (!s) return LB_ERR;
      auto i = static_cast<int32_t>(wp);
      if (variable(h)) return valid(*s, i) ? static_cast<LRESULT>(height_of(*s, h, i)) : LB_ERR;
      return static_cast<LRESULT>(s->item_height);
    }
    case LB_SETITEMHEIGHT: {
      // Heights from 1 to 255 are accepted. The owner is not measured again, and in a list with a
      // common height the index is ignored.
      if (!s || LOWORD(lp) == 0 || LOWORD(lp) > 255) return LB_ERR;
      auto i = static_cast<int32_t>(wp);
      if (variable(h)) {
        if (!valid(*s, i)) return LB_ERR;
        s->items[static_cast<size_t>(i)].height = LOWORD(lp);
      } else {
        s->item_height = LOWORD(lp);
      }
      invalidate(h);
      return 0;
    }
    case LB_ITEMFROMPOINT: {
      if (!s || count(*s) == 0) return MAKELRESULT(0, 1);
      bool outside = false;
      int i = item_at(*s, h, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, &outside);
      // The low word is the nearest item found and the high word is 1 when the point lies outside
      // the client or on no item, so callers should test the high word first.
      return MAKELRESULT(static_cast<WORD>(std::max(i, 0)), outside ? 1 : 0);
    }
    case LB_GETCARETINDEX:
      return s ? s->caret : LB_ERR;
    case LB_SETCARETINDEX: {
      auto i = static_cast<int32_t>(wp);
      if (!s || !valid(*s, i)) return LB_ERR;
      set_caret(h, i);
      return 0;
    }
    case LB_GETANCHORINDEX:
      return s ? s->anchor : LB_ERR;
    case LB_SETANCHORINDEX: {
      auto i = static_cast<int32_t>(wp);
      if (!s || !valid(*s, i)) return LB_ERR;
      s->anchor = i;
      return 0;
    }
    case LB_GETHORIZONTALEXTENT:
      return s ? s->horizontal_extent : 0;
    case LB_SETHORIZONTALEXTENT:
      if (s) s->horizontal_extent = static_cast<int>(wp);
      return 0;
    case LB_SETTABSTOPS:
    case LB_SETCOLUMNWIDTH:
      return TRUE;
    case LB_DIR:
      return LB_ERR;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace plat::user::controls
