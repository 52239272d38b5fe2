/*
 * Keeps a model of menus and items keyed by handle and builds native Win32 menus from it. Calls
 * that edit items change only the model; the native side is refilled when the bar is drawn, when a
 * native menu opens and before a pop-up is tracked. Native items carry a command number made of
 * menu slot and item number, through which painting and choosing get back to the model. A choice
 * in the native bar is stored as pending and announced by a posted mouse press, and
 * tbx_menu_select hands it out. This state sits in one static object without a lock.
 */
#include "tbx_menu.h"
#include "tbx_menu_watch.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gdi.h"
#include "kernel_sync.h"
#include "tbx_event.h"
#include "tbx_event_keys.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "win32_strings.h"
#include "win32_menu_loop.h"
#include "win32_user.h"

namespace {

// With the item number in the low byte, the highest command is 0xEF << 8 | 0xFF = 0xEFFF.
constexpr int kMaxSlot = 0xEF;  // command ids stay below 0xF000, the system's own
// The item number has one byte of the command id, so items past 255 stay in the model but get no
// native entry.
constexpr int kMaxNativeItem = 0xFF;

// One item of the model. The narrow text is what the length-prefixed calls read; the wide forms,
// when their flag is set, win for display.
struct Item {
  std::string text;  // system code page bytes
  std::wstring wide;
  bool has_wide = false;
  uint8_t key = 0;
  // The mark character, or the id of the submenu when key is kTbxSubmenuCommand.
  int16_t mark = 0;
  uint8_t icon = 0;
  uint8_t style = 0;
  uint8_t modifiers = 0;
  // Only changes the shortcut that is shown; tbx_menu_key matches on key and modifiers.
  std::string key_text;
  std::wstring wide_key;
  bool has_wide_key = false;
  bool enabled = true;
  bool separator = false;
  int32_t options = 0;
  // Caller data by (creator, tag), held as copies.
  std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> properties;
};

// The model's side of a menu. Its id and narrow title are not here but in the handle's
// TbxMenuRecord.
struct Menu {
  std::vector<Item> items;
  bool enabled = true;
  std::wstring wide_title;
  bool has_wide_title = false;
  int16_t font = 0, size = 0;
  // Index into MenuState::slots and high byte of the command ids; 0 when no slot was free, and
  // choice_of_command rejects the commands that come of it.
  int slot = 0;
  // Null until the first mirror, which makes it; made again if Windows has destroyed it.
  HMENU native = nullptr;
};

struct MenuState {
  // A std::map keeps its nodes in place, so a Menu pointer survives the adding of other menus and
  // lasts until its own entry is erased.
  std::map<TbxMenuHandle, Menu> menus;
  std::vector<TbxMenuHandle> bar;
  std::vector<TbxMenuHandle> hierarchical;
  // Entry 0 stays unused, so that slot 0 can mean none.
  TbxMenuHandle slots[kMaxSlot + 1] = {};
  HMENU native_bar = nullptr;
  // The menu the main window was made with: its pop-ups that none of the layer's menus stand
  // for (the Help menu) stay on the bar after the layer's menus.
  HMENU frame_menu = nullptr;
  // The window frame_menu was read from. It lets tbx_draw_menu_bar read the frame's menu once per
  // window, before the layer's bar replaces it.
  HWND frame_owner = nullptr;
  bool main_window_gone = false;
  int16_t highlighted = 0;
  // Menu id in the high 16 bits, item number in the low 16; 0 means no choice is waiting.
  int32_t pending_choice = 0;
  // Set while the menus are dimmed as a whole; tbx_menu_key then finds nothing and tbx_menu_select
  // does not open the bar.
  bool menus_taken = false;
  bool key_capture = false;
  bool key_set_active = false;
  // Upper-case characters whose Alt key messages go to the program while the keys are captured.
  std::set<uint8_t> key_chars;
};
MenuState& ms() {
  static MenuState s;
  return s;
}

// Null for a handle that is null or was not made by new_menu, which is how the public calls ignore
// unknown menus.
Menu* menu_of(TbxMenuHandle h) {
  auto it = ms().menus.find(h);
  return it == ms().menus.end() ? nullptr : &it->second;
}
// Dereferences the handle afresh on each call, because a handle's block can move; do not keep the
// result across a resize of the handle.
TbxMenuRecord* record_of(TbxMenuHandle h) { return h && *h ? reinterpret_cast<TbxMenuRecord*>(*h) : nullptr; }
int16_t id_of(TbxMenuHandle h) {
  TbxMenuRecord* r = record_of(h);
  return r ? r->menuID : 0;
}
// Items count from 1. The pointer goes stale as soon as items are inserted into or deleted from
// the menu.
Item* item_of(TbxMenuHandle h, int16_t item) {
  Menu* m = menu_of(h);
  if (!m || item < 1 || item > static_cast<int16_t>(m->items.size())) return nullptr;
  return &m->items[item - 1];
}

std::string bytes_of(const unsigned char* p) {
  return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : std::string();
}
// Cuts the text at 255 bytes, the most a length byte can tell, and writes no closing NUL.
void to_pstr(const std::string& s, unsigned char* out) {
  size_t n = std::min<size_t>(s.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, s.data(), n);
}
// Asks for at most two UTF-16 units per byte of input. A failed conversion returns 0 and so gives
// an empty string.
std::wstring wide_of(const std::string& s) {
  if (s.empty()) return {};
  std::wstring w(s.size() * 2 + 1, L'\0');
  int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), w.data(), static_cast<int>(w.size()));
  w.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return w;
}

// Makes the record and the model entry together and gives the menu the lowest free slot. With all
// 239 slots taken the menu still exists, but with slot 0 its items cannot be chosen natively.
TbxMenuHandle new_menu(int16_t id) {
  TbxMenuHandle h = tbx_alloc_handle_clear(sizeof(TbxMenuRecord));
  if (!h) return nullptr;
  *record_of(h) = TbxMenuRecord{};
  record_of(h)->menuID = id;
  Menu m;
  for (int s = 1; s <= kMaxSlot; ++s)
    if (!ms().slots[s]) {
      m.slot = s;
      ms().slots[s] = h;
      break;
    }
  ms().menus[h] = std::move(m);
  return h;
}

