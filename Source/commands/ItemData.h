// One menu item of the command-bar description: its name (a group and a name joined by a vertical
// bar; for an item that runs a command, that command's row name) and the command bar whose items
// form its sub-menu (empty: none). Records live until the program ends: built menus point at them.
#pragma once

#include <string>

struct ItemData {
  std::string guid;
  std::string flyout_bar_ref;
};
