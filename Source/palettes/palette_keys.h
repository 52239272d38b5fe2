// The arrow keys as the palette objects' key events carry them: the key code in the second byte
// of the message, the character in the low byte.
#pragma once

#include <cstdint>

constexpr uint32_t kLeftArrow = 0x7B1C;
constexpr uint32_t kRightArrow = 0x7C1D;
constexpr uint32_t kDownArrow = 0x7D1F;
constexpr uint32_t kUpArrow = 0x7E1E;
// Escape, by its character alone: the key code it comes with differs between keyboards.
constexpr uint32_t kEscapeCharacter = 0x1B;
// Home and End, which a text box moves its caret by.
constexpr uint32_t kHomeCharacter = 0x01;
constexpr uint32_t kEndCharacter = 0x04;
