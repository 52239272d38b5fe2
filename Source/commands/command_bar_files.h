// The three files that describe the menus and the shortcuts: "ItemData.xml" (the menu items),
// "CommandBars.xml" (the ordered item lists that menu bars, menus and palette menus are built
// from) and "ShortcutKeyTable.xml" (the named shortcut tables). Each is read from the language
// folder of the resources beside the program, else from the resources folder itself, into the
// command-bar manager. Interface thread only.
#pragma once

#include <string>

constexpr const char* kItemDataFile = "ItemData.xml";
constexpr const char* kCommandBarsFile = "CommandBars.xml";
constexpr const char* kShortcutKeyTableFile = "ShortcutKeyTable.xml";

// One file into the manager; true when it was found and parsed to its end. Everything completed
// before an error stays registered; an unfinished item or bar is not.
bool parse_command_bar_file(const std::string& name);
// The three files in that order, each parsed even when an earlier one failed; true when all
// three were.
bool load_command_bar_files();
// The manager emptied of its items, bars and tables, then the files loaded again. Records the
// built menus point at stay allocated.
bool reload_command_bars();
