#include "Framework/Win/Menu.h"

#include <array>

#include "Framework/StringTable.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

constexpr unsigned char kBlankItemText[] = {1, ' '};

struct PlatformKey {
  uint16_t key;
  const wchar_t* keyId;
};

// Keys this platform names in words of its own.
constexpr std::array<PlatformKey, 3> kPlatformKeys{{
    {0x3308, L"Backspace"},
    {0x757F, L"Delete"},
    {0x7205, L"Insert"},
}};

// Template keys of the category "KeyboardAccelerators", indexed by Shift * 4 + Ctrl * 2 + Alt.
constexpr std::array<const wchar_t*, 8> kTemplateKeys{{
    L"IDS_TBX_FUNCTKEY",
    L"IDS_TBX_ALTFUNCTKEY",
    L"IDS_TBX_CTRL",
    L"IDS_TBX_CTRLALT",
    L"IDS_TBX_SHIFTFUNCTKEY",
    L"IDS_TBX_SHIFTALTFUNCTKEY",
    L"IDS_TBX_SHIFTCTRL",
    L"IDS_TBX_SHIFTCTRLALT",
}};

}  // namespace

Menu::Menu(int16_t id, const std::wstring& title) : Framework::Menu(id, title) {
  toolboxMenu = NewMenuUnicode(id, menuTitle.c_str());
}

void Menu::GetPlatformKeyId(uint16_t key, std::wstring& keyId) {
  for (const PlatformKey& platform : kPlatformKeys)
    if (platform.key == key) {
      keyId = platform.keyId;
      return;
    }
}

int32_t Menu::InsertItem(const std::wstring& text, int16_t afterItem) {
  tbx_insert_menu_item(toolboxMenu, kBlankItemText, afterItem);
  set_menu_item_text_unicode(toolboxMenu, static_cast<uint16_t>(afterItem + 1), text);
  return 0;
}

int32_t Menu::SetItemShortcut(uint16_t item, uint32_t packedKey) {
  std::wstring shortcut;
  if ((packedKey & kShortcutCharacterMask) != 0)
    shortcut = L"\t" + GetAcceleratorText(GetKeyName(packedKey), (packedKey & kShortcutCtrlBit) != 0,
                                          (packedKey & kShortcutAltBit) != 0, (packedKey & kShortcutShiftBit) != 0);
  SetMenuItemShortcutUnicode(toolboxMenu, item, shortcut.c_str());
  return 0;
}

std::wstring Menu::GetAcceleratorText(const std::wstring& keyName, bool ctrl, bool alt, bool shift) {
  const size_t index = (shift ? 4u : 0u) + (ctrl ? 2u : 0u) + (alt ? 1u : 0u);
  std::wstring text = StringTable::Instance()->Lookup(L"KeyboardAccelerators", kTemplateKeys[index]);
  const size_t at = text.find(L"%s");
  // A broken or missing template still shows which key it is for, after the template's own text.
  if (at == std::wstring::npos) return text + keyName;
  return text.replace(at, 2, keyName);
}

}  // namespace Vantyr::Brisal::Framework::Win
