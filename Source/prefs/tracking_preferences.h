// The brush-tracking panel of the Preferences dialog: the scale and power with which the speed
// of the pen becomes the speed the brush engine's expressions see (16.16 values).
#pragma once

#include <cstdint>

constexpr int16_t kTrackingPanelTemplate = 2201;

struct TrackingPreferences {
  int32_t velocity_scale = 4 << 16;
  int32_t velocity_power = 0x16384;
};

void prepare_tracking_preferences(TrackingPreferences& record);
// Answers the next panel, or OK (9) or Cancel (10).
int16_t run_tracking_preferences_panel(TrackingPreferences& record);
void apply_tracking_preferences(const TrackingPreferences& record);
