// Turning one picture (an image layer or the canvas) by any angle: a half turn first when the
// angle is beyond a quarter turn, then three shears (horizontal, vertical, horizontal), each
// moving whole lines by a fractional offset with linear interpolation. The colour, depth and wet
// planes, the friskets and the mask channels turn together. Interface thread only.
#pragma once

#include <cstdint>

class layer;
class picture;

// A new floating layer nobody owns yet holding the turned planes, or null (the item unchanged)
// when memory runs short (after an alert) or the user stopped the first pass. For the canvas the
// result is exactly the turned size at (0, 0); a layer's result keeps the item's centre.
layer* rotate_picture(picture* item, double radians);

// The n source values moved right by offset positions into m values; uncovered positions take
// fill and the edge values fade only in their top byte against it. In wet mode a zero value is
// blended as 0xFFFFFFFF.
void shear_pixel_line(const uint32_t* source, int16_t n, int16_t m, double offset, uint32_t* destination,
                      uint32_t fill, bool wet);
// The same for unsigned depth values: the edges keep their value, the interior interpolates.
void shear_value_line(const uint32_t* source, int16_t n, int16_t m, double offset, uint32_t* destination,
                      uint32_t fill);
