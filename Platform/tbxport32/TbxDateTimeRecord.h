// A calendar date and time of day (local time).
#pragma once

#include <cstdint>

struct TbxDateTimeRecord {
  int16_t year = 1904;
  int16_t month = 1;      // 1-12
  int16_t day = 1;        // 1-31
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;
  int16_t dayOfWeek = 0;  // 1 Sunday .. 7 Saturday
};
