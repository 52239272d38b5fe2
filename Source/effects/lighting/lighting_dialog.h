// The Apply Lighting dialog: a live preview of the operation area on which a click adds a light
// aimed there (turned by dragging before the button comes up) and a drag moves a light's aim,
// sliders for the current light (brightness, distance, elevation, spread) and for the exposure
// and the ambient light, and swatches for the light's and the ambient colour. Delete removes
// the current light.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;

constexpr int16_t kLightingDialog = 87;

// True on OK. The light list, the exposure and the ambient light keep what was edited either way.
bool run_lighting_dialog(picture* target, const ShortRect& area, uint8_t use_mask);
