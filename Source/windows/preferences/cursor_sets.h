// The painting cursors by cursor kind (0 to 8): slot 1 is the single cursor, the other eight
// slots come from the cursor set the General preferences choose.
#pragma once

#include <cstdint>

constexpr int16_t kCursorKindCount = 9;
constexpr int16_t kSingleCursorKind = 1;
constexpr int16_t kSingleCursorId = 213;

// The cursor resource of each kind.
int16_t* painting_cursor_table();
// Fills the slots 0 and 2 to 8 from the set (2 to 7; any other gives the standard set).
void set_cursor_table(int16_t cursor_set);
// The same from the preference record's cursor set.
void apply_cursor_table_preference();
