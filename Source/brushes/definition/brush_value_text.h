// Brush parameter values as text and back: the forms every brush definition, brush control and
// auto-painting style writes. Reals are written with the C run time in its current locale (the
// definition writer switches it to "C" first) and read by a grammar of our own that does not
// depend on any locale.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for any real that format_float_trimmed writes with the formats the program uses.
constexpr size_t kFloatTextBytes = 64;

// The value formatted with the printf format (the program passes "%5.2f", "%5.3f" and the
// like), leading blanks skipped and trailing zeros trimmed to one digit after the point. Returns
// a pointer into buffer past the blanks.
char* format_float_trimmed(float value, const char* format, char* buffer, size_t size = kFloatTextBytes);

// "True" when the low byte of value is not 0, else "False"; buffer holds at least 6 bytes.
char* format_bool(int32_t value, char* buffer);

// How a real number text scanned.
enum class RealTextStatus : uint8_t {
  kOk,
  kExponentTooLarge,  // an exponent above 35, or digits beyond what a single float holds
  kMalformed,
};

// The real-number grammar of brush files, in single precision: an optional leading '-', digits
// with an optional '.', then an optional 'e' or 'E' (one '-' after it is skipped) and exponent
// digits. The exponent always divides: "1e3" and "1e-3" are both 0.001. No blanks, no '+'.
// value follows the digits as they come, so on failure it holds the part scanned so far.
RealTextStatus scan_real_text(const char* text, float* value);

// scan_real_text, true on success.
bool parse_float_text(float* out, const char* text);

// A length-prefixed string copied into buffer (256 bytes) as NUL-terminated text.
char* pstring_to_text(const unsigned char* pstring, char* buffer);
