// The file-type record of a document: its file type code (1 native) and two words of the
// save code.
#pragma once

#include <cstdint>

struct TbxWindowRecord;

struct DocFileInfo {
  void SetType(int16_t type) { file_type = type; }

  int16_t file_type = 1;
  int16_t words[2] = {0, 0};
  // The document's window, and whether it was shown (the brush creator's stays hidden).
  TbxWindowRecord* window = nullptr;
  uint8_t shown = 0;
};
