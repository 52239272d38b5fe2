// One colour-table entry: its pixel value and colour.
#pragma once

#include <cstdint>

#include "RgbColor16.h"

struct TbxColorTableEntry {
  int16_t value = 0;
  RgbColor16 rgb;
};

static_assert(sizeof(TbxColorTableEntry) == 8);
