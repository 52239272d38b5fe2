// A radio group of palette objects: the members are the objects whose ids run from the base id
// on; the selected value is the id of the member shown selected. Flyout groups of the toolbox
// are radio groups too.
#pragma once

#include <cstdint>
#include <string>

struct PaletteRecord;

struct RadioGroupRecord {
  int16_t member_count = 0;
  int16_t base_id = 0;
  int16_t selected_value = 0;  // the selected member's id
  PaletteRecord* palette = nullptr;
  int16_t command = 0;  // the palette command the group sends
  std::string name;
};

// Moves the group's selection to the member whose id is base + value (a value outside the
// members leaves it); with redraw the two members are redrawn at once.
void select_radio_group_value(RadioGroupRecord* group, int16_t value, bool redraw);
