// Switching a canvas's selection off without losing it: the rectangle, mask and friskets stay
// for a later reselect.
#pragma once

#include <cstdint>

class canvas;
struct UndoRecord;

// The session record: opcode 30, sub-code 1 ("sel_none").
constexpr int16_t kSelectNoneOpcode = 30;
constexpr int16_t kSelectNoneSubCode = 1;

// When the canvas has a selection in force: it is no longer in force, the marquee goes, painting
// is no longer restricted by it, the menus follow and "sel_none" is recorded.
void select_none(canvas* c);
// The same without the record, for commands that record the selection they make in its place;
// false when no selection was in force.
bool switch_selection_off(canvas* c);

// Switches the selection off as a cut or a clear of its pixels does, recording it as select_none
// does; `step`, the undo record that step made (or null), puts the selection back in force when
// the step is taken back.
void select_none_with_step(canvas* c, UndoRecord* step);

// A selection switched off only while a command asks the user how to replace it: what puts it
// back as it was when the command is cancelled.
struct HeldSelection {
  bool was_on = false;
  int16_t draw_mode = 0;  // 0 unrestricted, 1 outside, 2 inside
  // A marquee the user hid stays hidden when the selection comes back.
  bool marquee_shown = true;
};
// Switches the selection off without recording it and says how to put it back.
HeldSelection hold_selection_off(canvas* c);
// The held selection in force again with its draw mode, its marquee shown only if it was;
// nothing is recorded.
void restore_held_selection(canvas* c, const HeldSelection& held);
// The command went ahead: the switching off is recorded as "sel_none" would have been.
void record_held_selection_dropped(const HeldSelection& held);
// Taking `step` back puts the held selection in force again, and doing it again switches it off.
void keep_held_selection_in_step(UndoRecord* step, const HeldSelection& held);
