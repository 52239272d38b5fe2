// The brush-tracking page of the preferences sequence (page 2): a test area in which the user
// draws a stroke, from whose speeds and pressures the page derives the four tracking settings,
// and four sliders that set them directly. The page edits only the sequence's copy of the
// settings; the sequence commits it on OK.
#pragma once

#include <cstdint>

#include "prefs/brush_tracking.h"
#include "tbx_basics.h"
#include "tbx_dialog.h"

constexpr int16_t kBrushTrackingPageTemplate = 20;

// The items of the page's template.
enum : int16_t {
  kTrackingTestArea = 3,
  kTrackingVelocityScale = 4,
  kTrackingVelocityPower = 5,
  kTrackingPressureScale = 6,
  kTrackingPressurePower = 7,
  kTrackingPagePopup = 11,
};

// The slider titles (list 2) and the test area's prompt (list 1).
constexpr int16_t kTrackingTitleList = 2;
constexpr int16_t kVelocityScaleTitle = 13, kVelocityPowerTitle = 14;
constexpr int16_t kPressureScaleTitle = 20, kPressurePowerTitle = 21;
constexpr int16_t kTrackingPromptList = 1, kTrackingPrompt = 76;

// The slider ranges and steps of the four settings, 16.16.
struct TrackingSliderRange {
  int32_t min;
  int32_t max;
  int32_t step;
};
extern const TrackingSliderRange kVelocityScaleRange, kVelocityPowerRange, kPressureScaleRange,
    kPressurePowerRange;

// What a test stroke has measured so far: the maxima start below any real value so that the
// first counted sample sets them.
struct TrackingStrokeMeasure {
  bool has_previous = false;
  int32_t previous_x = 0, previous_y = 0, previous_time = 0;
  Fixed max_speed = -0x10000;
  Fixed max_pressure = -0x10000;
  double speed_sum = 0;
  double pressure_sum = 0;
  int32_t count = 0;
};

// Takes one sample of the stroke (16.16 position and pressure, time in packet units). True when
// it was counted, with its speed in pixels per time unit (16.16); the first sample, a repeated
// time and a time that ran backwards are not counted.
bool measure_tracking_sample(TrackingStrokeMeasure& m, int32_t x, int32_t y, Fixed pressure, int32_t time,
                             Fixed* speed);

// What a finished stroke gives the sliders: each pair only when the stroke's average differs from
// its maximum and the maximum is above 0. The power maps the average to one half once the
// maximum is full scale. The values are not yet clamped to the sliders' ranges.
struct TrackingDerivation {
  bool velocity = false;
  Fixed velocity_scale = 0, velocity_power = 0;
  bool pressure = false;
  Fixed pressure_scale = 0, pressure_power = 0;
};
TrackingDerivation derive_tracking(const TrackingStrokeMeasure& m);

// The hue of a test dab for its speed: full hue at 75 pixels per time unit, 0 when beyond a turn.
int32_t tracking_dab_hue(Fixed speed);

// Answers the next page, OK (9) or Cancel (10); 10 at once without the template or a record.
int16_t brush_tracking_page(BrushTrackingRecord* record);
// The drawing procedure of the test area and the four slider areas.
void draw_tracking_item(TbxDialogPtr dialog, int16_t item);
