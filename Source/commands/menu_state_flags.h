// The menu state shared by the menu code and the run loop.
#pragma once

#include <cstdint>

struct MenuStateFlags {
  uint8_t locked = 0;           // the layer's menu enable requests are ignored while set
  uint8_t enableAllOverride = 0;  // every item with a command is enabled while set
  uint8_t menuBarDirty = 0;     // the run loop redraws the menu bar before its next wait
};

MenuStateFlags& menu_state_flags();
