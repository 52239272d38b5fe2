// Native menus: the menu records and calls, the menu bar in our non-client area, pop-up menus
// as pop-up surfaces with their modal tracking loop, and accelerator tables.
#include <algorithm>
#include <cstring>

#include "win32_menu_loop.h"
#include "module_resources.h"
#include "user_internal.h"
#include "win32_error.h"
#include "win32_strings.h"

namespace plat::user {

namespace {

// A pop-up item keeps its sub-menu's handle in `submenu` and leaves `id` at 0; other items use
// `id` as their command. For owner-drawn and bitmap items `text` stays empty and `data` holds the
// raw pointer the application passed.
struct MenuItem {
  UINT flags = 0;
  UINT_PTR id = 0;
  HMENU submenu = nullptr;
  std::wstring text;
  ULONG_PTR data = 0;  // owner-drawn items: the application's value
};

// The items stand in display order, and a position given to the menu calls is an index into this
// vector.
struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

// Index of the bar title drawn as selected, or -1 for none. draw_menu_bar compares the window
// below as well, so the bar of another window with a title at the same index stays plain.
thread_local int t_bar_highlight = -1;
thread_local HWND t_bar_highlight_window = nullptr;

// Allocated on first use and not deleted, so no destructor takes the table away from code that
// still runs at exit.
HandleTable<Menu>& menus() {
  static auto* t = new HandleTable<Menu>(kKindMenu);
  return *t;
}

// The result shares ownership of the record: a caller that holds it can go on reading the items
// even if a message handler destroys the menu meanwhile. Callers must test it for null.
std::shared_ptr<Menu> menu_of(HMENU h) { return menus().get(from_handle(h)); }

// Together with kTypeFlags this is what an item remembers. make_item drops other bits, such as
// MF_BYPOSITION, which describe the call and not the item.
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;
// The pointer rests this long on an item before its sub-menu opens, as the system's default.
constexpr UINT_PTR kSubmenuHoverTimer = 0xF1E0;
constexpr UINT kSubmenuShowDelay = 400;
constexpr UINT kTypeFlags = MF_POPUP | MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MF_MENUBREAK | MF_MENUBARBREAK | MF_RIGHTJUSTIFY;

// Finds an item by command (searching pop-ups too) or by position.
bool find_item(HMENU h, UINT position, UINT flags, std::shared_ptr<Menu>* owner, size_t* index) {
  // Returns the menu that holds the item as well as the index, because a search by command can end
  // in a sub-menu. On failure the outputs are left untouched.
  auto m = menu_of(h);
  if (!m) return false;
  // A position counts within this one menu; sub-menus are not entered.
  if (flags & MF_BYPOSITION) {
    if (position >= m->items.size()) return false;
    *owner = m;
    *index = position;
    return true;
  }
  // This level is searched to its end before the pop-ups are entered, so when an id occurs twice,
  // an item here wins over one deeper down.
  for (size_t i = 0; i < m->items.size(); ++i) {
    auto& it = m->items[i];
    // Pop-up items carry id 0, so without the flag test a search for command 0 could return one of
    // them.
    if (!(it.flags & MF_POPUP) && it.id == position) {
      *owner = m;
      *index = i;
      return true;
    }
  }
  for (auto& it : m->items)
    if ((it.flags & MF_POPUP) && find_item(it.submenu, position, flags, owner, index)) return true;
  return false;
}

// `id` has two meanings: with MF_POPUP it is the handle of the sub-menu, otherwise the command.
// `raw` is the caller's item pointer before any conversion, which owner-drawn and bitmap items
// need unchanged.
MenuItem make_item(UINT flags, UINT_PTR id, const std::wstring* text, const void* raw) {
  MenuItem it;
  it.flags = flags & (kStateFlags | kTypeFlags);
  if (flags & MF_POPUP) {
    it.submenu = reinterpret_cast<HMENU>(id);
    if (auto sub = menu_of(it.submenu)) sub->popup = true;
  } else {
    it.id = id;
  }
  // The pointer's value is stored, not what it points at, so for these items it may be a number or
  // a handle as well as an address.
  if (flags & (MF_OWNERDRAW | MF_BITMAP)) it.data = reinterpret_cast<ULONG_PTR>(raw);
  else if (text) it.text = *text;
  return it;
}

// For owner-drawn and bitmap items the argument need not point to a string, so it must not be read
// as one. The two overloads let the templates below serve both the ANSI and the wide calls.
std::wstring text_from(LPCSTR s, UINT flags) {
  if (!s || (flags & (MF_OWNERDRAW | MF_BITMAP | MF_SEPARATOR))) return {};
  return widen(s);
}
std::wstring text_from(LPCWSTR s, UINT flags) {
  if (!s || (flags & (MF_OWNERDRAW | MF_BITMAP | MF_SEPARATOR))) return {};
  return s;
}

// Shared by the append and insert calls. `item` is used twice: converted to text by text_from, and
// passed on raw for the items that keep it as a value.
template <typename Str>
BOOL insert_menu(HMENU h, UINT position, UINT flags, UINT_PTR id, Str item, bool append) {
  auto m = menu_of(h);
  if (!m) return SetLastError(ERROR_INVALID_MENU_HANDLE), FALSE;
  std::wstring t = text_from(item, flags);
  MenuItem it = make_item(flags, id, &t, item);
  // Position -1 appends whether the call counts by position or by command, so this test must come
  // before both.
  if (append || position == static_cast<UINT>(-1)) {
    m->items.push_back(it);
    return TRUE;
  }
  if (flags & MF_BYPOSITION) {
    // A position past the end is clamped: 9 in a menu of three items gives p = 3, which inserts at
    // the end.
    size_t p = std::min<size_t>(position, m->items.size());
    m->items.insert(m->items.begin() + static_cast<ptrdiff_t>(p), it);
    return TRUE;
  }
  // By command, the new item goes in front of the one found, in whichever sub-menu holds that one,
  // so `owner` may differ from `m`.
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!find_item(h, position, MF_BYCOMMAND, &owner, &index)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  owner->items.insert(owner->items.begin() + static_cast<ptrdiff_t>(index), it);
  return TRUE;
}

// Replaces the whole record instead of merging into it: state that the caller does not pass again
// is lost, so a checked item modified without MF_CHECKED ends up unchecked.
template <typename Str>
BOOL modify_menu(HMENU h, UINT position, UINT flags, UINT_PTR id, Str item) {
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!find_item(h, position, flags, &owner, &index)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  std::wstring t = text_from(item, flags);
  owner->items[index] = make_item(flags, id, &t, item);
  return TRUE;
}

void destroy_menu_tree(HMENU h) {
  // The record leaves the table before its sub-menus are visited, so a menu that is reached a
  // second time is no longer found and the recursion stops there.
  auto m = menus().remove(from_handle(h));
  if (!m) return;
  for (auto& it : m->items)
    if (it.flags & MF_POPUP) destroy_menu_tree(it.submenu);
}

// Works depth first: a sub-menu is filled completely before it is appended to its parent. Children
// are built as pop-ups; the outermost menu is what `popup` says.
HMENU build_from_template(const std::vector<MenuTemplate::Item>& items, bool popup) {
  HMENU h = popup ? CreatePopupMenu() : CreateMenu();
  for (auto& it : items) {
    if (it.flags & kMenuItemPopup) {
      HMENU sub = build_from_template(it.children, true);
      // MF_POPUP must be added here, since without it make_item would store the sub-menu's handle
      // as a command id.
      AppendMenuW(h, (it.flags & ~0u) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), it.text.c_str());
    } else if (it.flags & kMenuItemSeparator) {
      AppendMenuW(h, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(h, it.flags, it.id, it.text.c_str());
    }
  }
  return h;
}

// --- Layout and drawing ---

constexpr int kItemPadX = 8;
// Wide enough for the marks beside the text: the check mark takes pixels 6 to 12 from the left
// edge of the item, the sub-menu arrow pixels 10 to 6 from its right edge.
constexpr int kPopupMarginX = 20;
constexpr int kSeparatorHeight = 8;

// Splits the text at the first tab into label and key text and takes the mnemonic marks out of the
// label. "Save && E&xit", a tab and "Ctrl+S" give the label "Save & Exit" and the key text
// "Ctrl+S". `key_text` may be null.
std::wstring display_text(const std::wstring& t, std::wstring* key_text) {
  std::wstring out;
  size_t tab = t.find(L'\t');
  std::wstring label = tab == std::wstring::npos ? t : t.substr(0, tab);
  if (key_text) *key_text = tab == std::wstring::npos ? L"" : t.substr(tab + 1);
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == L'&') {
      // A doubled ampersand stands for one literal character, and the extra step skips its second
      // half. A single one, also at the end of the label, is dropped.
      if (i + 1 < label.size() && label[i + 1] == L'&') out += L'&', ++i;
      continue;
    }
    out += label[i];
  }
  return out;
}

