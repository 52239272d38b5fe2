// An icon resource: the sizes it comes in, each an image resource of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace plat {

struct IconGroup {
  struct Entry {
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t image_id = 0;  // number of the image resource holding this size
  };
  std::vector<Entry> entries;
};

// Stored layout (big-endian): u16 count, then per size u16 width, u16 height, u16 image id.
std::vector<uint8_t> encode_icon_group(const IconGroup& group);
std::optional<IconGroup> decode_icon_group(const uint8_t* data, size_t size);

// The entry to show at the given size: that size exactly, else the smallest larger one, else
// the largest; null for an empty group.
const IconGroup::Entry* best_icon_entry(const IconGroup& group, int size);

}  // namespace plat