// Classic item syntax: items separated by ';', each with metacharacters after its text.
std::vector<Item> parse_items(const std::string& text) {
  // "Open/O;(Save;-" gives three items: "Open" with key 'O', a disabled "Save", and a separator.
  // Empty text gives one empty item, and a ';' at the end adds an empty item after it.
  std::vector<Item> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    Item it;
    for (size_t i = start; i < end; ++i) {
      char c = text[i];
      if (c == '(' ) it.enabled = false;
      else if ((c == '^' || c == '!' || c == '<' || c == '/') && i + 1 < end) {
        // The character after the metacharacter is taken as its raw code, so "^1" stores 0x31 and
        // not 1. A metacharacter with nothing after it in its item stays in the text.
        uint8_t v = static_cast<uint8_t>(text[++i]);
        if (c == '^') it.icon = v;
        else if (c == '!') it.mark = v;
        else if (c == '<') it.style = v;
        else it.key = v;
      } else it.text += c;
    }
    // Checked on the finished text, so metacharacters before the dash do not hide it: "(-" is a
    // separator too.
    if (!it.text.empty() && it.text[0] == '-') {
      it.separator = true;
      it.enabled = false;
    }
    out.push_back(std::move(it));
    // Ends after the last item; without it an empty last item would be parsed again and again past
    // the end of the text.
    if (end == text.size()) break;
    start = end + 1;
  }
  return out;
}

// What the user sees: a disabled menu greys all its items while their own flags stay as they were
// for when it is enabled again.
bool effective_enabled(const Menu& m, const Item& it) { return m.enabled && it.enabled && !it.separator; }

std::wstring item_label(const Item& it) { return it.has_wide ? it.wide : wide_of(it.text); }

// A key text names the key alone: the modifier names come before it as for a command key. A key
// text of the one character 0 means the item has no shortcut.
std::wstring item_shortcut(const Item& it) {
  // A wide key text is shown as it stands, with no modifier names put before it.
  if (it.has_wide_key) return it.wide_key;
  std::wstring key;
  if (it.key_text.size() == 1 && it.key_text[0] == 0) return {};
  if (!it.key_text.empty()) {
    key = wide_of(it.key_text);
  } else {
    // No key means no shortcut, and for a submenu item the key is only the marker that it has one.
    if (!it.key || it.key == kTbxSubmenuCommand) return {};
    key.assign(1, static_cast<wchar_t>(std::towupper(it.key)));
  }
  // The no-command bit is inverted: modifiers of 0 mean Ctrl. Key 's' with only the shift bit
  // gives "Shift+Ctrl+S"; with the option and no-command bits it gives "Alt+S".
  std::wstring s;
  if (it.modifiers & kTbxMenuShiftModifier) s += L"Shift+";
  // The command key and the control key are both Ctrl here.
  if (!(it.modifiers & kTbxMenuNoCommandModifier) || (it.modifiers & kTbxMenuControlModifier)) s += L"Ctrl+";
  if (it.modifiers & kTbxMenuOptionModifier) s += L"Alt+";
  return s + key;
}

// Takes an index from 0 but stores the number from 1: slot 3, index 4 gives 0x305. The low byte is
// thus not 0 for the first 255 items.
uint32_t command_of(const Menu& m, int index) {
  return static_cast<uint32_t>(m.slot) << 8 | static_cast<uint32_t>(index + 1);
}

void mirror(TbxMenuHandle h);

// Empties and refills the native menu, keeping its HMENU where it is still valid, so a bar or
// parent that holds it need not change. RemoveMenu detaches submenus without destroying them, so
// their handles stay usable. `done` holds the menus already rebuilt in this pass: a submenu used
// twice is filled once, and submenus that refer to each other do not recurse for ever.
void mirror_items(TbxMenuHandle h, std::set<TbxMenuHandle>& done) {
  Menu* m = menu_of(h);
  if (!m || !done.insert(h).second) return;
  // A native menu can go with the window layer it belonged to (a new session).
  if (!m->native || !IsMenu(m->native)) m->native = CreatePopupMenu();
  while (GetMenuItemCount(m->native) > 0) RemoveMenu(m->native, 0, MF_BYPOSITION);
  for (size_t i = 0; i < m->items.size() && i < kMaxNativeItem; ++i) {
    const Item& it = m->items[i];
    uint32_t cmd = command_of(*m, static_cast<int>(i));
    // A separator takes up an index like any item, so the numbers of the items after it still
    // match the model.
    if (it.separator) {
      AppendMenuA(m->native, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    // Owner-drawn items are given no text; owner_draw fetches label, mark and shortcut from the
    // model each time it measures or paints.
    UINT flags = MF_OWNERDRAW | (effective_enabled(*m, it) ? 0 : MF_GRAYED) | (it.mark ? MF_CHECKED : 0);
    UINT_PTR id = cmd;
    if (it.key == kTbxSubmenuCommand)
      if (TbxMenuHandle sub = tbx_find_menu(it.mark)) {
        // The submenu is filled first, since its native handle must exist before it can be
        // attached here. If no installed menu has the id in the mark, the item is added as a plain
        // one.
        mirror_items(sub, done);
        if (Menu* sm = menu_of(sub); sm && sm->native) {
          flags |= MF_POPUP;
          id = reinterpret_cast<UINT_PTR>(sm->native);
        }
      }
    // The command goes in as item data as well, because for a submenu item the id is the submenu's
    // handle and could not lead owner_draw to the model.
    AppendMenuA(m->native, flags, id, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(cmd)));
  }
}

void mirror(TbxMenuHandle h) {
  std::set<TbxMenuHandle> done;
  mirror_items(h, done);
}

// Null as well when the window has been destroyed or forget_main_window_menu was called, so
// callers need no check of their own on the window handle.
HWND main_window() {
  TbxInitRecord* init = tbx_init_record();
  if (ms().main_window_gone || !init || !init->mainWindow || !IsWindow(init->mainWindow)) return nullptr;
  return init->mainWindow;
}

// Any window to own a native pop-up: the main window, else the front layer window.
HWND popup_owner() {
  if (HWND m = main_window()) return m;
  for (TbxWindowRecord* w = tbx::first_window(); w; w = w->nextWindow)
    if (w->nativeWindow) return w->nativeWindow;
  return nullptr;
}

// Turns a native command into the answer the program gets: if slot 3 holds menu id 129, command
// 0x305 gives 129 << 16 | 5 = 8454149. Returns 0 for an empty slot or item 0. The id passes
// through uint16_t so that a negative one does not spread its sign over the upper bits.
int32_t choice_of_command(uint32_t cmd) {
  int slot = static_cast<int>(cmd >> 8), item = static_cast<int>(cmd & 0xFF);
  if (slot < 1 || slot > kMaxSlot || !ms().slots[slot] || item < 1) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(id_of(ms().slots[slot]))) << 16 |
                              static_cast<uint32_t>(item));
}

