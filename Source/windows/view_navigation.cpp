/*
 * Turns scroll and zoom requests into calls on the view's edit area and on set_view_zoom. A null
 * area is ignored throughout.
 */
#include "windows/view_navigation.h"

#include <cmath>

#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_zoom.h"

void scroll_view_by(BrslEditArea* area, int16_t dv, int16_t dh) {
  if (!area || !area->GetCanvas() || (dv == 0 && dh == 0)) return;
  // ScrollBy takes the horizontal distance first, the reverse of the order here.
  area->ScrollBy(dh, dv);
}

void refresh_view_after_scroll(BrslEditArea* area) {
  if (!area) return;
  if (area == current_edit_area())
    if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) tool->HideFeedback(area, false);
  area->Invalidate();
}

void zoom_view_at_point(Vantyr::Brisal::Tools::DocMousePoint& point, bool zoom_in) {
  BrslEditArea* area = point.view;
  if (!area || !area->GetCanvas()) return;
  const int32_t zoom = area->Zoom();
  const int32_t next = area->NextZoomStep(zoom_in);
  // An unchanged step means there is no further level; a step of 0 or less could not serve as the
  // divisor below.
  if (next == zoom || next <= 0) return;
  // The pointer's document point stays under the pointer: the centre moves toward it by the
  // share of the view the zoom takes away.
  const double ratio = static_cast<double>(zoom) / next;
  // Zooming from 1 to 2 with the pointer at 100 and the centre at 200 gives ratio 0.5 and centre
  // 150: the pointer stays 100 window pixels away.
  const double ph = point.doc_h, pv = point.doc_v;
  const FixedPoint c = area->ViewCentre();
  const double ch = c.x / 65536.0, cv = c.y / 65536.0;
  const int32_t centre[2] = {static_cast<int32_t>(std::lround(ph + (ch - ph) * ratio)),
                             static_cast<int32_t>(std::lround(pv + (cv - pv) * ratio))};
  set_view_zoom(next, area, false, centre);
}
