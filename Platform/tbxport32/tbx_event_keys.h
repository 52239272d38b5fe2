// The key table: each Win32 virtual key with its Toolbox key code and, for keys that make no
// character message, the character the Toolbox pairs with the key. Declared once, used by the
// key messages, the key map and the menu shortcut texts.
#pragma once

#include <cstdint>

namespace tbx {

struct KeyTableEntry {
  uint8_t vk;
  uint8_t key_code;
  uint8_t character;  // 0: the key's character comes with its character message
};

extern const KeyTableEntry kKeyTable[];
extern const int kKeyTableSize;

const KeyTableEntry* key_entry_of_virtual_key(unsigned vk);

// The key map follows the key messages the layer handles. A menu loop of the Win32 layer takes
// the key messages that come while the menu is open, releases among them: when it ends, the map
// takes each key as the messages taken so far left it.
void take_keys_after_menu_loop();

}  // namespace tbx
