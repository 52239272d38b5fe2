// A saved drawing state of a port: pen, colours and text settings.
#pragma once

#include <cstdint>

#include "RgbColor16.h"
#include "ShortPoint.h"
#include "TbxPattern.h"

struct TbxPortState {
  ShortPoint pnLoc;
  ShortPoint pnSize;
  int16_t pnMode = 0;
  TbxPattern pnPat;
  int16_t pnVis = 0;
  RgbColor16 rgbFgColor;
  RgbColor16 rgbBkColor;
  int16_t txFont = 0;
  uint8_t txFace = 0;
  int16_t txMode = 0;
  int16_t txSize = 0;
};
