// A string-table resource: strings are stored sixteen to a block; string n lives in block
// n / 16 + 1 at position n % 16, and an empty string is a string that does not exist.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

constexpr size_t kStringsPerBlock = 16;

struct StringTableBlock {
  std::array<std::wstring, kStringsPerBlock> strings;
};

inline uint16_t string_block_number(uint32_t string_id) {
  return static_cast<uint16_t>((string_id >> 4) + 1);
}
inline size_t string_block_index(uint32_t string_id) { return string_id & 15; }

// Stored layout (big-endian): sixteen texts, each a u16 count + UTF-16 units.
std::vector<uint8_t> encode_string_table_block(const StringTableBlock& block);
std::optional<StringTableBlock> decode_string_table_block(const uint8_t* data, size_t size);

}  // namespace plat
