// The file information every document keeps: its file type code (1 native), and the toolbox
// window it was opened into with whether that window was shown then.
#pragma once

#include <cstdint>

struct TbxWindowRecord;

struct DocFileInfo {
  // Stores the code unchecked and returns it.
  uint16_t SetType(int16_t type) {
    file_type = type;
    return static_cast<uint16_t>(type);
  }
  // shown only counts with a window.
  void SetWindow(TbxWindowRecord* w, bool was_shown) {
    window = w;
    shown = w && was_shown ? 1 : 0;
  }

  int16_t file_type = 1;
  TbxWindowRecord* window = nullptr;
  uint8_t shown = 0;
};
