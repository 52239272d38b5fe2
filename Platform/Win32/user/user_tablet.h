// Tablet input as the window layer hands it on: packets kept in a ring, and the window messages
// (0x7FF0-0x7FFF) that tell the program that packets, proximity changes or a new pointer arrived.
// The messages go to the top-level window that owns the one under the pen; its procedure hands
// them to the core library's tablet object, which reads each packet back by its serial.
//
// The packets keep the backend's units as they stand (pressure 0..1, tilt per axis and bearing
// and rotation in degrees, the wheel 0..1): the one conversion into the program's units
// (pressure levels, tilt and angles as fractions) is the core library's.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "backend.h"
#include "win32_types.h"

// The tablet messages, all within the tablet range.
constexpr UINT WM_TABLET_PACKET = 0x7FF0;     // wParam: packet serial; lParam: the window under the pen
constexpr UINT WM_TABLET_PROXIMITY = 0x7FF5;  // wParam: serial of the packet that brought the change;
                                              // lParam: LOWORD 1 entering, 0 leaving
constexpr UINT WM_TABLET_CURSOR = 0x7FF7;     // wParam: packet serial; lParam: pointer kind

namespace plat {

// One tablet sample, in screen coordinates.
struct TabletPacket {
  uint32_t serial = 0;
  uint64_t time = 0;
  double x = 0, y = 0;
  double pressure = 0;  // 0..1
  double tilt_x = 0, tilt_y = 0;
  double bearing = 0;
  double wheel = 0;
  double rotation = 0;
  bool has_tilt = false, has_wheel = false, has_rotation = false;  // as the backend told
  PenKind kind = PenKind::Pen;
  uint32_t buttons = 0;
  bool in_proximity = true;
};

// One message the translation asks for.
struct TabletMessage {
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
};

// What the translation remembers between events.
struct TabletTranslator {
  uint32_t next_serial = 1;
  bool in_proximity = false;
  std::optional<PenKind> last_kind;

  // Turns one backend tablet event into the packet to store (if any) and the messages for the
  // window under the pen, in order. Pure: no window state is touched.
  std::vector<TabletMessage> translate(const TabletEvent& e, std::optional<TabletPacket>* packet);
};

// The stored packets (the newest kTabletPacketsKept), for the core library's tablet reader; a
// serial older than those is gone and reads false. Enough for a stroke drawn on while the
// program is busy for a long while (some forty seconds of a tablet's 200 packets a second): the
// messages that name the packets are read only once it is free again.
constexpr size_t kTabletPacketsKept = 8192;
// Whether the current backend has a pen attached, before any of its samples came.
bool tablet_device_attached();
bool tablet_packet(uint32_t serial, TabletPacket* out);
std::optional<TabletPacket> latest_tablet_packet();
std::vector<TabletPacket> tablet_packets_after(uint32_t serial);

}  // namespace plat
