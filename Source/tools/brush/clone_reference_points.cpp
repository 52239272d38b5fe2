// The brush tools' handling of the clone reference points: option-click places or picks up a
// source point, shift+option-click a destination point; while the modifiers are held the set is
// shown as numbered markers joined into a polygon, and a picked-up point follows the pointer.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>

#include "app/graphics/cursor_registry.h"
#include "commands/control_binding.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/clone_point_clicks.h"
#include "paint/clone_points.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_paint.h"
#include "tbx_port.h"
#include "TbxPortState.h"
#include "TbxWindowRecord.h"
#include "tools/brush/brush_stroke_state.h"
#include "tools/brush/brush_tool.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"

namespace Vantyr::Brisal::Tools {

namespace {

constexpr int16_t kPatternPreviewControl = 270;
constexpr int32_t kFlashTicks = 3;
constexpr int32_t kPointReach = 10;

// Borrowed view of one set: h and v point straight into the global clone_points and copy nothing,
// so a position changed by a drag shows at the next drawing.
struct CloneSet {
  int16_t count = 0;
  const int16_t* h = nullptr;
  const int16_t* v = nullptr;
};

// The points in use: the first source_index source slots; the first total - remaining
// destination slots (none when remaining is at least total).
CloneSet clone_set(int16_t set) {
  const ClonePoints& cp = clone_points;
  if (set == kCloneSourceSet) return CloneSet{static_cast<int16_t>(std::clamp<int>(cp.source_index, 0, 4)), cp.source_h, cp.source_v};
  // With point_count 4 and dest_remaining 1, three destination slots are in use. The comparison
  // comes first so that a remaining count above the total gives 0, not a negative number. The
  // clamp to 4 on both sets matters to callers, which hold window positions in arrays of four.
  const int16_t in_use = cp.dest_remaining >= cp.point_count ? 0 : static_cast<int16_t>(cp.point_count - cp.dest_remaining);
  return CloneSet{static_cast<int16_t>(std::clamp<int>(in_use, 0, 4)), cp.dest_h, cp.dest_v};
}

// The canvas whose window a set is drawn in.
canvas* set_canvas(int16_t set) {
  if (set == kCloneSourceSet) {
    // The clone source is a picture and need not be a canvas. When it is null, of another type or
    // has no window, the cast or the window test fails and the source set is drawn over the
    // current canvas.
    auto* source = dynamic_cast<canvas*>(clone_source);
    if (source && source->window) return source;
  }
  return current_canvas;
}

BrslEditArea* area_of(canvas* c) { return c && c->window ? c->window->GetEditArea() : nullptr; }

ShortPoint window_of(BrslEditArea* area, const CloneSet& s, int i) {
  // ShortPoint takes v before h. Both are 16-bit numbers, so swapped arguments would compile and
  // mirror the point.
  return area->DocPointToWindow(ShortPoint{s.v[i], s.h[i]});
}

// Where a label's figure starts: beside the point, away from the reference.
ShortPoint label_position(ShortPoint p, ShortPoint reference) {
  // The label moves along the axis with the larger offset; equal offsets count as vertical. For a
  // point at h 100, v 50 and a reference at h 160, v 70, dh is 60 and dv is 20, so the figure goes
  // left, to h 91, v 49.
  const int32_t dh = reference.h - p.h, dv = reference.v - p.v;
  if (std::abs(dh) > std::abs(dv))
    return ShortPoint{static_cast<int16_t>(p.v - 1), static_cast<int16_t>(dh > 0 ? p.h - 9 : p.h + 9)};
  return ShortPoint{static_cast<int16_t>(dv > 0 ? p.v - 12 : p.v + 10), p.h};
}

// The reference of point i of n: the next point for the first, the previous one for the last,
// the middle of its neighbours between them, the window origin for a set of one.
ShortPoint label_reference(const ShortPoint* points, int n, int i) {
  // The size test must come first: for a set of one the caller has filled only points[0], so
  // points[1] can't be read.
  if (n <= 1) return ShortPoint{0, 0};
  if (i == 0) return points[1];
  if (i == n - 1) return points[n - 2];
  return ShortPoint{static_cast<int16_t>((points[i - 1].v + points[i + 1].v) / 2),
                    static_cast<int16_t>((points[i - 1].h + points[i + 1].h) / 2)};
}

// The pen steps of each digit's figure: M moves, L draws, relative to the pen.
struct PenStep {
  char kind;
  int8_t dh, dv;
};
// Each step starts where the last one ended, so steps can't be reordered on their own. The figures
// span -2 to 2 across and -4 to 4 down around the start. A move separates the strokes so that none
// begins on the pixel where the last one ended, which matters in xor mode, where a pixel drawn
// twice returns to its old colour.
constexpr PenStep kDigit1[] = {{'M', -2, -4}, {'L', 2, 0}, {'M', 0, 1}, {'L', 0, 7}, {'M', -1, 0}, {'L', -1, 0}, {'M', 3, 0}, {'L', 1, 0}};
constexpr PenStep kDigit2[] = {{'M', -2, -4}, {'L', 4, 0}, {'M', 0, 1}, {'L', 0, 3}, {'M', -1, 0},
                               {'L', -3, 0},  {'M', 0, 1}, {'L', 0, 3}, {'M', 1, 0}, {'L', 3, 0}};
constexpr PenStep kDigit3[] = {{'M', -2, -4}, {'L', 4, 0}, {'M', 0, 1}, {'L', 0, 7}, {'M', -1, 0}, {'L', -3, 0}, {'M', 0, -4}, {'L', 3, 0}};
constexpr PenStep kDigit4[] = {{'M', -2, -4}, {'L', 0, 4}, {'M', 1, 0}, {'L', 2, 0}, {'M', 1, -4}, {'L', 0, 8}};

void draw_figure(int16_t number, ShortPoint at) {
  const PenStep* steps = nullptr;
  size_t count = 0;
  switch (number) {
    case 1: steps = kDigit1, count = std::size(kDigit1); break;
    case 2: steps = kDigit2, count = std::size(kDigit2); break;
    case 3: steps = kDigit3, count = std::size(kDigit3); break;
    case 4: steps = kDigit4, count = std::size(kDigit4); break;
    default: return;
  }
  tbx_move_pen_to(at.h, at.v);
  for (size_t i = 0; i < count; ++i) {
    if (steps[i].kind == 'M')
      tbx_move_by(steps[i].dh, steps[i].dv);
    else
      tbx_line_by(steps[i].dh, steps[i].dv);
  }
}

void draw_marker(int16_t set, ShortPoint p) {
  if (set == kCloneSourceSet) {
    // The far edges are exclusive: a point at h 100 gives 98 to 103, five pixels with the point in
    // the middle.
    const ShortRect square{static_cast<int16_t>(p.v - 2), static_cast<int16_t>(p.h - 2), static_cast<int16_t>(p.v + 3),
                           static_cast<int16_t>(p.h + 3)};
    tbx_frame_rect(&square);
  } else {
    tbx_move_pen_to(static_cast<int16_t>(p.h - 2), p.v);
    tbx_line_by(4, 0);
    tbx_move_pen_to(p.h, static_cast<int16_t>(p.v - 2));
    tbx_line_by(0, 4);
  }
}

// One inverted drawing of the set's markers, labels and polygon in the current port.
void draw_set_inverted(int16_t set, BrslEditArea* area) {
  // Xor drawing undoes itself: a second call with the same points and view restores the pixels.
  // Callers that draw twice therefore must not change the set or the view's mapping between the
  // calls. The window points are all worked out first because labels and lines need their
  // neighbours.
  const CloneSet s = clone_set(set);
  ShortPoint points[4];
  for (int i = 0; i < s.count; ++i) points[i] = window_of(area, s, i);
  tbx_set_pen_mode(kTbxPatXor);
  for (int i = 0; i < s.count; ++i) {
    draw_marker(set, points[i]);
    CBrushTool::draw_clone_point_label(static_cast<int16_t>(i + 1), true, points[i], label_reference(points, s.count, i));
    const ShortPoint& next = points[(i + 1) % s.count];
    tbx_move_pen_to(points[i].h, points[i].v);
    tbx_draw_line_to(next.h, next.v);
  }
}

// Scope guard for drawing in a window's port. The window must not be null. It can't be copied,
// since a second destructor would restore the port and its state again.
class PortDrawing {
 public:
  explicit PortDrawing(TbxWindowRecord* window) {
    tbx_get_current_port(&saved_port_);
    tbx_set_current_port(&window->port);
    // Must follow the switch of ports, so that the state saved is that of the window's port and
    // not of the port that was current before.
    tbx_save_port_state(&state_);
  }
  ~PortDrawing() {
    // Undoes the constructor in reverse: the state goes back while the window's port is still
    // current, and only then does the earlier port return.
    tbx_set_pen_pattern(&tbx::kBlackPattern);
    tbx_reset_pen();
    tbx_restore_port_state(&state_, 0);
    tbx_set_current_port(saved_port_);
  }
  PortDrawing(const PortDrawing&) = delete;
  PortDrawing& operator=(const PortDrawing&) = delete;

