// One menu item of the command-bar description: its name (a group and a name joined by a vertical
// bar; for an item that runs a command, that command's row name) and the command bar whose items
// form its sub-menu (empty: none). Records live until the program ends: built menus point at them.
#pragma once

#include <cstdint>
#include <string>

struct ItemData {
  std::string guid;
  std::string flyout_bar_ref;
};

// A menu item keeps the record it shows as a 4-byte property (creator 'VOV1', tag 'GUID'), which
// cannot hold an address on this platform: it holds the record's place among every record
// registered in the run (reloads add to them, never renumber them), counted from 1. 0 for a
// record never registered.
uint32_t item_data_tag(const ItemData* item);
// The record of a tag; null for 0 and for a tag no record has.
ItemData* item_data_from_tag(uint32_t tag);
