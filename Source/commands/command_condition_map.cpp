/*
 * Links menu items and controls to menu conditions through a table ordered by command number. A
 * name is resolved to its number, the number to a row by binary search, and the mode decides
 * whether the row's registrations are attached, detached or only its lookup condition is returned.
 */
#include "commands/command_condition_map.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "commands/menu_command_names.h"
#include "commands/menu_table.h"

namespace {

constexpr CommandConditionRow kRows[] = {
#include "commands/CommandConditionRows.inc"
};

struct Rules {
  int16_t check;
  int16_t disable;
};

// A letter becomes a pair of check and disable rules; T takes the default, an entry with both at
// 0.
Rules rules_of(char letter) {
  switch (letter) {
    case 'E': return {0, 2};
    case 'D': return {0, 1};
    case 'C': return {1, 0};
    default: return {0, 0};
  }
}

}  // namespace

std::span<const CommandConditionRow> command_condition_rows() { return kRows; }

const CommandConditionRow* find_command_condition_row(int16_t number) {
  // lower_bound stops at the first row not below the number, hence the equality test afterwards.
  // The search depends on the rows staying in ascending order.
  auto row = std::lower_bound(std::begin(kRows), std::end(kRows), number,
                              [](const CommandConditionRow& r, int16_t n) { return r.number < n; });
  return row != std::end(kRows) && row->number == number ? row : nullptr;
}

void apply_command_condition_map(int32_t mode, MenuSlot* menu, uint16_t item, palette_obj* control,
                                 const unsigned char* name, int16_t* lookup) {
  if (lookup) *lookup = -1;
  if (!name || name[0] == 0) return;
  // A name has at most 255 bytes, so the zeroed buffer always keeps a terminator.
  char text[256] = {};
  std::memcpy(text, name + 1, name[0]);
  const CommandConditionRow* row = find_command_condition_row(menu_command_from_name(text));
  if (!row) return;
  switch (mode) {
    case kConditionMapAttach:
      // Registrations with the same letter share an entry: E, D, E makes two entries, the first
      // used for both E conditions.
      for (char letter : {'E', 'D', 'C', 'T'}) {
        MenuConditionEntry* entry = nullptr;
        for (int16_t i = 0; i < row->count; ++i) {
          if (row->registrations[i].letter != letter) continue;
          if (!entry) {
            const Rules rules = rules_of(letter);
            entry = make_condition_entry(menu, static_cast<int16_t>(item), rules.check, rules.disable, control);
            if (!entry) break;
          }
          add_condition_entry(static_cast<uint16_t>(row->registrations[i].condition), entry);
        }
      }
      break;
    case kConditionMapDetach:
      for (int16_t i = 0; i < row->count; ++i)
        remove_condition_entry(row->registrations[i].condition, menu, static_cast<int16_t>(item), control);
      break;
    case kConditionMapLookUp:
      if (lookup) *lookup = row->lookup;
      break;
    default:
      break;
  }
}
