// Layered-image files written for tests (the program reads these files but never writes them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XKDTestImage {
  uint32_t width = 0, height = 0;
  bool sixteen_bit = false;
  double resolution = 72.0;
  uint8_t unit = 0;
  uint16_t layers = 1;
  // Four samples a pixel (blue, green, red, spare), row after row; 8-bit files keep the low byte.
  std::vector<uint16_t> samples;
};

// Writes the header and the first rows_written rows (all of them when negative); false when the
// file cannot be written.
bool write_xkd_test_file(const std::string& path, const XKDTestImage& image, int64_t rows_written = -1);
