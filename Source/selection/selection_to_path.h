// A pixel selection turned into an editable path (Transform Selection): the selection's outline
// becomes a marked, active frisket of the canvas in place of the mask selection, and the path
// adjuster becomes the tool (session opcode 285).
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

class BrslEditArea;

constexpr int16_t kSelectionToPathOpcode = 285;
// The undo step of the conversion.
constexpr int16_t kSelectionToPathUndo = 285;

// When the view's canvas has a mask selection and no frisket; otherwise nothing (false). The
// command is recorded whenever the tracing ran, even when it found no outline.
bool convert_mask_to_frisket(BrslEditArea* view);
// "transform_selection": plays back on the current edit area.
bool transform_selection_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
