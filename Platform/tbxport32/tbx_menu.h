// The Menu Manager: menus and their items (length-prefixed and UTF-16 texts, command keys,
// marks, modifiers, shortcut texts, properties), the menu list and the menu bar, mirrored onto
// the Win32 layer's native menus with owner-drawn items, and the menu-key character set.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "TbxMenuRecord.h"
#include "tbx_basics.h"
#include "win32_types.h"

struct MSG;
struct TbxWindowRecord;

// A menu: a handle whose block begins with TbxMenuRecord.
using TbxMenuHandle = TbxHandle;

// Item marks and command characters with a meaning of their own.
constexpr int16_t kTbxCheckMark = 0x12;
constexpr int16_t kTbxNoMark = 0;
constexpr int16_t kTbxSubmenuCommand = 0x1B;  // the mark then holds the submenu's id

// Modifier bits of tbx_set_menu_item_modifiers.
constexpr uint8_t kTbxMenuShiftModifier = 1;
constexpr uint8_t kTbxMenuOptionModifier = 2;
constexpr uint8_t kTbxMenuControlModifier = 4;
constexpr uint8_t kTbxMenuNoCommandModifier = 8;

// Native command ids of the mirrored items: menu slot in the high byte, item in the low byte.
constexpr uint32_t kTbxQuitCommand = 0xFFFF;

constexpr TbxResult kTbxMenuPropertyNotFound = -5603;

void tbx_init_menus();
TbxMenuHandle tbx_load_menu(int16_t id);
TbxMenuHandle tbx_create_menu(int16_t id, const unsigned char* title);
void tbx_free_menu(TbxMenuHandle menu);
// before_id 0: at the end of the bar; -1: among the pop-up and hierarchical menus.
void tbx_install_menu(TbxMenuHandle menu, int16_t before_id);
void tbx_uninstall_menu(int16_t id);
TbxMenuHandle tbx_find_menu(int16_t id);
void tbx_draw_menu_bar();
int32_t tbx_menu_select(ShortPoint global);
int32_t tbx_menu_key(int16_t character);
void tbx_highlight_menu_title(int16_t id);
void tbx_unhighlight_menu(int16_t id);

int16_t tbx_count_menu_items(TbxMenuHandle menu);
// The text may hold several items separated by ';' and the classic metacharacters ('(' disabled,
// '!' mark, '/' command key, '^' icon, '<' style); "-" is a separator line.
void tbx_append_menu_item(TbxMenuHandle menu, const unsigned char* text);
void tbx_insert_menu_item(TbxMenuHandle menu, const unsigned char* text, int16_t after_item);
// Adds one item that shows the text exactly as it stands: nothing in it is read as a
// metacharacter or an item separator, so a name holding ';' or '(' stays one item of that name.
// The item goes after after_item (0: first), or at the end.
void tbx_insert_literal_menu_item(TbxMenuHandle menu, const unsigned char* text, int16_t after_item);
void tbx_insert_literal_menu_item(TbxMenuHandle menu, const wchar_t* text, int16_t after_item);
void tbx_append_literal_menu_item(TbxMenuHandle menu, const unsigned char* text);
void tbx_append_literal_menu_item(TbxMenuHandle menu, const wchar_t* text);
void tbx_delete_menu_item(TbxMenuHandle menu, int16_t item);
void tbx_set_menu_item_text(TbxMenuHandle menu, int16_t item, const unsigned char* text);
void tbx_get_menu_item_text(TbxMenuHandle menu, int16_t item, unsigned char* out);
void tbx_enable_menu_item(TbxMenuHandle menu, int16_t item);
void tbx_disable_menu_item(TbxMenuHandle menu, int16_t item);
bool tbx_menu_item_enabled(TbxMenuHandle menu, int16_t item);
bool tbx_is_menu_item_enabled(TbxMenuHandle menu, int16_t item);
void tbx_check_menu_item(TbxMenuHandle menu, int16_t item, bool checked);
void tbx_set_menu_item_mark(TbxMenuHandle menu, int16_t item, int16_t mark);
void tbx_set_item_mark(TbxMenuHandle menu, int16_t item, int16_t mark);
int16_t tbx_get_menu_item_mark(TbxMenuHandle menu, int16_t item);
void tbx_set_menu_item_command(TbxMenuHandle menu, int16_t item, int16_t command);
int16_t tbx_get_menu_item_command(TbxMenuHandle menu, int16_t item);
void tbx_set_item_key(TbxMenuHandle menu, int16_t item, int16_t key);
void tbx_set_menu_item_command_key(TbxMenuHandle menu, int16_t item, int16_t key);
void tbx_set_menu_item_modifiers(TbxMenuHandle menu, int16_t item, uint8_t modifiers);
// The name of the item's shortcut key (length-prefixed), shown after the modifier names; a text
// of the one character 0: no shortcut is shown.
void tbx_set_menu_item_key_text(TbxMenuHandle menu, int16_t item, const unsigned char* text);
// The shortcut the item shows ("Shift+Ctrl+N"); 0, with an empty text, when it shows none.
int32_t tbx_get_menu_item_shortcut_text(TbxMenuHandle menu, int16_t item, wchar_t* buffer, int32_t units);
// Option bits kept with the item (the program marks its plug-in items with 128).
void tbx_set_item_option(TbxMenuHandle menu, int16_t item, int32_t option);
int32_t tbx_get_item_options(TbxMenuHandle menu, int16_t item);
TbxResult tbx_attach_menu_item_data(TbxMenuHandle menu, int16_t item, uint32_t creator, uint32_t tag, uint32_t size,
                                    const void* data);
