// One guide of a document: a vertical guide at a horizontal position or a horizontal guide at a
// vertical position, in its colour, locked or free to drag. A node of its ring in the canvas's
// guide record, which owns it.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"

struct Guide {
  ListNode link;
  int32_t position = 0;  // 16.16 document pixels
  uint32_t colour = 0;   // 0x00RRGGBB
  uint8_t locked = 0;
};
