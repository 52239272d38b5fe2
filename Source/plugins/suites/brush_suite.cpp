/*
 * Registers brush methods and tracks strokes for brush plug-ins. A stroke reads pen packets until
 * the reader goes inactive, thins them in a four-slot ring, smooths the last three kept samples
 * and hands the points to the plug-in's procedures, or to the engine's where one is null. Thinning
 * and smoothing work in window coordinates and the conversion to document coordinates comes last,
 * so the thresholds mean window pixels.
 */
#include "plugins/suites/brush_suite.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "TbxEventRecord.h"
#include "app/dialogs/alerts.h"
#include "app/dialogs/unimplemented_report.h"
#include "brushes/method_categories.h"
#include "commands/control_binding.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/pen/pen_samples.h"
#include "paint/dab_rebuild.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "paint/stroke_selection.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_selectors.h"
#include "prefs/tablet_packet_reader.h"
#include "selection/ChannelEntry.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int32_t kIdentifierKept = kPluginIdentifierBytes - 1;
constexpr int16_t kAlertDabChanged = 3;
constexpr int16_t kDabChangedControls = 19;
constexpr int16_t kAlertNoCloneSource = 30;
constexpr int16_t kErrorNotPixelChannel = 301;

// The middle value counts double: times 100, 104 and 112 give (100 + 208 + 112) >> 2 = 105.
int32_t mean3(int32_t a, int32_t b, int32_t c) { return (a + 2 * b + c) >> 2; }
// Rounds 16.16 to the nearest whole pixel: 2.5 is 0x28000, plus 0x8000 is 0x30000, which gives 3.
int16_t whole(int32_t fixed) { return static_cast<int16_t>((fixed + 0x8000) >> 16); }

// The refusals of a stroke the engine paints, in this order; each tells the user first.
bool engine_cannot_paint(canvas* document) {
  if (dab_needs_rebuild()) {
    // Answer 1 rebuilds the brush, yet this stroke is refused either way; the user has to start it
    // again.
    if (show_alert_style2(kAlertDabChanged) == 1) {
      rebuild_brush_if_dab_changed(true);
      enable_bound_controls(false, kDabChangedControls, false);
    }
    return true;
  }
  if (get_method_category() == kMethodCategoryCloning && !clone_source) {
    show_alert(kAlertNoCloneSource);
    return true;
  }
  if (document->current_channel && document->current_channel->kind != kChannelLayerPixels) {
    error_alert(kErrorNotPixelChannel);
    return true;
  }
  if (!stroke_engine().test_brush_buffers_allocated()) {
    error_alert(kOutOfMemoryAlert);
    return true;
  }
  return false;
}

// What the default procedures are, so that a null one paints with the engine.
void engine_first(BrushSavePnt* p, uint16_t) { stroke_first_point(p); }

}  // namespace

int32_t kmwAddBrush(uint32_t plugin_value, const KmwBrushInfo* info) {
  if (!info) return 0;
  std::wstring title;
  // The name ends at a zero unit or at the array's limit, so a name that fills the array needs no
  // terminator.
  for (int32_t i = 0; i < kRegistrationNameUnits && info->name[i]; ++i) title.push_back(static_cast<wchar_t>(info->name[i]));
  unsigned char identifier[kPluginIdentifierBytes] = {};
  // The first byte is the length. It is capped so that the copy fits behind the length byte, and
  // the bytes after the text stay zero.
  const int32_t n = std::min<int32_t>(info->identifier[0], kIdentifierKept);
  identifier[0] = static_cast<unsigned char>(n);
  std::memcpy(identifier + 1, info->identifier + 1, static_cast<size_t>(n));
  add_plugin_item(0, 0, kPluginItemBrush, L"", title, identifier, kBrushItemExtraValue, 0, plugin_value, info->options);
  return 0;
}

int32_t SetBrushEnables() {
  report_unimplemented_callback(8, kPluginErrorNotImplemented, "SetBrushEnables");
  return 0;
}

void StrokeSampleRing::start(const BrushSavePnt& first) {
  slots[0] = first;
  write = 1;
  kept = 1;
  last_time = first.time;
  last_h = whole(first.h);
  last_v = whole(first.v);
}

// A sample is dropped only when it is both too soon and too near. Two ticks after the last kept
// one, a move of (3, 0) gives 9 and is dropped, while (3, 1) gives 10 and is kept. Distance is
// measured from the last kept sample, so slow movement adds up until it counts.
bool StrokeSampleRing::offer(const BrushSavePnt& s) {
  const int16_t h = whole(s.h), v = whole(s.v);
  const int16_t dh = static_cast<int16_t>(h - last_h), dv = static_cast<int16_t>(v - last_v);
  const int16_t distance = static_cast<int16_t>(dh * dh + dv * dv);
  if (s.time - last_time < kStrokeSampleMinTicks && distance < kStrokeSampleMinDistanceSquared) return false;
  slots[write] = s;
  write = static_cast<int16_t>((write + 1) & 3);
  ++kept;
  last_time = s.time;
  last_h = h;
  last_v = v;
  return true;
}

