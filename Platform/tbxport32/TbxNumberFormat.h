// The number-format settings record of the international resources (selector 0): separators,
// currency and the short date and time forms. Programs read the first byte as the decimal
// separator.
#pragma once

#include <cstdint>

struct TbxNumberFormat {
  char decimalSeparator = '.';
  char thousandsSeparator = ',';
  char listSeparator = ';';
  char currencySymbol[3] = {'$', 0, 0};
  uint8_t currencyFormat = 0;
  uint8_t dateOrder = 0;  // 0 month-day-year
  uint8_t shortDateFormat = 0;
  char dateSeparator = '/';
  uint8_t timeCycle = 0;  // 0 24-hour clock
  uint8_t timeFormat = 0;
  char morningSuffix[4] = {'A', 'M', 0, 0};
  char eveningSuffix[4] = {'P', 'M', 0, 0};
  char timeSeparator = ':';
  uint8_t metricSystem = 0xFF;  // 0xFF metric
  uint16_t version = 0;
};
