/*
 * Works out how strongly a pixel is displaced, from strength, coverage and mask, and how far, from
 * the stroke's angle. Both functions are plain arithmetic and keep no state.
 */
#include "plugins/brushes/displacement_rows.h"

#include "tbx_fixed.h"

bool displacement_weight(int32_t mode, uint32_t strength, uint32_t coverage, uint32_t mask_byte, bool rounded,
                         int32_t& weight) {
  const uint32_t half = rounded ? 128 : 0;
  switch (mode) {
    case 1:
      weight = static_cast<int32_t>(strength * coverage);
      return true;
    // Strength 100, coverage 200 and mask byte 128 give 10000, half of mode 1's 20000. When the
    // result is false, weight has not been written.
    case 2:
      if (mask_byte == 0) return false;
      weight = static_cast<int32_t>((strength * coverage * mask_byte + half) >> 8);
      return true;
    case 3:
      if (mask_byte == 255) return false;
      weight = static_cast<int32_t>((strength * coverage * (255 - mask_byte) + half) >> 8);
      return true;
    default:
      return false;
  }
}

void stroke_displacement(Fixed angle, Fixed size, Fixed factor, bool with_factor, Fixed limit, Fixed& dx, Fixed& dy) {
  // The sine and cosine come as 2.30 fractions; two bits less makes them 16.16.
  const Fixed s = tbx_fixed_sin(angle) >> 14;
  const Fixed c = tbx_fixed_cos(angle) >> 14;
  const Fixed length = with_factor ? tbx_fixed_mul(factor, size) : size;
  dx = tbx_fixed_div(tbx_fixed_mul(length, c), limit);
  dy = tbx_fixed_div(tbx_fixed_mul(length, s), limit);
}
