// The scroll-extent procedures of the scrollable palette controls, by control identifier: the
// binding asks a scrollable control's procedure for its range, position and page size.
#pragma once

#include <cstdint>

class palette_obj;

using ScrollExtentsProc = void (*)(palette_obj* object, int32_t* minimum, int32_t* maximum, int32_t* position,
                                   int32_t* page_size);

constexpr int16_t kPaletteScrollControl = 244;

// The procedure of a scrollable control; null for a control that does not scroll (the lists of
// colour sets, layers, masks, scripts, papers, images and the tracker get theirs with their
// palettes).
ScrollExtentsProc scroll_extents_proc_for_control(int16_t control_id);
