// A bitmap or one image of an icon: 32-bit pixels, top row first.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace plat {

struct ResourceImage {
  int32_t width = 0;
  int32_t height = 0;
  bool has_alpha = false;      // false: the fourth byte of every pixel is 0xFF
  std::vector<uint8_t> bgra;   // width * height pixels of B, G, R, A bytes, top row first
};

// Stored layout: u32 width, u32 height (big-endian), u8 flags (bit 0: alpha), 3 bytes 0, then
// the pixels as B, G, R, A bytes, top row first.
std::vector<uint8_t> encode_resource_image(const ResourceImage& image);
std::optional<ResourceImage> decode_resource_image(const uint8_t* data, size_t size);

}  // namespace plat
