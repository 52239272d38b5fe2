// Windows that take pen input straight from the tablet: the pen service's property tells the
// system to leave press-and-hold and flick gestures off over them.
#pragma once

#include "win32_types.h"

constexpr char kTabletPenServiceProperty[] = "MicrosoftTabletPenServiceProperty";

// Registers the property's atom, then sets the property to 1 on the window; true when both
// succeeded.
bool set_tablet_pen_property(HWND window);
