// The "Fill Selector" palette control: what fills use now. With the current colour it is a
// colour selector of its own; with the current gradient or weave it is their control.
#pragma once

#include <cstdint>

#include "color/colour_controls.h"
#include "tbx_event.h"

class CMainColorSelector;
class quickdraw_rect_object;



// 1 after drawing the colour, the delegate's answer for a gradient or a weave, else 0.
int32_t fill_selector_draw(quickdraw_rect_object* area);
// The answer of whichever handler took the click, or 0.
int32_t fill_selector_click(quickdraw_rect_object* area, const TbxEventRecord* event);
// The control's own colour selector, made on first use and kept until the program ends; null
// before that.
CMainColorSelector* fill_selector_colour_selector();
void init_fill_selector_object();
