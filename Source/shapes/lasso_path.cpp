#include "shapes/lasso_path.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "app/dialogs/dialog_items.h"
#include "app/values/fixed_math.h"
#include "app/graphics/cursor_registry.h"
#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/paths/quick_curve_capture.h"
#include "effects/pen/pen_samples.h"
#include "paint/stroke_selection.h"
#include "palettes/info_palette.h"
#include "palettes/palette_commands.h"
#include "prefs/tablet_packet_reader.h"
#include "selection/commands/select_all.h"
#include "selection/floating_selections.h"
#include "selection/frisket.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "selection/friskets/frisket_selection_records.h"
#include "selection/friskets/trace_frisket.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"
#include "shapes/quick_curve_fitting.h"
#include "shapes/point_hits.h"
#include "shapes/quick_curves.h"
#include "shapes/shape_sel.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "TbxWindowRecord.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tools/tool_stack.h"
#include "user_constants.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/view_toggles.h"

namespace {

constexpr int16_t kLassoUndoKind = 252;
// The mask undo of a click that ends a capture with too few points and takes the selection away.
constexpr int16_t kClickDeselectUndoKind = 30;

ShortPoint doc_point(const Vantyr::Brisal::Tools::DocMousePoint& p) {
  return ShortPoint{static_cast<int16_t>(p.doc_v), static_cast<int16_t>(p.doc_h)};
}

// A move under this squared distance (window pixels) is no new sample; within three ticks of
// the last sample the pointer must go further.
constexpr int32_t kNearSquared = 2;
constexpr int32_t kNearSquaredQuick = 10;
constexpr int32_t kQuickTicks = 3;
// One accepted packet: its 16.16 window position, the tick count it was appended at, its pressure
// and the pen's further values (tilt, bearing, wheel, rotation), which the path carries along
// unread.
struct RingSlot {
  int32_t x = 0, y = 0;
  int32_t ticks = 0;
  int32_t pressure = 0;
  int32_t further[4]{};
};

// The newest accepted packets; the path takes each one when its successor is known, smoothed
// between its neighbours.
struct CaptureRing {
  RingSlot slot[4]{};
  int32_t cursor = 0;  // the next slot written
  int32_t count = 0;   // packets accepted in this capture
  ShortPoint last{};   // the last accepted window point
  int32_t last_time = 0;  // and its packet time
  RingSlot& back(int32_t k) { return slot[(cursor + 4 - k) % 4]; }
};
CaptureRing quick_curve_ring;

// The selected end point that a new curve may continue, and the open contour it ends, taken
// when the capture starts tracking, and whether that census found any selected point at all.
// A curve begun on that end continues the contour, as the curve's script record does when
// played back over the same selection.
struct JoinAnchor {
  LongPoint anchor{};
  uint8_t join_at_start = 0;
  shape* target = nullptr;
  bool any_selected_point = false;
};
JoinAnchor join_anchor;

void take_join_anchor(canvas* c) {
  join_anchor.target = nullptr;
  if (!c) return;
  count_selected_points(c);
  const ShapeSelCensus& census = shape_sel_census();
  join_anchor.any_selected_point = census.sel_count > 0;
  if (census.sel_count != 1 || !census.sel_shapes[0]) return;
  const shape& s = *census.sel_shapes[0];
  const int16_t index = census.sel_points[0];
  if (!(s.flags & SHAPE_OPEN) || (index != 0 && index != s.point_count - 1)) return;
  const ShapeControlPoint* points = shape_points(s);
  if (!points) return;
  join_anchor.anchor = LongPoint{points[index].anchor[0], points[index].anchor[1]};
  join_anchor.join_at_start = index == 0 ? 1 : 0;
  join_anchor.target = census.sel_shapes[0];
}

bool is_selection_tool(int16_t tool) {
  return tool == Vantyr::Brisal::Tools::kLassoTool || tool == Vantyr::Brisal::Tools::kPolygonSelectionTool;
}

// A click that drew too little to make anything: the drawing tools leave no layer selected, and
// every tool takes the selection and the shapes' point selections away, as a click beside them.
void clear_after_short_capture(canvas* c) {
  if (c->current_layer && !is_selection_tool(current_tool_id())) deselect_layers(c, true);
  if (canvas_has_selection(c, nullptr)) {
    const ShortRect whole{0, 0, c->height, c->width};
    begin_mask_undo(c, &whole, kClickDeselectUndoKind);
    select_none(c);
  }
  if (join_anchor.any_selected_point) clear_point_selections(c);
}

// A packet as the capture reads it: from the pen while the tablet reader follows one, else the
// mouse's place, with the pressure a device without a pressure sensor gives.
struct CapturePacket {
  int32_t x = 0, y = 0;  // 16.16 window-local
  int32_t pressure = 0;
  int32_t time = 0;
  int32_t further[4]{};
  ShortPoint rounded() const {
    return ShortPoint{static_cast<int16_t>((y + 0x8000) >> 16), static_cast<int16_t>((x + 0x8000) >> 16)};
  }
};

CapturePacket mouse_packet(ShortPoint window) {
  CapturePacket p;
  p.x = window.h * 65536;
  p.y = window.v * 65536;
  p.pressure = mouse_defaults().pressure;
  p.time = static_cast<int32_t>(tbx_ticks_since_start());
  return p;
}

// The reader follows the stroke from the event's point when a pen is on the tablet.
bool start_pen_reading(const Vantyr::Brisal::Tools::DocMousePoint& point) {
  TabletPacketReader* reader = TabletPacketReader::Instance();
  tbx_set_current_port(&point.port->port);
  reader->RebuildPressureMap(false);
  reader->BeginStroke(ShortPoint{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)},
                      static_cast<int32_t>(point.ticks));
  return reader->tablet_reader_active();
}

