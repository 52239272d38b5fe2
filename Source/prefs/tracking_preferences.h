// The brush-tracking panel of the Preferences dialog: the scale and power with which the speed
// of the pen becomes the speed the brush engine's expressions see (16.16 values), edited in the
// dialog's copy of the tracking settings.
#pragma once

#include <cstdint>

#include "prefs/brush_tracking.h"

constexpr int16_t kTrackingPanelTemplate = 2201;

// Answers the next panel, or OK (9) or Cancel (10).
int16_t run_tracking_preferences_panel(BrushTrackingRecord& record);
