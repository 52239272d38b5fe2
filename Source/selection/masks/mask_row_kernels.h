// The row kernels every masked write-back ends in: a processed row P is moved back towards the
// unprocessed row O by a mask byte m (weight m x 257), so that a selected pixel (m = 0) keeps
// the processed colour, an unselected one (m = 255) gets the unprocessed one back and partly
// selected pixels blend. Each entry picks, once, the build of its loop that suits the processor.
#pragma once

#include <cstdint>

// outside: painting outside the selection (draw mode 1) turns every weight round, 255 - m.

// All four bytes of P[i] blended towards O[i] by the top byte of M[i].
void merge_argb_by_third_mask(uint32_t* processed, const uint32_t* unprocessed, const uint32_t* mask,
                              int16_t count, bool outside = false);
// The colour of P[i] blended towards O[i] by O[i]'s own top byte, which the result takes.
void merge_rgb_by_own_mask(uint32_t* processed, const uint32_t* unprocessed, int16_t count,
                           bool outside = false);
// The colour of P[i] blended towards O[i] by the top byte of M[i]; the result takes O[i]'s top
// byte.
void merge_rgb_by_third_mask(uint32_t* processed, const uint32_t* unprocessed, const uint32_t* mask,
                             int16_t count, bool outside = false);
