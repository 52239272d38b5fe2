/*
 * Wraps Toolbox menu calls in a class and a few free functions that handle UTF-16 texts. The
 * forwarding methods pass their arguments on with the wrapper's toolboxMenu, while the free
 * functions work on any handle, the two getters by way of the id stored in the menu's record. A
 * platform class supplies item insertion, shortcuts and its own key names, and Create makes an
 * object of that class.
 */
#include "Framework/Menu.h"

#include <array>
#include <new>

#include "Framework/StringTable.h"
#include "Framework/Win/Menu.h"
#include "TbxMenuRecord.h"
#include "app/frame/menu_bars.h"

namespace Vantyr::Brisal::Framework {

namespace {

// Length-prefixed item texts: a disabled separator line, and the blank an item holds until
// its UTF-16 text is set.
constexpr unsigned char kSeparatorText[] = {2, '(', '-'};
constexpr unsigned char kBlankItemText[] = {1, ' '};

constexpr int32_t kUnicodeBufferUnits = 256;

struct NamedKey {
  uint16_t key;  // key code times 256 plus the character the Toolbox layer pairs with it
  const wchar_t* keyId;
};

// The non-character keys named in the category "FunctionKeys".
constexpr std::array<NamedKey, 24> kNamedKeys{{
    {0x7A10, L"F1"},      {0x7810, L"F2"},        {0x6310, L"F3"},    {0x7610, L"F4"},
    {0x6010, L"F5"},      {0x6110, L"F6"},        {0x6210, L"F7"},    {0x6410, L"F8"},
    {0x6510, L"F9"},      {0x6D10, L"F10"},       {0x6710, L"F11"},   {0x6F10, L"F12"},
    {0x6910, L"F13"},     {0x3009, L"Tab"},       {0x3120, L"Space"}, {0x471B, L"NumLock"},
    {0x7301, L"Home"},    {0x7704, L"End"},       {0x740B, L"Page_Up"}, {0x790C, L"Page_Down"},
    {0x7B1C, L"Left"},    {0x7C1D, L"Right"},     {0x7E1E, L"Up"},    {0x7D1F, L"Down"},
}};

// The id heads the menu's record; false for a menu the layer no longer has a record of.
bool menu_id_of(TbxMenuHandle menu, int16_t& id) {
  // A handle points to a pointer to the record, so both levels are tested; id is left alone on
  // false.
  if (!menu || !*menu) return false;
  id = reinterpret_cast<const TbxMenuRecord*>(*menu)->menuID;
  return true;
}

}  // namespace

// toolboxMenu stays null here and the base class sets it nowhere, so that falls to the derived
// class.
Menu::Menu(int16_t id, const std::wstring& title) : menuId(id), menuTitle(title) {}

Menu::~Menu() = default;

void Menu::InsertSeparator(int16_t afterItem) { tbx_insert_menu_item(toolboxMenu, kSeparatorText, afterItem); }

void Menu::SetItemData(uint16_t item, const void* data) {
  tbx_attach_menu_item_data(toolboxMenu, static_cast<int16_t>(item), kCommandPropertyCreator, kCommandPropertyTag, 4,
                            data);
}

void Menu::SetItemCommandChar(int16_t item, int16_t value) { tbx_set_menu_item_command(toolboxMenu, item, value); }

void Menu::SetItemMark(int16_t item, int16_t value) { tbx_set_menu_item_mark(toolboxMenu, item, value); }

TbxMenuHandle Menu::GetToolboxMenu() { return toolboxMenu; }

MenuRef Menu::GetMenuRef() { return MenuRef{toolboxMenu, menuId}; }

std::wstring Menu::GetKeyName(uint32_t packedKey) {
  // No key code means a plain character key: 0x01000063 has the Ctrl bit and character 0x63, and
  // gives C. Only a to z are upper-cased; other characters pass unchanged.
  if ((packedKey & kShortcutKeyCodeMask) == 0) {
    wchar_t character = static_cast<wchar_t>(packedKey & kShortcutCharacterMask);
    if (character >= L'a' && character <= L'z') character = static_cast<wchar_t>(character - L'a' + L'A');
    return std::wstring(1, character);
  }
  // Dropping the modifier bits leaves key code and character as the table pairs them: 0x02007A10
  // becomes 0x7A10, F1. A key missing from the table goes on with an empty keyId, which
  // GetPlatformKeyId may fill in.
  const uint16_t key = static_cast<uint16_t>(packedKey & 0xFFFFu);
  std::wstring keyId;
  for (const NamedKey& named : kNamedKeys)
    if (named.key == key) {
      keyId = named.keyId;
      break;
    }
  GetPlatformKeyId(key, keyId);
  return StringTable::Instance()->Lookup(L"FunctionKeys", keyId);
}

Menu* Menu::Create(int16_t id, const std::wstring& title) { return new (std::nothrow) Win::Menu(id, title); }

void Menu::Install(Menu* menu, bool inMenuBar) {
  if (!menu) return;
  tbx_install_menu(menu->GetToolboxMenu(), inMenuBar ? 0 : -1);
}

void set_menu_item_text_unicode(TbxMenuHandle menu, uint16_t item, const std::wstring& text) {
  SetMenuItemTextUnicode(menu, item, text.c_str());
}

void get_menu_item_text_unicode(TbxMenuHandle menu, int16_t item, std::wstring& text) {
  // Cleared first, so both a missing record and a failed query leave the text empty.
  text.clear();
  int16_t id = 0;
  if (!menu_id_of(menu, id)) return;
  wchar_t buffer[kUnicodeBufferUnits] = {};
  if (GetUnicodeMenuString(id, item, buffer, kUnicodeBufferUnits, 1) != 0) text = buffer;
}

std::wstring get_menu_title_unicode(TbxMenuHandle menu) {
  int16_t id = 0;
  if (!menu_id_of(menu, id)) return {};
  wchar_t buffer[kUnicodeBufferUnits] = {};
  if (GetUnicodeMenuTitle(id, buffer, kUnicodeBufferUnits) == 0) return {};
  return buffer;
}

void insert_menu_item_unicode(TbxMenuHandle menu, const std::wstring& text, int16_t item) {
  // In a menu of three items, item 4 appends: the blank becomes the fourth item and then takes the
  // text.
  tbx_insert_menu_item(menu, kBlankItemText, item);
  set_menu_item_text_unicode(menu, static_cast<uint16_t>(item), text);
}

}  // namespace Vantyr::Brisal::Framework
