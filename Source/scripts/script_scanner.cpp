#include "scripts/script_scanner.h"

#include <new>

namespace {

uint8_t*& table() {
  static uint8_t* classes = nullptr;
  return classes;
}

uint8_t class_of(int c) {
  if ((c >= 0x01 && c <= 0x0C) || (c >= 0x0E && c <= 0x20)) return kScriptClassBlank;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return kScriptClassLetter;
  if (c >= '0' && c <= '9') return kScriptClassDigit;
  return kScriptClassOther;
}

}  // namespace

bool init_script_scanner() {
  if (!table()) table() = new (std::nothrow) uint8_t[kScriptClassTableSize];
  if (!table()) return false;
  for (int c = 0; c < kScriptClassTableSize; ++c) table()[c] = class_of(c);
  return true;
}

const uint8_t* script_class_table() { return table(); }

uint8_t script_char_class(unsigned char c) { return table() ? table()[c] : class_of(c); }

void free_script_scanner() {
  delete[] table();
  table() = nullptr;
}
