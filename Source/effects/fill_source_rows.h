// What the Fill command paints with, row by row, and the fill proper that the command and its
// dialog's preview share: the fill state's target and area are set first.
#pragma once

#include <cstdint>

#include "selection/fills/fill_kernels.h"

// The source's pixels (0x00RRGGBB) for the fill state's target: the fill's colour, the current
// gradient (its geometry set up for the fill), or the clone source at the target's place in
// the canvas, or the current weave anchored at the fill area's corner (fill_area_from_setting
// prepares it).
FillSourceRow fill_source_row(int16_t source, const picture* target);
// False, after telling the user why, when the source cannot fill: the clone source without a
// clone source (alert 52), or the weave without a current weave (a beep, as the paint bucket
// gives).
bool fill_source_available(int16_t source);
// The fill state's colour becomes the current colour, and its centre the middle of its area.
void set_fill_colour_and_centre();
// The fill state's area filled from fill_with_setting at the fill opacity: the plain-rectangle
// kernel for a rectangle or no selection, the channel kernel for a selected mask channel, the
// selection-weighted kernel otherwise. With preview the rows go into the effect preview. False
// when a kernel cannot have its row buffers.
bool fill_area_from_setting(bool preview);
