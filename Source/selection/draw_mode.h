// The draw mode of a canvas: painting anywhere (0), only outside the selection (1) or only
// inside it (2), and the routines that keep it in step with the selection. Modes 1 and 2 put the
// selection in force and show the marquee.
#pragma once

#include <cstdint>

class BrslEditArea;
class canvas;

// The session command that records a mode change: opcode 28, then the 16-bit mode.
constexpr int16_t kFrisketDrawModeOpcode = 28;
// The palette controls that show the draw mode and the marked friskets' feather.
constexpr int16_t kDrawModeControl = 223;
constexpr int16_t kFeatherControl = 257;

// Sets the mode on the current document without recording it.
void apply_selection_draw_mode(int16_t mode);
// The same for a given document.
void apply_draw_mode(canvas* c, int16_t mode);
// The mode a step saved, given back to a document whose side of the step has no selection in
// force: the mode's fields alone, the selection left off and the marquee hidden as they are.
void give_back_draw_mode(canvas* c, int16_t mode);
// The same, recorded.
void set_selection_draw_mode(int16_t mode);
// 0, 1 or 2 for the current canvas (0 without one).
int16_t selection_draw_mode();
// Shows the marquee of the view's document (the front document without a view), puts its
// selection in force and paints relative to it (mode 2 on the front document, recorded); false
// when there is no such document.
bool activate_selection_for_view(BrslEditArea* view);
// The same without recording the mode: for a step given back by undo or redo, which is recorded
// as the undo or redo alone.
bool put_selection_in_force_for_view(BrslEditArea* view);
// With the flag set: the draw mode and marquee of the front document go when nothing is
// selected any more. Nothing while layers are being deselected (the selection is in flux).
void sync_draw_mode_with_selection(int16_t flag);
// For a document: with no frisket and no mask selection left, draw mode 0 and the marquee hidden.
void drop_draw_mode_if_no_selection(canvas* c);
// The same for the front document.
void drop_draw_mode_for_front_view();
// The selection's controls brought up to date with the front document: the draw mode dropped
// when nothing is selected, the feather of the last marked frisket and the draw mode shown.
// Nothing while layers are being deselected.
void refresh_selection_controls();
// The feather radius (16.16) of the first marked frisket in row order that is not a group, or 0,
// becomes the path feather value and is shown on the feather control.
void show_marked_frisket_feather();