 private:
  TbxCGrafPort* saved_port_ = nullptr;
  TbxPortState state_{};
};

// Gives a reference, so callers both test and set the flag through it. DrawOverlay reads the same
// flags to decide what to paint.
uint8_t& markers_shown(int16_t set) {
  BrushStrokeState& s = brush_stroke_state;
  return set == kCloneSourceSet ? s.source_markers_shown : s.destination_markers_shown;
}

}  // namespace

int32_t CBrushTool::find_clone_point(const DocMousePoint& point, int16_t set) const {
  const CloneSet s = clone_set(set);
  if (!point.view) return -1;
  int32_t best = -1, best_distance = kPointReach + 1;
  for (int i = 0; i < s.count; ++i) {
    const ShortPoint w = window_of(point.view, s, i);
    // The fraction is dropped before comparing: offsets of 8 and 7 give 10.6, which counts as 10
    // and hits, while 8 and 8 give 11.3 and miss. Distances of 3.2 and 3.6 are both 3, so the
    // later point wins.
    const int32_t d = static_cast<int32_t>(std::hypot(static_cast<double>(w.h - point.window_h), static_cast<double>(w.v - point.window_v)));
    if (d <= kPointReach && d <= best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

void CBrushTool::draw_clone_point_label(int16_t number, bool inverted, ShortPoint point, ShortPoint reference) {
  const ShortPoint at = label_position(point, reference);
  // The inverted figure uses the pen the caller has set up; draw_set_inverted has already chosen
  // xor mode, which must not be changed here.
  if (inverted) {
    draw_figure(number, at);
    return;
  }
  const RgbColor16 black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  tbx_set_pen_mode(kTbxPatCopy);
  tbx_set_fore_color(&black);
  tbx_set_pen_size(5, 5);
  // The wide black figure goes first, one pixel up and left, so that it shows as an outline around
  // the thinner white one drawn over it.
  draw_figure(number, ShortPoint{static_cast<int16_t>(at.v - 1), static_cast<int16_t>(at.h - 1)});
  tbx_set_fore_color(&white);
  tbx_set_pen_size(2, 2);
  draw_figure(number, at);
  tbx_set_fore_color(&black);
  // DrawOverlay relies on the one-pixel pen left here for the ring of the dot it frames next.
  tbx_set_pen_size(1, 1);
}

void CBrushTool::draw_clone_markers(int16_t set, bool flash) {
  canvas* c = set_canvas(set);
  BrslEditArea* area = area_of(c);
  // The area is tested before c->port because area_of gives null for a null canvas. An empty set
  // also ends here, so a flash of it costs no delay.
  if (clone_set(set).count == 0 || !area || !c->port) return;
  PortDrawing drawing(c->port);
  draw_set_inverted(set, area);
  if (!flash) return;
  tbx_delay(kFlashTicks, nullptr);
  draw_set_inverted(set, area);
}

void CBrushTool::HideCloneMarkers() {
  for (int16_t set : {kCloneDestinationSet, kCloneSourceSet}) {
    if (!markers_shown(set)) continue;
    // Cleared before the redraw, so that a DrawOverlay run by it no longer finds the set marked as
    // shown.
    markers_shown(set) = 0;
    redraw_all_documents();
  }
}

void CBrushTool::ClonePointPress(DocMousePoint& point, int16_t set) {
  BrushStrokeState& s = brush_stroke_state;
  draw_clone_markers(set, true);
  const int32_t index = find_clone_point(point, set);
  if (index < 0) {
    if (set == kCloneSourceSet)
      add_clone_source_point(point);
    else
      add_clone_destination_point(point);
    redraw_all_documents();
    return;
  }
  // A point was hit, so the drag begins. The overlay's markers go off because ClonePointDrag draws
  // the moving set itself, inverted.
  markers_shown(set) = 0;
  redraw_all_documents();
  const ClonePoint* points = set == kCloneSourceSet ? clone_points.source_points : clone_points.dest_points;
  if (set == kCloneSourceSet) {
    s.dragging_source_point = 1;
    s.dragged_point_index[0] = index;
  } else {
    s.dragging_destination_point = 1;
    s.dragged_point_index[1] = index;
  }
  // Kept in document coordinates; ClonePointDragEnd subtracts it from the final position to get
  // the move it records.
  s.drag_start[0] = points[index].x;
  s.drag_start[1] = points[index].y;
  set_cursor_by_id(kDefaultCursorId, 0);
}

void CBrushTool::ClonePointDrag(DocMousePoint& point) {
  BrushStrokeState& s = brush_stroke_state;
  const bool source = s.dragging_source_point != 0;
  const int16_t set = source ? kCloneSourceSet : kCloneDestinationSet;
  const int32_t index = s.dragged_point_index[source ? 0 : 1];
  if (index < 0 || index > 3) return;
  ClonePoints& cp = clone_points;
  ClonePoint* points = source ? cp.source_points : cp.dest_points;
  int16_t* hs = source ? cp.source_h : cp.dest_h;
  int16_t* vs = source ? cp.source_v : cp.dest_v;
  // A point dragged out into the window's margin stays on the picture's nearest pixel.
  int32_t h = point.doc_h, v = point.doc_v;
  keep_on_picture(point.doc ? point.doc : set_canvas(set), &h, &v);
  // Each position is held twice: the 16-bit arrays feed the markers and the hit test, the points
  // array feeds the recorded move. Both must be written together or they drift apart.
  hs[index] = static_cast<int16_t>(h);
  vs[index] = static_cast<int16_t>(v);
  points[index].x = h;
  points[index].y = v;
  // The dragged set is drawn, stays visible while the other set flashes, and is drawn again to
  // remove it, so the picture ends unchanged. When the other set is empty there is no wait between
  // the two drawings.
  draw_clone_markers(set, false);
  draw_clone_markers(source ? kCloneDestinationSet : kCloneSourceSet, true);
  draw_clone_markers(set, false);
}

void CBrushTool::ClonePointDragEnd(DocMousePoint&) {
  BrushStrokeState& s = brush_stroke_state;
  // Read before the flags are cleared below, since the flag is what tells which set and which
  // index slot the drag used.
  const bool source = s.dragging_source_point != 0;
  const int32_t index = s.dragged_point_index[source ? 0 : 1];
  s.dragging_source_point = s.dragging_destination_point = 0;
  refigure_clone_mapping();
  redraw_bound_controls(kPatternPreviewControl, true);
  markers_shown(source ? kCloneSourceSet : kCloneDestinationSet) = 1;
  redraw_all_documents();
  if (index < 0 || index > 3) return;
  const ClonePoint& p = (source ? clone_points.source_points : clone_points.dest_points)[index];
  // The move is the end minus the start: from x 40 to x 55 records 15. A press released without
  // moving still reaches this call, with 0 and 0.
  record_clone_move(source ? 1 : 0, static_cast<int16_t>(index), p.x - s.drag_start[0], p.y - s.drag_start[1]);
}

void CBrushTool::CloneMarkerDisplay(DocMousePoint& point, int16_t mode) {
  BrushStrokeState& s = brush_stroke_state;
  if (s.source_markers_shown && mode != kBrushCloneSource) {
    s.source_markers_shown = 0;
    redraw_all_documents();
  }
  if (s.destination_markers_shown && mode != kBrushCloneDestination) {
    s.destination_markers_shown = 0;
    redraw_all_documents();
  }
  if (mode != kBrushCloneSource && mode != kBrushCloneDestination) return;
  const int16_t set = mode == kBrushCloneSource ? kCloneSourceSet : kCloneDestinationSet;
  if (point.view)
    if (CBrushGhost* ghost = point.view->GetBrushGhost()) ghost->Erase();
  if (clone_set(set).count == 0)
    set_cursor_by_id(kCrossCursor, 0);
  else
    set_cursor_by_id(find_clone_point(point, set) >= 0 ? kDefaultCursorId : kCrossCursor, 0);
  // Only the change from hidden to shown asks for a redraw; later cursor updates in the same mode
  // leave the documents alone.
  if (!markers_shown(set)) {
    redraw_all_documents();
    markers_shown(set) = 1;
  }
}

void CBrushTool::DrawOverlay(BrslWinDocWindow* window) {
  BrushStrokeState& s = brush_stroke_state;
  BrslEditArea* area = window ? window->GetEditArea() : nullptr;
  canvas* shown = area ? area->GetCanvas() : nullptr;
  if (!shown || !shown->port) return;
  for (int16_t set : {kCloneSourceSet, kCloneDestinationSet}) {
    const CloneSet points = clone_set(set);
    if (points.count == 0) continue;
    if (set == kCloneSourceSet) {
      // With the rubber stamp the source markers belong to the current canvas, with other tools to
      // the clone source; windows showing anything else skip them.
      const picture* wanted = tool_id == kRubberStampTool ? static_cast<picture*>(current_canvas) : clone_source;
      if (!s.source_markers_shown || shown != wanted) continue;
    } else if (!s.destination_markers_shown || shown != current_canvas) {
      continue;
    }
    draw_clone_markers(set, false);
    // Lives for one pass of the loop, so the pen and colours of the source set are put back before
    // the destination set is drawn.
    PortDrawing drawing(shown->port);
    ShortPoint w[4];
    for (int i = 0; i < points.count; ++i) w[i] = window_of(area, points, i);
    tbx_set_pen_mode(kTbxPatCopy);
    const RgbColor16 black{0, 0, 0}, yellow{0xFFFF, 0xFFFF, 0};
    const RgbColor16 fill = set == kCloneSourceSet ? RgbColor16{0, 0xFFFF, 0} : RgbColor16{0xFFFF, 0, 0};
    auto polygon = [&] {
      tbx_move_pen_to(w[0].h, w[0].v);
      // Running i up to count and wrapping it closes the outline: three points give 0, 1, 2, 0.
      for (int i = 1; i <= points.count; ++i) tbx_draw_line_to(w[i % points.count].h, w[i % points.count].v);
    };
    tbx_set_fore_color(&black);
    tbx_set_pen_size(5, 5);
    polygon();
    tbx_set_fore_color(&yellow);
    tbx_set_pen_size(2, 2);
    polygon();
    tbx_set_pen_size(1, 1);
    for (int i = 0; i < points.count; ++i) {
      draw_clone_point_label(static_cast<int16_t>(i + 1), false, w[i], label_reference(w, points.count, i));
      // A point at v 50 gets a black ring from 47 to 54 and a fill from 48 to 53, green for
      // sources and red for destinations. The dots come after the polygon and so cover its
      // corners.
      ShortRect dot{static_cast<int16_t>(w[i].v - 3), static_cast<int16_t>(w[i].h - 3), static_cast<int16_t>(w[i].v + 4),
                    static_cast<int16_t>(w[i].h + 4)};
      tbx_set_fore_color(&black);
      tbx_frame_oval(&dot);
      ShortRect inside{static_cast<int16_t>(dot.top + 1), static_cast<int16_t>(dot.left + 1),
                       static_cast<int16_t>(dot.bottom - 1), static_cast<int16_t>(dot.right - 1)};
      tbx_set_fore_color(&fill);
      tbx_fill_oval(&inside);
    }
    tbx_set_fore_color(&black);
  }
}

}  // namespace Vantyr::Brisal::Tools
