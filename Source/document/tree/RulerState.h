// The ruler record of a document. The rulers own its words; a new document starts with the
// second word 2 and the others zero.
#pragma once

#include <cstdint>

struct RulerState {
  int16_t words[4] = {0, 2, 0, 0};
};
