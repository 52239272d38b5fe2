#include "color/separation_setup.h"

#include <cstring>

#include "tbx_fixed.h"

// The flipper reversed the stored real as a whole; reversed back it is the stored form that
// session records use as well.
double setup_real(const uint8_t* p) {
  uint8_t stored[kExtendedBytes];
  std::memcpy(stored, p, kExtendedBytes);
  tbx_swap_extended(stored);
  return extended_to_double(stored);
}

void put_setup_real(double value, uint8_t* p) {
  double_to_extended(&value, p);
  tbx_swap_extended(p);
}
