// The value texts of the brush-control sliders that show a value on an exponential or
// percent-change scale. Each turns a 16.16 value into a length-prefixed text; decorated text
// carries the unit sign, plain text is for typing.
#pragma once

#include <cstdint>

// "%3.1f" of 2 x e^value.
void slider_text_double_exp1(int32_t value, unsigned char* out, uint8_t decorated);
// "%4.1f" and "%4.2f" of e^value.
void slider_text_exp1(int32_t value, unsigned char* out, uint8_t decorated);
void slider_text_exp2(int32_t value, unsigned char* out, uint8_t decorated);
// The percent change from 1.0: (value x 100 - 99.5) rounded down, so that 1.0 shows 0.
void slider_text_percent_offset(int32_t value, unsigned char* out, uint8_t decorated);
// value x 100 rounded half away from zero, as a whole number.
void slider_text_percent_int(int32_t value, unsigned char* out, uint8_t decorated);