// Returns the lower-case character after the first single ampersand, or 0 if there is none: "A&&B
// &Go" gives 'g'. Callers must lower the typed character before they compare.
wchar_t mnemonic_of(const std::wstring& t) {
  for (size_t i = 0; i + 1 < t.size(); ++i)
    if (t[i] == L'&') {
      if (t[i + 1] == L'&') {
        ++i;
        continue;
      }
      return static_cast<wchar_t>(std::towlower(t[i + 1]));
    }
  return 0;
}

SIZE text_size(HDC dc, const std::wstring& s) {
  SIZE sz{0, 0};
  if (!s.empty()) GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &sz);
  return sz;
}

// One memory DC, made on first use and kept. It holds the same font that draw_popup and
// draw_menu_bar select, so the measured widths fit the drawn text; change the font in all three
// places together.
HDC measuring_dc() {
  static HDC dc = [] {
    HDC d = CreateCompatibleDC(nullptr);
    SelectObject(d, GetStockObject(DEFAULT_GUI_FONT));
    return d;
  }();
  return dc;
}

// Where the bar's titles lie and, while the frame's MDI client holds a maximised child, where
// that child's icon (at the left of the first row, before the titles) and its boxes (at the right
// end of the first row) lie. Titles that do not fit a row go on to the next one, as many rows
// as they need; a title wider than the bar has a row of its own.
struct BarLayout {
  // One rectangle for each menu item, in the same order, so an item's index serves for both lists.
  std::vector<RECT> items;
  // Starts at 1, so a menu without items still takes up one row.
  int rows = 1;
  // Null while no child is maximised; `icon` and `boxes` are then empty.
  HWND child = nullptr;
  RECT icon{};
  std::vector<CaptionBox> boxes;
};

// Reads the left, top and right of `bar` but not its bottom, so the rows can be counted before the
// height is known. The results are in the coordinates of `bar`: drawing passes window coordinates,
// hit testing screen coordinates.
BarLayout bar_layout(Window* w, const Menu& m, const RECT& bar) {
  const int row = GetSystemMetrics(SM_CYMENU);
  BarLayout L;
  int row_left = bar.left, row_right = bar.right;
  if ((L.child = maximized_mdi_child(w))) {
    if (Window* c = win(L.child)) {
      L.icon = RECT{bar.left, bar.top, bar.left + row, bar.top + row};
      row_left = L.icon.right;
      L.boxes = caption_boxes(RECT{bar.left, bar.top, bar.right, bar.top + row}, c->style);
      if (!L.boxes.empty()) row_right = L.boxes.back().rect.left;
    }
  }
  int x = row_left, y = bar.top;
  // With a bar from 0 to 300 and three titles 120 wide, the first two start at 0 and 120. The
  // third would end at 360, so it wraps to x = 0 on the next row and `rows` becomes 2.
  for (auto& it : m.items) {
    int width = 2 * kItemPadX + text_size(measuring_dc(), display_text(it.text, nullptr)).cx;
    // The first title of a row is placed even if it is too wide. Without the test on `row_left`,
    // such a title would move down and leave an empty row behind it.
    if (x > row_left && x + width > row_right) {
      y += row;
      ++L.rows;
      // The child's icon and boxes take room in the first row alone, so later rows use the full
      // width of the bar.
      x = row_left = bar.left;
      row_right = bar.right;
    }
    L.items.push_back(RECT{x, y, x + width, y + row});
    x += width;
  }
  return L;
}

// The command a press on one of the maximised child's boxes gives, or 0.
UINT box_command(int hit) {
  switch (hit) {
    case HTCLOSE: return SC_CLOSE;
    // The boxes are on the bar while the child is maximised, so a press on its maximise box means
    // restore.
    case HTMAXBUTTON: return SC_RESTORE;
    case HTMINBUTTON: return SC_MINIMIZE;
    default: return 0;
  }
}

struct PopupLayout {
  std::vector<RECT> items;  // in the pop-up's client coordinates
  SIZE size{};
};

// Stacks the items between a 2-pixel frame at the top and the bottom. With rows of 20, an item, a
// separator and an item take y 2 to 22, 22 to 30 and 30 to 50, and the pop-up is 52 high. The
// width is at least 80. Owner-drawn items are measured anew on each call, and draw_popup calls
// this too.
PopupLayout popup_layout(HWND owner, HMENU h) {
  PopupLayout L;
  auto m = menu_of(h);
  if (!m) return L;
  int y = 2, width = 80;
  int row = GetSystemMetrics(SM_CYMENU);
  for (auto& it : m->items) {
    int ih = row, iw = 0;
    if (it.flags & MF_SEPARATOR) {
      ih = kSeparatorHeight;
    } else if (it.flags & MF_OWNERDRAW) {
      // The height is preset to a normal row and the width to 0, so an owner that leaves the
      // message unanswered still gets an item of usable height.
      MEASUREITEMSTRUCT mis{ODT_MENU, 0, static_cast<UINT>(it.id), 0, static_cast<UINT>(row), it.data};
      if (owner) SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
      ih = static_cast<int>(mis.itemHeight);
      iw = static_cast<int>(mis.itemWidth);
    } else {
      std::wstring keys;
      std::wstring label = display_text(it.text, &keys);
      // The 24 pixels keep the label apart from the key text, which is drawn right-aligned in the
      // same rectangle.
      iw = text_size(measuring_dc(), label).cx + (keys.empty() ? 0 : text_size(measuring_dc(), keys).cx + 24);
    }
    // The item's rectangle sits 2 pixels inside the frame on each side, and its text a margin
    // inside that.
    width = std::max(width, iw + 2 * kPopupMarginX + 4);
    // The right edge stays 0 for now, because the width is not known until the widest item has
    // been measured.
    L.items.push_back(RECT{2, y, 0, y + ih});
    y += ih;
  }
  // Now that the width is final, the items get the same right edge, so a highlight spans the whole
  // row.
  for (auto& r : L.items) r.right = width - 2;
  L.size = {width, y + 2};
  return L;
}

