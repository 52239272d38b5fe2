// The character classes the script text scanners read characters by, shared with the program's
// other text readers. Built once at start-up and kept for the run.
#pragma once

#include <cstdint>

constexpr uint8_t kScriptClassBlank = 0;   // controls other than NUL and carriage return, space
constexpr uint8_t kScriptClassLetter = 1;  // A to Z, a to z, underscore
constexpr uint8_t kScriptClassDigit = 2;
constexpr uint8_t kScriptClassOther = 3;  // NUL, carriage return, other printables, 0x7F up
constexpr int kScriptClassTableSize = 256;

// Allocates the table once and fills it (again); false when its bytes cannot be had.
bool init_script_scanner();
// Null before init_script_scanner succeeded.
const uint8_t* script_class_table();
uint8_t script_char_class(unsigned char c);
void free_script_scanner();
