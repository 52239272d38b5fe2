// One open palette window of the classic palettes: its window id and its Toolbox window.
#pragma once

#include <cstdint>

struct TbxWindowRecord;

struct PaletteRecord {
  int16_t id = 0;
  TbxWindowRecord* window = nullptr;
};
