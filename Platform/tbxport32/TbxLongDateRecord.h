// What the date and time text parsers fill: the calendar fields they found.
#pragma once

#include <cstdint>

struct TbxLongDateRecord {
  int16_t era = 0;
  int16_t year = 0;
  int16_t month = 0;
  int16_t day = 0;
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;
  int16_t dayOfWeek = 0;  // 1 Sunday .. 7 Saturday; 0 when the text named none
};
