// Switching a canvas's selection off without losing it: the rectangle, mask and friskets stay
// for a later reselect.
#pragma once

#include <cstdint>

class canvas;

// The session record: opcode 30, sub-code 1 ("sel_none").
constexpr int16_t kSelectNoneOpcode = 30;
constexpr int16_t kSelectNoneSubCode = 1;

// When the canvas has a selection in force: it is no longer in force, the marquee goes, painting
// is no longer restricted by it, the menus follow and "sel_none" is recorded.
void select_none(canvas* c);
// The same without the record, for commands that record the selection they make in its place;
// false when no selection was in force.
bool switch_selection_off(canvas* c);
