// The Apply Lighting dialog: a preview of the whole operation area on which a click adds a light
// aimed there (turned by dragging before the button comes up) and a drag moves a light's aim,
// sliders for the current light (brightness, distance, elevation, spread) and for the exposure
// and the ambient light, swatches for the light's and the ambient colour, and the strip of the
// light library's saved sets with its save, open-library and library-management buttons.
// Delete removes the current light.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_dialog.h"

class picture;

constexpr int16_t kLightingDialog = 87;

// Lights rows by columns of 32-bit pixels into the destination with the current lights placed
// over that size; with use_mask each row is merged with its source through the selection of
// the shared effect preview when one runs. The preview and the light-set thumbnails use it.
void render_lighting_pixmap(const uint32_t* source, uint32_t* destination, int16_t rows, int16_t columns,
                            uint8_t use_mask);

// Where a preview of an operation area width by height lies in the room it may take: centred,
// as large as fits at the area's proportions.
ShortRect fit_lighting_preview(const ShortRect& room, int32_t width, int32_t height);

// The open lighting dialog, or null.
TbxDialogPtr lighting_dialog_window();
// After a light set replaced the exposure, the ambient light and the lights: the sliders follow
// them, the first light becomes current and the preview is lit again.
void show_loaded_lighting_settings();

// True on OK. The light list, the exposure and the ambient light keep what was edited either way.
bool run_lighting_dialog(picture* target, const ShortRect& area, uint8_t use_mask);
