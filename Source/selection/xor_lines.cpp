/*
 * Draws selection outlines in exclusive-or mode, so that drawing the same shape again removes it.
 * The drawing routines make a window's port current and afterwards reset the pen and bring back
 * the earlier port. A band also remembers its last rectangle, which is erased by redrawing it
 * before the next one appears.
 */
#include "selection/xor_lines.h"

#include "document/tree/FixedPoint.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/view_toggles.h"

namespace {

constexpr uint8_t kBandPhases = 8;

FixedPoint fixed(ShortPoint p) { return FixedPoint{int32_t{p.h} << 16, int32_t{p.v} << 16}; }

}  // namespace

void draw_lasso_segment(BrslEditArea* area, ShortPoint from, ShortPoint to) {
  if (!area || !area->GetToolboxWindow()) return;
  // Through the fixed-point mapping, as the band rectangles go, so that a segment meets the
  // band's corners at every zoom.
  ShortPoint wa{}, wb{};
  area->DocFixedToWindowPoint(fixed(from), wa);
  area->DocFixedToWindowPoint(fixed(to), wb);
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&area->GetToolboxWindow()->port);
  tbx_set_pen_mode(kTbxPatXor);
  tbx_move_pen_to(wa.h, wa.v);
  tbx_draw_line_to(wb.h, wb.v);
  tbx_reset_pen();
  tbx_set_current_port(saved);
}

// The rectangle is framed as given, so it must already be in the port's coordinates.
void frame_xor_rect(const Vantyr::Brisal::Tools::DocMousePoint& point, const ShortRect& r) {
  if (!point.port) return;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&point.port->port);
  tbx_set_pen_mode(kTbxPatXor);
  tbx_frame_rect(&r);
  tbx_reset_pen();
  tbx_set_current_port(saved);
}

// Without a window the callback is not run at all. On return the clip is wide open, whatever it
// was before.
void draw_in_edit_area(BrslEditArea* area, const std::function<void()>& draw) {
  TbxWindowRecord* window = area ? area->GetToolboxWindow() : nullptr;
  if (!window) return;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&window->port);
  ShortRect content;
  edit_area_content_rect(area, content);
  tbx_clip_rect(&content);
  draw();
  tbx_reset_pen();
  const ShortRect wide{-32767, -32767, 32767, 32767};
  tbx_clip_rect(&wide);
  tbx_set_current_port(saved);
}

void draw_rect_edges(BrslEditArea* area, const ShortRect& r) {
  const int32_t inverse = area->InverseZoom();
  const int32_t top = int32_t{r.top} << 16, left = int32_t{r.left} << 16;
  // The far edges move in by InverseZoom: if that is 65536, a right of 10 becomes 9.0 and the line
  // falls on the last column inside.
  const int32_t bottom = (int32_t{r.bottom} << 16) - inverse, right = (int32_t{r.right} << 16) - inverse;
  ShortPoint corners[4];
  const FixedPoint doc[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  for (int32_t i = 0; i < 4; ++i) area->DocFixedToWindowPoint(doc[i], corners[i]);
  // Starting at the fourth corner lets four lines close the outline.
  tbx_move_pen_to(corners[3].h, corners[3].v);
  for (const ShortPoint& c : corners) tbx_draw_line_to(c.h, c.v);
}

void draw_rect_band(BrslEditArea* area, RectBandState& state, const ShortRect& rect, bool erase_only) {
  draw_in_edit_area(area, [&] {
    tbx_set_pen_mode(kTbxPatXor);
    // The old band is erased from the stored rectangle, since rect may have moved on. Drawing over
    // anything else would leave both outlines visible.
    if (state.shown) draw_rect_edges(area, state.drawn);
    state.shown = 0;
    if (erase_only) return;
    // Advances only when a band is drawn, from 0 to 7 and back to 0.
    state.phase = static_cast<uint8_t>((state.phase + 1) % kBandPhases);
    draw_rect_edges(area, rect);
    state.drawn = rect;
    state.shown = 1;
  });
}

// One state serves all areas, so a band has to be erased through the area that shows it before
// another area is used.
RectBandState& selection_band_state() {
  static RectBandState state;
  return state;
}

void draw_selection_band(BrslEditArea* area, const ShortRect& rect, bool erase_only) {
  draw_rect_band(area, selection_band_state(), rect, erase_only);
}
