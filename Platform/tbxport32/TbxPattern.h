// An 8 x 8 one-bit pattern: row 0 first, the most significant bit leftmost.
#pragma once

#include <cstdint>

struct TbxPattern {
  uint8_t rows[8] = {};
};

static_assert(sizeof(TbxPattern) == 8);
