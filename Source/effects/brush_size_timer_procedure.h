// The commit timer of the brush-size keys: it runs once the keys have stopped for the commit
// delay and sets, records and rebuilds the brush once for the whole run of presses.
#pragma once

#include "win32_types.h"

// A window timer's procedure on the main window's thread; id is the address of the commit
// timer's record (a null id does nothing).
void brush_size_commit_timer_proc(HWND window, UINT message, UINT_PTR id, DWORD ticks);
// A stroke begun while the commit still waits would find dab rebuilds held off and be refused:
// the waiting commit is done at once instead. Nothing happens while no commit waits.
void commit_pending_brush_size();
