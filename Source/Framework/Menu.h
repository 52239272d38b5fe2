// The interface toolkit's menu: one Toolbox menu with its id and title, filled entry by entry by
// the menu builder and the plug-in hosts. The Toolbox layer keeps the items; the wrapper does not
// own the Toolbox menu, which stays in the layer's menu list after the wrapper is gone.
#pragma once

#include <cstdint>
#include <string>

#include "Framework/MenuRef.h"
#include "tbx_menu.h"

namespace Vantyr::Brisal::Framework {

class Menu {
 public:
  // Lets the platform class rename a non-character key before its name is looked up; `key` is
  // bits 0-15 of the packed shortcut key.
  virtual void GetPlatformKeyId(uint16_t key, std::wstring& keyId) = 0;
  virtual ~Menu();
  virtual void InsertSeparator(int16_t afterItem);
  virtual int32_t InsertItem(const std::wstring& text, int16_t afterItem) = 0;
  // Stores the 4 bytes at `data` with the item as its command property.
  // The menu builder passes its record's 4-byte tag there: an address does not fit.
  virtual void SetItemData(uint16_t item, const void* data);
  virtual int32_t SetItemShortcut(uint16_t item, uint32_t packedKey) = 0;
  virtual void SetItemCommandChar(int16_t item, int16_t value);
  virtual void SetItemMark(int16_t item, int16_t value);
  virtual TbxMenuHandle GetToolboxMenu();
  virtual MenuRef GetMenuRef();

  // The shown name of the key of a packed shortcut: the key's own character, upper-cased, or the
  // localised name of a non-character key.
  std::wstring GetKeyName(uint32_t packedKey);

  // A new platform menu with a Toolbox menu of that id and title, not installed; null when
  // memory runs out. The caller owns it.
  static Menu* Create(int16_t id, const std::wstring& title);
  // In the menu bar (at its end), or among the pop-up and submenus.
  static void Install(Menu* menu, bool inMenuBar);

  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

 protected:
  Menu(int16_t id, const std::wstring& title);

  TbxMenuHandle toolboxMenu = nullptr;
  int16_t menuId = 0;
  std::wstring menuTitle;
};

// Bits of the packed shortcut key.
constexpr uint32_t kShortcutCharacterMask = 0x000000FFu;
constexpr uint32_t kShortcutKeyCodeMask = 0x0000FF00u;
constexpr uint32_t kShortcutCtrlBit = 1u << 24;
constexpr uint32_t kShortcutShiftBit = 1u << 25;
constexpr uint32_t kShortcutAltBit = 1u << 27;

// UTF-16 texts of Toolbox menu items, for every part of the program that labels one.
void set_menu_item_text_unicode(TbxMenuHandle menu, uint16_t item, const std::wstring& text);
// Empty when the item has no UTF-16 text: the caller then falls back to its legacy text.
void get_menu_item_text_unicode(TbxMenuHandle menu, int16_t item, std::wstring& text);
std::wstring get_menu_title_unicode(TbxMenuHandle menu);
// Inserts a blank item after item n and gives item n itself the text: appending passes the item
// count plus one, which the new last item then bears.
void insert_menu_item_unicode(TbxMenuHandle menu, const std::wstring& text, int16_t item);

}  // namespace Vantyr::Brisal::Framework
