// Ending a menu from inside its own tracking loop: the call a mouse hook or a message handler run
// by the loop makes to close the menu without a choice.
#pragma once

#include "win32_types.h"

// Ends the menu this thread is tracking; false when none is tracked.
BOOL EndMenu();
