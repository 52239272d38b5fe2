// A graphics device: a pixel map with its screen rectangle and settings.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "TbxPixMap.h"

struct TbxGDevice {
  int16_t gdRefNum = 0;
  int16_t gdID = 0;
  int16_t gdType = 2;  // 2 direct
  int32_t gdFlags = 0;
  TbxPixMapHandle gdPMap = nullptr;
  int32_t gdMode = 0;
  ShortRect gdRect;
};

using TbxGDHandle = TbxGDevice**;
