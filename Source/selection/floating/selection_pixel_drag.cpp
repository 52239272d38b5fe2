#include "selection/floating/selection_pixel_drag.h"

#include "selection/floating/layer_adjuster.h"
#include "selection/frisket_outlines.h"
#include "selection/shape_selections.h"

using Vantyr::Brisal::Tools::DocMousePoint;

void float_selection_from_context_menu(const DocMousePoint& click, int16_t flag) {
  canvas* c = click.doc;
  if (!c || !click.view) return;
  uint8_t rectangle = 0;
  if (!point_in_selection(c, click.doc_h, click.doc_v, &rectangle)) return;
  // The outlines are drawn inverted over the pixels that are about to move.
  set_frisket_outlines_shown(click.view, false);
  layer_adjuster_press(click, flag == 0, false, false);
}
