// Brush tracking: the four settings that shape how pen speed and pressure become brush input.
// The velocity pair is read by the brush engine, the pressure pair builds the tablet packet
// reader's pressure map. They are kept as the 'BTST' 0 resource of the preference resource file:
// the four values in this order as big-endian 32-bit words. Interface thread only.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

constexpr uint32_t kBrushTrackingType = fourcc("BTST");
constexpr int16_t kBrushTrackingId = 0;

struct BrushTrackingRecord {
  int32_t velocity_scale = 0x40000;  // 16.16: the pen speed taken as full scale
  int32_t velocity_power = 91012;    // the speed curve's exponent
  int32_t pressure_scale = 18350;    // the normalised raw pressure that gives full pressure
  int32_t pressure_power = 146145;   // the pressure curve's exponent
};

// The stored record into the settings, or the defaults when none is stored; the pressure map is
// not rebuilt here.
void load_brush_tracking();
// The settings into the record (nothing for null).
void get_brush_tracking(BrushTrackingRecord* record);
// The record becomes the settings, the pressure map is rebuilt and the record is stored; the
// previous stored record stays when the new one cannot be stored. Nothing for null.
void commit_brush_tracking(const BrushTrackingRecord* record);
