// The draw mode of a canvas: painting anywhere (0), only outside the selection (1) or only
// inside it (2), and the routines that keep it in step with the selection. Modes 1 and 2 put the
// selection in force and show the marquee.
#pragma once

#include <cstdint>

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
// The same, recorded.
void set_selection_draw_mode(int16_t mode);
// 0, 1 or 2 for the current canvas (0 without one).
int16_t selection_draw_mode();
// Shows the marquee of the front document, puts its selection in force and paints relative to
// it (mode 2, recorded); false when no document is in front.
bool set_draw_outside_selection();
// With the flag set: the draw mode and marquee of the front document go when nothing is
// selected any more.
void sync_draw_mode_with_selection(int16_t flag);
// For the front document: with no frisket and no mask selection left, draw mode 0 and the
// marquee hidden.
void end_selection_mode_when_empty();
// The selection's controls brought up to date with the front document: the draw mode dropped
// when nothing is selected, the feather of the last marked frisket and the draw mode shown.
void refresh_selection_controls();
// The feather radius (16.16) of the last marked frisket of the list that is not a group, or 0.
int32_t marked_frisket_feather(const canvas* c);