// The property's size in *out_size; copied only when it fits the buffer.
TbxResult tbx_get_menu_item_data(TbxMenuHandle menu, int16_t item, uint32_t creator, uint32_t tag,
                                 uint32_t buffer_size, uint32_t* out_size, void* data);
void tbx_set_popup_menu_font(TbxMenuHandle menu, int16_t font, int16_t size);
// top, left: global; item: the item placed under the mouse. id << 16 | item, 0 when cancelled.
int32_t tbx_track_popup_menu(TbxMenuHandle menu, int16_t top, int16_t left, int16_t item);
void tbx_menu_key_switch(bool menus_given_back);
// Writes "Shift+Ctrl+Alt+<key name>" (the modifiers given) into out, 256 bytes, NUL-terminated;
// the key name is NUL-terminated too, both in the system code page.
void tbx_compose_shortcut_text(char* out, const char* key_name, bool command, bool option, bool shift);

// UTF-16 calls (wide strings, NUL-terminated; buffers counted in UTF-16 units).
TbxMenuHandle NewMenuUnicode(int16_t id, const wchar_t* title);
void SetMenuItemTextUnicode(TbxMenuHandle menu, uint16_t item, const wchar_t* text);
void SetMenuItemShortcutUnicode(TbxMenuHandle menu, uint16_t item, const wchar_t* text);
int32_t GetUnicodeMenuString(int16_t menu_id, int16_t item, wchar_t* buffer, int32_t units, int32_t flag);
int32_t GetUnicodeMenuTitle(int16_t menu_id, wchar_t* buffer, int32_t units);

// The menu-key character set: while capture is on, presses of these characters with command,
// option or control reach the program as key-down events and never open a native menu.
void tbx_enable_menu_keys(int16_t flag);
void tbx_reset_menu_key_chars();
void tbx_set_menu_key_char(int16_t character, int16_t flag);
void tbx_finish_menu_key_chars();
void tbx_release_menu_key_chars();

// Message entries of the native menus.
void tbx_menu_command(uint32_t command);
LRESULT tbx_menu_owner_draw(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT tbx_owner_draw_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
void tbx_menu_popup_init(WPARAM wparam);
void tbx_window_menu_popup_init(HWND hwnd, WPARAM wparam);
LRESULT tbx_menu_select_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

namespace tbx {
// The native menu bar mirroring the installed menus (null before the first draw).
HMENU native_menu_bar();
ShortRect menu_bar_rect();
bool menu_keys_captured();
// A key message the menu-key set takes over (made into an event here): true when taken.
bool menu_keys_take_message(const MSG& msg);
void forget_main_window_menu();
// The native command id of an item, 0 when the menu is not mirrored.
uint32_t native_command_of(int16_t menu_id, int16_t item);
}  // namespace tbx
