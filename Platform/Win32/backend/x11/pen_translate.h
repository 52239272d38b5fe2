// Turning a tablet device's raw samples into TabletEvents. The X11 backend feeds it from XInput2;
// it knows nothing of Xlib so that it can be tested with constructed samples.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "backend.h"

namespace plat::x11 {

// One valuator of a device: its number in the event's valuator list and its range.
struct PenAxis {
  int number = -1;  // -1: the device has no such axis
  double min = 0;
  double max = 0;
};

struct PenDevice {
  PenKind kind = PenKind::Pen;
  PenAxis pressure, tilt_x, tilt_y, wheel, rotation;
};

// The kind of a device from its name as the X server reports it.
PenKind pen_kind_from_name(const std::string& name);

struct PenSample {
  enum class Type { Motion, Press, Release, ProximityIn, ProximityOut } type = Type::Motion;
  double root_x = 0, root_y = 0;
  std::map<int, double> valuators;  // the valuators the event carries, by number
  int button = 0;                   // for presses and releases: 1 = tip, 2 and 3 = barrel buttons
  uint64_t time = 0;
};

// What a device last reported; valuators absent from an event keep their last values.
struct PenState {
  bool in_proximity = false;
  uint32_t buttons = 0;
  std::map<int, double> last;
};

// The tablet events one sample makes: a packet, preceded by a proximity-in when the device was
// out of proximity (some drivers send no proximity events), or a proximity change on its own.
std::vector<TabletEvent> translate_pen_sample(const PenDevice& device, PenState& state,
                                              const PenSample& sample);

}  // namespace plat::x11
