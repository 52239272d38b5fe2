// File > Clear Document: the whole document back to its paper (its wet paint dried first), or
// the brush creator's scratch pad emptied by its handler.
#pragma once

#include <cstdint>

class canvas;

constexpr int16_t kClearCanvasUndo = 49;

void clear_canvas(canvas* c);
