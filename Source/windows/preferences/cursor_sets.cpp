/*
 * Keeps one table, shared by its callers through the returned pointer, that maps a cursor kind to
 * its cursor resource, and rewrites eight of its nine slots when a set is chosen. Slot 1 is not
 * written here and keeps 213.
 */
#include "windows/preferences/cursor_sets.h"

#include "app/files/preferences.h"

namespace {

constexpr int16_t kFilledSlots[8] = {0, 2, 3, 4, 5, 6, 7, 8};
constexpr int16_t kSetCursors[8][8] = {
    {128, 132, 130, 135, 129, 134, 131, 133},  // the standard set
    {128, 132, 130, 135, 129, 134, 131, 133},  // 1 (standard)
    {253, 254, 253, 254, 253, 254, 253, 254},  // 2
    {252, 252, 252, 252, 252, 252, 252, 252},  // 3
    {228, 232, 230, 235, 229, 234, 231, 233},  // 4
    {236, 240, 238, 243, 237, 242, 239, 241},  // 5
    {244, 248, 246, 251, 245, 250, 247, 249},  // 6
    {213, 213, 213, 213, 213, 213, 213, 213},  // 7
};

}  // namespace

int16_t* painting_cursor_table() {
  static int16_t table[kCursorKindCount] = {128, kSingleCursorId, 132, 130, 135, 129, 134, 131, 133};
  return table;
}

void set_cursor_table(int16_t cursor_set) {
  const int16_t row = cursor_set >= 2 && cursor_set <= 7 ? cursor_set : 0;
  int16_t* table = painting_cursor_table();
  // For set 4, i = 1 puts cursor 232 into slot 2.
  for (int i = 0; i < 8; ++i) table[kFilledSlots[i]] = kSetCursors[row][i];
}

void apply_cursor_table_preference() { set_cursor_table(preference_record().value690); }
