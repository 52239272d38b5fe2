// The clipboard record of the globals table: the program's clipboard bridge writes the first
// four fields.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

struct TbxScrapRecord {
  int32_t scrapSize = 0;
  TbxHandle scrapHandle = nullptr;
  int16_t scrapCount = 0;
  int16_t scrapState = 0;
  const unsigned char* scrapName = nullptr;
};
