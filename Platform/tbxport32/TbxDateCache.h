// The parsers' prepared state (tbx_init_date_cache fills it).
#pragma once

#include <cstdint>

struct TbxDateCache {
  uint32_t marker = 0;  // set once prepared
};
