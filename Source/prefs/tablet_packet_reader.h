// The tablet packet reader: turns the pen packets of the tablet object into the stroke samples
// that pressure-aware operations consume (positions, pressure, tilt, bearing, wheel and rotation
// in 16.16, time as a count), mapping the raw pressure levels through the pressure curve and
// telling when a stroke's stream has ended. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "tbx_basics.h"

class TQZTablet;
class TWIN_QZTablet;

// The pressure curve, 16.16: the normalised raw pressure that already gives full pressure, and
// the curve's exponent. The tracking settings replace them; the map is rebuilt after a change.
struct PressureCurve {
  Fixed scale = 0x10000;
  Fixed power = 0x20000;
};
PressureCurve& pressure_curve();

// The mouse defaults of pressure and wheel, 16.16.
struct MouseDefaults {
  Fixed pressure = 0x10000;
  Fixed wheel = 0x10000;
};
MouseDefaults& mouse_defaults();

class TabletPacketReader {
 public:
  static TabletPacketReader* Instance();
  static void Release();

  void UpdatePressureMap();
  // Rebuilds when the tablet's level count changed since the last build, or when forced.
  void RebuildPressureMap(bool force);
  void BeginStroke(ShortPoint where, int32_t when);
  bool tablet_reader_active() const { return stream_ended_ == 0; }
  // rotation may be null.
  bool ReadPacket(int32_t* x, int32_t* y, int32_t* pressure, int32_t* time, int32_t* tilt,
                  int32_t* bearing, int32_t* wheel, int32_t* rotation);
  bool ReadHoverPacket(int32_t* x, int32_t* y, int32_t* pressure, int32_t* time, int32_t* tilt,
                       int32_t* bearing, int32_t* wheel, int32_t* rotation);
  void EnablePacketCollection();

  const Fixed* PressureMap() const { return pressure_map_; }
  int16_t HighestMapIndex() const { return highest_map_index_; }
  bool StrokeBegun() const { return stroke_begun_ != 0; }

 private:
  TabletPacketReader() = default;
  ~TabletPacketReader();
  // The map steps after the level check: when stop_when_unchanged and the count is unchanged,
  // nothing is done.
  void BuildPressureMap(bool stop_when_unchanged);
  bool Read(bool hover, int32_t* x, int32_t* y, int32_t* pressure, int32_t* time, int32_t* tilt,
            int32_t* bearing, int32_t* wheel, int32_t* rotation);

  uint8_t stream_ended_ = 1;
  int16_t highest_map_index_ = -10;  // no level count gives it: the first build always happens
  Fixed* pressure_map_ = nullptr;
  uint8_t stroke_begun_ = 0;
};