// The pen's packets are screen positions: the window's origin on the screen moves them into it.
bool read_pen_packet(TbxWindowRecord* window, CapturePacket& p) {
  tbx_set_current_port(&window->port);
  if (!TabletPacketReader::Instance()->ReadPacket(&p.x, &p.y, &p.pressure, &p.time, &p.further[0], &p.further[1],
                                                  &p.further[2], &p.further[3]))
    return false;
  ShortPoint origin{0, 0};
  tbx_screen_to_port_point(&origin);
  p.x += static_cast<int32_t>(origin.h) << 16;
  p.y += static_cast<int32_t>(origin.v) << 16;
  return true;
}

// The capture holds the interface thread while the pen is down: timers and keys still run.
void dispatch_timer_and_key_messages() {
  MSG message;
  for (;;) {
    if (!PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE | PM_NOYIELD) &&
        !PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYLAST, PM_REMOVE | PM_NOYIELD))
      return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void accept_sample(const CapturePacket& p) {
  RingSlot& slot = quick_curve_ring.slot[quick_curve_ring.cursor];
  slot.x = p.x, slot.y = p.y;
  slot.pressure = p.pressure;
  std::copy(std::begin(p.further), std::end(p.further), std::begin(slot.further));
  quick_curve_ring.cursor = (quick_curve_ring.cursor + 1) % 4;
  ++quick_curve_ring.count;
  quick_curve_ring.last = p.rounded();
  quick_curve_ring.last_time = p.time;
}

PenSample pen_sample_of(const RingSlot& s) { return PenSample{s.x, s.y, s.pressure, s.ticks}; }

// The sample appended for the middle of the three newest packets: its pressure averaged with its
// neighbours' and, on a freehand path, its place too unless it lies 5 pixels or more off their
// line. The ring keeps the packets as they came.
RingSlot smoothed_middle(bool polygon) {
  RingSlot b = quick_curve_ring.back(2);
  const PenSample m = smoothed_pen_point(pen_sample_of(quick_curve_ring.back(3)), pen_sample_of(b),
                                         pen_sample_of(quick_curve_ring.back(1)));
  if (!polygon) b.x = m.x, b.y = m.y;
  b.pressure = m.pressure;
  return b;
}

FixedPoint position_of(const RingSlot& s) { return FixedPoint{s.x, s.y}; }

// The path holds no point until a capture's second sample begins it.
void empty_lasso_path() {
  QuickCurveCapture& q = quick_curve_capture();
  if (q.frisket) {
    q.frisket->points.clear();
    q.frisket->last_point = -1;
  }
  q.count = 0;
}

// The Info palette follows the path's newest point, redrawn only when it moved to another pixel.
FixedPoint shown_pointer{INT32_MIN, INT32_MIN};

void show_pointer_position(BrslEditArea* view, const FixedPoint& window_point) {
  FixedPoint d{};
  view->WindowFixedToDocFixed(window_point, d);
  if (d.x == shown_pointer.x && d.y == shown_pointer.y) return;
  shown_pointer = d;
  set_info_pointer(ShortPoint{static_cast<int16_t>((d.y + 0x8000) >> 16), static_cast<int16_t>((d.x + 0x8000) >> 16)});
  redraw_bound_controls(kInfoXYControl, false);
}

