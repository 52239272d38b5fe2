#include "QZTablet.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "clock.h"
#include "user_constants.h"
#include "user_tablet.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The queues live beside the tablet object: samples may arrive before the program made it.
struct TabletState {
  std::mutex mutex;
  size_t capacity = 250;  // of the hover queue
  uint64_t packet_life_ms = 10000;
  bool device_present = false;
  bool background = false;
  bool collecting = false;  // hover packets wanted
  bool pen_down = false;
  bool in_proximity = false;
  uint8_t pointer_kind = 1;  // of the pointer last reported to the program
  uint32_t next_serial = 1;
  uint32_t next_context = 1;
  std::deque<TQZScaledTabletPacket> stroke;
  std::deque<TQZScaledTabletPacket> hover;
};

TabletState& state() {
  static TabletState s;
  return s;
}

uint8_t kind_code(plat::PenKind k) {
  switch (k) {
    case plat::PenKind::Eraser: return 2;
    case plat::PenKind::Puck: return 6;
    case plat::PenKind::Pen: break;
  }
  return 1;
}

double wrap_turns(double degrees) {
  double t = std::fmod(degrees / 360.0, 1.0);
  return t < 0 ? t + 1.0 : t;
}

TQZScaledTabletPacket make_packet(TabletState& s, const plat::TabletPacket& e, bool down) {
  TQZScaledTabletPacket p;
  p.serial = s.next_serial++;
  p.penDown = down ? 1 : 0;
  p.inProximity = 1;
  p.pointerKind = kind_code(e.kind);
  p.buttons = e.buttons;
  uint64_t t = e.time ? e.time : plat::now_ms();
  p.time = static_cast<int32_t>(static_cast<uint32_t>(t));
  double pressure = std::clamp(e.pressure, 0.0, 1.0);
  p.hasPressure = e.kind == plat::PenKind::Puck ? 0 : 1;
  p.pressure = pressure;
  p.rawPressure = static_cast<int16_t>(std::lround(pressure * (kQZTabletPressureLevels - 1)));
  p.x = e.x;
  p.y = e.y;
  double tilt_deg = std::hypot(e.tilt_x, e.tilt_y);
  p.hasTiltAndBearing = e.has_tilt && e.kind != plat::PenKind::Puck ? 1 : 0;
  p.tilt = std::clamp(tilt_deg / 90.0, 0.0, 1.0);
  // Without a reported bearing, the direction the pen leans in gives it.
  double bearing = e.bearing;
  if (bearing == 0 && tilt_deg > 0) bearing = std::atan2(e.tilt_x, -e.tilt_y) * 180.0 / kPi;
  p.bearing = wrap_turns(bearing);
  // Wheel and rotation exist only on some pens.
  p.hasWheel = e.has_wheel ? 1 : 0;
  p.wheel = std::clamp(e.wheel, 0.0, 1.0);
  p.hasRotation = e.has_rotation ? 1 : 0;
  p.rotation = wrap_turns(e.rotation);
  return p;
}

void push_bounded(std::deque<TQZScaledTabletPacket>& q, const TQZScaledTabletPacket& p, size_t cap) {
  q.push_back(p);
  while (q.size() > cap) q.pop_front();
}

// The pen left the surface: the stroke's last packet says so.
void end_stroke(TabletState& s, const TQZScaledTabletPacket& last) {
  TQZScaledTabletPacket up = last;
  up.penDown = 0;
  up.rawPressure = 0;
  up.pressure = 0;
  push_bounded(s.stroke, up, plat::kTabletPacketsKept + 1);
  s.pen_down = false;
}

// The event record of a pointer that came near (event 1) or left (event 2).
TQZTabletEventData pointer_event(TabletState& s, uint8_t kind, uint32_t buttons, bool entered) {
  TQZTabletEventData d;
  d.context = s.next_context++;
  d.event = entered ? 1 : 2;
  d.pointerKind = kind;
  d.buttons = buttons;
  d.identityLow = kind;  // the backend does not tell pens of one kind apart
  d.identityHigh = 0;
  return d;
}

void take_packet(TabletState& s, const plat::TabletPacket& e) {
  bool down = e.pressure > 0 || (e.buttons & 1) != 0;
  TQZScaledTabletPacket p = make_packet(s, e, down);
  if (down) {
    if (!s.pen_down) s.stroke.clear();  // a new stroke: what is left of an old one is stale
    s.pen_down = true;
    // Every packet of the stroke the program has not read yet, however long it was busy: the
    // queue's capacity bounds what the hovering pen leaves.
    push_bounded(s.stroke, p, plat::kTabletPacketsKept);
  } else {
    if (s.pen_down) end_stroke(s, p);
    if (s.collecting) push_bounded(s.hover, p, s.capacity);
  }
  s.in_proximity = true;
}

// A proximity change. The packet that brought it may have left the window layer's store when
// the program fell far behind; the change is reported all the same, for the pointer last seen.
TQZTabletEventData take_proximity(TabletState& s, const plat::TabletPacket* e, bool entered) {
  uint8_t kind = e ? kind_code(e->kind) : s.pointer_kind;
  uint32_t buttons = e ? e->buttons : 0;
  if (entered) {
    s.in_proximity = true;
    s.pointer_kind = kind;
  } else {
    if (s.pen_down) {
      if (e) {
        end_stroke(s, make_packet(s, *e, false));
      } else if (!s.stroke.empty()) {
        end_stroke(s, s.stroke.back());
      } else {
        s.pen_down = false;
      }
    }
    s.in_proximity = false;
    s.hover.clear();
  }
  return pointer_event(s, kind, buttons, entered);
}

}  // namespace

