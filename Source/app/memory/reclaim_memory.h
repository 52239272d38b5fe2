// The program's last resort before an allocation is given up: room is asked of the tile engine,
// and the caller then tries its allocation once more.
#pragma once

// True when the tile engine made the room (10,000 bytes).
bool reclaim_memory();
