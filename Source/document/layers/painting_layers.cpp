/*
 * Chooses the rectangle for the new layer, leaves the making to create_layer_at_rect and raises an
 * alert if that gives nothing.
 */
#include "document/layers/painting_layers.h"

#include "app/dialogs/alerts.h"
#include "document/layers/layer_creation.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "selection/selection_state.h"

layer* new_image_layer_for_painting(int16_t, int16_t, uint32_t fill) {
  canvas* c = current_canvas;
  if (!c) return nullptr;
  ShortRect r{0, 0, c->height, c->width};
  uint8_t rectangle = 0;
  if (canvas_has_selection(c, &rectangle)) {
    const ShortRect& s = rectangle ? c->selection_state.marquee : c->mask_bounds;
    // An empty selection rectangle is passed over, so the layer then covers the whole canvas
    // instead of having no area.
    if (s.right > s.left && s.bottom > s.top) r = s;
  }
  layer* l = create_layer_at_rect(c, r.left, r.top, static_cast<int16_t>(r.right - r.left),
                                  static_cast<int16_t>(r.bottom - r.top), false, true, fill, true, true, true);
  if (!l) error_alert(kPaintingLayerFailedMessage);
  return l;
}
