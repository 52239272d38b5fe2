// One command bar of the command-bar description: its name and its item names in order (a name
// may occur more than once), and the items of the bar that the shortcut editor may not
// customise, that are read-only and that it shows indented.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

struct CommandBarData {
  CommandBarData() = default;
  CommandBarData(std::string name, std::vector<std::string> item_names)
      : guid(std::move(name)), items(std::move(item_names)) {}

  std::string guid;
  std::vector<std::string> items;
  std::set<std::string> non_customizable_items;
  std::set<std::string> readonly_items;
  std::set<std::string> indented_items;
};
