#include "windows/view_navigation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "TbxWindowRecord.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_tool_events.h"
#include "windows/view_zoom.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr uint32_t kShift = Vantyr::Brisal::Tools::kToolModifierShift;

int32_t fixed_angle(double radians) { return static_cast<int32_t>(std::lround(radians * 65536.0)); }

}  // namespace

void scroll_view_by(BrslEditArea* area, int16_t dv, int16_t dh) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c || (dv == 0 && dh == 0)) return;
  const FixedPoint step = c->window_vector_to_doc(FixedPoint{dh * 65536, dv * 65536});
  FixedPoint& centre = c->view.document_centre;
  centre.x = std::clamp<int32_t>(centre.x + step.x, 0, c->width * 65536);
  centre.y = std::clamp<int32_t>(centre.y + step.y, 0, c->height * 65536);
  area->RefreshView();
}

void refresh_view_after_scroll(BrslEditArea* area) {
  if (!area) return;
  if (area == current_edit_area())
    if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) tool->HideFeedback(area, false);
  area->Invalidate();
}

void zoom_view_at_point(Vantyr::Brisal::Tools::DocMousePoint& point, bool zoom_in) {
  BrslEditArea* area = point.view;
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  const int32_t zoom = c->view.zoom;
  int32_t next = zoom;
  if (zoom_in) {
    for (int16_t i = 0; i < kZoomLevelCount; ++i)
      if (zoom_level(i) > zoom) {
        next = zoom_level(i);
        break;
      }
    next = std::min(next, kLargestViewZoom);
  } else {
    for (int16_t i = kZoomLevelCount - 1; i >= 0; --i)
      if (zoom_level(i) < zoom) {
        next = zoom_level(i);
        break;
      }
  }
  if (next == zoom) return;
  // The pointer's document point stays under the pointer: the centre moves toward it by the
  // share of the view the zoom takes away.
  const double ratio = static_cast<double>(zoom) / next;
  const double ph = point.doc_h, pv = point.doc_v;
  const double ch = c->view.document_centre.x / 65536.0, cv = c->view.document_centre.y / 65536.0;
  const int32_t centre[2] = {static_cast<int32_t>(std::lround(ph + (ch - ph) * ratio)),
                             static_cast<int32_t>(std::lround(pv + (cv - pv) * ratio))};
  set_view_zoom(next, area, false, centre);
}

void zoom_to_fit_window(bool redraw) {
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c || c->width <= 0 || c->height <= 0) return;
  const ShortRect& view = area->ViewRect();
  const double fit = std::min(static_cast<double>(view.right - view.left) / c->width,
                              static_cast<double>(view.bottom - view.top) / c->height);
  const int32_t zoom = std::max<int32_t>(1, static_cast<int32_t>(std::floor(fit * 65536.0)));
  const int32_t centre[2] = {c->width / 2, c->height / 2};
  set_view_zoom(std::min(zoom, kLargestViewZoom), area, redraw, centre);
}

void rotate_view_drag(Vantyr::Brisal::Tools::DocMousePoint& point) {
  BrslEditArea* area = point.view;
  if (!area || !area->GetCanvas() || !point.port) return;
  set_cursor_by_id(kRotateCursor, 0);
  const FixedPoint centre = area->DocFixedToWindowFixed(area->ViewCentre());
  const double cx = centre.x / 65536.0, cy = centre.y / 65536.0;
  const double start = std::atan2(point.window_v - cy, point.window_h - cx);
  const double base = area->RotationAngle() / 65536.0;
  follow_view_drag(point, [&](ShortPoint at, bool) {
    double angle = std::fmod(base + std::atan2(at.v - cy, at.h - cx) - start, kTwoPi);
    if (angle < 0) angle += kTwoPi;
    if (angle < kRotationSnap || angle > kTwoPi - kRotationSnap) angle = 0;
    if (point.modifiers & kShift) {
      const double q = std::numbers::pi / 4;
      angle = angle < q || angle > 7 * q ? 0 : angle < 3 * q ? 2 * q : angle < 5 * q ? 4 * q : 6 * q;
    }
    area->SetRotationAngle(fixed_angle(angle));
    area->RefreshView();
  });
  show_rotation_angle(false);
}

void show_rotation_angle(bool redraw) {
  BrslEditArea* area = current_edit_area();
  set_bound_controls_long(kCanvasRotationAngleControl, area ? area->RotationAngle() : 0, redraw);
}
