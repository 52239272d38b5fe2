// The timer procedure of the brush-size keys: it runs once the keys have stopped for the repeat
// delay and rebuilds the dab once for the whole run of presses.
#pragma once

#include "win32_types.h"

// Called by the system on the main window's thread; id is the repeat timer's identifier.
void brush_size_timer_procedure(HWND window, UINT message, UINT_PTR id, DWORD ticks);
