// The repeat timer of the brush-size keys: while the keys repeat the size changes without
// rebuilding the dab; the timer's procedure rebuilds it once after the last press.
#pragma once

#include "win32_types.h"

struct BrushSizeRepeatTimer {
  UINT_PTR timer_id = 0;  // 0 while no timer runs
  double delay_seconds = 0.25;
};

// The one record; its address is the timer's event identifier with the main window.
BrushSizeRepeatTimer& brush_size_repeat_timer();
