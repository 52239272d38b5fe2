// An accelerator resource: the key → command table LoadAccelerators builds from.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace plat {

// Entry flags; the values are those of the ACCEL record's fVirt bits.
constexpr uint8_t kAccelVirtualKey = 0x01;
constexpr uint8_t kAccelNoInvert = 0x02;
constexpr uint8_t kAccelShift = 0x04;
constexpr uint8_t kAccelControl = 0x08;
constexpr uint8_t kAccelAlt = 0x10;

struct AcceleratorTable {
  struct Entry {
    uint8_t flags = 0;
    uint16_t key = 0;      // virtual-key code with kAccelVirtualKey, else a character code
    uint16_t command = 0;
  };
  std::vector<Entry> entries;
};

// Stored layout (big-endian): u16 count, then per entry u8 flags, u8 0, u16 key, u16 command.
std::vector<uint8_t> encode_accelerator_table(const AcceleratorTable& table);
std::optional<AcceleratorTable> decode_accelerator_table(const uint8_t* data, size_t size);

}  // namespace plat
