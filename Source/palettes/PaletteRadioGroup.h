// A radio group of palette objects: the members are the objects whose ids run from the base id
// on; the selected value is the id of the member shown selected. Flyout groups of the toolbox
// are radio groups too.
#pragma once

#include <cstdint>
#include <string>

class palette_obj;
struct PaletteRecord;

// Members of a group with this flag are radio buttons (kind 24), else icon buttons.
constexpr uint16_t kRadioGroupOfButtons = 0x8000;
// Icon buttons that live in score cards; in the toolbox, the slot group of the tools one icon
// stands for (its selected value is the id of the icon the slot shows).
constexpr uint16_t kRadioGroupInCards = 0x2000;

struct PaletteRadioGroup {
  int16_t member_count = 0;
  int16_t base_id = 0;
  int16_t selected_value = 0;  // the selected member's id
  PaletteRecord* palette = nullptr;
  int16_t command = 0;  // the palette command the group sends
  std::string command_name;  // the menu command performed when the user selects a member
  std::string double_click_name;  // chooses what a double-click on an icon member does
  uint16_t flags = 0;
  int16_t click_mode = 0;  // -1: the group's icon buttons take the user's clicks
  // The page whose record names the group; 0 for the palette's own groups. Pages number their
  // objects apart, so only that page's objects are members.
  int16_t page = 0;
  palette_obj* current_member = nullptr;  // the member shown selected, when it was found
};

// Moves the group's selection to the member whose id is base + value (a value outside the
// members leaves it); with redraw the two members are redrawn at once. A radio button member
// shows whether it is the selected one.
void select_radio_group_value(PaletteRadioGroup* group, int16_t value, bool redraw);
// Enables or disables every member of the group that the palette holds.
void set_radio_group_enabled(bool enabled, PaletteRadioGroup* group, bool now);
// The object of the group's palette (its own list or one of its pages) with the id; null when
// none has it.
palette_obj* radio_group_member(PaletteRadioGroup* group, int16_t id);
