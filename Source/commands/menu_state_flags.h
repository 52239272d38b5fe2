// The menu state shared by the menu code and the run loop.
#pragma once

#include <cstdint>

struct MenuStateFlags {
  uint8_t locked = 0;             // the layer's menu enable requests are ignored while set
  uint8_t enableAllOverride = 0;  // picking_menu_command: every item with a command is enabled
  uint8_t menuBarDirty = 0;       // menu_bar_needs_redraw: the bar is drawn again before the next wait
};

MenuStateFlags& menu_state_flags();

// Set while the custom-palette dialog waits for the user to pick a menu command: items are
// enabled rather than updated, and commands run by name skip their enable check.
inline uint8_t& picking_menu_command() { return menu_state_flags().enableAllOverride; }
