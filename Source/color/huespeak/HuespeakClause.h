// One instruction of a compiled Huespeak program.
#pragma once

#include <cstdint>

#include "color/huespeak/HuespeakTerm.h"

constexpr int kHuespeakMaxOperands = 4;

struct HuespeakClause {
  int16_t op = 0;     // 1 ... 29
  int16_t count = 0;  // operand terms used, 0 ... 3
  HuespeakTerm destination;
  HuespeakTerm operands[kHuespeakMaxOperands];
};
