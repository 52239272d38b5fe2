// The guides of a document: two flag bytes and the horizontal and vertical guide lists.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"

struct GuideRecord {
  uint8_t flags[2] = {0, 0};
  ListHead guides[2];
};
