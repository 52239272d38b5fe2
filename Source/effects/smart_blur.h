// An edge-keeping blur: each pixel becomes the mean of the neighbours within a small radius whose
// colour lies close to its own, so flat areas smooth out while edges stay sharp. The amount
// (0..1) widens both the radius and the colour tolerance.
#pragma once

#include "ShortRect.h"

class picture;

// The rectangle of the picture's colour plane smart-blurred and written back through the
// selection mask with use_mask (into the effect preview with preview); progress shows the
// effects' progress while the rows are written. Nothing for an amount of 0 or less.
void smart_blur_pass(picture* target, const ShortRect& rect, bool use_mask, bool preview, bool progress, float amount);
