/*
 * Keeps one remembered rectangle and draws it in exclusive-or mode, so a second drawing over the
 * first removes it. draw_shape_drag_outline first takes away the remembered outline, then draws
 * and stores the new one; draw_outline does the mapping to the window.
 */
#include "document/layers/shape_drag_outline.h"

#include "document/tree/FixedPoint.h"
#include "selection/friskets/frisket_feedback.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "windows/BrslEditArea.h"

namespace {

void draw_outline(BrslEditArea* area, const ShortRect& r, int16_t shape_code) {
  if (shape_code == kShapeCodeRectangle) {
    // Document units become 16.16 values, so 10 becomes 655360. Each corner is mapped by itself,
    // because in a rotated view the sides no longer run along the window's axes.
    const FixedPoint corners[4] = {{r.left * 0x10000, r.top * 0x10000},
                                   {r.right * 0x10000, r.top * 0x10000},
                                   {r.right * 0x10000, r.bottom * 0x10000},
                                   {r.left * 0x10000, r.bottom * 0x10000}};
    const ShortPoint first = area->DocFixedToWindowPoint(corners[0]);
    tbx_move_pen_to(first.h, first.v);
    // The fourth step wraps to corner 0 and closes the rectangle.
    for (int i = 1; i <= 4; ++i) {
      const ShortPoint w = area->DocFixedToWindowPoint(corners[i % 4]);
      tbx_draw_line_to(w.h, w.v);
    }
  } else if (shape_code == kShapeCodeOval) {
    // The polygon stops one step short of its first point, as the oval selection's does.
    FixedPoint points[kOvalMarqueePoints];
    oval_marquee_points(r, area->InverseZoom(), points);
    const ShortPoint first = area->DocFixedToWindowPoint(points[0]);
    tbx_move_pen_to(first.h, first.v);
    for (int k = 1; k < kOvalMarqueePoints; ++k) {
      const ShortPoint w = area->DocFixedToWindowPoint(points[k]);
      tbx_draw_line_to(w.h, w.v);
    }
  }
}

}  // namespace

ShapeDragOutline& shape_drag_outline() {
  static ShapeDragOutline outline;
  return outline;
}

void draw_shape_drag_outline(BrslEditArea* area, const ShortRect& rect, bool erase_only, int16_t shape_code) {
  FeedbackPort port(area);
  // Leaving here keeps the remembered state as it was, so it still matches the screen.
  if (!port.ready()) return;
  tbx_set_pen_mode(kTbxPatXor);
  ShapeDragOutline& outline = shape_drag_outline();
  if (outline.showing) {
    // The old outline is redrawn with this call's shape code, so the code must stay the same
    // during a drag for the lines to cancel.
    draw_outline(area, outline.rect, shape_code);
    outline.showing = 0;
  }
  if (erase_only) return;
  draw_outline(area, rect, shape_code);
  outline.rect = rect;
  outline.showing = 1;
}
