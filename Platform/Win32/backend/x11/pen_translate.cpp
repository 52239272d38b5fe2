/*
 * Turns one raw sample from a tablet device into the events the program sees, using what that
 * device reported before. The caller owns one PenState per device and passes it in with each
 * sample, so samples must arrive in the order they happened. Proximity is settled first, then the
 * button bits, then the axes, since pressure may depend on the buttons.
 */
#include "x11/pen_translate.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace plat::x11 {

namespace {

// The sample's own value wins over the remembered one. A return of 0 is ambiguous, so callers
// check present to tell a real zero from an axis that is missing or has not reported yet.
double value_of(const PenAxis& axis, const PenState& state, const PenSample& s, bool* present) {
  *present = false;
  if (axis.number < 0) return 0;
  auto it = s.valuators.find(axis.number);
  if (it != s.valuators.end()) {
    *present = true;
    return it->second;
  }
  auto last = state.last.find(axis.number);
  if (last != state.last.end()) {
    *present = true;
    return last->second;
  }
  return 0;
}

// An empty or reversed range gives 0, which also avoids a division by zero.
double unit(const PenAxis& axis, double v) {
  if (axis.max <= axis.min) return 0;
  return std::clamp((v - axis.min) / (axis.max - axis.min), 0.0, 1.0);
}

// Drivers report tilt in degrees (typically -64..63); a range wider than a half turn is taken as
// device units spanning -90..90.
double tilt_degrees(const PenAxis& axis, double v) {
  if (axis.min >= -90 && axis.max <= 90) return std::clamp(v, -90.0, 90.0);
  // With a range of 0..1000, a value of 250 becomes 0.25 * 180 - 90 = -45 degrees.
  return unit(axis, v) * 180.0 - 90.0;
}

}  // namespace

PenKind pen_kind_from_name(const std::string& name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Tested first, so a name holding both "eraser" and "cursor" counts as an eraser.
  if (lower.find("eraser") != std::string::npos) return PenKind::Eraser;
  if (lower.find("cursor") != std::string::npos || lower.find("puck") != std::string::npos ||
      lower.find("mouse") != std::string::npos || lower.find("lens") != std::string::npos)
    return PenKind::Puck;
  return PenKind::Pen;
}

std::vector<TabletEvent> translate_pen_sample(const PenDevice& device, PenState& state,
                                              const PenSample& sample) {
  std::vector<TabletEvent> out;
  TabletEvent e;
  e.x = sample.root_x;
  e.y = sample.root_y;
  e.kind = device.kind;
  e.time = sample.time;
  e.has_tilt = device.tilt_x.number >= 0 || device.tilt_y.number >= 0;
  e.has_wheel = device.wheel.number >= 0;
  e.has_rotation = device.rotation.number >= 0;

  if (sample.type == PenSample::Type::ProximityOut) {
    if (!state.in_proximity) return out;
    state.in_proximity = false;
    // A release may never arrive once the pen is away, so no button stays held into the next
    // approach. The axis values in last are kept.
    state.buttons = 0;
    e.type = TabletEvent::Type::ProximityOut;
    out.push_back(e);
    return out;
  }
  if (!state.in_proximity) {
    state.in_proximity = true;
    TabletEvent in = e;
    in.type = TabletEvent::Type::ProximityIn;
    out.push_back(in);
  }
  if (sample.type == PenSample::Type::ProximityIn) return out;

  // The bound keeps the shift below 32 bits; button 2 maps to bit 0x2.
  if (sample.button > 0 && sample.button <= 32) {
    uint32_t bit = 1u << (sample.button - 1);
    if (sample.type == PenSample::Type::Press) state.buttons |= bit;
    if (sample.type == PenSample::Type::Release) state.buttons &= ~bit;
  }

  bool has;
  double p = value_of(device.pressure, state, sample, &has);
  // Without a pressure axis the tip is all or nothing.
  e.pressure = has ? unit(device.pressure, p) : ((state.buttons & 1) ? 1.0 : 0.0);
  bool has_tx, has_ty;
  double tx = value_of(device.tilt_x, state, sample, &has_tx);
  double ty = value_of(device.tilt_y, state, sample, &has_ty);
  e.tilt_x = has_tx ? tilt_degrees(device.tilt_x, tx) : 0;
  e.tilt_y = has_ty ? tilt_degrees(device.tilt_y, ty) : 0;
  // The bearing is the compass direction the pen leans to: 0 when its top points up the screen,
  // 90 to the right.
  if (e.tilt_x != 0 || e.tilt_y != 0) {
    // Tilt (30, 0) gives 90; tilt (-30, 0) gives -90, which becomes 270.
    double b = std::atan2(e.tilt_x, -e.tilt_y) * 180.0 / M_PI;
    e.bearing = b < 0 ? b + 360.0 : b;
  }
  double w = value_of(device.wheel, state, sample, &has);
  e.wheel = has ? unit(device.wheel, w) : 0;
  double r = value_of(device.rotation, state, sample, &has);
  e.rotation = has ? unit(device.rotation, r) * 360.0 : 0;
  e.buttons = state.buttons;
  e.type = TabletEvent::Type::Packet;
  for (const auto& [n, v] : sample.valuators) state.last[n] = v;
  out.push_back(e);
  return out;
}

}  // namespace plat::x11
