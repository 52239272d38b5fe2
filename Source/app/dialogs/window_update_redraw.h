// The update-event procedure that the program's Toolbox-style file dialogs are given, so that the
// windows behind a dialog are redrawn while it runs, as the main dispatcher would redraw them.
#pragma once

#include "TbxEventRecord.h"

// The event's message is the window to redraw.
void redraw_window_on_update(const TbxEventRecord& event);
