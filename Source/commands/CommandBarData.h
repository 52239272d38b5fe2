// One command bar of the command-bar description: its name and its item names in order (a name
// may occur more than once).
#pragma once

#include <string>
#include <vector>

struct CommandBarData {
  std::string guid;
  std::vector<std::string> items;
};
