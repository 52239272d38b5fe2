// Effects > Esoterica > Auto-Painting in a Style: the canvas (or a rectangle selection of it) is
// repainted with dabs of the current brush from the clone source, set on a tiling of a stored
// point pattern whose density follows the dab's size, each dab turned along the differences of
// the clone source's smoothed luminance around it. No dialog and no parameters; the script
// command is "auto_strokeist" (opcode 106).
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kAutoStrokeistOpcode = 106;

void run_auto_strokeist();
// The effect on the current canvas; result receives the union of the painted dabs' rectangles
// (left empty when none was painted). A stop by the user leaves the abort flag set, with the
// canvas as it was. False when rows the tile engine could not hold took the run back: the memory
// message was shown and the canvas is as it was.
bool paint_auto_strokeist(ShortRect* result);
// The luminance differences up and across at reach k from the point (x, y of the unit square
// over the working rectangle); true when they are large enough to turn a dab.
bool probe_mask_gradient(const picture* canvas, const ShortRect& area, double x, double y, int32_t k, int32_t* up,
                         int32_t* across);
// The mask byte smoothed over a disc of radius 4, four times over the rectangle; false without
// memory (alert 11) or when the user stopped it.
bool blur_mask_byte_disc(picture* p, const ShortRect& rect);
bool auto_strokeist_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
