// Marking the objects of a palette list that share a tag: the labels of a narrow slider's
// positions and the parts it lights while its thumb is held. A marked object carries flag
// 0x200000; a marked flat colour rectangle shows its second colour up to the marker.
#pragma once

#include <cstdint>

struct PaletteRecord;
struct PalettePageRecord;

// Every object of the page's list (null: the palette's common list) whose tag is `tag` is marked
// (on) or unmarked; flat colour rectangles also take the marker position (on) or -1. With
// redraw, when the list is the one shown, the marked objects are redrawn at once. A tag of -1
// does nothing.
void highlight_page_objects(PaletteRecord* palette, PalettePageRecord* page, int16_t tag, int16_t marker, bool on,
                            bool redraw);