// Stricter than choice_of_command: the item must exist in the model now. `menu` is written only on
// success.
const Item* item_of_command(uint32_t cmd, const Menu** menu) {
  int slot = static_cast<int>(cmd >> 8), item = static_cast<int>(cmd & 0xFF);
  if (slot < 1 || slot > kMaxSlot || !ms().slots[slot]) return nullptr;
  Menu* m = menu_of(ms().slots[slot]);
  if (!m || item < 1 || item > static_cast<int>(m->items.size())) return nullptr;
  if (menu) *menu = m;
  return &m->items[item - 1];
}

void remove_from(std::vector<TbxMenuHandle>& list, TbxMenuHandle h) {
  list.erase(std::remove(list.begin(), list.end(), h), list.end());
}

// Null for native menus the layer did not make, such as the frame's own pop-ups, which popup_init
// then leaves alone.
TbxMenuHandle menu_by_native(HMENU native) {
  for (auto& [h, m] : ms().menus)
    if (m.native == native) return h;
  return nullptr;
}

// Before a native menu opens, the program's handler may enable its items; the mirror follows.
void popup_init(WPARAM wparam) {
  TbxMenuHandle h = menu_by_native(reinterpret_cast<HMENU>(wparam));
  if (!h) return;
  const tbx::EventParameter param{fourcc("----"), fourcc("menu"), &h, sizeof h};
  tbx::send_layer_event(fourcc("menu"), 4, &param, 1);
  // Refills the same native menu that is about to open. If the handler freed the menu, mirror no
  // longer finds it and does nothing.
  mirror(h);
}

