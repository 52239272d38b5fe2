// The scroll-extent procedure of control 244, "Palette Scroll": the scroll bar of a palette whose
// content is a column of score cards reports the range of the palette that owns it.
#pragma once

#include <cstdint>

class palette_obj;

// A null object leaves the outputs unset.
void palette_scroll_extents_proc(palette_obj* object, int32_t* minimum, int32_t* maximum, int32_t* position,
                                 int32_t* page_size);
