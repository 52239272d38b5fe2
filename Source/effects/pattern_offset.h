// A Shift-drag on a pattern canvas (one that tiles seamlessly) moves the pattern's brick offset
// by the horizontal distance the pointer goes.
#pragma once

#include "tools/DocMousePoint.h"

class canvas;

bool canvas_is_pattern(const canvas* c);
void drag_pattern_offset(Vantyr::Brisal::Tools::DocMousePoint& point);
