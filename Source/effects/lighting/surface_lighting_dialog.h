// The Surface Lighting dialog: edits the lighting of a document's impasto live, with the light
// sphere on which its lights are added, selected, dragged and deleted. The document is redrawn
// with every change and can still be painted into while the dialog is up. OK records the
// lighting; Cancel puts the map back as it was.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"

constexpr int16_t kSurfaceLightingDialog = 299;
constexpr int32_t kNoDocumentResult = 0x444F433F;  // 'DOC?'
constexpr int32_t kNoMemoryResult = 0x214D454D;    // '!MEM'

// The user-item procedure of the dialog's sliders, sphere and swatch.
void draw_lighting_dialog_item(TbxDialogPtr dialog, int16_t item);
