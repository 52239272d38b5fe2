// The guides of a document: whether they are shown and snapped to, and two rings of guides,
// vertical and horizontal, each sorted by position with the largest first. The canvas owns it
// and the guides in it.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"

struct GuideSet {
  uint8_t visible = 0;
  uint8_t snap = 0;
  ListHead vertical;    // guides at a horizontal position
  ListHead horizontal;  // guides at a vertical position

  ListHead& ring(bool vertical_guides) { return vertical_guides ? vertical : horizontal; }
  const ListHead& ring(bool vertical_guides) const { return vertical_guides ? vertical : horizontal; }
};
