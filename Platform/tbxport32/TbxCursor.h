// A black-and-white cursor ('CURS' resource, the arrow of the globals): 68 bytes.
#pragma once

#include <cstdint>

#include "ShortPoint.h"

struct TbxCursor {
  uint16_t image[16] = {};
  uint16_t mask[16] = {};
  ShortPoint hotSpot;
};

static_assert(sizeof(TbxCursor) == 68);
