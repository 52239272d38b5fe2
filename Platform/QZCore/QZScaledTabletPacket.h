// One pen sample as the tablet object hands it to the program: 144 bytes, fields at fixed
// offsets (the program's packet reader knows them).
#pragma once

#include <cstddef>
#include <cstdint>

struct TQZScaledTabletPacket {
  uint32_t serial = 0;           // 0: running number of the sample
  uint8_t penDown = 0;           // 4: nonzero while the pen touches
  uint8_t inProximity = 0;       // 5
  uint8_t hasPressure = 0;       // 6
  uint8_t hasWheel = 0;          // 7
  uint8_t hasTiltAndBearing = 0; // 8
  uint8_t pointerKind = 0;       // 9: as in TQZTabletEventData
  uint8_t hasRotation = 0;       // 10
  uint8_t reserved11 = 0;
  uint32_t buttons = 0;          // 12
  uint8_t reserved16[40] = {};
  int32_t time = 0;              // 56: milliseconds of the one clock
  int16_t rawPressure = 0;       // 60: 0 .. pressure levels - 1
  int16_t reserved62 = 0;
  double pressure = 0;           // 64: 0 .. 1
  double reserved72 = 0;
  double x = 0;                  // 80: screen pixels
  double y = 0;                  // 88
  double reserved96[2] = {};
  double wheel = 0;              // 112: 0 .. 1
  double tilt = 0;               // 120: 0 upright .. 1 flat
  double bearing = 0;            // 128: turns, 0 .. 1, clockwise from up
  double rotation = 0;           // 136: turns, 0 .. 1
};

static_assert(sizeof(TQZScaledTabletPacket) == 144);
static_assert(offsetof(TQZScaledTabletPacket, penDown) == 4);
static_assert(offsetof(TQZScaledTabletPacket, hasPressure) == 6);
static_assert(offsetof(TQZScaledTabletPacket, hasWheel) == 7);
static_assert(offsetof(TQZScaledTabletPacket, hasTiltAndBearing) == 8);
static_assert(offsetof(TQZScaledTabletPacket, hasRotation) == 10);
static_assert(offsetof(TQZScaledTabletPacket, time) == 56);
static_assert(offsetof(TQZScaledTabletPacket, rawPressure) == 60);
static_assert(offsetof(TQZScaledTabletPacket, x) == 80);
static_assert(offsetof(TQZScaledTabletPacket, y) == 88);
static_assert(offsetof(TQZScaledTabletPacket, wheel) == 112);
static_assert(offsetof(TQZScaledTabletPacket, tilt) == 120);
static_assert(offsetof(TQZScaledTabletPacket, bearing) == 128);
static_assert(offsetof(TQZScaledTabletPacket, rotation) == 136);