// The small triangle at the right end of an item that opens a sub-menu.
void draw_submenu_arrow(HDC dc, const RECT& r, bool gray, bool selected) {
  // The triangle is made of four columns one pixel wide, 7, 5, 3 and 1 pixels high, centred on the
  // middle of the row.
  HBRUSH mark = GetSysColorBrush(gray ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  int cx = r.right - 10, cy = (r.top + r.bottom) / 2;
  for (int k = 0; k < 4; ++k) {
    RECT a{cx + k, cy - 3 + k, cx + k + 1, cy + 4 - k};
    FillRect(dc, &a, mark);
  }
}

// Repaints the whole pop-up from the current menu records. `selected` is an item index, or -1 when
// nothing is selected.
void draw_popup(HWND popup_wnd, HDC dc, HWND owner, HMENU h, int selected) {
  auto m = menu_of(h);
  if (!m) return;
  PopupLayout L = popup_layout(owner, h);
  RECT all{0, 0, L.size.cx, L.size.cy};
  FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
  FrameRect(dc, &all, GetSysColorBrush(COLOR_BTNSHADOW));
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < m->items.size(); ++i) {
    auto& it = m->items[i];
    RECT r = L.items[i];
    bool sel = static_cast<int>(i) == selected;
    bool gray = (it.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    // Leaving the loop body here means a separator gets no highlight, even when the pointer has
    // made it the selected item.
    if (it.flags & MF_SEPARATOR) {
      RECT line{r.left + 2, (r.top + r.bottom) / 2, r.right - 2, (r.top + r.bottom) / 2 + 1};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
      continue;
    }
    if (it.flags & MF_OWNERDRAW) {
      UINT state = (sel ? ODS_SELECTED : 0) | (gray ? ODS_GRAYED : 0) | ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0);
      // For menus, hwndItem carries the menu's handle instead of a window, hence the cast.
      DRAWITEMSTRUCT dis{ODT_MENU, 0, static_cast<UINT>(it.id), ODA_DRAWENTIRE, state,
                         reinterpret_cast<HWND>(h), dc, r, it.data};
      if (owner) SendMessageW(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
      // The owner draws the item; the system still draws the arrow of a sub-menu over it.
      if (it.flags & MF_POPUP) draw_submenu_arrow(dc, r, gray, sel);
      continue;
    }
    if (sel) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(gray ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    std::wstring keys;
    std::wstring label = display_text(it.text, &keys);
    RECT tr{r.left + kPopupMarginX, r.top, r.right - kPopupMarginX, r.bottom};
    // DT_NOPREFIX is needed because display_text has already taken out the marks: an ampersand
    // still in the label is a literal one, and DrawTextW would otherwise treat it as a mnemonic
    // mark.
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (!keys.empty())
      DrawTextW(dc, keys.c_str(), static_cast<int>(keys.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    HBRUSH mark = GetSysColorBrush(gray ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    // The check mark is a filled square of 6 by 6 pixels in the left margin.
    if (it.flags & MF_CHECKED) {
      RECT c{r.left + 6, (r.top + r.bottom) / 2 - 3, r.left + 12, (r.top + r.bottom) / 2 + 3};
      FillRect(dc, &c, mark);
    }
    if (it.flags & MF_POPUP) draw_submenu_arrow(dc, r, gray, sel);
  }
  (void)popup_wnd;
}

// The pop-up window class: it only paints; the tracking loop does the rest.
struct PopupInfo {
  HMENU menu = nullptr;
  HWND owner = nullptr;
  int selected = -1;
};
// Tells popup_proc what a pop-up window shows. open_popup adds the entry before the first paint,
// set_selected keeps the selection up to date, and close_popups_from takes the entry out before it
// destroys the window.
std::map<HWND, PopupInfo>& popups() {
  static auto* m = new std::map<HWND, PopupInfo>();
  return *m;
}

LRESULT popup_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      // Without an entry nothing is drawn, but BeginPaint and EndPaint still run: they validate
      // the window, which would otherwise go on getting WM_PAINT.
      auto it = popups().find(hwnd);
      if (it != popups().end()) draw_popup(hwnd, dc, it->second.owner, it->second.menu, it->second.selected);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      // A click on the menu must not take the activation away from the owner's window.
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      // Claims the background as erased, since draw_popup fills the whole area itself; erasing
      // first would flicker.
      return 1;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

void register_popup_class() {
  // A second registration of the same class name would fail, so later calls return at once.
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSW wc{};
  wc.style = CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = popup_proc;
  wc.lpszClassName = L"#32768";
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  RegisterClassW(&wc);
}

// One level of open menus. `layout` is the one computed when the pop-up opened, and hit testing
// goes by it. `selected` is held in PopupInfo too, so change it through set_selected.
struct OpenPopup {
  HWND wnd = nullptr;
  HMENU menu = nullptr;
  int selected = -1;
  PopupLayout layout;
};

// State of one menu selection, shared by the loop and its helpers. It lives on the stack of the
// function that starts the tracking, which reads the choice from it afterwards.
struct Tracker {
  HWND owner = nullptr;
  Window* bar_window = nullptr;  // when tracking the menu bar
  // Null for a free-standing pop-up. The loop goes by this to decide what Escape and the left and
  // right keys do, and what it reports in WM_ENTERMENULOOP and WM_EXITMENULOOP.
  HMENU bar = nullptr;
  // Can be set while `stack` is empty: a title is then selected but its menu is not open.
  int bar_item = -1;
  // The outermost pop-up comes first, the innermost last.
  std::vector<OpenPopup> stack;
  bool notify = true;
  UINT_PTR chosen = 0;
  // Ends the loop when it next tests its condition, not at once. `chosen` counts only with
  // `has_choice`, because 0 alone cannot tell a command 0 from no choice.
  bool done = false;
  bool has_choice = false;
  // A press on a title asked for one choice: backing out of its menu ends the whole selection
  // instead of leaving the bar holding the keyboard, which only F10 or Alt asks for.
  bool opened_by_mouse = false;
};

void set_selected(Tracker& t, OpenPopup& p, int index) {
  // Mouse moves within one item come through here again and again; leaving early saves a repaint
  // and a WM_MENUSELECT for each.
  if (p.selected == index) return;
  p.selected = index;
  // popup_proc paints from this copy, so it must be set before the repaint below.
  popups()[p.wnd].selected = index;
  InvalidateRect(p.wnd, nullptr, FALSE);
  UpdateWindow(p.wnd);
  if (t.notify && t.owner) {
    auto m = menu_of(p.menu);
    // With index -1, when the pointer is on no item, the highlight goes but the owner gets no
    // message.
    if (m && index >= 0 && index < static_cast<int>(m->items.size())) {
      auto& it = m->items[index];
      // An item with a sub-menu has no command, so it is reported by its position.
      UINT id = (it.flags & MF_POPUP) ? static_cast<UINT>(index) : static_cast<UINT>(it.id);
      SendMessageW(t.owner, WM_MENUSELECT, MAKEWPARAM(id, (it.flags & 0xFFFF) | MF_HILITE | MF_MOUSESELECT),
                   reinterpret_cast<LPARAM>(p.menu));
    }
  }
}

// `at` is the wanted top left corner on the screen. The owner is told before the layout is
// computed, since it may add, remove or rename items in its WM_INITMENUPOPUP handler.
void open_popup(Tracker& t, HMENU menu, POINT at, UINT item_index, bool from_bar) {
  register_popup_class();
  if (t.notify && t.owner)
    SendMessageW(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(item_index, FALSE));
  OpenPopup p;
  p.menu = menu;
  p.layout = popup_layout(t.owner, menu);
  SIZE scr{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // A pop-up that would cross the edge is moved back until it fits: on a screen 1920 wide, one 200
  // wide asked for at 1800 opens at 1720. One larger than the screen starts at 0.
  if (at.x + p.layout.size.cx > scr.cx) at.x = std::max<LONG>(0, scr.cx - p.layout.size.cx);
  if (at.y + p.layout.size.cy > scr.cy) at.y = std::max<LONG>(0, scr.cy - p.layout.size.cy);
  p.wnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"#32768", L"", WS_POPUP, at.x, at.y,
                          p.layout.size.cx, p.layout.size.cy, t.owner, nullptr, nullptr, nullptr);
  // This must come before the window is shown, because UpdateWindow paints at once and popup_proc
  // looks the window up here.
  popups()[p.wnd] = PopupInfo{menu, t.owner, -1};
  ShowWindow(p.wnd, SW_SHOWNA);
  UpdateWindow(p.wnd);
  (void)from_bar;
  // Growing the vector can move its elements, so a reference or pointer to an entry of the stack
  // must not be used after this call.
  t.stack.push_back(p);
}

// Keeps the first `level` pop-ups and closes the rest, innermost first; 0 closes the whole stack.
void close_popups_from(Tracker& t, size_t level) {
  while (t.stack.size() > level) {
    HWND h = t.stack.back().wnd;
    popups().erase(h);
    DestroyWindow(h);
    t.stack.pop_back();
  }
}

RECT window_rect_of(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

// The pop-up has no border, so subtracting the window's origin gives client coordinates. The
// result is -1 on the 2-pixel frame; a separator is returned like another item, and choose turns
// it down.
int popup_item_at(const OpenPopup& p, POINT screen) {
  RECT wr = window_rect_of(p.wnd);
  POINT c{screen.x - wr.left, screen.y - wr.top};
  for (size_t i = 0; i < p.layout.items.size(); ++i)
    if (PtInRect(&p.layout.items[i], c)) return static_cast<int>(i);
  return -1;
}

// The bar in window coordinates, `height` high: below the caption, inside the frame.
RECT bar_rect(Window* w, int height) {
  const int b = frame_width(w->style, w->ex_style), top = b + caption_height(w->style, w->ex_style);
  return RECT{b, top, w->rect.right - w->rect.left - b, top + height};
}

RECT bar_rect_screen(Window* w) {
  RECT r = bar_rect(w, menu_bar_height(w));
  RECT wr = window_rect_screen(w);
  OffsetRect(&r, wr.left, wr.top);
  return r;
}

int bar_item_at(Tracker& t, POINT screen) {
  if (!t.bar_window) return -1;
  auto m = menu_of(t.bar);
  if (!m) return -1;
  // The layout is computed in screen coordinates, so the pointer's position can be compared with
  // it directly.
  RECT bar = bar_rect_screen(t.bar_window);
  auto rs = bar_layout(t.bar_window, *m, bar).items;
  for (size_t i = 0; i < rs.size(); ++i)
    if (PtInRect(&rs[i], screen)) return static_cast<int>(i);
  return -1;
}

void open_bar_item(Tracker& t, int index) {
  auto m = menu_of(t.bar);
  if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return;
  // Pop-ups of the title selected before go first, so the new one becomes the outermost level.
  close_popups_from(t, 0);
  t.bar_item = index;
  // Must be set before DrawMenuBar, which paints the highlight from it.
  t_bar_highlight = index;
  DrawMenuBar(t.bar_window->handle);
  auto& it = m->items[index];
  if (t.notify)
    SendMessageW(t.owner, WM_MENUSELECT, MAKEWPARAM(index, (it.flags & 0xFFFF) | MF_HILITE | MF_POPUP),
                 reinterpret_cast<LPARAM>(t.bar));
  // A title without a sub-menu, or a disabled one, is selected and reported but opens nothing.
  if (!(it.flags & MF_POPUP) || (it.flags & (MF_GRAYED | MF_DISABLED))) return;
  RECT bar = bar_rect_screen(t.bar_window);
  auto rs = bar_layout(t.bar_window, *m, bar).items;
  open_popup(t, it.submenu, POINT{rs[index].left, rs[index].bottom}, static_cast<UINT>(index), true);
}

// Activates item `index` of the innermost pop-up: opens its sub-menu or chooses it.
void choose(Tracker& t, size_t level, int index) {
  // `level` can be any open pop-up, not just the innermost, since a release of the mouse may land
  // on an outer one. The reference stays good while deeper levels close, but not after open_popup.
  OpenPopup& p = t.stack[level];
  auto m = menu_of(p.menu);
  if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return;
  auto& it = m->items[index];
  // Such an item does nothing and the menu stays open.
  if (it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) return;
  if (it.flags & MF_POPUP) {
    // Deeper pop-ups close first, so the new sub-menu lands directly above this level in the
    // stack.
    close_popups_from(t, level + 1);
    RECT wr = window_rect_of(p.wnd);
    RECT r = p.layout.items[index];
    // The sub-menu opens at the right edge of the item, level with its top; open_popup moves it if
    // it does not fit the screen.
    open_popup(t, it.submenu, POINT{wr.left + r.right, wr.top + r.top}, static_cast<UINT>(index), false);
    return;
  }
  t.chosen = it.id;
  t.has_choice = true;
  t.done = true;
}

// The pointer has rested on the selected item of a pop-up for the show delay.
void hover_settled(Tracker& t, HWND popup) {
  // The pop-up may have closed since the timer was set; it is then no longer in the stack and
  // nothing happens.
  size_t level = 0;
  while (level < t.stack.size() && t.stack[level].wnd != popup) ++level;
  if (level == t.stack.size()) return;
  // The selection of this moment counts, not the one that started the timer.
  const int index = t.stack[level].selected;
  auto m = menu_of(t.stack[level].menu);
  if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return;
  const auto& it = m->items[index];
  const bool deeper = t.stack.size() > level + 1;
  if (it.flags & MF_POPUP) {
    // The right sub-menu is already open; choosing the item again would close and reopen it, and
    // lose what is open or selected further in.
    if (deeper && t.stack[level + 1].menu == it.submenu) return;
    choose(t, level, index);
  } else if (deeper) {
    close_popups_from(t, level + 1);
  }
}

// Puts a press back in front of the raw input, to be routed anew to the window under it once
// the loop has let go of the capture.
void pass_on_press(const MSG& m) {
  // Non-client presses count as well, so that a click on a caption or frame is handed on like one
  // in the client area.
  bool right = m.message == WM_RBUTTONDOWN || m.message == WM_NCRBUTTONDOWN;
  // The routing swaps the buttons again where the user swapped them.
  if (GetSystemMetrics(SM_SWAPBUTTON)) right = !right;
  const bool client = m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN;
  PointerEvent e;
  e.type = PointerEvent::Type::Down;
  e.screen = m.pt;
  e.button = right ? PointerButton::Right : PointerButton::Left;
  // A client message carries the state of the keys in wParam, a non-client one its hit-test code,
  // whose bits must not be read as modifiers.
  e.modifiers = client ? static_cast<uint32_t>(m.wParam & (MK_SHIFT | MK_CONTROL)) : 0;
  e.time = m.time;
  if (auto q = current_queue()) {
    // The lock must be held while the queue changes. The press goes to the front so that it is
    // handled before input that came after it.
    std::lock_guard lock(q->mutex);
    q->raw.emplace_front(std::in_place_type<PointerEvent>, e);
  }
}

// The tracking under way on this thread, which EndMenu ends.
thread_local Tracker* t_active_tracker = nullptr;

// Runs the modal loop until a choice, a cancel or EndMenu. Mouse and key messages are consumed
// here and the rest is dispatched. When it returns, the pop-ups are closed and the result is in
// `t`.
void run_tracking(Tracker& t) {
  // A handler may start a second tracking inside this one. EndMenu then ends the inner one, and
  // the destructor of `Active` puts the outer one back, also when an exception leaves the loop.
  Tracker* const outer = t_active_tracker;
  t_active_tracker = &t;
  struct Active {
    Tracker* outer;
    ~Active() { t_active_tracker = outer; }
  } active{outer};
  // The capture brings mouse messages from outside the menu to the loop, which is how a click
  // elsewhere can close it. The outermost open pop-up takes it, or the bar's window when none is
  // open.
  HWND capture_wnd = t.stack.empty() ? (t.bar_window ? t.bar_window->handle : nullptr) : t.stack.front().wnd;
  if (capture_wnd) SetCapture(capture_wnd);
  if (t.owner) SendMessageW(t.owner, WM_ENTERMENULOOP, t.bar ? FALSE : TRUE, 0);
  // A button already held counts as a press, so dragging off the menu and letting go elsewhere can
  // close it.
  bool button_seen_down = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
  // The first release that comes before any press of the loop's own ends the press that opened
  // the menu (held still, or already let go with its release waiting in the queue). Let go where
  // it was pressed (a quick click), it leaves the menu open for the next click; only a press
  // dragged over the menu chooses, or closes the menu, where it is let go.
  bool opening_press = true;
  bool dragged_over_menu = false;
  POINT pressed_at{};
  GetCursorPos(&pressed_at);
  // Pop-ups and the capture go with the loop, also when a handler throws out of it.
  struct Cleanup {
    Tracker& t;
    HWND capture_wnd;
    bool armed = true;
    ~Cleanup() {
      if (!armed) return;
      close_popups_from(t, 0);
      if (capture_wnd && GetCapture() == capture_wnd) ReleaseCapture();
    }
  } cleanup{t, capture_wnd};
  while (!t.done) {
    MSG m{};
    if (!GetMessageW(&m, nullptr, 0, 0)) {
      // GetMessageW has taken WM_QUIT out of the queue; posting it again with its exit code lets
      // the message loop outside end as well.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    // A handler may have destroyed the owner during the last message.
    if (t.owner && !IsWindow(t.owner)) break;
    // The session is ending: nobody will choose, so the menu closes as Escape would close it.
    if (GetSystemMetrics(SM_SHUTTINGDOWN)) break;
    bool mouse = is_mouse_message(m.message) || (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK);
    if (mouse) {
      POINT p = m.pt;
      int level = -1, item = -1;
      // From the innermost outwards, because a sub-menu can lie over its parent and the one on top
      // must get the pointer.
      for (int i = static_cast<int>(t.stack.size()) - 1; i >= 0; --i) {
        RECT wr = window_rect_of(t.stack[i].wnd);
        if (PtInRect(&wr, p)) {
          level = i;
          item = popup_item_at(t.stack[i], p);
          break;
        }
      }
      // A pop-up can cover part of the bar, so the titles are tested only when the pointer is on
      // none of the pop-ups.
      int bar_item = level < 0 ? bar_item_at(t, p) : -1;
      switch (m.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
          if (level >= 0) {
            // With a press on a title at (10, 10), a move to (10, 40) over the open menu makes
            // this a drag, and the release then chooses the item under the pointer. Tiny moves
            // count too.
            if (opening_press && (p.x != pressed_at.x || p.y != pressed_at.y)) dragged_over_menu = true;
            // Read before set_selected changes it. Setting the timer again restarts its delay, so
            // passing over several items quickly opens none of their sub-menus, while moves within
            // one item let the delay run.
            const int before = t.stack[level].selected;
            set_selected(t, t.stack[level], item);
            // Resting on an item opens its sub-menu, or closes the one another item opened.
            if (item != before) SetTimer(t.stack[level].wnd, kSubmenuHoverTimer, kSubmenuShowDelay, nullptr);
          } else if (bar_item >= 0 && bar_item != t.bar_item && !t.stack.empty()) open_bar_item(t, bar_item);
          break;
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
          button_seen_down = true;
          opening_press = false;
          if (level < 0 && bar_item < 0) {
            t.done = true;  // a click elsewhere ends the menu
            // With no menu open the bar only held the keyboard: the click is meant for what it
            // lands on and does its work there, instead of only ending the bar's hold.
            if (t.stack.empty()) pass_on_press(m);
          }
          else if (bar_item >= 0 && bar_item != t.bar_item) open_bar_item(t, bar_item);
          break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
        case WM_RBUTTONUP:
        case WM_NCRBUTTONUP:
          if (opening_press && !dragged_over_menu) {
            opening_press = false;
            break;
          }
          opening_press = false;
          if (level >= 0 && item >= 0) choose(t, static_cast<size_t>(level), item);
          else if (level < 0 && bar_item < 0 && button_seen_down) t.done = true;
          break;
        default:
          break;
      }
      // A handler may have taken the capture away; without it, clicks outside would no longer
      // reach the loop. The window is tested first because it can be a pop-up that has closed
      // since.
      if (capture_wnd && IsWindow(capture_wnd) && GetCapture() != capture_wnd) SetCapture(capture_wnd);
      continue;
    }
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      UINT vk = static_cast<UINT>(m.wParam);
      // Mnemonics arrive as characters. Escape and Return are the menu's own keys: their
      // characters would outlive the menu in the queue, and a dialog below would take them for
      // its Cancel or OK button as well.
      if (vk != VK_ESCAPE && vk != VK_RETURN) TranslateMessage(&m);
      // Points into the stack, so it must not be used once a pop-up has opened or closed.
      OpenPopup* top = t.stack.empty() ? nullptr : &t.stack.back();
      auto menu = top ? menu_of(top->menu) : nullptr;
      if (vk == VK_ESCAPE) {
        // Escape goes back one step: a sub-menu closes to its parent, and a free-standing pop-up
        // ends the tracking when its last level closes. The last pop-up of a bar closes but leaves
        // the title selected, unless the mouse opened it; with nothing open the loop ends.
        if (t.stack.size() > 1 || (!t.bar && !t.stack.empty())) {
          close_popups_from(t, t.stack.size() - 1);
          if (t.stack.empty()) t.done = true;
        } else if (!t.stack.empty()) {
          close_popups_from(t, 0);
          if (t.opened_by_mouse) t.done = true;
        } else {
          t.done = true;
        }
      } else if ((vk == VK_DOWN || vk == VK_UP) && top && menu && !menu->items.empty()) {
        int n = static_cast<int>(menu->items.size());
        int i = top->selected;
        // Steps past separators and wraps round: with a separator at index 1, Down from 0 goes to
        // 2. Down with nothing selected gives (-1 + 1 + n) % n = 0. The count of n steps ends the
        // search in a menu made of separators alone.
        for (int k = 0; k < n; ++k) {
          i = vk == VK_DOWN ? (i + 1 + n) % n : (i - 1 + n) % n;
          if (!(menu->items[i].flags & MF_SEPARATOR)) break;
        }
        set_selected(t, *top, i);
      } else if (vk == VK_DOWN && !top && t.bar_item >= 0) {
        open_bar_item(t, t.bar_item);
      } else if ((vk == VK_LEFT || vk == VK_RIGHT) && t.bar) {
        auto bm = menu_of(t.bar);
        if (bm && !bm->items.empty()) {
          int n = static_cast<int>(bm->items.size());
          // Adding n - 1 is a step to the left that cannot go negative: with three titles, Left
          // from 0 gives (0 + 2) % 3 = 2, the last one.
          int next = ((t.bar_item < 0 ? 0 : t.bar_item) + (vk == VK_RIGHT ? 1 : n - 1)) % n;
          // With a menu open the neighbour's menu opens in its place; otherwise just the highlight
          // moves along the bar.
          bool was_open = !t.stack.empty();
          if (was_open) open_bar_item(t, next);
          else {
            t.bar_item = next;
            t_bar_highlight = next;
            DrawMenuBar(t.bar_window->handle);
          }
        }
      } else if (vk == VK_RETURN) {
        if (top && top->selected >= 0) choose(t, t.stack.size() - 1, top->selected);
        else if (!top && t.bar_item >= 0) open_bar_item(t, t.bar_item);
      } else if (vk == VK_MENU || vk == VK_F10) {
        t.done = true;
      }
      // Other keys end here too, so the window with the focus does not act on them while the menu
      // is up.
      continue;
    }
    if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
      // These come from the TranslateMessage call above. The character is lowered because
      // mnemonic_of returns lower case.
      wchar_t c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(m.wParam)));
      if (!t.stack.empty()) {
        auto menu = menu_of(t.stack.back().menu);
        for (size_t i = 0; menu && i < menu->items.size(); ++i)
          if (mnemonic_of(menu->items[i].text) == c) {
            set_selected(t, t.stack.back(), static_cast<int>(i));
            choose(t, t.stack.size() - 1, static_cast<int>(i));
            break;
          }
      } else if (auto bm = menu_of(t.bar)) {
        for (size_t i = 0; i < bm->items.size(); ++i)
          if (mnemonic_of(bm->items[i].text) == c) {
            open_bar_item(t, static_cast<int>(i));
            break;
          }
      }
      continue;
    }
    // The menu consumed the matching presses, so the releases must not reach a window on their
    // own.
    if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) continue;
    if (m.message == WM_TIMER && m.wParam == kSubmenuHoverTimer && popups().count(m.hwnd)) {
      // A timer set by SetTimer repeats, so it is stopped before acting, which makes it fire once
      // for each rest.
      KillTimer(m.hwnd, kSubmenuHoverTimer);
      hover_settled(t, m.hwnd);
      continue;
    }
    // Painting, timers and posted messages of the thread's windows go on as usual while the menu
    // is open.
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  // The normal path cleans up here itself, so that the pop-ups and the capture are gone before the
  // owner gets the closing messages below.
  cleanup.armed = false;
  close_popups_from(t, 0);
  if (capture_wnd && GetCapture() == capture_wnd) ReleaseCapture();
  else if (GetCapture() && popups().count(GetCapture())) ReleaseCapture();
  if (t.bar_window && IsWindow(t.bar_window->handle)) {
    // The title is selected only while the loop runs: the bar is drawn plain again before the
    // owner hears that the menu closed, however it closed.
    t.bar_item = -1;
    t_bar_highlight = -1;
    DrawMenuBar(t.bar_window->handle);
  }
  if (t.owner && IsWindow(t.owner)) {
    // Flags of 0xFFFF with a null menu are how WM_MENUSELECT says that the menu has closed; an
    // owner can clear its status text on it.
    if (t.notify) SendMessageW(t.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageW(t.owner, WM_EXITMENULOOP, t.bar ? FALSE : TRUE, 0);
  }
}

}  // namespace

int menu_bar_height(Window* w) {
  const int row = GetSystemMetrics(SM_CYMENU);
  auto m = w ? menu_of(w->menu) : nullptr;
  if (!m) return row;
  // A rectangle one row high is enough here, because bar_layout uses just its sides and top to
  // count the rows.
  return bar_layout(w, *m, bar_rect(w, row)).rows * row;
}

void draw_menu_bar(Window* w, HDC hdc, const RECT& bar) {
  FillRect(hdc, &bar, GetSysColorBrush(COLOR_MENU));
  auto m = menu_of(w->menu);
  if (!m) return;
  SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(hdc, TRANSPARENT);
  const BarLayout L = bar_layout(w, *m, bar);
  const auto& rs = L.items;
  for (size_t i = 0; i < m->items.size(); ++i) {
    auto& it = m->items[i];
    // Both values must match, as the highlight is shared by the bars of the thread.
    bool hot = t_bar_highlight_window == w->handle && t_bar_highlight == static_cast<int>(i);
    if (hot) FillRect(hdc, &rs[i], GetSysColorBrush(COLOR_HIGHLIGHT));
    bool gray = (it.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    SetTextColor(hdc, GetSysColor(gray ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    std::wstring label = display_text(it.text, nullptr);
    RECT tr = rs[i];
    DrawTextW(hdc, label.c_str(), static_cast<int>(label.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  }
  if (!L.child) return;
  const int icon = GetSystemMetrics(SM_CXSMICON);
  // Centres the icon in its square: with a row of 20 and an icon of 16, it starts 2 pixels in from
  // the left and the top.
  DrawIconEx(hdc, (L.icon.left + L.icon.right - icon) / 2, (L.icon.top + L.icon.bottom - icon) / 2, child_icon(L.child),
             icon, icon, 0, nullptr, DI_NORMAL);
  // The boxes stand on the bar as small buttons.
  std::vector<CaptionBox> buttons = L.boxes;
  // This shrinks a copy by a pixel on each side for drawing; a press is tested against the full
  // boxes in track_menu_bar.
  for (CaptionBox& box : buttons) {
    InflateRect(&box.rect, -1, -1);
    FillRect(hdc, &box.rect, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(hdc, &box.rect, EDGE_RAISED, BF_RECT);
  }
  draw_caption_boxes(hdc, buttons, true, GetSysColor(COLOR_BTNTEXT));
}

// `key` says how the bar was reached: 0 is a mouse press at `screen`, a positive value the
// character of a mnemonic, and a negative value the keyboard without a character, which selects
// the first title.
void track_menu_bar(Window* w, POINT screen, int key) {
  if (!w || !w->menu) return;
  HWND hwnd = w->handle;
  if (key == 0) {
    // A press on the maximised child's icon or boxes is for that child, not for a title.
    auto m = menu_of(w->menu);
    // Computed in screen coordinates to match `screen`.
    const BarLayout L = m ? bar_layout(w, *m, bar_rect_screen(w)) : BarLayout{};
    if (L.child) {
      for (const CaptionBox& box : L.boxes)
        if (PtInRect(&box.rect, screen)) {
          // The frame hands the command to its active child, as for a command of the bar.
          PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(box_command(box.hit), 0), 0);
          return;
        }
      // The layer keeps no system menu to open from the icon.
      if (PtInRect(&L.icon, screen)) return;
    }
  }
  SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(w->menu), 0);
  // The handler of WM_INITMENU may have destroyed the window or given it another menu, so the
  // window is looked up again and its menu read afresh below.
  w = win(hwnd);
  if (!w) return;
  Tracker t;
  t.owner = hwnd;
  t.bar_window = w;
  t.bar = w->menu;
  // Must be set before open_bar_item, whose redraw highlights a title just for this window.
  t_bar_highlight_window = hwnd;
  int start = -1;
  if (key == 0) {
    start = bar_item_at(t, screen);
    t.opened_by_mouse = true;
  } else if (key > 0) {
    auto m = menu_of(t.bar);
    wchar_t c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(key)));
    for (size_t i = 0; m && i < m->items.size(); ++i)
      if (mnemonic_of(m->items[i].text) == c) start = static_cast<int>(i);
    // No title has this mnemonic: the loop is not entered. The guard below does not exist yet, so
    // the window is reset by hand.
    if (start < 0) {
      MessageBeep(0);
      t_bar_highlight_window = nullptr;
      return;
    }
  } else {
    t.bar_item = 0;
  }
  // Clears the highlight on the way out, also when a handler throws out of the loop.
  struct Highlight {
    Tracker& t;
    ~Highlight() {
      t_bar_highlight = -1;
      t_bar_highlight_window = nullptr;
    }
  } guard{t};
  if (start >= 0) open_bar_item(t, start);
  t_bar_highlight = t.bar_item;
  // F10 or Alt alone opens no menu: the selected title must show at once, so that the keys
  // that follow have something to move from.
  if (start < 0 && t.bar_item >= 0) DrawMenuBar(hwnd);
  run_tracking(t);
  // The command is posted, not sent, so it runs after the tracking has unwound and can itself open
  // a menu or destroy the window. WM_COMMAND has room for 16 bits of the id.
  if (t.has_choice && IsWindow(hwnd)) PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(t.chosen), 0), 0);
  if (IsWindow(hwnd)) DrawMenuBar(hwnd);
}

void destroy_window_menu(Window* w) {
  // The application may have destroyed the menu already, so the handle is tested first.
  if (w->menu && menu_of(w->menu)) destroy_menu_tree(w->menu);
  w->menu = nullptr;
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

HMENU CreateMenu() { return to_handle<HMENU>(menus().insert(std::make_shared<Menu>())); }
HMENU CreatePopupMenu() {
  auto m = std::make_shared<Menu>();
  m->popup = true;
  return to_handle<HMENU>(menus().insert(m));
}
// Destroys the sub-menus along with the menu, so their handles become invalid too.
BOOL DestroyMenu(HMENU menu) {
  if (!menu_of(menu)) return SetLastError(ERROR_INVALID_MENU_HANDLE), FALSE;
  destroy_menu_tree(menu);
  return TRUE;
}
BOOL IsMenu(HMENU menu) { return menu_of(menu) != nullptr; }

// The position 0 has no effect, since the last argument makes insert_menu append.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item) { return insert_menu(menu, 0, flags, id, item, true); }
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR item) { return insert_menu(menu, 0, flags, id, item, true); }
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
  return insert_menu(menu, position, flags, id, item, false);
}
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR item) {
  return insert_menu(menu, position, flags, id, item, false);
}
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
  return modify_menu(menu, position, flags, id, item);
}
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR item) {
  return modify_menu(menu, position, flags, id, item);
}