// Treats any message other than WM_MEASUREITEM as WM_DRAWITEM, so only these two may be passed in.
// Controls that are not menus, and commands without an item in the model, go to DefWindowProcA.
LRESULT owner_draw(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_MEASUREITEM) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
    const Menu* m = nullptr;
    const Item* it = mis && mis->CtlType == ODT_MENU ? item_of_command(static_cast<uint32_t>(mis->itemData), &m) : nullptr;
    if (!it) return DefWindowProcA(hwnd, msg, wparam, lparam);
    HDC dc = GetDC(nullptr);
    // Must be the font the drawing part selects, or the measured width would not fit the painted
    // text.
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE label{}, keys{};
    std::wstring l = item_label(*it), k = item_shortcut(*it);
    GetTextExtentPoint32W(dc, l.c_str(), static_cast<int>(l.size()), &label);
    if (!k.empty()) GetTextExtentPoint32W(dc, k.c_str(), static_cast<int>(k.size()), &keys);
    ReleaseDC(nullptr, dc);
    // Room for the mark on the left (20), a gap before the shortcut (24) and a right margin (16):
    // a label of 60 and a shortcut of 40 make 20 + 60 + 24 + 40 + 16 = 160.
    mis->itemWidth = static_cast<UINT>(20 + label.cx + (k.empty() ? 0 : 24 + keys.cx) + 16);
    mis->itemHeight = static_cast<UINT>(std::max<int>(GetSystemMetrics(SM_CYMENU), label.cy + 4));
    return TRUE;
  }
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
  const Menu* m = nullptr;
  const Item* it = dis && dis->CtlType == ODT_MENU ? item_of_command(static_cast<uint32_t>(dis->itemData), &m) : nullptr;
  if (!it) return DefWindowProcA(hwnd, msg, wparam, lparam);
  bool selected = (dis->itemState & ODS_SELECTED) != 0;
  // A grey item keeps the plain menu background even when selected, so it does not look as if it
  // could be chosen.
  bool grey = !effective_enabled(*m, *it);
  RECT r = dis->rcItem;
  FillRect(dis->hDC, &r, GetSysColorBrush(selected && !grey ? COLOR_HIGHLIGHT : COLOR_MENU));
  SetBkMode(dis->hDC, TRANSPARENT);
  SelectObject(dis->hDC, GetStockObject(DEFAULT_GUI_FONT));
  SetTextColor(dis->hDC, GetSysColor(grey ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  // On a submenu item the mark is a menu id, not a character to paint.
  if (it->mark && it->key != kTbxSubmenuCommand) {
    // The check mark as a tick; any other mark character as itself.
    std::wstring mark = it->mark == kTbxCheckMark ? std::wstring(1, L'\x2713') : wide_of(std::string(1, char(it->mark)));
    RECT mr{r.left + 4, r.top, r.left + 18, r.bottom};
    DrawTextW(dis->hDC, mark.c_str(), static_cast<int>(mark.size()), &mr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  // Label and shortcut share one rectangle, one aligned left and the other right; the gap reserved
  // when measuring keeps them apart. DT_NOPREFIX shows an '&' in the text as it is.
  std::wstring label = item_label(*it), keys = item_shortcut(*it);
  RECT tr{r.left + 20, r.top, r.right - 8, r.bottom};
  DrawTextW(dis->hDC, label.c_str(), static_cast<int>(label.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (!keys.empty())
    DrawTextW(dis->hDC, keys.c_str(), static_cast<int>(keys.size()), &tr,
              DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  return TRUE;
}


// "&File" becomes "File" and "A && B" becomes "A & B"; a single '&' at the very end is kept.
std::wstring without_mnemonics(const std::wstring& title) {
  std::wstring plain;
  for (size_t i = 0; i < title.size(); ++i) {
    if (title[i] == L'&' && i + 1 < title.size()) ++i;
    plain += title[i];
  }
  return plain;
}

// The frame's own pop-ups go after the layer's menus, except one whose title a layer menu has
// already (the layer's menu is the one its commands keep up to date) and one with no items, which
// would open on nothing (the frame's empty Window menu under a bar without a Window menu). While
// a dialog holds the menus they are dimmed with the rest.
void append_frame_menus(MenuState& s, const std::vector<std::wstring>& layer_titles) {
  if (!s.frame_menu || !IsMenu(s.frame_menu)) return;
  const int count = GetMenuItemCount(s.frame_menu);
  for (int i = 0; i < count; ++i) {
    // Null for an entry of the frame's bar that opens no pop-up; such entries are left out.
    HMENU popup = GetSubMenu(s.frame_menu, i);
    if (!popup || GetMenuItemCount(popup) <= 0) continue;
    wchar_t text[256] = {};
    GetMenuStringW(s.frame_menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    const std::wstring title = text;
    // Compared without mnemonics, as layer_titles are, so "&Help" and "Help" count as the same
    // menu.
    if (std::find(layer_titles.begin(), layer_titles.end(), without_mnemonics(title)) != layer_titles.end()) continue;
    // The frame's pop-up is attached under the same handle, not copied, so whatever empties the
    // layer's bar must detach it and not destroy it.
    AppendMenuW(s.native_bar, MF_POPUP | (s.menus_taken ? MF_GRAYED : 0), reinterpret_cast<UINT_PTR>(popup),
                title.c_str());
  }
}

}  // namespace

namespace tbx {

HMENU native_menu_bar() { return ms().native_bar; }

// Screen coordinates of one menu row just above the client area, cut at the window's top. With the
// client area starting at y 151, a row height of 20 and the window top at 100, the rectangle runs
// from 131 to 151. Empty when there is no main window or it has no menu.
ShortRect menu_bar_rect() {
  HWND main = main_window();
  if (!main || !GetMenu(main)) return {};
  POINT origin{0, 0};
  ClientToScreen(main, &origin);
  RECT wr{};
  GetWindowRect(main, &wr);
  int bottom = origin.y;
  int top = std::max<int>(wr.top, bottom - GetSystemMetrics(SM_CYMENU));
  return ShortRect{static_cast<int16_t>(top), static_cast<int16_t>(wr.left), static_cast<int16_t>(bottom),
                   static_cast<int16_t>(wr.right)};
}

bool menu_keys_captured() { return ms().key_capture || ms().key_set_active; }

// True means the message was passed to tbx_key_message and the caller should not handle it
// further. While captured, every WM_SYSCHAR is taken, but WM_SYSKEYDOWN and WM_SYSKEYUP only for
// characters in key_chars.
bool menu_keys_take_message(const MSG& m) {
  if (!menu_keys_captured()) return false;
  if (m.message != WM_SYSKEYDOWN && m.message != WM_SYSKEYUP && m.message != WM_SYSCHAR) return false;
  if (m.message == WM_SYSCHAR) {
    tbx_key_message(m.hwnd, m.message, m.wParam, m.lParam);
    return true;
  }
  UINT vk = static_cast<UINT>(m.wParam);
  // The virtual-key codes of letters and digits equal their upper-case ASCII codes, the form in
  // which tbx_set_menu_key_char stores them.
  uint8_t c = vk < 128 ? static_cast<uint8_t>(std::toupper(static_cast<int>(vk))) : 0;
  if (!c || !ms().key_chars.count(c)) return false;
  tbx_key_message(m.hwnd, m.message, m.wParam, m.lParam);
  return true;
}

// From here main_window answers null, until tbx_init_menus clears the flag.
void forget_main_window_menu() { ms().main_window_gone = true; }

// Finds only menus installed in the bar or as hierarchical. It does not check that the item
// exists, only that its number fits the command's low byte.
uint32_t native_command_of(int16_t menu_id, int16_t item) {
  TbxMenuHandle h = tbx_find_menu(menu_id);
  Menu* m = menu_of(h);
  if (!m || item < 1 || item > kMaxNativeItem) return 0;
  return command_of(*m, item - 1);
}

}  // namespace tbx

// Empties the lists of installed menus but keeps the menus, their slots and the native bar, so
// existing handles stay valid and can be installed again.
void tbx_init_menus() {
  MenuState& s = ms();
  s.bar.clear();
  s.hierarchical.clear();
  s.highlighted = 0;
  s.pending_choice = 0;
  s.main_window_gone = false;
}

TbxMenuHandle tbx_create_menu(int16_t id, const unsigned char* title) {
  TbxMenuHandle h = new_menu(id);
  // The count is the length byte itself plus the title's bytes.
  if (h && title) std::memcpy(record_of(h)->menuTitle, title, title[0] + 1u);
  return h;
}

// Builds a new menu from the resource on every call; the menu is not installed. Null when the
// resource is missing or too short to hold its title.
TbxMenuHandle tbx_load_menu(int16_t id) {
  TbxHandle res = tbx_find_resource(fourcc("MENU"), id);
  if (!res || !*res) return nullptr;
  int32_t size = tbx_get_handle_size(res);
  // This pointer into the resource stays good while the menu is created, because nothing here
  // resizes the resource's own handle.
  auto* p = reinterpret_cast<const unsigned char*>(*res);
  // In memory order: id, width, height, definition, filler, enable flags (4), title, items.
  if (size < 15 || 14 + 1 + p[14] > size) return nullptr;
  int16_t menu_id;
  uint32_t flags;
  // memcpy because the fields need not be aligned; the flags start at offset 10.
  std::memcpy(&menu_id, p, 2);
  std::memcpy(&flags, p + 10, 4);
  TbxMenuHandle h = tbx_create_menu(menu_id, p + 14);
  if (!h) return nullptr;
  Menu* m = menu_of(h);
  m->enabled = flags & 1;
  int32_t at = 14 + 1 + p[14];
  // The list ends at a zero length byte or at the end of the data. Each entry takes n + 5 bytes:
  // the length, n bytes of text, then icon, key, mark and style.
  while (at < size && p[at] != 0) {
    int32_t n = p[at];
    // An entry that runs past the resource ends the loading; the items read before it are kept.
    if (at + 1 + n + 4 > size) break;
    Item it;
    it.text.assign(reinterpret_cast<const char*>(p + at + 1), n);
    it.icon = p[at + 1 + n];
    it.key = p[at + 2 + n];
    it.mark = p[at + 3 + n];
    it.style = p[at + 4 + n];
    size_t index = m->items.size() + 1;
    // Bit 0 belongs to the whole menu and bits 1 to 31 to the items: flags of 0xFFFFFFFB have bit
    // 2 clear and disable item 2. Items from 32 on have no bit and start enabled.
    it.enabled = index >= 32 || (flags >> index & 1);
    if (!it.text.empty() && it.text[0] == '-') {
      it.separator = true;
      it.enabled = false;
    }
    m->items.push_back(std::move(it));
    at += 1 + n + 4;
  }
  return h;
}

// Takes the menu out of every place that refers to it before the handle goes. Unknown handles are
// ignored, so a second call for a menu already freed does nothing.
void tbx_free_menu(TbxMenuHandle h) {
  Menu* m = menu_of(h);
  if (!m) return;
  remove_from(ms().bar, h);
  remove_from(ms().hierarchical, h);
  if (m->native) {
    // Detaches the menu from the bar before it is destroyed, going backwards because each removal
    // shifts the positions after it.
    for (HMENU owner : {ms().native_bar})
      if (owner)
        for (int i = GetMenuItemCount(owner) - 1; i >= 0; --i)
          if (GetSubMenu(owner, i) == m->native) RemoveMenu(owner, static_cast<UINT>(i), MF_BYPOSITION);
    // DestroyMenu also destroys submenus still attached to this one; mirror_items notices through
    // IsMenu and makes them again.
    DestroyMenu(m->native);
  }
  // Must come before the erase, which ends the life of *m. The slot can then go to the next new
  // menu.
  if (m->slot) ms().slots[m->slot] = nullptr;
  ms().menus.erase(h);
  tbx_free_handle(h);
}

// Only changes the lists; the native bar shows the menu after the next tbx_draw_menu_bar. A
// before_id of -1 makes it a submenu, found by its id but not shown in the bar.
void tbx_install_menu(TbxMenuHandle h, int16_t before_id) {
  if (!menu_of(h)) return;
  MenuState& s = ms();
  int16_t id = id_of(h);
  if (before_id == -1) {
    if (std::find(s.hierarchical.begin(), s.hierarchical.end(), h) == s.hierarchical.end()) s.hierarchical.push_back(h);
    return;
  }
  // One menu per id in the bar: a second install of the id does nothing.
  for (TbxMenuHandle b : s.bar)
    if (id_of(b) == id) return;
  // With a before_id of 0, or one not in the bar, the search ends at end() and the menu goes last.
  auto pos = std::find_if(s.bar.begin(), s.bar.end(), [&](TbxMenuHandle b) { return before_id && id_of(b) == before_id; });
  s.bar.insert(pos, h);
}

// The menu itself stays alive and can be installed again; tbx_free_menu is what releases it.
void tbx_uninstall_menu(int16_t id) {
  MenuState& s = ms();
  for (auto* list : {&s.bar, &s.hierarchical})
    list->erase(std::remove_if(list->begin(), list->end(), [&](TbxMenuHandle h) { return id_of(h) == id; }), list->end());
  if (s.highlighted == id) s.highlighted = 0;
}

// Sees installed menus only, those in the bar before the hierarchical ones when both have the id.
// any_menu_with_id covers the others.
TbxMenuHandle tbx_find_menu(int16_t id) {
  for (TbxMenuHandle h : ms().bar)
    if (id_of(h) == id) return h;
  for (TbxMenuHandle h : ms().hierarchical)
    if (id_of(h) == id) return h;
  return nullptr;
}

void tbx_draw_menu_bar() {
  MenuState& s = ms();
  HWND main = main_window();
  // Must run before SetMenu below: afterwards GetMenu would answer the layer's own bar and the
  // frame's menu would be lost.
  if (main && main != s.frame_owner) {
    HMENU current = GetMenu(main);
    s.frame_menu = current != s.native_bar ? current : nullptr;
    s.frame_owner = main;
  }
  // The bar can have been destroyed along with a window it was set on, so it is tested and not
  // just compared with null. It is emptied next with RemoveMenu, which leaves the pop-ups alive to
  // be attached again.
  if (!s.native_bar || !IsMenu(s.native_bar)) s.native_bar = CreateMenu();
  while (GetMenuItemCount(s.native_bar) > 0) RemoveMenu(s.native_bar, 0, MF_BYPOSITION);
  std::vector<std::wstring> titles;
  for (TbxMenuHandle h : s.bar) {
    Menu* m = menu_of(h);
    // Comes before the append, because a menu gets its native handle only on being mirrored.
    mirror(h);
    std::wstring title = m->has_wide_title ? m->wide_title : wide_of(bytes_of(record_of(h)->menuTitle));
    UINT flags = MF_POPUP | (m->enabled && !s.menus_taken ? 0 : MF_GRAYED);
    AppendMenuW(s.native_bar, flags, reinterpret_cast<UINT_PTR>(m->native), title.c_str());
    titles.push_back(without_mnemonics(title));
  }
  append_frame_menus(s, titles);
  if (main) {
    // SetMenu is needed only when the window has another bar; changes inside the same bar become
    // visible through DrawMenuBar.
    if (GetMenu(main) != s.native_bar) SetMenu(main, s.native_bar);
    DrawMenuBar(main);
  }
}

void tbx_menu_command(uint32_t command) {
  if (command == kTbxQuitCommand) {
    // The program agreed to quit: wake its wait so that the run loop sees its flag at once.
    if (HWND main = main_window()) PostMessageA(main, WM_NULL, 0, 0);
    return;
  }
  int32_t choice = choice_of_command(command);
  if (!choice) return;
  // A choice made in the native menu reaches the program as a press in the menu bar, whose
  // selection call then answers the choice.
  ms().pending_choice = choice;
  ms().highlighted = static_cast<int16_t>(choice >> 16);
  // The press is placed just inside the bar's left edge, so that the program, testing where it
  // fell, finds the menu bar.
  ShortRect bar = tbx::menu_bar_rect();
  ShortPoint where{static_cast<int16_t>(bar.top), static_cast<int16_t>(bar.left + 1)};
  tbx::post_event(kTbxMouseDown, 0, 0, &where);
}

// Answers a choice already pending at once; otherwise it runs the native bar's tracking from the
// given point and waits for it to end. Returns 0 when nothing was chosen.
int32_t tbx_menu_select(ShortPoint global) {
  MenuState& s = ms();
  if (!s.pending_choice && !s.menus_taken)
    if (HWND main = main_window(); main && GetMenu(main)) {
      // The Win32 layer tracks its own bar and posts the command that becomes the choice.
      SendMessageA(main, WM_SYSCOMMAND, SC_MOUSEMENU, MAKELPARAM(global.h, global.v));
      // The chosen command is only posted by the tracking, so it has to be pumped through before
      // pending_choice can be read.
      tbx::pump_messages();
      // The choice is answered here: the press that would announce it is not needed.
      if (s.pending_choice) tbx::remove_last_event(kTbxMouseDown);
    }
  int32_t choice = s.pending_choice;
  // Cleared on reading, so that one choice is answered once.
  s.pending_choice = 0;
  if (choice) s.highlighted = static_cast<int16_t>(choice >> 16);
  return choice;
}

// Looks for the item whose command key is the character, without regard to case. It does not test
// the command key itself, which is up to the caller. The first match wins, with the bar searched
// before the submenus.
int32_t tbx_menu_key(int16_t character) {
  MenuState& s = ms();
  if (s.menus_taken) return 0;
  int c = std::toupper(static_cast<unsigned char>(character));
  uint16_t mods = tbx::current_modifiers();
  uint8_t wanted = static_cast<uint8_t>(((mods & kTbxShiftKey) ? kTbxMenuShiftModifier : 0) |
                                        ((mods & kTbxOptionKey) ? kTbxMenuOptionModifier : 0));
  for (auto* list : {&s.bar, &s.hierarchical})
    for (TbxMenuHandle h : *list) {
      Menu* m = menu_of(h);
      if (!m->enabled) continue;
      for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& it = m->items[i];
        if (!it.key || it.key == kTbxSubmenuCommand || std::toupper(it.key) != c || !effective_enabled(*m, it)) continue;
        // Shift and option must match exactly: Shift with S skips an item that has plain S and
        // finds the one that has the shift bit. The item's control and no-command bits play no
        // part.
        if ((it.modifiers & (kTbxMenuShiftModifier | kTbxMenuOptionModifier)) != wanted) continue;
        s.highlighted = id_of(h);
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(id_of(h))) << 16 | (i + 1));
      }
    }
  return 0;
}

// Records the id only; nothing is redrawn.
void tbx_highlight_menu_title(int16_t id) { ms().highlighted = id; }
void tbx_unhighlight_menu(int16_t) { ms().highlighted = 0; }

int16_t tbx_count_menu_items(TbxMenuHandle h) {
  Menu* m = menu_of(h);
  return m ? static_cast<int16_t>(m->items.size()) : 0;
}

// `after` is clamped, so 0 puts the items first and a large number puts them last. The text can
// hold several items: "A;B" after item 1 become items 2 and 3.
void tbx_insert_menu_item(TbxMenuHandle h, const unsigned char* text, int16_t after) {
  Menu* m = menu_of(h);
  if (!m || !text) return;
  std::vector<Item> items = parse_items(bytes_of(text));
  size_t at = std::clamp<int>(after, 0, static_cast<int>(m->items.size()));
  m->items.insert(m->items.begin() + static_cast<ptrdiff_t>(at), items.begin(), items.end());
}

void tbx_append_menu_item(TbxMenuHandle h, const unsigned char* text) {
  tbx_insert_menu_item(h, text, tbx_count_menu_items(h));
}

namespace {

// An item added with this text has no metacharacters; its own text is set afterwards.
const unsigned char kNeutralItemText[] = "\x01 ";

}  // namespace

// Inserts a one-space placeholder and then sets the real text, which so bypasses parse_items:
// "Cut;Paste" stays one item, and a leading '-' makes no separator.
void tbx_insert_literal_menu_item(TbxMenuHandle h, const unsigned char* text, int16_t after_item) {
  if (!menu_of(h) || !text) return;
  // Clamped here as well, since at + 1 below must name the item just inserted.
  const int16_t at = std::clamp<int16_t>(after_item, 0, tbx_count_menu_items(h));
  tbx_insert_menu_item(h, kNeutralItemText, at);
  tbx_set_menu_item_text(h, static_cast<int16_t>(at + 1), text);
}

void tbx_insert_literal_menu_item(TbxMenuHandle h, const wchar_t* text, int16_t after_item) {
  if (!menu_of(h) || !text) return;
  const int16_t at = std::clamp<int16_t>(after_item, 0, tbx_count_menu_items(h));
  tbx_insert_menu_item(h, kNeutralItemText, at);
  SetMenuItemTextUnicode(h, static_cast<uint16_t>(at + 1), text);
}

void tbx_append_literal_menu_item(TbxMenuHandle h, const unsigned char* text) {
  tbx_insert_literal_menu_item(h, text, tbx_count_menu_items(h));
}

void tbx_append_literal_menu_item(TbxMenuHandle h, const wchar_t* text) {
  tbx_insert_literal_menu_item(h, text, tbx_count_menu_items(h));
}

// The items after it move down by one number, so any stored item number or command id beyond it
// then means another item.
void tbx_delete_menu_item(TbxMenuHandle h, int16_t item) {
  Menu* m = menu_of(h);
  if (m && item >= 1 && item <= static_cast<int16_t>(m->items.size())) m->items.erase(m->items.begin() + (item - 1));
}

// Drops the wide text, which would otherwise still be the one shown. The text is not parsed, and
// the item stays a separator if it was one.
void tbx_set_menu_item_text(TbxMenuHandle h, int16_t item, const unsigned char* text) {
  if (Item* it = item_of(h, item)) {
    it->text = bytes_of(text);
    it->has_wide = false;
    it->wide.clear();
  }
}

// `out` needs room for 256 bytes. An unknown item gives an empty string.
void tbx_get_menu_item_text(TbxMenuHandle h, int16_t item, unsigned char* out) {
  if (!out) return;
  Item* it = item_of(h, item);
  to_pstr(it ? it->text : std::string(), out);
}

// Item 0 stands for the whole menu. Separators stay disabled whatever is asked.
void tbx_enable_menu_item(TbxMenuHandle h, int16_t item) {
  if (item == 0) {
    if (Menu* m = menu_of(h)) m->enabled = true;
  } else if (Item* it = item_of(h, item); it && !it->separator) {
    it->enabled = true;
  }
}

void tbx_disable_menu_item(TbxMenuHandle h, int16_t item) {
  if (item == 0) {
    if (Menu* m = menu_of(h)) m->enabled = false;
  } else if (Item* it = item_of(h, item)) {
    it->enabled = false;
  }
}

// Reports the item's own flag, without regard to whether its menu is enabled; effective_enabled
// combines the two.
bool tbx_menu_item_enabled(TbxMenuHandle h, int16_t item) {
  Menu* m = menu_of(h);
  if (!m) return false;
  if (item == 0) return m->enabled;
  Item* it = item_of(h, item);
  return it && it->enabled && !it->separator;
}

bool tbx_is_menu_item_enabled(TbxMenuHandle h, int16_t item) { return tbx_menu_item_enabled(h, item); }

void tbx_check_menu_item(TbxMenuHandle h, int16_t item, bool checked) {
  if (Item* it = item_of(h, item)) it->mark = checked ? kTbxCheckMark : kTbxNoMark;
}

// On a submenu item this changes which menu is attached, as the mark is the submenu's id there.
void tbx_set_menu_item_mark(TbxMenuHandle h, int16_t item, int16_t mark) {
  if (Item* it = item_of(h, item)) it->mark = mark;
}
void tbx_set_item_mark(TbxMenuHandle h, int16_t item, int16_t mark) { tbx_set_menu_item_mark(h, item, mark); }
int16_t tbx_get_menu_item_mark(TbxMenuHandle h, int16_t item) {
  Item* it = item_of(h, item);
  return it ? it->mark : 0;
}

// Only the low byte is kept. kTbxSubmenuCommand turns the item into the parent of the menu whose
// id is in its mark.
void tbx_set_menu_item_command(TbxMenuHandle h, int16_t item, int16_t command) {
  if (Item* it = item_of(h, item)) it->key = static_cast<uint8_t>(command);
}
int16_t tbx_get_menu_item_command(TbxMenuHandle h, int16_t item) {
  Item* it = item_of(h, item);
  return it ? it->key : 0;
}
void tbx_set_item_key(TbxMenuHandle h, int16_t item, int16_t key) { tbx_set_menu_item_command(h, item, key); }
void tbx_set_menu_item_command_key(TbxMenuHandle h, int16_t item, int16_t key) { tbx_set_menu_item_command(h, item, key); }

// Replaces all the bits; 0 leaves plain Ctrl with the key.
void tbx_set_menu_item_modifiers(TbxMenuHandle h, int16_t item, uint8_t modifiers) {
  if (Item* it = item_of(h, item)) it->modifiers = modifiers;
}

// Drops a wide key text, which would otherwise take precedence in item_shortcut. A text of the
// single byte 0 hides the shortcut, though the key itself still works.
void tbx_set_menu_item_key_text(TbxMenuHandle h, int16_t item, const unsigned char* text) {
  if (Item* it = item_of(h, item)) {
    it->key_text = bytes_of(text);
    it->has_wide_key = false;
  }
}

// Adds bits to those already set.
void tbx_set_item_option(TbxMenuHandle h, int16_t item, int32_t option) {
  if (Item* it = item_of(h, item)) it->options |= option;
}

int32_t tbx_get_item_options(TbxMenuHandle h, int16_t item) {
  Item* it = item_of(h, item);
  return it ? it->options : 0;
}

// Copies the data, replacing what the same creator and tag held before. A size of 0 is allowed
// with null data and stores an empty property.
TbxResult tbx_attach_menu_item_data(TbxMenuHandle h, int16_t item, uint32_t creator, uint32_t tag, uint32_t size,
                                    const void* data) {
  Item* it = item_of(h, item);
  if (!it || (size && !data)) return kTbxParamErr;
  auto* p = static_cast<const uint8_t*>(data);
  it->properties[{creator, tag}] = std::vector<uint8_t>(p, p + size);
  return kTbxNoErr;
}

TbxResult tbx_get_menu_item_data(TbxMenuHandle h, int16_t item, uint32_t creator, uint32_t tag, uint32_t buffer_size,
                                 uint32_t* out_size, void* data) {
  Item* it = item_of(h, item);
  if (!it) return kTbxParamErr;
  auto found = it->properties.find({creator, tag});
  if (found == it->properties.end()) return kTbxMenuPropertyNotFound;
  // The size is reported even when the buffer is too small, so a caller can ask first and then
  // fetch. With 12 bytes stored and a buffer of 8, out_size becomes 12, nothing is copied and the
  // result is kTbxParamErr.
  uint32_t n = static_cast<uint32_t>(found->second.size());
  if (out_size) *out_size = n;
  if (data && n <= buffer_size) std::memcpy(data, found->second.data(), n);
  return n <= buffer_size ? kTbxNoErr : kTbxParamErr;
}

void tbx_set_popup_menu_font(TbxMenuHandle h, int16_t font, int16_t size) {
  if (Menu* m = menu_of(h)) {
    m->font = font;
    m->size = size;
  }
}

// Shows the menu and returns only when it has closed. TPM_RETURNCMD hands the command back
// directly, so the choice goes to the caller without passing through pending_choice or a posted
// press.
int32_t tbx_track_popup_menu(TbxMenuHandle h, int16_t top, int16_t left, int16_t item) {
  Menu* m = menu_of(h);
  HWND owner = popup_owner();
  if (!m || !owner) return 0;
  mirror(h);
  // The given item comes up under the mouse.
  int y = top - std::max(0, item - 1) * GetSystemMetrics(SM_CYMENU);
  BOOL cmd = TrackPopupMenuEx(m->native, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, left, std::max(0, y), owner, nullptr);
  // The menu's loop took the clicks, and with them the release of the press that opened it;
  // and the keys let go or pressed while it was open.
  tbx::forget_released_button();
  tbx::take_keys_after_menu_loop();
  return cmd ? choice_of_command(static_cast<uint32_t>(cmd)) : 0;
}

namespace {
// The watch of the pop-up tracked now; one at a time on the interface thread.
struct PointerWatch {
  TbxMenuPointerProc moved = nullptr;
  void* data = nullptr;
  // Set once the callback has asked for the end; no further moves are reported after that.
  bool ended = false;
};
// Points to a local of tbx_track_popup_menu_watched, so it is set only while that call runs.
thread_local PointerWatch* t_watch = nullptr;
thread_local HHOOK t_watch_hook = nullptr;

// Mouse hook that shows the program each pointer move while the menu's own loop holds the
// messages. When the callback returns true, EndMenu closes the menu. Every message is passed on,
// so the menu goes on working as usual.
LRESULT CALLBACK watch_pointer(int code, WPARAM message, LPARAM info) {
  if (code == HC_ACTION && t_watch && !t_watch->ended && (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE)) {
    const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(info);
    const ShortPoint at{static_cast<int16_t>(mouse->pt.y), static_cast<int16_t>(mouse->pt.x)};
    if (t_watch->moved(at, t_watch->data)) {
      t_watch->ended = true;
      EndMenu();
    }
  }
  return CallNextHookEx(t_watch_hook, code, message, info);
}
}  // namespace

int32_t tbx_track_popup_menu_watched(TbxMenuHandle h, int16_t top, int16_t left, int16_t item,
                                     TbxMenuPointerProc moved, void* data, bool* ended) {
  if (ended) *ended = false;
  if (!moved) return tbx_track_popup_menu(h, top, left, item);
  PointerWatch watch{moved, data, false};
  // The outer watch is kept and put back, so that a watched pop-up opened from within another does
  // not end the other's watch.
  PointerWatch* const outer = t_watch;
  HHOOK const outer_hook = t_watch_hook;
  t_watch = &watch;
  // Installed for this thread only. If it fails the pop-up still works, but the callback is not
  // called.
  t_watch_hook = SetWindowsHookExA(WH_MOUSE, watch_pointer, nullptr, GetCurrentThreadId());
  const int32_t choice = tbx_track_popup_menu(h, top, left, item);
  if (t_watch_hook) UnhookWindowsHookEx(t_watch_hook);
  // Must be reset before returning, as `watch` lives on this call's stack.
  t_watch = outer;
  t_watch_hook = outer_hook;
  if (ended) *ended = watch.ended;
  // A menu closed by the callback counts as no choice.
  return watch.ended ? 0 : choice;
}

// False takes the menus away and dims the bar, true gives them back; the redraw makes either
// visible at once.
void tbx_menu_key_switch(bool given_back) {
  ms().menus_taken = !given_back;
  tbx_draw_menu_bar();
}

// `out` needs room for 256 bytes, as the text is cut at 255 and closed with a NUL. The modifier
// order matches item_shortcut: shift and command with "S" give "Shift+Ctrl+S".
void tbx_compose_shortcut_text(char* out, const char* key_name, bool command, bool option, bool shift) {
  if (!out) return;
  std::string s;
  if (shift) s += "Shift+";
  if (command) s += "Ctrl+";
  if (option) s += "Alt+";
  if (key_name) s += key_name;
  size_t n = std::min<size_t>(s.size(), 255);
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

TbxMenuHandle NewMenuUnicode(int16_t id, const wchar_t* title) {
  TbxMenuHandle h = new_menu(id);
  if (!h) return nullptr;
  Menu* m = menu_of(h);
  m->wide_title = title ? title : L"";
  m->has_wide_title = true;
  // The bar shows the wide title; the record gets a narrow copy for code that reads the title
  // there.
  std::string narrow = plat::narrow(m->wide_title);
  to_pstr(narrow, record_of(h)->menuTitle);
  return h;
}

void SetMenuItemTextUnicode(TbxMenuHandle h, uint16_t item, const wchar_t* text) {
  if (Item* it = item_of(h, static_cast<int16_t>(item))) {
    it->wide = text ? text : L"";
    it->has_wide = true;
    // The length-prefixed text follows, for the callers that read it.
    it->text = plat::narrow(it->wide).substr(0, 255);
  }
}

void SetMenuItemShortcutUnicode(TbxMenuHandle h, uint16_t item, const wchar_t* text) {
  if (Item* it = item_of(h, static_cast<int16_t>(item))) {
    it->wide_key = text ? text : L"";
    // A leading tab only separates the column.
    if (!it->wide_key.empty() && it->wide_key[0] == L'\t') it->wide_key.erase(0, 1);
    // Null, an empty text or a lone tab switches the wide key off, and item_shortcut falls back to
    // the key text or the command key.
    it->has_wide_key = !it->wide_key.empty();
  }
}

namespace {
// Copies what fits in `units` UTF-16 units with the NUL.
void copy_units(const std::wstring& text, wchar_t* buffer, int32_t units) {
  std::wstring out;
  size_t used = 0;
  for (wchar_t c : text) {
    size_t n = plat::utf16_units(std::wstring_view(&c, 1));
    // Keeps one unit free for the NUL: with 4 units "Paste" becomes "Pas". Callers must pass at
    // least 1 unit, since the NUL is written in any case.
    if (used + n + 1 > static_cast<size_t>(units)) break;
    out += c;
    used += n;
  }
  std::copy(out.begin(), out.end(), buffer);
  buffer[out.size()] = L'\0';
}

// Falls back to menus that were made but are not installed; an installed menu wins when both have
// the id.
TbxMenuHandle any_menu_with_id(int16_t id) {
  if (TbxMenuHandle h = tbx_find_menu(id)) return h;
  for (auto& [h, m] : ms().menus)
    if (id_of(h) == id) return h;
  return nullptr;
}
}  // namespace

// flag 2 asks for the shortcut text; any other flag for the item's text.
int32_t GetUnicodeMenuString(int16_t menu_id, int16_t item, wchar_t* buffer, int32_t units, int32_t flag) {
  if (!buffer || units <= 0) return 0;
  // Emptied first, so the buffer holds a valid string even when the result is 0.
  buffer[0] = L'\0';
  Item* it = item_of(any_menu_with_id(menu_id), item);
  if (!it) return 0;
  if (flag == 2) {
    if (!it->has_wide_key) return 0;
    copy_units(it->wide_key, buffer, units);
    return 1;
  }
  // Returns 0 for an item that has only narrow text, so the caller can tell and read that with
  // tbx_get_menu_item_text.
  if (!it->has_wide) return 0;
  copy_units(it->wide, buffer, units);
  return 1;
}

int32_t tbx_get_menu_item_shortcut_text(TbxMenuHandle menu, int16_t item, wchar_t* buffer, int32_t units) {
  if (!buffer || units <= 0) return 0;
  buffer[0] = L'\0';
  Item* it = item_of(menu, item);
  if (!it) return 0;
  // Unlike GetUnicodeMenuString with flag 2, this gives the shortcut as drawn, composed from key
  // and modifiers when no wide text is set.
  const std::wstring shown = item_shortcut(*it);
  copy_units(shown, buffer, units);
  return shown.empty() ? 0 : 1;
}

int32_t GetUnicodeMenuTitle(int16_t menu_id, wchar_t* buffer, int32_t units) {
  if (!buffer || units <= 0) return 0;
  buffer[0] = L'\0';
  Menu* m = menu_of(any_menu_with_id(menu_id));
  if (!m || !m->has_wide_title) return 0;
  copy_units(m->wide_title, buffer, units);
  return 1;
}

// Capture can be on with no characters set; then only WM_SYSCHAR messages are taken.
void tbx_enable_menu_keys(int16_t flag) { ms().key_capture = flag != 0; }
// A set of characters is built by clearing it here, adding or removing each one, and calling
// tbx_finish_menu_key_chars to put it to use; tbx_release_menu_key_chars ends it.
void tbx_reset_menu_key_chars() { ms().key_chars.clear(); }
void tbx_set_menu_key_char(int16_t character, int16_t flag) {
  // Stored in upper case, because menu_keys_take_message looks characters up that way.
  auto c = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(character)));
  if (flag) ms().key_chars.insert(c);
  else ms().key_chars.erase(c);
}
void tbx_finish_menu_key_chars() { ms().key_set_active = true; }
void tbx_release_menu_key_chars() {
  ms().key_set_active = false;
  ms().key_capture = false;
  ms().key_chars.clear();
}

LRESULT tbx_menu_owner_draw(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return owner_draw(hwnd, msg, wparam, lparam);
}
LRESULT tbx_owner_draw_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return owner_draw(hwnd, msg, wparam, lparam);
}
void tbx_menu_popup_init(WPARAM wparam) { popup_init(wparam); }
void tbx_window_menu_popup_init(HWND, WPARAM wparam) { popup_init(wparam); }
LRESULT tbx_menu_select_message(HWND, UINT, WPARAM wparam, LPARAM lparam) {
  // The notice that the menu closed, the last the menu bar's loop sends.
  if (HIWORD(wparam) == 0xFFFF && lparam == 0) tbx::take_keys_after_menu_loop();
  return 0;
}
