/*
 * Reverses the bytes of a field in place, so applying the same swap twice restores it.
 */
#include "app/values/byte_order.h"

#include <algorithm>

namespace {

void reverse_bytes(uint8_t* bytes, int32_t size) { std::reverse(bytes, bytes + size); }

}  // namespace

void swap_bytes16(void* field) { reverse_bytes(static_cast<uint8_t*>(field), 2); }
void swap_bytes32(void* field) { reverse_bytes(static_cast<uint8_t*>(field), 4); }
void swap_bytes64(void* field) { reverse_bytes(static_cast<uint8_t*>(field), 8); }

void swap_bytes_n(int32_t size, void* field) {
  // Also keeps a negative size from giving std::reverse an end before its start.
  if (size <= 1) return;
  reverse_bytes(static_cast<uint8_t*>(field), size);
}
