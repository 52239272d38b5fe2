/*
 * Measures a palette's column of score cards for its scroll bar by walking the object list, and
 * appends objects to that list with their link back to the palette.
 */
#include "palettes/palette_scroll.h"

#include "palettes/PaletteRecord.h"
#include "palettes/score_card_object.h"

void palette_scroll_range(const PaletteRecord* palette, int32_t* minimum, int32_t* maximum,
                                int32_t* position, int32_t* page_size) {
  if (!palette) return;
  int32_t total = 0;
  for (const TQueue* q = palette->objects.next; q != &palette->objects; q = q->next) {
    const auto* card = dynamic_cast<const score_card_object*>(q);
    if (!card || card->kind != kScoreCardKind || card->Hidden()) continue;
    total += card->closed ? kScoreCardTitleHeight : card->content_height + kScoreCardTitleHeight;
  }
  // The shared edge is taken off only when something was counted, so an empty or wholly hidden
  // column gives 0 and not -1.
  if ((palette->flags & kPaletteSharesLastCardEdge) && total > 0) --total;
  *minimum = 0;
  *maximum = total;
  *position = palette->scroll_offset;
  *page_size = palette->content_rect.bottom - palette->content_rect.top;
}

void add_palette_object(PaletteRecord& palette, palette_obj& object) {
  queue_append(palette.objects, &object);
  object.palette = &palette;
}
