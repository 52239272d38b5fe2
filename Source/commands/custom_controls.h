// The custom controls that owner-drawn palette areas host, chosen by the area's bind name.
#pragma once

class CPalettedBuddy;
class quickdraw_rect_object;

// The new control for the area (owned by it); null when its name has no control here.
CPalettedBuddy* create_custom_control(quickdraw_rect_object* area);
