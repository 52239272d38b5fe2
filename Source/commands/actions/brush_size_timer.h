// The commit timer of the brush-size keys: while the keys repeat the size changes without
// rebuilding the dab; the timer's procedure rebuilds it once after the last press.
#pragma once

#include <cstdint>

#include "win32_types.h"

struct BrushSizeCommitTimer {
  uint32_t pending_timer_id = 0;  // 0 while no timer runs
  double commit_delay = 0.25;     // seconds after the last press
};

// The one record; its address is the timer's event identifier with the main window.
extern BrushSizeCommitTimer brush_size_commit_timer;
