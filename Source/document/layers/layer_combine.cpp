#include "document/layers/layer_combine.h"

#include "composite_methods.h"
#include "document/tree/layer.h"
#include "rip.h"

void setup_layer_combine_for_document(picture* item, uint8_t accumulate) {
  if (!item) return;
  const auto* l = dynamic_cast<const layer*>(item);
  const int16_t method = l ? l->composite_method : int16_t{kCompositeNormal};
  IRIP::float_combine_setup(item->attributes.opacity, item->show_mask_view != 0, method,
                            item->attributes.masking[0] != 0, item->attributes.masking[1] != 0,
                            item->draw_in_selection != 0, item->draw_outside_selection != 0,
                            accumulate != 0);
}
