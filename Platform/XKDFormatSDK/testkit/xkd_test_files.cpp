/*
 * Builds the whole file in memory, a 24-byte little-endian header and then the samples, and writes
 * it out in one go.
 */
#include "xkd_test_files.h"

#include <cstring>
#include <fstream>

bool write_xkd_test_file(const std::string& path, const XKDTestImage& image, int64_t rows_written) {
  std::vector<uint8_t> out = {'X', 'K', 'D', '1'};
  auto le = [&out](uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  le(image.width, 4);
  le(image.height, 4);
  out.push_back(image.sixteen_bit ? 16 : 8);
  out.push_back(image.unit);
  le(image.layers, 2);
  uint64_t bits = 0;
  std::memcpy(&bits, &image.resolution, sizeof bits);
  le(bits, 8);
  // The header has already stated the full height, so asking for fewer rows yields a file cut
  // short: 1 of 3 rows, for example.
  const uint64_t rows = rows_written < 0 ? image.height : uint64_t(rows_written);
  const size_t samples = static_cast<size_t>(rows * image.width * 4);
  for (size_t i = 0; i < samples && i < image.samples.size(); ++i) le(image.samples[i], image.sixteen_bit ? 2 : 1);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}
