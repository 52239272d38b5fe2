/*
 * Turns a press and the drag after it into a run of samples, handed one at a time to a callback.
 * Positions stay in 16.16 window coordinates until a sample is taken and only then go through the
 * view, so the thinning of close packets depends on window pixels and not on zoom. Whether tablet
 * packets or mouse changes drive the loop is settled once, before the first sample. The smoothing
 * is separate and keeps no state.
 */
#include "effects/pen/pen_samples.h"

#include <cstdlib>

#include "app/dialogs/dialog_items.h"
#include "app/values/fixed_math.h"
#include "document/tree/FixedPoint.h"
#include "paint/stroke_selection.h"
#include "prefs/tablet_packet_reader.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"

namespace {

// This is 5.0 in 16.16, the same scale as the sample positions it is compared with.
constexpr int32_t kCornerDistance = 0x50000;
constexpr int16_t kMouseStillDown = 5;

}  // namespace

int32_t follow_pen(BrslEditArea* view, TbxWindowRecord* window, int32_t window_h, int32_t window_v, uint32_t ticks,
                   const std::function<void(const PenSample&)>& take) {
  if (!view || !window) return 0;
  TabletPacketReader* reader = TabletPacketReader::Instance();
  tbx_set_current_port(&window->port);
  reader->RebuildPressureMap(false);
  reader->BeginStroke(ShortPoint{static_cast<int16_t>(window_v), static_cast<int16_t>(window_h)},
                      static_cast<int32_t>(ticks));
  // Where the screen's origin falls in the port is the shift that turns the packets' screen
  // positions into window ones.
  ShortPoint origin{0, 0};
  tbx_screen_to_port_point(&origin);
  const int32_t offset_h = static_cast<int32_t>(origin.h) << 16, offset_v = static_cast<int32_t>(origin.v) << 16;
  // The pen's packets when the tablet reader follows the stroke; the mouse's moves otherwise.
  const bool packets = reader->tablet_reader_active();
  int32_t x = 0, y = 0, pressure = 0x10000, time = 0, tilt = 0, bearing = 0, wheel = 0;
  const auto read_packet = [&]() {
    if (!reader->ReadPacket(&x, &y, &pressure, &time, &tilt, &bearing, &wheel, nullptr)) return false;
    x += offset_h;
    y += offset_v;
    return true;
  };
  // False once the pen or the button is up.
  const auto next_packet = [&]() {
    if (!packets) {
      ShortPoint at{};
      int16_t kind = 0;
      wait_for_mouse_change(&window->port, &at, &kind);
      if (kind != kMouseStillDown) return false;
      x = static_cast<int32_t>(at.h) << 16;
      y = static_cast<int32_t>(at.v) << 16;
      pressure = 0x10000;
      time = static_cast<int32_t>(tbx_ticks_since_start());
      return true;
    }
    while (reader->tablet_reader_active()) {
      tbx_set_current_port(&window->port);
      if (read_packet()) return true;
      if (!reader->tablet_reader_active()) break;
      // The packets come in through the window messages.
      tbx::pump_messages_for_query();
      if (!tbx_mouse_button_held() && !read_packet()) break;
    }
    return false;
  };
  const auto sample = [&]() {
    FixedPoint at{};
    view->WindowFixedToDocFixed(FixedPoint{x, y}, at);
    return PenSample{at.x, at.y, pressure, time};
  };
  // With no packet to read, the caller's press supplies the first sample, so take is called at
  // least once.
  if (!packets || !read_packet()) {
    x = window_h << 16;
    y = window_v << 16;
    pressure = 0x10000;
    time = static_cast<int32_t>(ticks);
  }
  take(sample());
  int32_t taken = 1;
  int32_t last_time = time;
  // Adding a half before the shift rounds to the nearest pixel: 1.5 (0x18000) becomes 2.
  int32_t last_h = (x + 0x8000) >> 16, last_v = (y + 0x8000) >> 16;
  while (next_packet()) {
    const int32_t h = (x + 0x8000) >> 16, v = (y + 0x8000) >> 16;
    const int32_t d2 = (h - last_h) * (h - last_h) + (v - last_v) * (v - last_v);
    const auto dt = static_cast<int16_t>(time - last_time);
    // A skipped packet leaves the last position and time alone, so slow small moves add up. A step
    // of (1, 1) has d2 = 2 and passes only from 3 ticks on; a step of (3, 1) has d2 = 10 and
    // passes at once.
    if ((dt < 3 && d2 < 10) || (dt >= 3 && d2 < 2)) continue;
    last_time = time;
    last_h = h;
    last_v = v;
    take(sample());
    ++taken;
  }
  restore_saved_brush();
  return taken;
}

PenSample smoothed_pen_point(const PenSample& o, const PenSample& m, const PenSample& n) {
  const int32_t length = fixed_hypot(n.x - o.x, n.y - o.y);
  PenSample out = m;
  // Pressure is smoothed even where the position is kept as a corner.
  out.pressure = static_cast<int32_t>((int64_t{o.pressure} + 2 * int64_t{m.pressure} + n.pressure) >> 2);
  // When both neighbours coincide the chord has no direction, so the corner test is skipped and
  // the point is averaged.
  if (length != 0) {
    const int32_t c = tbx_fixed_div(n.x - o.x, length), s = tbx_fixed_div(n.y - o.y, length);
    // The cross product with the chord's unit direction gives the distance from the chord. For o
    // (0, 0), m (5, 6) and n (10, 0) it is 6, so m keeps its place.
    const int32_t e = std::abs(tbx_fixed_mul(c, m.y - o.y) - tbx_fixed_mul(s, m.x - o.x));
    if (e >= kCornerDistance) return out;
  }
  // Summed wide: four times a 16.16 position past 8191 pixels does not fit 32 bits.
  out.x = static_cast<int32_t>((int64_t{o.x} + 2 * int64_t{m.x} + n.x) >> 2);
  out.y = static_cast<int32_t>((int64_t{o.y} + 2 * int64_t{m.y} + n.y) >> 2);
  return out;
}
