#include "plugins/suites/plugin_stroke.h"

#include "app/dialogs/dialog_items.h"
#include "document/tree/FixedPoint.h"
#include "plugins/plugin_selectors.h"
#include "prefs/tablet_packet_reader.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

BrushSavePnt sample_at(const BrslEditArea& area, ShortPoint window_point, uint32_t when) {
  FixedPoint doc{};
  area.WindowPointToDocFixed(window_point, doc);
  BrushSavePnt p{};
  p.h = doc.x;
  p.v = doc.y;
  p.time = static_cast<int32_t>(when);
  // The mouse gives no pressure of its own: the tracking settings' mouse pressure stands for it.
  p.pressure = mouse_defaults().pressure;
  p.wheel = mouse_defaults().wheel;
  return p;
}

}  // namespace

BrushSavePnt smoothed_stroke_sample(const BrushSavePnt& a, const BrushSavePnt& b, const BrushSavePnt& c) {
  const double in_h = static_cast<double>(b.h) - a.h, in_v = static_cast<double>(b.v) - a.v;
  const double out_h = static_cast<double>(c.h) - b.h, out_v = static_cast<double>(c.v) - b.v;
  if (in_h * out_h + in_v * out_v < 0.0) return b;
  BrushSavePnt p = b;
  p.h = static_cast<int32_t>((static_cast<int64_t>(a.h) + 2 * static_cast<int64_t>(b.h) + c.h) / 4);
  p.v = static_cast<int32_t>((static_cast<int64_t>(a.v) + 2 * static_cast<int64_t>(b.v) + c.v) / 4);
  p.pressure = static_cast<int32_t>((static_cast<int64_t>(a.pressure) + 2 * static_cast<int64_t>(b.pressure) + c.pressure) / 4);
  return p;
}

int32_t kmwTrackPluginStroke(const TbxEventRecord* event, canvas* document, PluginStrokeFirstProc first,
                             PluginStrokeNextProc next, PluginStrokeEndProc end) {
  BrslEditArea* area = document ? edit_area_of(document) : nullptr;
  if (!event || !area || !area->GetToolboxWindow()) return kPluginErrorNoDocument;
  TbxWindowRecord* window = area->GetToolboxWindow();
  ShortPoint last_window = event->where;
  uint32_t last_ticks = event->when;
  BrushSavePnt samples[3];
  samples[0] = sample_at(*area, last_window, last_ticks);
  int held = 1;
  if (first) first(&samples[0], event->modifiers);
  ShortPoint at{};
  int16_t result = 0;
  for (;;) {
    wait_for_mouse_change(&window->port, &at, &result);
    if (result != kMouseMoved) break;
    const uint32_t now = tbx_ticks_since_start();
    const int32_t dh = at.h - last_window.h, dv = at.v - last_window.v;
    if (now - last_ticks < kStrokeSampleTicks && dh * dh + dv * dv < kStrokeSampleDistanceSquared) continue;
    last_window = at;
    last_ticks = now;
    const BrushSavePnt sample = sample_at(*area, at, now);
    if (held < 3) {
      samples[held++] = sample;
    } else {
      samples[0] = samples[1];
      samples[1] = samples[2];
      samples[2] = sample;
    }
    if (held == 3 && next) {
      BrushSavePnt middle = smoothed_stroke_sample(samples[0], samples[1], samples[2]);
      next(&middle);
    }
  }
  // The newest sample once more: the stroke reaches it whether or not a third one followed.
  if (next) next(&samples[held - 1]);
  if (end) end();
  tbx_set_current_port(&window->port);
  return 0;
}