// A sample joins the path: stamped with the time it was taken, shown in the Info palette, and
// either starting the path or added to it.
void append_sample(BrslEditArea* view, RingSlot sample, bool starts, uint8_t corner) {
  sample.ticks = static_cast<int32_t>(tbx_ticks_since_start());
  show_pointer_position(view, position_of(sample));
  if (starts)
    begin_quick_curve_capture(view, position_of(sample), sample.pressure, 0);
  else
    add_quick_curve_point(view, position_of(sample), sample.pressure, corner);
}

// The drawn path is taken off the view and the capture ends.
void end_capture(BrslEditArea* view) {
  QuickCurveCapture& q = quick_curve_capture();
  if (q.frisket) {
    if (q.count > 0) {
      // A polygon's newest side is drawn ahead of the sample that ends it, which the path has not
      // taken yet: its end is painted over too.
      LongRect drawn = q.frisket->bounds;
      if (view) {
        FixedPoint end{};
        view->WindowFixedToDocFixed(FixedPoint{int32_t{q.drawn.h} << 16, int32_t{q.drawn.v} << 16}, end);
        drawn.left = std::min(drawn.left, end.x);
        drawn.right = std::max(drawn.right, end.x);
        drawn.top = std::min(drawn.top, end.y);
        drawn.bottom = std::max(drawn.bottom, end.y);
      }
      redraw_quick_curve_bounds(view, drawn);
    }
    clear_frisket_selected(q.frisket);
  }
  empty_lasso_path();
  quick_curve_ring.count = 0;
  lasso_path_state().open = false;
  tbx_reset_pen();
  set_cursor_by_id(kDefaultCursorId, 0);
  restore_saved_brush();
}

// The outline becomes a frisket traced through the trace frisket, combined with the selection
// and recorded, so that a script replays the same selection.
void select_traced_outline(canvas* c, const std::vector<ShortPoint>& poly, int16_t combine) {
  combine = combine_in_force(c, combine);
  if (combine == kCombineNothing) return;
  // Made at start-up; a program part run without it (a test) makes it here.
  if (!trace_frisket().frisket && !init_frisket_tracing()) return;
  reset_trace_frisket();
  for (const ShortPoint& p : poly) add_trace_point(p.h * 65536, p.v * 65536);
  add_trace_point(poly[0].h * 65536, poly[0].v * 65536);
  Frisket* f = duplicate_frisket(*trace_frisket().frisket);
  if (!f) return;
  compute_frisket_bounds(f);
  begin_selection_undo(c, kLassoUndoKind);
  record_incremental_frisket_selection(f, combine, antialias_enabled() ? 1 : 0, true);
  combine_frisket_with_selection(c, f, combine);
  end_undo_checkpoint();
}

// The fitted shape of the captured path (16.16 document points with their values and corner
// bytes), thinned first, recorded, committed and made the current, selected layer.
void make_quick_curve(canvas* c, BrslEditArea* view, std::vector<int32_t> xy, std::vector<int32_t> values,
                      std::vector<uint8_t> corners, bool polygon) {
  auto* points = reinterpret_cast<int32_t(*)[2]>(xy.data());
  int32_t n = thin_quick_curve_samples(points, values.data(), corners.data(), static_cast<int32_t>(values.size()));
  std::vector<QuickCurveSample> samples(static_cast<size_t>(n) + 1);
  for (int32_t i = 0; i < n; ++i) {
    samples[i].x = points[i][0] / 65536.0;
    samples[i].y = points[i][1] / 65536.0;
    samples[i].pressure = values[i] / 65536.0;
    samples[i].corner = corners[i];
    if (i + 1 < n) samples[i].weight = std::hypot((points[i + 1][0] - points[i][0]) / 65536.0, (points[i + 1][1] - points[i][1]) / 65536.0);
  }
  // A freehand stroke that ends within 4 screen pixels of its start (both ways) closes.
  bool closed = false;
  if (!polygon && n > 1 && view) {
    const double reach = 4.0 * view->InverseZoom() / 65536.0;
    if (std::fabs(samples[n - 1].x - samples[0].x) < reach && std::fabs(samples[n - 1].y - samples[0].y) < reach) {
      --n;
      samples[n].x = samples[0].x, samples[n].y = samples[0].y;
      samples[n].pressure = samples[0].pressure, samples[n].corner = samples[0].corner;
      closed = true;
    }
  }
  if (shape* curve = fit_quick_curve(c, samples, n, closed)) {
    // The record carries the new curve alone, before the commit folds it into the contour it
    // continues: played back, it continues that contour in the same way.
    record_quick_curve_data(curve);
    if (shape* made = commit_quick_curve(curve, join_anchor.target, join_anchor.join_at_start, join_anchor.anchor)) {
      c->set_current_layer(made);
      made->selected = 1;
      refresh_layer_object_view(made);
      // The fitting refreshed the controls while the curve was not yet current.
      refresh_layer_controls(true);
    }
  }
}

}  // namespace