TWIN_QZTablet* TQZTablet::Create(int32_t queueCapacity, int32_t packetLifeMs) {
  if (queueCapacity <= 0 || packetLifeMs <= 0) return nullptr;
  return new (std::nothrow) TWIN_QZTablet(queueCapacity, packetLifeMs);
}

TQZTablet::TQZTablet(int32_t queueCapacity, int32_t packetLifeMs) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static_assert(offsetof(TQZTablet, fTabletPresent) == 10);
  static_assert(offsetof(TQZTablet, fPressureLevels) == 12);
#pragma GCC diagnostic pop
  TabletState& s = state();
  std::lock_guard lock(s.mutex);
  s.capacity = static_cast<size_t>(queueCapacity);
  s.packet_life_ms = static_cast<uint64_t>(packetLifeMs);
  // A pen attached at start-up is a tablet although it has sent nothing yet: without it the
  // program would never build its pressure map, and every stroke would be drawn at full pressure.
  fTabletPresent = s.device_present || plat::tablet_device_attached() ? 1 : 0;
}

TQZTablet::~TQZTablet() = default;

void TQZTablet::ApplicationToBackground() {
  TabletState& s = state();
  std::lock_guard lock(s.mutex);
  s.background = true;
  s.collecting = false;
  s.hover.clear();
  s.stroke.clear();
  s.pen_down = false;
}

void TQZTablet::ApplicationToForeground() {
  TabletState& s = state();
  std::lock_guard lock(s.mutex);
  s.background = false;
}

bool TQZTablet::StrokeStart(uint32_t tick, int16_t h, int16_t v) {
  (void)h;
  (void)v;
  TabletState& s = state();
  std::lock_guard lock(s.mutex);
  s.hover.clear();
  if (s.stroke.empty()) return s.pen_down;
  // A pen still on the surface is drawing the stroke being pressed, however long the program
  // was busy before it saw the press: only a stroke that already ended can be a stale one.
  if (s.pen_down) return true;
  // An ended stroke is stale when it began long before the press (the tick, in sixtieths of a
  // second), not before now: a tap made and lifted while the program was busy is the press's own
  // stroke when the program comes to the press, however late. A stroke begun after the press
  // (within a tick's rounding) is the press's too.
  const auto press_ms = static_cast<uint32_t>(static_cast<uint64_t>(tick) * 1000 / 60);
  const auto first = static_cast<uint32_t>(s.stroke.front().time);
  const auto age = static_cast<int32_t>(press_ms - first);
  if (age > 0 && static_cast<uint64_t>(age) > s.packet_life_ms) {
    s.stroke.clear();
    return s.pen_down;
  }
  return true;
}

bool TQZTablet::ReadScaledPacket(TQZScaledTabletPacket* packet) {
  TabletState& s = state();
  std::lock_guard lock(s.mutex);
  if (!packet || s.stroke.empty()) return false;
  *packet = s.stroke.front();
  s.stroke.pop_front();
  return true;
}

bool TQZTablet::ReadScaledHoverPacket(TQZScaledTabletPacket* packet) {
  TabletState& s = state();
  std::lock_guard lock(s.mutex);
  if (!packet || s.hover.empty()) return false;
  *packet = s.hover.front();
  s.hover.pop_front();
  return true;
}

void TWIN_QZTablet::EnablePacketCollection() {
  TabletState& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.background) s.collecting = true;
}

bool TWIN_QZTablet::WinTabMessageHook(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                      TQZTabletEventData* data) {
  if (message < WM_TABLET_FIRST || message > WM_TABLET_LAST) return false;
  plat::TabletPacket packet;
  bool found = plat::tablet_packet(static_cast<uint32_t>(wParam), &packet);
  TabletState& s = state();
  std::lock_guard lock(s.mutex);
  if (found) s.device_present = true;
  if (s.background) return false;
  std::optional<TQZTabletEventData> event;
  switch (message) {
    case WM_TABLET_PACKET:
      if (found) take_packet(s, packet);
      break;
    case WM_TABLET_PROXIMITY:
      event = take_proximity(s, found ? &packet : nullptr, LOWORD(lParam) != 0);
      break;
    case WM_TABLET_CURSOR: {
      // The pointer entering proximity was told already; a different one while the pen stays
      // near (the pen turned round) is new to the program.
      auto kind = static_cast<plat::PenKind>(lParam);
      uint8_t code = kind_code(kind);
      if (s.in_proximity && code == s.pointer_kind) break;
      s.in_proximity = true;
      s.pointer_kind = code;
      event = pointer_event(s, code, found ? packet.buttons : 0, true);
      break;
    }
    default:
      break;
  }
  if (!event || !data) return false;
  *data = *event;
  return true;
}

namespace qz {

void tablet_set_device_present(bool present) {
  TabletState& s = state();
  std::lock_guard lock(s.mutex);
  s.device_present = present;
}

void tablet_reset() {
  TabletState& s = state();
  std::lock_guard lock(s.mutex);
  s.background = s.collecting = s.pen_down = s.in_proximity = false;
  s.device_present = false;
  s.stroke.clear();
  s.hover.clear();
  s.pointer_kind = 1;
}

}  // namespace qz
