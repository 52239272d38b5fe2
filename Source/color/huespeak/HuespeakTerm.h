// One operand or destination of a Huespeak clause, also an operand slot of the compiler's frames.
#pragma once

#include <cstdint>

// Where a channel term reads from or stores into.
constexpr uint16_t kHuespeakTargetSource = 0x8000;
constexpr uint16_t kHuespeakUnderneathSource = 0x4000;

// Operand kinds that the compiler and the pass single out.
constexpr uint8_t kHuespeakConstantKind = 15;
constexpr uint8_t kHuespeakRegisterKind = 16;
constexpr uint8_t kHuespeakFirstInkKind = 11;
constexpr uint8_t kHuespeakLastInkKind = 14;
constexpr uint8_t kHuespeakGrainKind = 42;
constexpr uint8_t kHuespeakDistanceKind = 43;
constexpr uint8_t kHuespeakAngleKind = 44;

struct HuespeakTerm {
  uint8_t kind = 0;
  // A register term's own register; for every other kind the scratch register its row goes to.
  uint8_t register_number = 0;
  uint16_t source = 0;
  int16_t value = 0;  // the constant of kind 15
};