LassoPathState& lasso_path_state() {
  static LassoPathState state;
  return state;
}

int32_t pack_lasso_point(ShortPoint p) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(p.v)) << 16) | static_cast<uint16_t>(p.h));
}

ShortPoint unpack_lasso_point(int32_t packed) {
  return ShortPoint{static_cast<int16_t>(static_cast<uint32_t>(packed) >> 16), static_cast<int16_t>(packed & 0xFFFF)};
}

int16_t set_lasso_combine_mode(int16_t mode) {
  if (mode >= 0 && mode <= 2) lasso_path_state().lasso_combine_mode = mode;
  return mode;
}

void begin_quick_curve(Vantyr::Brisal::Tools::DocMousePoint& point) {
  // A floating selection is dropped into its holder before anything is drawn over it.
  if (canvas* c = point.doc; c && c->current_layer && c->current_layer->kind == kind_image_layer) {
    auto* image = dynamic_cast<picture*>(c->current_layer);
    cruiser* item = !image || list_head_empty(image->children) ? c->current_layer : cruiser::from_link(image->children.next);
    commit_layer_into_lower(c, item, false);
  }
  lasso_path_state().open = true;
  quick_curve_ring.count = 0;
  // Without its buffers no capture starts: the path stays as it was.
  if (!point.view || !point.port || !create_quick_curve_buffers()) return;
  CapturePacket first = mouse_packet(ShortPoint{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)});
  if (start_pen_reading(point)) {
    CapturePacket pen;
    if (read_pen_packet(point.port, pen)) first = pen;
  }
  empty_lasso_path();
  // The path is drawn in the view only, never over its rulers.
  tbx_set_current_port(&point.port->port);
  ShortRect content{};
  tbx_clip_rect(&edit_area_content_rect(point.view, content));
  quick_curve_ring.cursor = 0;
  accept_sample(first);
}