// Unlike RemoveMenu, this destroys the sub-menu of the item as well. That must happen before the
// erase, which discards its handle.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!find_item(menu, position, flags, &owner, &index)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  if (owner->items[index].flags & MF_POPUP) destroy_menu_tree(owner->items[index].submenu);
  owner->items.erase(owner->items.begin() + static_cast<ptrdiff_t>(index));
  return TRUE;
}
// Takes the item out but leaves its sub-menu alive, so the caller can attach it elsewhere and has
// to destroy it in the end.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!find_item(menu, position, flags, &owner, &index)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  owner->items.erase(owner->items.begin() + static_cast<ptrdiff_t>(index));
  return TRUE;
}

// Returns the previous gray and disabled bits, or -1 if there is no such item. The bar is not
// redrawn; for a title the caller has to use DrawMenuBar.
BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable) {
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!find_item(menu, id, enable & MF_BYPOSITION, &owner, &index)) return -1;
  UINT& f = owner->items[index].flags;
  UINT previous = f & (MF_GRAYED | MF_DISABLED);
  // MF_ENABLED is 0, so passing it clears both bits: a grayed item becomes enabled and the call
  // returns MF_GRAYED.
  f = (f & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT check) {
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!find_item(menu, id, check & MF_BYPOSITION, &owner, &index)) return static_cast<DWORD>(-1);
  UINT& f = owner->items[index].flags;
  DWORD previous = f & MF_CHECKED;
  // MF_UNCHECKED is 0, so the old mark is cleared first and set again only if the caller asks for
  // it.
  f = (f & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = win(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = win(hwnd);
  if (!w || (w->style & WS_CHILD)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  if (menu && !menu_of(menu)) return SetLastError(ERROR_INVALID_MENU_HANDLE), FALSE;
  // The menu attached before is not destroyed; its handle stays with the caller.
  w->menu = menu;
  // Moves and resizes nothing, but SWP_FRAMECHANGED has the frame computed anew, so that the
  // client area makes room for the bar or takes it back.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position) {
  auto m = menu_of(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  auto& it = m->items[position];
  return (it.flags & MF_POPUP) ? it.submenu : nullptr;
}

int GetMenuItemCount(HMENU menu) {
  auto m = menu_of(menu);
  if (!m) return SetLastError(ERROR_INVALID_MENU_HANDLE), -1;
  return static_cast<int>(m->items.size());
}

// An item with a sub-menu has no command, so it gives -1 just like a position out of range.
UINT GetMenuItemID(HMENU menu, int position) {
  auto m = menu_of(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
  auto& it = m->items[position];
  return (it.flags & MF_POPUP) ? static_cast<UINT>(-1) : static_cast<UINT>(it.id);
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!find_item(menu, id, flags & MF_BYPOSITION, &owner, &index)) return static_cast<UINT>(-1);
  auto& it = owner->items[index];
  UINT s = it.flags & ~MF_POPUP & 0xFFFF;
  if (it.flags & MF_POPUP) {
    auto sub = menu_of(it.submenu);
    // For a pop-up item the second byte holds the number of items in its sub-menu: three items and
    // no other flags give 0x0300 | MF_POPUP = 0x0310.
    s = (it.flags & 0xFF) | MF_POPUP | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
  }
  return s;
}

int GetMenuStringA(HMENU menu, UINT id, LPSTR buffer, int size, UINT flags) {
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!find_item(menu, id, flags & MF_BYPOSITION, &owner, &index)) return 0;
  std::string t = narrow(owner->items[index].text);
  // Without a buffer the call gives the length of the text, without a terminator, so a caller can
  // size its buffer first.
  if (!buffer || size <= 0) return static_cast<int>(t.size());
  return static_cast<int>(copy_to_buffer(t, buffer, static_cast<size_t>(size)));
}
int GetMenuStringW(HMENU menu, UINT id, LPWSTR buffer, int size, UINT flags) {
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!find_item(menu, id, flags & MF_BYPOSITION, &owner, &index)) return 0;
  const std::wstring& t = owner->items[index].text;
  if (!buffer || size <= 0) return static_cast<int>(t.size());
  return static_cast<int>(copy_to_buffer(t, buffer, static_cast<size_t>(size)));
}

BOOL DrawMenuBar(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  // Titles changed, or a maximised child's icon and boxes came or went: a bar that now needs
  // more or fewer rows moves the client area first.
  if (w->menu && !(w->style & WS_CHILD) && w->menu_bar_height_measured >= 0 &&
      menu_bar_height(w) != w->menu_bar_height_measured) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // SetWindowPos sends messages, and a handler may destroy the window, so the pointer must be
    // looked up again before drawing.
    if (!(w = win(hwnd))) return TRUE;
  }
  if (w->menu && visible_chain(w)) draw_nonclient(w);
  return TRUE;
}

