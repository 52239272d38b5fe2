/*
 * Feeds strokes and the hovering pen from the tablet object's packets. BeginStroke brings the
 * pressure map up to date and opens the stream; ReadPacket then delivers samples until the pen
 * lifts, which closes the stream until the next BeginStroke. Hover reads share the conversion but
 * neither test nor change the stream state. Quantities a packet lacks are filled from the mouse
 * defaults or the current brush, except rotation, which becomes 0.
 */
#include "prefs/tablet_packet_reader.h"

#include <cmath>

#include "app/frame/app_services.h"
#include "app/values/fixed_math.h"
#include "app/values/roundings.h"
#include "paint/brush_host.h"
#include "QZScaledTabletPacket.h"
#include "QZTablet.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_port.h"

namespace {

TabletPacketReader*& instance() {
  static TabletPacketReader* reader = nullptr;
  return reader;
}

constexpr Fixed kOne = 0x10000;

// Positions: to the nearest 16.16 value, halves to even.
int32_t position_to_fixed(double pixels) {
  // Fits 32 bits for positions from -32768 to just under 32768; 1.5 pixels give 98304.
  return static_cast<int32_t>(std::nearbyint(pixels * 65536.0));
}
// The other quantities: biased by a half and cut toward zero.

}  // namespace

PressureCurve& pressure_curve() {
  static PressureCurve curve;
  return curve;
}

MouseDefaults& mouse_defaults() {
  static MouseDefaults defaults;
  return defaults;
}

TabletPacketReader* TabletPacketReader::Instance() {
  if (!instance()) instance() = new TabletPacketReader();
  return instance();
}

void TabletPacketReader::Release() {
  delete instance();
  instance() = nullptr;
}

TabletPacketReader::~TabletPacketReader() {
  if (pressure_map_) tbx_free_block(pressure_map_);
}

// Rebuilds even when the level count is the same, as a change of the curve needs: the level check
// cannot see it.
void TabletPacketReader::UpdatePressureMap() { BuildPressureMap(false); }

void TabletPacketReader::RebuildPressureMap(bool force) { BuildPressureMap(!force); }

// Entry i is (i / highest / scale) to the curve's power, capped at 1.0 before the power is taken.
// With 257 levels, scale 1.0 and power 2.0, raw 128 gives 0.5 and is stored as about 0.25; with
// scale 0.5 it already gives full pressure.
void TabletPacketReader::BuildPressureMap(bool stop_when_unchanged) {
  if (!tablet_present()) return;
  TWIN_QZTablet* tablet = tablet_object();
  if (!tablet) return;
  int32_t levels = tablet->PressureLevels();
  int16_t highest = static_cast<int16_t>(levels - 1);
  if (stop_when_unchanged && highest == highest_map_index_ && pressure_map_) return;
  if (highest != highest_map_index_ || !pressure_map_) {
    if (pressure_map_) tbx_free_block(pressure_map_);
    // At least two entries, because the case of few levels below writes both 0 and 1 whatever the
    // tablet reports.
    int32_t entries = levels > 2 ? levels : 2;
    pressure_map_ =
        reinterpret_cast<Fixed*>(tbx_alloc_block(entries * static_cast<int32_t>(sizeof(Fixed))));
    highest_map_index_ = highest;
    // The new level count is already noted, but the null map makes the next build try again.
    if (!pressure_map_) return;
  }
  // With two levels or fewer, both raw values give full pressure, and a highest index of 0 or less
  // never becomes a divisor.
  if (highest <= 1) {
    pressure_map_[0] = pressure_map_[1] = kOne;
    return;
  }
  const PressureCurve& curve = pressure_curve();
  for (int32_t i = 0; i <= highest; ++i) {
    Fixed base = tbx_fixed_div(tbx_fixed_ratio(i, highest), curve.scale);
    if (base > kOne) base = kOne;
    pressure_map_[i] = fixed_pow(base, curve.power);
  }
}

void TabletPacketReader::BeginStroke(ShortPoint where, int32_t when) {
  BuildPressureMap(true);
  // The tablet is given the stroke's start in screen coordinates, so the point is converted from
  // the port's first.
  tbx_port_to_screen_point(&where);
  TWIN_QZTablet* tablet = tablet_object();
  bool follows = tablet && tablet->StrokeStart(static_cast<uint32_t>(when), where.h, where.v);
  // Without a tablet, or when it does not take up the stroke, the stream counts as ended and
  // ReadPacket returns false at once.
  stream_ended_ = follows ? 0 : 1;
  stroke_begun_ = 1;
}

bool TabletPacketReader::ReadPacket(int32_t* x, int32_t* y, int32_t* pressure, int32_t* time,
                                    int32_t* tilt, int32_t* bearing, int32_t* wheel,
                                    int32_t* rotation) {
  if (stream_ended_) return false;
  return Read(false, x, y, pressure, time, tilt, bearing, wheel, rotation);
}

bool TabletPacketReader::ReadHoverPacket(int32_t* x, int32_t* y, int32_t* pressure, int32_t* time,
                                         int32_t* tilt, int32_t* bearing, int32_t* wheel,
                                         int32_t* rotation) {
  return Read(true, x, y, pressure, time, tilt, bearing, wheel, rotation);
}

bool TabletPacketReader::Read(bool hover, int32_t* x, int32_t* y, int32_t* pressure, int32_t* time,
                              int32_t* tilt, int32_t* bearing, int32_t* wheel, int32_t* rotation) {
  TWIN_QZTablet* tablet = tablet_object();
  if (!tablet) return false;
  TQZScaledTabletPacket packet;
  // When no packet is read, the outputs and the stream state stay as they were, so false alone
  // does not mean that the stroke is over; tablet_reader_active tells.
  if (!(hover ? tablet->ReadScaledHoverPacket(&packet) : tablet->ReadScaledPacket(&packet)))
    return false;
  *x = position_to_fixed(packet.x);
  *y = position_to_fixed(packet.y);
  // A raw level outside the map falls back to the mouse pressure. The limit is at least 1 to match
  // the two entries that are there even for fewer levels.
  bool mapped = packet.hasPressure && pressure_map_ && packet.rawPressure >= 0 &&
                packet.rawPressure <= (highest_map_index_ > 1 ? highest_map_index_ : 1);
  *pressure = mapped ? pressure_map_[packet.rawPressure] : mouse_defaults().pressure;
  *time = packet.time;
  if (packet.hasTiltAndBearing) {
    *tilt = fixed_from_real(packet.tilt);
    *bearing = fixed_from_real(packet.bearing);
  } else {
    // The current brush as the controls leave it: the engine takes its copy only at a stroke's
    // start, and the hovering pen's ghost is drawn before that.
    *tilt = fixed_from_real(current_brush_variant.mouse_tilt);
    *bearing = fixed_from_real(current_brush_variant.mouse_bearing);
  }
  *wheel = packet.hasWheel ? fixed_from_real(packet.wheel) : mouse_defaults().wheel;
  if (rotation) *rotation = packet.hasRotation ? fixed_from_real(packet.rotation) : 0;
  if (hover) return true;
  // The packet that lifts the pen ends the stream and returns false, although its values have been
  // written to the outputs.
  stream_ended_ = packet.penDown ? 0 : 1;
  return packet.penDown != 0;
}

void TabletPacketReader::EnablePacketCollection() {
  if (TWIN_QZTablet* tablet = tablet_object()) tablet->EnablePacketCollection();
}
