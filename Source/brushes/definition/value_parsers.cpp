/*
 * Each parser walks a zero-terminated text with a pointer, demands that the text ends where its
 * grammar ends, and reports a failure by number through report_definition_error before returning
 * false. They differ in what a failure leaves in the field, so a caller must not assume the old
 * value is still there.
 */
#include "brushes/definition/value_parsers.h"

#include <cstring>

#include "brushes/definition/brush_value_text.h"
#include "brushes/definition/definition_reader.h"

namespace {

constexpr int16_t kBadBoolean = 5;
constexpr int16_t kBadHexDigits = 41;
constexpr int16_t kHexTooLong = 42;
constexpr int16_t kBadCode = 43;
constexpr int16_t kCodeTooLong = 44;
constexpr int16_t kBadColor = 49;
constexpr int16_t kRealTooLarge = 50;
constexpr int16_t kBadReal = 51;
constexpr int16_t kShortOutOfRange = 52;
constexpr int16_t kBadShort = 53;

// π/180 as the single-precision number nearest it.
constexpr float kRadiansPerDegree = 0.017453292f;

bool digit(char c) { return c >= '0' && c <= '9'; }

// A run of digits as a number, capped so that a long run cannot overflow; c moves past the run.
int32_t digit_run(const char*& c) {
  int32_t value = 0;
  // Once past 100000000 the value stops growing while the digits are still consumed. The largest
  // result is 1000000009, which fits 32 bits and lies beyond the ranges the callers accept.
  for (; digit(*c); ++c) value = value > 100000000 ? value : value * 10 + (*c - '0');
  return value;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// On failure the field receives whatever the scan left in value, without conversion to radians. On
// success with degrees, 90 is stored as about 1.5708.
bool parse_real_value(BrushVariantRecord& record, const char* text, float* field, bool degrees) {
  float value = 0.0f;
  const RealTextStatus status = scan_real_text(text, &value);
  if (status != RealTextStatus::kOk) {
    *field = value;
    report_definition_error(record, status == RealTextStatus::kExponentTooLarge ? kRealTooLarge : kBadReal);
    return false;
  }
  *field = degrees ? value * kRadiansPerDegree : value;
  return true;
}

bool parse_short_value(BrushVariantRecord& record, const char* text, int16_t* field) {
  const char* c = text;
  const bool negative = *c == '-';
  if (negative) ++c;
  if (!digit(*c)) {
    report_definition_error(record, kBadShort);
    return false;
  }
  const int32_t magnitude = digit_run(c);
  if (*c != '\0') {
    report_definition_error(record, kBadShort);
    return false;
  }
  // The sign is applied in 32 bits, so "-32768" passes although 32768 alone is out of range.
  const int32_t value = negative ? -magnitude : magnitude;
  if (value < -32768 || value > 32767) {
    report_definition_error(record, kShortOutOfRange);
    return false;
  }
  *field = static_cast<int16_t>(value);
  return true;
}

bool parse_boolean_value(BrushVariantRecord& record, const char* text, uint8_t* field) {
  if (std::strcmp(text, "True") == 0) {
    *field = 1;
    return true;
  }
  if (std::strcmp(text, "False") == 0) {
    *field = 0;
    return true;
  }
  *field = *field != 0 ? 1 : 0;
  report_definition_error(record, kBadBoolean);
  return false;
}

bool parse_color_value(BrushVariantRecord& record, const char* text, uint32_t* field) {
  *field = 0;
  const char* c = text;
  uint32_t color = 0;
  bool ok = *c == '(';
  if (ok) ++c;
  for (int component = 0; ok && component < 3; ++component) {
    // The digit test is needed because digit_run gives 0 for an empty run, which would let
    // "(1,,3)" through.
    const int32_t value = digit(*c) ? digit_run(c) : -1;
    ok = value >= 0 && value <= 255 && *c == (component < 2 ? ',' : ')');
    if (ok) ++c;
    // Red ends up highest: "(255,128,0)" gives 0xFF8000. After a failed component the result is
    // discarded.
    color = color << 8 | static_cast<uint32_t>(value);
  }
  if (!ok || *c != '\0') {
    report_definition_error(record, kBadColor);
    return false;
  }
  *field = color;
  return true;
}

bool parse_four_char_code(BrushVariantRecord& record, const char* text, uint32_t* field) {
  uint32_t code = 0;
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c > 0x7E) {
      // The characters read so far are moved to the top bytes: "AB" leaves 0x41420000. With none
      // read the field is untouched, and the shift by 32, which is undefined, is avoided.
      if (i > 0) *field = code << (8 * (4 - i));
      report_definition_error(record, kBadCode);
      return false;
    }
    code = code << 8 | c;
  }
  *field = code;
  // The field is already set here, so a text that is too long still leaves its first four
  // characters in it.
  if (text[4] != '\0') {
    report_definition_error(record, kCodeTooLong);
    return false;
  }
  return true;
}

bool parse_hex_data(BrushVariantRecord& record, uint8_t* bytes, int16_t count, const char* text) {
  const char* c = text;
  for (int16_t i = 0; i < count; ++i) {
    const int high = hex_value(c[0]);
    // The second digit is read after the first proves valid, so the scan cannot step over the
    // terminator.
    const int low = high < 0 ? -1 : hex_value(c[1]);
    if (low < 0) {
      report_definition_error(record, kBadHexDigits);
      return false;
    }
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
    c += 2;
  }
  if (*c != '\0') {
    report_definition_error(record, kHexTooLong);
    return false;
  }
  return true;
}
