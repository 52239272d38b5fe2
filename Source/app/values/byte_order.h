// Reversing the bytes of stored fields in place, and the four-character code that stands for
// "no particular type".
#pragma once

#include <cstdint>

#include "tbx_basics.h"

constexpr uint32_t kAnyFourCC = fourcc("????");

void swap_bytes16(void* field);
void swap_bytes32(void* field);
void swap_bytes64(void* field);
// Reverses a field of size bytes; size <= 1 leaves it alone.
void swap_bytes_n(int32_t size, void* field);
