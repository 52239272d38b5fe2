// The platform menu: creates its Toolbox menu with a UTF-16 title and gives items UTF-16 texts
// and localised shortcut texts.
#pragma once

#include <cstdint>
#include <string>

#include "Framework/Menu.h"

namespace Vantyr::Brisal::Framework::Win {

class Menu : public Framework::Menu {
 public:
  Menu(int16_t id, const std::wstring& title);

  void GetPlatformKeyId(uint16_t key, std::wstring& keyId) override;
  int32_t InsertItem(const std::wstring& text, int16_t afterItem) override;
  // A tab and the accelerator text of the key; no shortcut when the key has no character.
  int32_t SetItemShortcut(uint16_t item, uint32_t packedKey) override;

  // The key name set into the localised template for these modifiers.
  std::wstring GetAcceleratorText(const std::wstring& keyName, bool ctrl, bool alt, bool shift);
};

}  // namespace Vantyr::Brisal::Framework::Win