// The write index names the next slot to fill, so the newest sample is one behind it: with write
// at 0 it is slot 3.
const BrushSavePnt& StrokeSampleRing::newest() const { return slots[(write + 3) & 3]; }

// With write at 3, a, b and c are slots 0, 1 and 2, oldest first. The result stands for the middle
// sample, whose remaining fields it keeps, so it trails the newest one by a sample.
BrushSavePnt StrokeSampleRing::smoothed() const {
  const BrushSavePnt& a = slots[(write + 1) & 3];
  const BrushSavePnt& b = slots[(write + 2) & 3];
  const BrushSavePnt& c = slots[(write + 3) & 3];
  auto pen = [](const BrushSavePnt& p) { return PenSample{p.h, p.v, p.pressure, p.time}; };
  const PenSample m = smoothed_pen_point(pen(a), pen(b), pen(c));
  BrushSavePnt out = b;
  out.h = m.x;
  out.v = m.y;
  out.pressure = m.pressure;
  out.time = mean3(a.time, b.time, c.time);
  return out;
}

int32_t kmwTrackBrushStroke(const TbxEventRecord* event, canvas* document, BrushFirstPointProc first,
                            BrushNextPointProc next, BrushEndProc end) {
  if (!document || !document->get_doc_window() || !event) return kPluginErrorNoDocument;
  // A plug-in that brings its own first-point procedure skips the engine's checks.
  if (!first && engine_cannot_paint(document)) return kPluginStopped;
  BrslWinDocWindow* doc_window = document->get_doc_window();
  BrslEditArea* area = doc_window->GetEditArea();
  // The port is set before any screen-to-port conversion, which takes no port argument and works
  // in the current one.
  if (TbxWindowRecord* window = doc_window->GetToolboxWindow()) tbx_set_current_port(&window->port);
  TabletPacketReader* reader = TabletPacketReader::Instance();
  reader->BeginStroke(event->where, static_cast<int32_t>(event->when));
  stroke_engine().set_pen_type();
  // Screen point (0, 0) in port coordinates is the offset every packet needs, so it is worked out
  // once per stroke. An origin of -120 adds -120 * 0x10000 to a 16.16 position.
  ShortPoint origin{0, 0};
  tbx_screen_to_port_point(&origin);
  auto window_sample = [&](BrushSavePnt p) {
    p.h += origin.h * 0x10000;
    p.v += origin.v * 0x10000;
    return p;
  };
  // Without an edit area the points stay in window coordinates.
  auto to_document = [&](BrushSavePnt p) {
    if (area) {
      const FixedPoint d = area->WindowFixedToDocFixed(FixedPoint{p.h, p.v});
      p.h = d.x;
      p.v = d.y;
    }
    return p;
  };
  auto read = [&](BrushSavePnt& p) {
    return reader->ReadPacket(&p.h, &p.v, &p.pressure, &p.time, &p.tilt, &p.bearing, &p.wheel, &p.rotation);
  };
  // Without a pen stream the event's own point is the first sample.
  BrushSavePnt sample{};
  if (!read(sample)) {
    // This point is converted directly, so it must not go through window_sample, which would add
    // the window offset twice.
    ShortPoint at = event->where;
    tbx_screen_to_port_point(&at);
    sample = BrushSavePnt{at.h * 0x10000, at.v * 0x10000, static_cast<int32_t>(event->when), 0x10000, 0, 0, 0, 0};
  } else {
    sample = window_sample(sample);
  }
  StrokeSampleRing ring;
  ring.start(sample);
  // The first point goes out unsmoothed, since there are no neighbours yet.
  BrushSavePnt out = to_document(sample);
  if (first)
    first(&out, event->modifiers);
  else
    engine_first(&out, event->modifiers);
  auto hand_on = [&](BrushSavePnt p) {
    p = to_document(p);
    if (next)
      next(&p);
    else
      stroke_next_point(&p);
  };
  while (reader->tablet_reader_active()) {
    BrushSavePnt p{};
    // A failed read does not end the stroke; only the reader going inactive does.
    if (!read(p)) continue;
    if (!ring.offer(window_sample(p))) continue;
    if (ring.kept >= 3) hand_on(ring.smoothed());
  }
  // Smoothing trails by one sample, so the last kept one is handed on as it is to bring the stroke
  // to its end. When only the first sample was kept, the next-point procedure receives that same
  // position.
  hand_on(ring.newest());
  if (end)
    end();
  else
    finish_stroke();
  restore_saved_brush();
  return 0;
}

void fill_brush_suite(AIBrushSuite& suite) {
  // Cleared first, so that an entry neither the host nor the engine sets is null.
  suite = AIBrushSuite{};
  suite.kmwRegisterBrush = kmwAddBrush;
  suite.kmwTrackDrag = kmwTrackBrushStroke;
  suite.SetBrushEnables = SetBrushEnables;
  Dabworks_kmwBrushInit(&suite);
}
