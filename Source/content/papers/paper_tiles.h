// A paper's grain shown as it repeats on the canvas: the tile copied side by side and row under
// row over a rectangle of a window, from its top left, the last copies cut at the rectangle.
#pragma once

#include "ShortRect.h"
#include "TbxPixMap.h"

struct TbxWindowRecord;

void draw_paper_tiled(TbxPixMapHandle grain, const ShortRect& rect, TbxWindowRecord* window);
