// Whether document windows are to be redrawn now: while either of the two hold flags is set
// (a window being dragged, a redraw being batched) the windows stay invalid and are drawn by a
// later update.
#pragma once

#include <cstdint>

constexpr uint8_t kRedrawHeldByDrag = 0x1;
constexpr uint8_t kRedrawHeldByBatch = 0x2;

bool document_redraw_held();
void hold_document_redraws(uint8_t flag, bool held);
