// Dragging what is selected from a mouse-down: the current layer (the selected layers follow the
// compositor's drag offset while the button is held) moves by the distance the pointer went.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

// copy: the drag asks for a copy of what it moves. The drag runs to the button's release inside
// the call (the release is taken), so nothing is left for the view to track and the result is
// 0; nonzero would ask the view to go on tracking a drag it continues itself.
int32_t drag_selection(Vantyr::Brisal::Tools::DocMousePoint point, bool copy, int32_t reserved_a,
                       int32_t reserved_b);

struct ScriptRecordHeader;
struct ScriptSession;

// The session commands "float_move_delta" (the offset) and "float_move" (older scripts: where the
// rectangle ended): the selected layers move with one undo step.
bool float_move_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
