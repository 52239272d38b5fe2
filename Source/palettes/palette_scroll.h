// The vertical scroll range of a palette whose content is a column of score cards.
#pragma once

#include <cstdint>

struct PaletteRecord;
class palette_obj;

// Minimum 0; maximum the cards' total height (a closed card its title, an open one its title and
// content; hidden cards nothing), one less when the palette shares the last card's edge and
// there is something to scroll; position the palette's scroll offset; page size its content's
// height. A null palette leaves the outputs as they are.
void palette_scroll_range(const PaletteRecord* palette, int32_t* minimum, int32_t* maximum,
                                int32_t* position, int32_t* page_size);

// Links an object at the end of the palette's object list.
void add_palette_object(PaletteRecord& palette, palette_obj& object);
