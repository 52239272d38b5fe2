/*
 * Turns 16.16 control values into Pascal-string text, either undoing a natural-log scale or
 * rounding to whole percents.
 */
#include "brushes/controls/slider_value_texts.h"

#include <cmath>
#include <cstdio>

#include "app/text/pstring_helpers.h"
#include "tbx_text.h"

namespace {

void whole_text(long number, unsigned char* out, bool percent) {
  char text[32];
  std::snprintf(text, sizeof text, percent ? "%ld%%" : "%ld", number);
  tbx_cstr_to_pstr(text, out);
}

}  // namespace

// The value is a natural logarithm, so 0 shows as 2.0.
void slider_text_double_exp1(int32_t value, unsigned char* out, uint8_t) {
  item_text_from_real("%3.1f", 2.0 * std::exp(value / 65536.0), out);
}

void slider_text_exp1(int32_t value, unsigned char* out, uint8_t) {
  item_text_from_real("%4.1f", std::exp(value / 65536.0), out);
}

void slider_text_exp2(int32_t value, unsigned char* out, uint8_t) {
  item_text_from_real("%4.2f", std::exp(value / 65536.0), out);
}

// Distance from 100%, rounded to nearest by the extra half: 1.25 gives floor(25.5) = 25, 0.5 gives
// floor(-49.5) = -50.
void slider_text_percent_offset(int32_t value, unsigned char* out, uint8_t decorated) {
  whole_text(static_cast<long>(std::floor(value / 65536.0 * 100.0 - 99.5)), out, decorated != 0);
}

// Halves round away from zero, so -0.125 gives -13.
void slider_text_percent_int(int32_t value, unsigned char* out, uint8_t decorated) {
  whole_text(std::lround(value / 65536.0 * 100.0), out, decorated != 0);
}
