// The floating-point form of the packed hue/saturation/lightness conversion that the colour wheel
// draws with: hue in bits 24-31 as a fraction of a turn (H / 256; 0 blue, a third red, two thirds
// green, as the integer conversion has it), saturation and lightness in
// bits 16-23 and 8-15 (/ 255). The result is red, green and blue in bits 16-23, 8-15 and 0-7,
// each rounded to a byte, with the input's low byte carried into bits 24-31.
#pragma once

#include <cstdint>

uint32_t hls_to_rgb_packed_float(uint32_t hls);

// The inverse: hue in bits 24-31 (a negative hue wraps to the top of the range), saturation and
// lightness in bits 16-23 and 8-15, and the RGB word's top byte carried into bits 0-7.
uint32_t rgb_to_hls_packed_float(uint32_t rgb);
