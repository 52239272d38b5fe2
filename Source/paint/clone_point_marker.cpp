/*
 * Tracks a cross over the clone source's window by drawing it twice: once to put it up, once at
 * the stored document point to take it down. The engine callback maps a destination to its source
 * point and moves the cross there; showing, hiding and toggling all go through one drawing routine
 * and share one marker record, whose shown flag must match what is on screen. A separate test
 * decides whether tracing paper can be offered.
 */
#include "paint/clone_point_marker.h"

#include <algorithm>

#include "content/current_nozzle.h"
#include "dabworks.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/brush_host.h"
#include "paint/clone_points.h"
#include "ShortRect.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_region.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

ClonePointMarker clone_point_marker;

namespace {

// The clone source as an open document with a window, and that window's edit area.
struct SourceWindow {
  // All three pointers are set together or stay null together, so callers test doc alone.
  canvas* doc = nullptr;
  EditAreaView* area = nullptr;
  TbxWindowRecord* window = nullptr;
};

SourceWindow source_window() {
  SourceWindow s;
  if (!clone_source || !clone_source->is_canvas) return s;
  auto* doc = static_cast<canvas*>(clone_source);
  BrslEditArea* edit_area = edit_area_of(doc);
  EditAreaView* area = edit_area ? &edit_area->GetView() : nullptr;
  if (!area || !doc->port) return s;
  s.doc = doc;
  s.area = area;
  s.window = doc->port;
  return s;
}

bool window_visible(const SourceWindow& s) {
  TbxRgnHandle vis = s.window->port.visRgn;
  if (!vis) return false;
  TbxRgnHandle scratch = tbx_new_region();
  if (!scratch) return false;
  tbx_copy_region(vis, scratch);
  bool visible = !tbx_region_is_empty(scratch);
  // A rectangular region without positive width and height counts as not visible, even if it isn't
  // reported as empty.
  if (visible && tbx_region_is_rect(scratch)) {
    ShortRect r;
    tbx_region_bounds(scratch, &r);
    visible = r.right > r.left && r.bottom > r.top;
  }
  tbx_free_region(scratch);
  return visible;
}

// Recomputes the window point from document_point on each call, so a second call erases the first
// only while the document maps to the window in the same way.
void draw_cross(const SourceWindow& s) {
  ClonePointMarker& m = clone_point_marker;
  m.window_point = s.doc->doc_point_to_window(m.document_point);
  const int16_t h = m.window_point.h, v = m.window_point.v;
  const ShortRect& view = s.area->canvas_area;
  // Bounds are half-open and 32-bit, so adding the arm can't overflow a short. With view.left 0
  // and h -8, right is 1: the cross passes the test below, but only the horizontal arm's pixel at
  // 0 is drawn. At h -9 nothing is.
  const int32_t top = v - kMarkerArm, left = h - kMarkerArm;
  const int32_t bottom = v + kMarkerArm + 1, right = h + kMarkerArm + 1;
  if (top >= view.bottom || bottom <= view.top || left >= view.right || right <= view.left) return;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&s.window->port);
  tbx_clip_rect(&view);
  tbx_set_pen_mode(kTbxPatXor);
  if (h >= view.left && h < view.right) {
    tbx_move_pen_to(h, static_cast<int16_t>(std::max<int32_t>(top, view.top)));
    tbx_draw_line_to(h, static_cast<int16_t>(std::min<int32_t>(bottom, view.bottom) - 1));
  }
  if (v >= view.top && v < view.bottom) {
    tbx_move_pen_to(static_cast<int16_t>(std::max<int32_t>(left, view.left)), v);
    tbx_draw_line_to(static_cast<int16_t>(std::min<int32_t>(right, view.right) - 1), v);
  }
  // Pen mode and clip go back to fixed defaults, not to the values found; otherwise later drawing
  // in this port would still invert and be clipped to the canvas area.
  tbx_set_pen_mode(kTbxPatCopy);
  tbx_clip_rect(&kTbxWideOpenRect);
  tbx_set_current_port(saved);
}

}  // namespace

void show_clone_source_marker(int16_t h, int16_t v) {
  const SourceWindow s = source_window();
  if (!s.doc || !window_visible(s)) return;
  ClonePointMarker& m = clone_point_marker;
  // The old cross must go before document_point is overwritten, since that point is the only
  // record of where to erase.
  if (m.shown) draw_cross(s);
  m.shown = 1;
  m.document_point = ShortPoint{v, h};
  draw_cross(s);
}

void hide_clone_source_marker() {
  ClonePointMarker& m = clone_point_marker;
  if (!m.shown) return;
  const SourceWindow s = source_window();
  // A covered window keeps the cross as drawn: the next show erases it at its old place.
  if (!s.doc || !window_visible(s)) return;
  draw_cross(s);
  m.shown = 0;
}

// Calls belong in pairs: after a single one the cross is off screen with shown still 1, and the
// next show would draw at the old place instead of erasing.
void toggle_clone_source_marker() {
  if (!clone_point_marker.shown) return;
  const SourceWindow s = source_window();
  if (s.doc) draw_cross(s);
}

void forget_clone_source_marker() { clone_point_marker.shown = 0; }

void clone_marker_engine_callback(EnginePoint destination) {
  // A replayed stroke (the copies of a multi stroke, a played-back stroke) runs after the pen
  // has been lifted and the stroke has taken the marker down: a cross put up now would stay.
  if (brush_host_globals.replaying_stored_stroke) return;
  EnginePoint source{};
  map_clone_point(&destination, &source);
  show_clone_source_marker(source.h, source.v);
}


bool tracing_paper_available(canvas* c) {
  if (!c) c = current_canvas;
  if (!c) return false;
  // A document with a frame stack qualifies before clone type, offsets or source are looked at.
  if (c->frame_stack) return true;
  // The brush that paints next decides: a tool's own variant while one substitutes it.
  if (const int16_t type = painting_clone_type(); type != 0 && type != 1) return false;
  bool available = clone_source && clone_source != c && clone_points.offset_v == 0 &&
                   clone_points.offset_h == 0;
  if (c->current_layer && (c->current_layer->flags & kCloneSourceFlag)) return false;
  const bool has_window = c->port || c->get_doc_window();
  const BrslEditArea* area = edit_area_of(c);
  // Sizes must match exactly, so an 800 x 600 source rules out an 800 x 601 document. A document
  // without a window, or one in the brush creator, is exempt.
  if (has_window && clone_source && !(area && area->IsBrushCreator()))
    available = available && clone_source->height == c->height && clone_source->width == c->width;
  if (clone_source && clone_source == current_nozzle_picture()) return false;
  return available;
}
