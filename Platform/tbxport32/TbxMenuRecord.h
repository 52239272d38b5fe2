// The head of a menu's block, reached through its handle. The program reads only the id; the
// items and the texts live with the layer.
#pragma once

#include <cstdint>

struct TbxMenuRecord {
  int16_t menuID = 0;
  int16_t menuWidth = 0;
  int16_t menuHeight = 0;
  uint32_t enableFlags = 0xFFFFFFFFu;  // bit 0 the whole menu, bit n item n (n < 32)
  unsigned char menuTitle[256] = {};
};
