// Dropping the canvas's current layer so that the canvas itself takes what follows (paint, a
// selection), with its session record (opcode 30, sub-code 0).
#pragma once

#include <cstdint>

class canvas;

constexpr int16_t kDeselectLayerOpcode = 30;
constexpr int16_t kDeselectLayerSubCode = 0;

void deselect_current_layer(canvas* c, bool record);
