// The owner-drawn palette areas that show a content selector ("Current Paper", "Current
// Pattern", "Current Nozzle"): the selector draws itself in the area, and a click opens its
// list over the area.
#pragma once

#include <cstdint>

#include "tbx_event.h"

class CDropDownListControl;
class quickdraw_rect_object;

// Both answer 1 (the area handled it).
int32_t selector_area_click(CDropDownListControl* selector, quickdraw_rect_object* area, const TbxEventRecord* event);
int32_t selector_area_draw(CDropDownListControl* selector, quickdraw_rect_object* area);