int32_t track_quick_curve(Vantyr::Brisal::Tools::DocMousePoint& point, bool polygon) {
  ShortPoint last = doc_point(point);
  BrslEditArea* view = point.view;
  if (!point.port || !view) return pack_lasso_point(last);
  ShortPoint at{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  take_join_anchor(point.doc);
  int32_t accepted_here = 0;
  // A packet that moved far enough from the last accepted one is taken; the path itself begins
  // with the second, and each later one appends its predecessor, smoothed between its neighbours.
  // at_press: the packet is the press's own.
  auto consider = [&](const CapturePacket& p, bool at_press) {
    if (!lasso_path_state().open || quick_curve_ring.count == 0) return;
    const ShortPoint w = p.rounded();
    const int32_t dh = w.h - quick_curve_ring.last.h, dv = w.v - quick_curve_ring.last.v;
    const int32_t d2 = dh * dh + dv * dv;
    const bool late = p.time - quick_curve_ring.last_time >= kQuickTicks;
    const bool accepted = late ? d2 >= kNearSquared : d2 >= kNearSquaredQuick || (polygon && d2 >= kNearSquared);
    if (!accepted) return;
    accept_sample(p);
    if (quick_curve_ring.count == 2)
      append_sample(view, quick_curve_ring.back(2), true, 0);
    else
      append_sample(view, smoothed_middle(polygon), false, polygon && accepted_here < 3 ? 1 : 0);
    // A polygon's sides are not smoothed, so each shows as soon as its sample comes rather than
    // when the next sample appends it; the side ending at the click is the lasso's band, left
    // there by the click, and drawing it again would invert it away.
    if (polygon) draw_quick_curve_ahead(view, position_of(quick_curve_ring.back(1)), at_press);
    ++accepted_here;
  };
  TabletPacketReader* reader = TabletPacketReader::Instance();
  if (reader->tablet_reader_active() || start_pen_reading(point)) {
    // The pen's packets come in through the window messages: when none is waiting, the waiting
    // messages are let in; the stroke ends with the pen, or with the button when no packet is
    // left.
    bool read_any = false;
    while (reader->tablet_reader_active()) {
      CapturePacket p;
      const bool first = !read_any;
      bool got = read_pen_packet(point.port, p);
      if (!got && reader->tablet_reader_active()) {
        tbx::pump_messages_for_query();
        got = read_pen_packet(point.port, p);
        if (!got && reader->tablet_reader_active() && !tbx_mouse_button_held()) break;
      }
      dispatch_timer_and_key_messages();
      if (!got) continue;
      read_any = true;
      consider(p, first);
    }
  } else {
    // The mouse: its place at each change until the release, which stays queued for the tool's
    // own mouse-up. A polygon's click is a sample of its own, where the button went down.
    int16_t state = 0;
    uint32_t modifiers = 0;
    consider(mouse_packet(at), true);
    for (;;) {
      wait_for_mouse_change_timed(&point.port->port, kLeaveMouseUpQueued, 0, &at, &modifiers, &state);
      consider(mouse_packet(at), false);
      if (state == kMouseReleased) break;
    }
  }
  // Every click of a polygon ends a straight segment.
  if (polygon) mark_all_quick_curve_points();
  tbx_set_current_port(&point.port->port);
  last = view->WindowPointToDoc(quick_curve_ring.count > 0 ? quick_curve_ring.last : at);
  return pack_lasso_point(last);
}

int32_t thin_quick_curve_samples(int32_t (*points)[2], int32_t* values, uint8_t* corners, int32_t count) {
  constexpr int32_t kSixteenth = 4096;
  auto remove = [&](int32_t at) {
    for (int32_t k = at; k + 1 < count; ++k) {
      points[k][0] = points[k + 1][0], points[k][1] = points[k + 1][1];
      values[k] = values[k + 1];
      corners[k] = corners[k + 1];
    }
    --count;
  };
  for (int32_t i = 0; i < count;) {
    if (i + 1 < count && std::abs(points[i + 1][0] - points[i][0]) <= kSixteenth &&
        std::abs(points[i + 1][1] - points[i][1]) <= kSixteenth) {
      if (corners[i]) corners[i + 1] = corners[i];
      remove(i);
      continue;
    }
    ++i;
  }
  for (int32_t j = 0; j < count - 2;) {
    const int32_t a = tbx_fixed_mul(points[j + 1][0] - points[j][0], points[j + 2][1] - points[j + 1][1]);
    const int32_t b = tbx_fixed_mul(points[j + 1][1] - points[j][1], points[j + 2][0] - points[j + 1][0]);
    if (a == b) {
      remove(j + 1);
      continue;
    }
    ++j;
  }
  return count;
}

void finish_quick_curve(Vantyr::Brisal::Tools::DocMousePoint& point, bool polygon) {
  QuickCurveCapture& q = quick_curve_capture();
  BrslEditArea* view = point.view;
  // The newest sample has no successor to smooth it by: it ends the path as a corner.
  if (view && quick_curve_ring.count >= 2) append_sample(view, quick_curve_ring.back(1), false, 1);
  if (point.port) {
    tbx_set_current_port(&point.port->port);
    tbx_clip_rect(&point.port->port.portRect);
  }
  std::vector<int32_t> xy, values;
  std::vector<uint8_t> corners;
  std::vector<ShortPoint> outline;
  if (q.frisket) {
    for (int32_t i = 0; i < q.count; ++i) {
      const FrisketPoint& p = q.frisket->points[static_cast<size_t>(i)];
      xy.push_back(p.h);
      xy.push_back(p.v);
      values.push_back(q.values[static_cast<size_t>(i)]);
      corners.push_back(polygon ? 1 : q.flags[static_cast<size_t>(i)]);
      const ShortPoint whole{static_cast<int16_t>((p.v + 0x8000) >> 16), static_cast<int16_t>((p.h + 0x8000) >> 16)};
      if (outline.empty() || outline.back().h != whole.h || outline.back().v != whole.v) outline.push_back(whole);
    }
  }
  end_capture(view);
  canvas* c = point.doc;
  if (!c || outline.size() < (polygon ? 3u : 4u)) {
    if (c) clear_after_short_capture(c);
    update_menu_state();
    return;
  }
  const int16_t tool = current_tool_id();
  if (is_selection_tool(tool))
    select_traced_outline(c, outline, lasso_path_state().lasso_combine_mode);
  else
    make_quick_curve(c, view, std::move(xy), std::move(values), std::move(corners), polygon);
  update_menu_state();
}

void cancel_quick_curve_capture(BrslEditArea* view) { end_capture(view); }
