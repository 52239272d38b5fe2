// A pixel buffer as the scan converter's span fillers write into it: where the pixels are, how
// they are laid out and whether the record owns them.
#pragma once

#include <cstdint>

struct ScanBitmap {
  uint8_t* pixels = nullptr;
  int32_t row_bytes = 0;
  int32_t width = 0;
  int32_t height = 0;
  int16_t depth = 0;
  int16_t stored_depth = 0;
  int16_t bytes_per_pixel = 0;
  // Rows from the top down: the step from one row to the next and where the first one starts.
  bool top_down = false;
  int32_t row_step = 0;
  int32_t start_offset = 0;
  // A buffer of the caller's: the record neither frees nor reallocates it.
  bool owns_pixels = false;
  bool owns_record = false;
};
