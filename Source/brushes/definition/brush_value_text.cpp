/*
 * Turns brush parameter values into text and reads real numbers back. Writing formats through
 * snprintf and trims the result in the caller's buffer; reading walks the characters once through
 * a small state machine. The scanner tells why a text failed, and parse_float_text reduces that to
 * true or false.
 */
#include "brushes/definition/brush_value_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/text/pstring_helpers.h"
#include "tbx_text.h"

char* format_float_trimmed(float value, const char* format, char* buffer, size_t size) {
  std::snprintf(buffer, size, format, static_cast<double>(value));
  char* text = buffer;
  while (*text == ' ') ++text;
  if (std::strchr(text, '.')) {
    size_t n = std::strlen(text);
    while (n > 1 && text[n - 1] == '0') {
      // Zeros go one at a time while another zero stands before them, and the last one goes only
      // if no point precedes it: "1.500" becomes "1.5", "2.000" becomes "2.0".
      if (text[n - 2] == '0') {
        text[--n] = '\0';
        continue;
      }
      if (text[n - 2] != '.') text[--n] = '\0';
      break;
    }
  }
  return text;
}

char* format_bool(int32_t value, char* buffer) {
  std::strcpy(buffer, (value & 0xFF) != 0 ? "True" : "False");
  return buffer;
}

RealTextStatus scan_real_text(const char* text, float* value) {
  enum class State { kStart, kInteger, kFraction, kExponent };
  State state = State::kStart;
  bool negative = false;
  bool digit_seen = false;
  bool exponent_digit_seen = false;
  int16_t exponent = 0;
  float v = 0.0f;
  float scale = 1.0f;
  *value = 0.0f;
  for (const char* c = text;; ++c) {
    const char ch = *c;
    if (ch >= '0' && ch <= '9') {
      const int digit = ch - '0';
      digit_seen = true;
      if (state == State::kExponent) {
        exponent = static_cast<int16_t>(exponent * 10 + digit);
        // Checked after each digit, so the exponent is at most 35 before the next multiplication
        // and cannot overflow 16 bits.
        if (exponent > 35) return RealTextStatus::kExponentTooLarge;
        exponent_digit_seen = true;
        continue;
      }
      float next;
      if (state == State::kFraction) {
        // Each fraction digit weighs a tenth of the one before: "0.25" adds 2 * 0.1, then 5 *
        // 0.01.
        scale *= 0.1f;
        next = v + static_cast<float>(digit) * scale;
      } else {
        state = State::kInteger;
        next = v * 10.0f + static_cast<float>(digit);
      }
      // Forty digits overflow a single float; such a text is no brush value, and an infinity
      // must never reach a record.
      if (!std::isfinite(next)) return RealTextStatus::kExponentTooLarge;
      v = next;
      *value = v;
    } else if (ch == '-') {
      if (state != State::kStart || negative) return RealTextStatus::kMalformed;
      negative = true;
    } else if (ch == '.') {
      if (state == State::kFraction || state == State::kExponent) return RealTextStatus::kMalformed;
      scale = 1.0f;
      state = State::kFraction;
    } else if (ch == 'e' || ch == 'E') {
      if (state == State::kStart || state == State::kExponent) return RealTextStatus::kMalformed;
      state = State::kExponent;
      if (c[1] == '-') ++c;
    } else if (ch == '\0') {
      // An empty text, a lone "-" or "." and an exponent mark without digits, as in "1e", end
      // here; "5." passes as 5.
      if (!digit_seen || (state == State::kExponent && !exponent_digit_seen))
        return RealTextStatus::kMalformed;
      // The sign is applied only now, so a failed scan leaves its partial value unsigned.
      if (negative) v = -v;
      for (int16_t i = 0; i < exponent; ++i) v *= 0.1f;
      *value = v;
      return RealTextStatus::kOk;
    } else {
      return RealTextStatus::kMalformed;
    }
  }
}

bool parse_float_text(float* out, const char* text) {
  return scan_real_text(text, out) == RealTextStatus::kOk;
}

char* pstring_to_text(const unsigned char* pstring, char* buffer) {
  unsigned char copy[256];
  pstring_copy(copy, pstring);
  return tbx_pstr_to_cstr(copy, buffer);
}
