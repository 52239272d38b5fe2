// The command condition map: for each command number, the menu conditions that govern the items
// and controls standing for it, with the rule letter of each (E disabled while the condition is
// 0, D while it is 1, C check mark, T the condition's text), and the one condition under which
// the command's items are looked up by name.
#pragma once

#include <cstdint>
#include <span>

class palette_obj;
struct MenuSlot;

constexpr int32_t kConditionMapDetach = 0;
constexpr int32_t kConditionMapAttach = 1;
constexpr int32_t kConditionMapLookUp = 2;
constexpr int kMostConditionRegistrations = 8;

struct ConditionRegistration {
  int16_t condition;
  char letter;  // 'E', 'D', 'C' or 'T'
};

struct CommandConditionRow {
  int16_t number;  // the command number of the item texts that share the row
  int16_t lookup;
  int16_t count;
  ConditionRegistration registrations[kMostConditionRegistrations];
};

// The 296 rows in ascending command number.
std::span<const CommandConditionRow> command_condition_rows();
// The row of a command number, or null.
const CommandConditionRow* find_command_condition_row(int16_t number);

// Mode 1 attaches the item or control to the conditions of the name's command, one shared entry
// per rule letter; mode 0 detaches the first matching entry of each registration; mode 2 answers
// the lookup condition. The lookup, when given, is -1 unless mode 2 found a row.
void apply_command_condition_map(int32_t mode, MenuSlot* menu, uint16_t item, palette_obj* control,
                                 const unsigned char* name, int16_t* lookup);
