// The scroll procedures of the palette scroll bars, by control identifier: a scroll bar asks the
// procedure of its name for the four scroll values of the list it scrolls on every refresh, and
// hands its clicks to the click procedure of the same name.
#pragma once

#include <cstdint>

#include "TbxEventRecord.h"

class palette_obj;
class scroll_bar_object;

// The four scroll values, in the order the scroll bar takes them: its view size, the content's
// size, the value (how far the list is scrolled) and the size of the part that shows. (The
// card palettes' procedure reports its view size as 0, the minimum of its range.)
using ScrollExtentsProc = void (*)(palette_obj* object, int32_t* view_size, int32_t* content_size, int32_t* value,
                                   int32_t* visible_size);
// Answers non-zero when it took the click.
using ScrollClickProc = int32_t (*)(scroll_bar_object* bar, const TbxEventRecord* event);

constexpr int16_t kPaletteScrollControl = 244;

// The scroll procedures of a list's control, given by the area that owns the list (the colour
// sets, layers, masks, scripts, selections, images and the tracker each register theirs when the
// program starts). The card palettes' "Palette Scroll" values are built in.
void register_scroll_procedures(int16_t control_id, ScrollExtentsProc values, ScrollClickProc click);

// The procedure of a scrollable control; null for a control that does not scroll.
ScrollExtentsProc scroll_extents_proc_for_control(int16_t control_id);
ScrollClickProc scroll_click_proc_for_control(int16_t control_id);

// The procedures a scroll bar's length-prefixed name chooses (null for an unknown name).
ScrollExtentsProc scroll_values_proc(const unsigned char* name);
ScrollClickProc scroll_click_proc(const unsigned char* name);
