// A colour table: an 8-byte header and (size + 1) entries of 8 bytes (value, r, g, b). The
// entries follow the header in the handle's block.
#pragma once

#include <cstdint>

#include "TbxColorTableEntry.h"

struct TbxColorTable {
  int32_t ctSeed = 0;
  uint16_t ctFlags = 0;
  int16_t ctSize = -1;  // entries - 1
  TbxColorTableEntry ctTable[1];
};

static_assert(sizeof(TbxColorTable) == 16);

using TbxCTabHandle = TbxColorTable**;