// Builds a new menu on each call, so two loads of one resource give separate handles. The
// outermost level is built as a bar, its children as pop-ups.
template <typename Name>
static HMENU load_menu(HINSTANCE instance, Name name) {
  auto t = find_menu_template(instance, name);
  if (!t) return nullptr;
  return build_from_template(t->items, false);
}
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) { return load_menu(instance, name); }
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) { return load_menu(instance, name); }

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND hwnd, LPVOID) {
  if (!menu_of(menu)) return SetLastError(ERROR_INVALID_MENU_HANDLE), FALSE;
  if (!IsWindow(hwnd)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  Tracker t;
  t.owner = hwnd;
  t.notify = !(flags & TPM_NONOTIFY);
  // Sent before the pop-up is measured, so that changes the owner makes here count in the
  // alignment below.
  if (t.notify) SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  PopupLayout L = popup_layout(hwnd, menu);
  POINT at{x, y};
  // With x = 500 and a menu 200 wide, right alignment opens it at 300 and centring at 400.
  // open_popup still corrects a position that runs off the screen.
  if (flags & TPM_RIGHTALIGN) at.x -= L.size.cx;
  else if (flags & TPM_CENTERALIGN) at.x -= L.size.cx / 2;
  if (flags & TPM_BOTTOMALIGN) at.y -= L.size.cy;
  else if (flags & TPM_VCENTERALIGN) at.y -= L.size.cy / 2;
  open_popup(t, menu, at, 0, false);
  run_tracking(t);
  // The command goes back as the result and no WM_COMMAND is posted. 0 means that nothing was
  // chosen, so a command with id 0 cannot be told from a cancel.
  if (flags & TPM_RETURNCMD) return t.has_choice ? static_cast<BOOL>(t.chosen) : 0;
  if (t.has_choice && IsWindow(hwnd)) PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(t.chosen), 0), 0);
  return TRUE;
}
// Reaches the tracking of the calling thread, the innermost one if they are nested. It just sets
// the flag: the pop-ups are still open on return and close when the loop next tests it.
BOOL EndMenu() {
  if (!t_active_tracker) return FALSE;
  t_active_tracker->done = true;
  return TRUE;
}
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hwnd, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, hwnd, nullptr);
}

