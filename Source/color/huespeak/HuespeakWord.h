// One word of a Huespeak sentence, of a word list or of a saved sentence. The links come first,
// so a node of the circular list is the word itself.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"

constexpr int kHuespeakWordTextMax = 31;

struct HuespeakWord {
  ListNode links;
  uint8_t selected = 0;
  uint8_t list = 0;     // 0 ... 4, the word list it came from
  int16_t code = 0;
  int16_t value = 0;    // a number word's 4.12 value
  unsigned char text[kHuespeakWordTextMax + 1] = {};  // length-prefixed
};
