// A canvas pixel, or the mean of it and its four neighbours at half a spread's distance along
// each axis, as the look previews sample the document.
#pragma once

#include <cstdint>

class canvas;
class picture;

// spread is 16.16: below 1.5 the pixel itself; else the per-channel mean (sum + 3) / 5 of the
// pixel and its neighbours at plus and minus round(spread / 2). Points outside the canvas are
// taken at its nearest edge.
uint32_t sample_canvas_spread(canvas* c, int32_t x, int32_t y, int32_t spread);
// The same for any picture, in its plane's coordinates (taken at its nearest edge outside it).
uint32_t get_pixel_averaged(picture* p, int32_t x, int32_t y, int32_t spread);
