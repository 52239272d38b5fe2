// The shapes panel of the Preferences dialog: the stroke width and the fill and stroke opacities
// new rectangles and ovals start with.
#pragma once

#include <cstdint>

#include "app/files/preferences.h"

constexpr int16_t kShapePanelTemplate = 2202;

struct ShapePreferences {
  ShapePreferenceRecord record{};
};

void prepare_shape_preferences(ShapePreferences& prefs);
// Answers the next panel, or OK (9) or Cancel (10).
int16_t run_shape_preferences_panel(ShapePreferences& prefs);
void apply_shape_preferences(const ShapePreferences& prefs);
