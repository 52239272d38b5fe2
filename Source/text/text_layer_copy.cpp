/*
 * Duplicates a text layer by building a fresh record and assigning the source's settings to it
 * field by field. The order matters: the item fields and the record's construction come first,
 * then the plain settings and the curve, then the text, and last the layer's bounds, which depend
 * on everything before them.
 */
#include "text/text_layer_copy.h"

#include <cstring>
#include <new>

#include "document/tree/text_cruiser.h"
#include "text/TextRecord.h"

text_cruiser* copy_text_layer(const text_cruiser* source) {
  if (!source) return nullptr;
  auto* copy = new (std::nothrow) text_cruiser;
  if (!copy) return nullptr;
  copy_item_fields(copy, source);
  const TextRecord* from = source->text_record;
  // A source with no record still gives a valid copy, which then has no record either.
  if (!from) return copy;
  auto* r = new (std::nothrow) TextRecord;
  if (!r) {
    delete copy;
    return nullptr;
  }
  copy->text_record = r;
  // The new record belongs to the copy but shares the source record's document and view.
  r->construct(copy, from->document, from->view);
  if (r->setup_failed) {
    delete copy;
    return nullptr;
  }
  r->font = from->font;
  r->point_size = from->point_size;
  r->pixel_size = from->pixel_size;
  r->ratio = from->ratio;
  r->angle = from->angle;
  r->slant = from->slant;
  r->tracking = from->tracking;
  r->leading = from->leading;
  r->justification = from->justification;
  r->opacity = from->opacity;
  r->blur = from->blur;
  r->motion_direction = from->motion_direction;
  r->blur_method = from->blur_method;
  r->reserved_text_code = from->reserved_text_code;
  r->curve_mode = from->curve_mode;
  r->composite_method = from->composite_method;
  r->shadow_method = from->shadow_method;
  r->shadow_opacity = from->shadow_opacity;
  r->shadow_blur = from->shadow_blur;
  r->shadow_motion_direction = from->shadow_motion_direction;
  r->shadow_blur_method = from->shadow_blur_method;
  r->reserved_shadow_code = from->reserved_shadow_code;
  r->shadow_composite_method = from->shadow_composite_method;
  r->shadow_offset = from->shadow_offset;
  r->color = from->color;
  r->shadow_color = from->shadow_color;
  r->reserved_flag_1 = from->reserved_flag_1;
  r->reserved_flag_2 = from->reserved_flag_2;
  r->curve.path = from->curve.path;
  r->curve.unrotated = from->curve.unrotated;
  r->curve.angle = from->curve.angle;
  r->curve.centering = from->curve.centering;
  r->curve.upright_sine = from->curve.upright_sine;
  r->curve.upright_cosine = from->curve.upright_cosine;
  // The assignments above bypass the setters, so this call has to come after the last of them for
  // the new values to take effect.
  r->reapply_attributes();
  // The copy's characters are typed again through its own layout.
  std::memcpy(r->requested_text, from->requested_text, sizeof r->requested_text);
  // The laid-out text starts empty, so the retyping works from the requested text alone.
  r->laid_out_text[0] = 0;
  r->retype_text();
  r->update_layer_bounds();
  // The copy is not being edited: no caret.
  r->placement->caret_visible = 0;
  return copy;
}
