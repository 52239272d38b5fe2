/*
 * Passes a scroll bar's request for its extents on to the palette that owns the control object.
 */
#include "brushes/palette_scroll_extents.h"

#include "palettes/palette_obj.h"
#include "palettes/palette_scroll.h"

void palette_scroll_extents_proc(palette_obj* object, int32_t* minimum, int32_t* maximum, int32_t* position,
                                 int32_t* page_size) {
  if (!object) return;
  palette_scroll_range(object->palette, minimum, maximum, position, page_size);
}
