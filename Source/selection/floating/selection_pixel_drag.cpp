#include "selection/floating/selection_pixel_drag.h"

#include "selection/floating/layer_adjuster.h"
#include "selection/shape_selections.h"

using Vantyr::Brisal::Tools::DocMousePoint;

void drag_selection_pixels(BrslEditArea* view, const DocMousePoint& point, int16_t flag) {
  canvas* c = point.doc;
  if (!c || !view) return;
  uint8_t rectangle = 0;
  if (!point_in_selection(c, point.doc_h, point.doc_v, &rectangle)) return;
  DocMousePoint press = point;
  press.view = view;
  layer_adjuster_press(press, flag == 0, false, false);
}
