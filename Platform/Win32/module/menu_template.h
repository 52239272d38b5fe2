// A menu resource: the tree of items that LoadMenu builds a menu from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// Item flags; the values are those of the MF_ flags the menu calls take.
constexpr uint32_t kMenuItemGrayed = 0x0001;
constexpr uint32_t kMenuItemDisabled = 0x0002;
constexpr uint32_t kMenuItemChecked = 0x0008;
constexpr uint32_t kMenuItemPopup = 0x0010;
constexpr uint32_t kMenuItemMenuBarBreak = 0x0020;
constexpr uint32_t kMenuItemMenuBreak = 0x0040;
constexpr uint32_t kMenuItemOwnerDraw = 0x0100;
constexpr uint32_t kMenuItemSeparator = 0x0800;
constexpr uint32_t kMenuItemRightJustify = 0x4000;

struct MenuTemplate {
  struct Item {
    std::wstring text;  // with its '&' mnemonic marks and "\t" key text
    uint32_t id = 0;    // command id (0 for pop-ups and separators)
    uint32_t flags = 0;
    std::vector<Item> children;  // the pop-up's items when kMenuItemPopup is set
  };
  std::vector<Item> items;
};

// Stored layout (big-endian): u16 version 1, then an item list: u16 count and per item u32
// flags, u32 id, text (u16 count + UTF-16 units), and the child list when it is a pop-up.
std::vector<uint8_t> encode_menu_template(const MenuTemplate& menu);
std::optional<MenuTemplate> decode_menu_template(const uint8_t* data, size_t size);

}  // namespace plat
