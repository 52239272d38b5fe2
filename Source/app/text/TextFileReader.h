// The state of the program's one text-file reader: the whole file in one block, handed out
// line by line.
#pragma once

#include <cstdint>

struct TextFileReader {
  char* buffer = nullptr;    // size + 1 bytes from tbx_alloc_block
  int32_t size = 0;
  char* end = nullptr;       // buffer + size
  char* position = nullptr;  // next unread byte
};