// --- Accelerators ---

namespace {
// The order matters: translate_accelerator takes the first entry that matches.
struct AccelTable {
  std::vector<ACCEL> entries;
};
HandleTable<AccelTable>& accels() {
  static auto* t = new HandleTable<AccelTable>(kKindAccel);
  return *t;
}
HACCEL make_accel(std::vector<ACCEL> entries) {
  auto t = std::make_shared<AccelTable>();
  t->entries = std::move(entries);
  return to_handle<HACCEL>(accels().insert(t));
}
HACCEL accel_from(const std::optional<AcceleratorTable>& t) {
  // A missing resource becomes a null handle, while a table without entries still gets a handle of
  // its own.
  if (!t) return nullptr;
  std::vector<ACCEL> v;
  for (auto& e : t->entries) v.push_back(ACCEL{e.flags, e.key, e.command});
  return make_accel(std::move(v));
}

bool menu_item_enabled(HMENU menu, UINT id) {
  if (!menu) return true;
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  // A command that stands in no menu counts as enabled, so accelerators also work for commands
  // without a menu item.
  if (!find_item(menu, id, MF_BYCOMMAND, &owner, &index)) return true;
  return !(owner->items[index].flags & (MF_GRAYED | MF_DISABLED));
}

// Returns 1 when the key was used up, also for a disabled command; the caller should then neither
// translate nor dispatch the message.
int translate_accelerator(HWND hwnd, HACCEL accel, LPMSG msg) {
  auto t = accels().get(from_handle(accel));
  if (!t || !msg || !IsWindow(hwnd)) return 0;
  bool keydown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool chr = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!keydown && !chr) return 0;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  // Bit 29 of lParam is set when Alt was held as the key was pressed.
  bool alt = (msg->lParam & (1 << 29)) != 0;
  for (auto& e : t->entries) {
    bool virt = (e.fVirt & FVIRTKEY) != 0;
    if (virt) {
      if (!keydown || e.key != (msg->wParam & 0xFFFF)) continue;
      // The modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S,
      // because its missing FSHIFT differs from the held key.
      if (((e.fVirt & FSHIFT) != 0) != shift || ((e.fVirt & FCONTROL) != 0) != ctrl || ((e.fVirt & FALT) != 0) != alt)
        continue;
    } else {
      if (!chr || e.key != (msg->wParam & 0xFFFF)) continue;
      // For a character entry Shift and Ctrl are not compared, since they have already gone into
      // the character itself.
      if (((e.fVirt & FALT) != 0) != alt) continue;
    }
    HMENU menu = GetMenu(hwnd);
    // The owner gets the chance to enable or disable its items before the state is tested below.
    // The menu is then fetched again, because the handler may have replaced it. The 1 in the high
    // word of WM_COMMAND marks an accelerator.
    if (menu) SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    // A command whose menu item is disabled is swallowed without a WM_COMMAND.
    if (menu_item_enabled(GetMenu(hwnd), e.cmd)) SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(e.cmd, 1), 0);
    return 1;
  }
  return 0;
}
}  // namespace

HACCEL CreateAcceleratorTableA(ACCEL* entries, int count) {
  if (!entries || count <= 0) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  // The entries are copied, so the caller's array can go once the call returns.
  return make_accel(std::vector<ACCEL>(entries, entries + count));
}
HACCEL CreateAcceleratorTableW(ACCEL* entries, int count) { return CreateAcceleratorTableA(entries, count); }
BOOL DestroyAcceleratorTable(HACCEL accel) { return accels().remove(from_handle(accel)) != nullptr; }
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) { return accel_from(find_accelerator_table(instance, name)); }
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name) { return accel_from(find_accelerator_table(instance, name)); }
int TranslateAcceleratorA(HWND hwnd, HACCEL accel, LPMSG msg) { return translate_accelerator(hwnd, accel, msg); }
int TranslateAcceleratorW(HWND hwnd, HACCEL accel, LPMSG msg) { return translate_accelerator(hwnd, accel, msg); }
