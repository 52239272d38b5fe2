/*
 * Marks or unmarks one list's objects by tag, uniting their rectangles so that a single redraw
 * covers them.
 */
#include "palettes/tagged_objects.h"

#include "palettes/PaletteRecord.h"
#include "palettes/objects/program_area_object.h"
#include "palettes/palette_redraw.h"
#include "tbx_rect.h"

void highlight_page_objects(PaletteRecord* palette, PalettePageRecord* page, int16_t tag, int16_t marker, bool on,
                            bool redraw) {
  if (tag == -1 || !palette) return;
  TQueue& list = page ? page->objects : palette->objects;
  ShortRect changed{};
  bool any = false;
  // The list is circular: its head ends the walk and is no palette_obj.
  for (TQueue* n = list.next; n != &list; n = n->next) {
    auto* object = static_cast<palette_obj*>(n);
    if (object->tag != tag) continue;
    if (on) object->flags |= kPaletteObjMarked;
    else object->flags &= ~kPaletteObjMarked;
    if (object->kind == kFlatColorKind) static_cast<rect_flat_color_object*>(object)->split = on ? marker : -1;
    // The first match is taken whole, keeping the initial zero rectangle out of the union.
    changed = any ? tbx_united_rect(changed, object->draw_rect) : object->draw_rect;
    any = true;
  }
  // Common objects count as shown whichever page is current; another page's change flags without
  // drawing.
  const bool shown = !page || page == palette->page_record;
  if (redraw && any && shown) redraw_palette_rect(palette, &changed, 0);
}
