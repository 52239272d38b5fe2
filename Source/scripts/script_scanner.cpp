#include "scripts/script_scanner.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "scripts/script_text.h"

namespace {

uint8_t*& table() {
  static uint8_t* classes = nullptr;
  return classes;
}

// 10^0 to 10^36, made on the first real number read.
constexpr int kPowersOfTen = 37;
double*& powers_of_ten() {
  static double* powers = nullptr;
  return powers;
}

uint8_t class_of(int c) {
  if ((c >= 0x01 && c <= 0x0C) || (c >= 0x0E && c <= 0x20)) return kScriptClassBlank;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return kScriptClassLetter;
  if (c >= '0' && c <= '9') return kScriptClassDigit;
  return kScriptClassOther;
}

}  // namespace

bool init_script_scanner() {
  if (!table()) table() = new (std::nothrow) uint8_t[kScriptClassTableSize];
  if (!table()) return false;
  for (int c = 0; c < kScriptClassTableSize; ++c) table()[c] = class_of(c);
  return true;
}

const uint8_t* script_class_table() { return table(); }

uint8_t script_char_class(unsigned char c) { return table() ? table()[c] : class_of(c); }

void free_script_scanner() {
  delete[] table();
  table() = nullptr;
  delete[] powers_of_ten();
  powers_of_ten() = nullptr;
}

namespace {

bool at_end(const ScriptTextCursor* c) { return c->position >= c->end || *c->position == '\0'; }
// The character under the cursor, NUL at and past the line's end.
char peek(const ScriptTextCursor* c, ptrdiff_t ahead = 0) {
  return c->end - c->position > ahead ? c->position[ahead] : '\0';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// 10^n for n >= 0. Exponents the table does not reach are made by multiplication, so that a
// script's "1e400" reads as infinity instead of reaching past the table.
double power_of_ten(int n) {
  const double* t = powers_of_ten();
  if (n < kPowersOfTen) return t[n];
  return std::pow(10.0, n);
}

}  // namespace

bool script_skip_to_line_end(ScriptTextCursor* cursor) {
  while (!at_end(cursor) && *cursor->position != '\r' && *cursor->position != '\n') ++cursor->position;
  return !at_end(cursor);
}

bool script_scan_word(ScriptTextCursor* cursor, char* out, bool upper) {
  if (at_end(cursor) || script_char_class(static_cast<unsigned char>(*cursor->position)) != kScriptClassLetter)
    return false;
  int stored = 0;
  while (!at_end(cursor)) {
    const uint8_t cls = script_char_class(static_cast<unsigned char>(*cursor->position));
    if (cls != kScriptClassLetter && cls != kScriptClassDigit) break;
    char c = *cursor->position++;
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (stored < kScriptWordMax) out[stored++] = c;
  }
  out[stored] = '\0';
  return true;
}

bool script_scan_quoted(ScriptTextCursor* cursor, char* out) {
  if (peek(cursor) != '"') return false;
  const char* p = cursor->position + 1;
  int stored = 0;
  for (;;) {
    if (p >= cursor->end || *p == '\0' || *p == '\r' || *p == '\n') return false;
    if (*p == '"') {
      if (p + 1 < cursor->end && p[1] == '"') {
        ++p;  // a doubled quote is one quote of the text
      } else {
        break;
      }
    }
    if (stored == kScriptQuotedMax) return false;
    out[stored++] = *p++;
  }
  out[stored] = '\0';
  cursor->position = p + 1;
  return true;
}

namespace {

// The digits of a whole number, kept twice: as the low bits that the stored words wrap to, and as
// a magnitude that stops at a ceiling far past 32 bits, so that a reader with limits can tell a
// number beyond them from one that wrapped into them.
struct WholeNumber {
  uint64_t bits = 0;
  uint64_t magnitude = 0;
  bool minus = false;
};
constexpr uint64_t kMagnitudeCeiling = uint64_t{1} << 40;

void add_digit(WholeNumber* n, unsigned base, unsigned digit) {
  n->bits = n->bits * base + digit;
  n->magnitude = n->magnitude >= kMagnitudeCeiling ? kMagnitudeCeiling : n->magnitude * base + digit;
}

// An optional minus, then decimal digits, or (with prefixes) 0x hexadecimal or 0-prefixed octal
// digits.
bool scan_whole(ScriptTextCursor* cursor, bool prefixes, WholeNumber* n) {
  n->minus = peek(cursor) == '-';
  const ptrdiff_t first = n->minus ? 1 : 0;
  if (!is_digit(peek(cursor, first))) return false;
  cursor->position += first;
  if (!prefixes || peek(cursor) != '0') {
    while (is_digit(peek(cursor))) add_digit(n, 10, static_cast<unsigned>(*cursor->position++ - '0'));
  } else if (peek(cursor, 1) == 'x' || peek(cursor, 1) == 'X') {
    cursor->position += 2;
    while (hex_value(peek(cursor)) >= 0) add_digit(n, 16, static_cast<unsigned>(hex_value(*cursor->position++)));
  } else {
    ++cursor->position;
    while (peek(cursor) >= '0' && peek(cursor) <= '7') add_digit(n, 8, static_cast<unsigned>(*cursor->position++ - '0'));
  }
  if (n->minus) n->bits = 0u - n->bits;
  return true;
}

}  // namespace

bool script_scan_short(ScriptTextCursor* cursor, int16_t* out) {
  WholeNumber n;
  if (!scan_whole(cursor, false, &n)) return false;
  *out = static_cast<int16_t>(static_cast<uint16_t>(n.bits));
  return true;
}

bool script_scan_long(ScriptTextCursor* cursor, int32_t* out) {
  WholeNumber n;
  if (!scan_whole(cursor, true, &n)) return false;
  *out = static_cast<int32_t>(static_cast<uint32_t>(n.bits));
  return true;
}

bool script_scan_whole_number(ScriptTextCursor* cursor, bool prefixes, int64_t* out) {
  WholeNumber n;
  if (!scan_whole(cursor, prefixes, &n)) return false;
  const auto magnitude = static_cast<int64_t>(n.magnitude);
  *out = n.minus ? -magnitude : magnitude;
  return true;
}

size_t script_scan_real(const char* text, size_t count, double* out) {
  if (!powers_of_ten()) {
    // A block of 38 as the stored table has always been; the last entry is never read.
    double* t = new (std::nothrow) double[kPowersOfTen + 1];
    if (!t) return 0;
    t[0] = 1.0;
    for (int i = 1; i <= kPowersOfTen; ++i) t[i] = t[i - 1] * 10.0;
    powers_of_ten() = t;
  }
  size_t at = 0;
  const auto here = [&]() -> char { return at < count ? text[at] : '\0'; };
  while (here() != '\0' && static_cast<signed char>(here()) <= 32) ++at;
  bool minus = false;
  if (here() == '+' || here() == '-') minus = text[at++] == '-';
  double integer = 0.0, fraction = 0.0;
  while (is_digit(here())) integer = integer * 10.0 + (text[at++] - '0');
  if (here() == '.') {
    ++at;
    int digits = 0;
    while (is_digit(here())) {
      fraction = fraction * 10.0 + (text[at++] - '0');
      ++digits;
    }
    fraction /= power_of_ten(digits);
  }
  double scale = 1.0;
  if (here() == 'E' || here() == 'e') {
    ++at;
    bool negative = false;
    if (here() == '+' || here() == '-') negative = text[at++] == '-';
    int exponent = 0;
    // Held below any exponent a double can show, so that a long run of digits cannot overflow.
    while (is_digit(here())) exponent = std::min(exponent * 10 + (text[at++] - '0'), 9999);
    scale = negative ? 1.0 / power_of_ten(exponent) : power_of_ten(exponent);
  }
  const double value = (integer + fraction) * scale;
  *out = minus ? -value : value;
  return at;
}

bool script_scan_double(ScriptTextCursor* cursor, double* out) {
  if (cursor->position >= cursor->end) return false;
  const size_t used = script_scan_real(cursor->position, static_cast<size_t>(cursor->end - cursor->position), out);
  cursor->position += used;
  return used != 0;
}

bool script_scan_float(ScriptTextCursor* cursor, float* out) {
  double value = 0.0;
  if (!script_scan_double(cursor, &value)) return false;
  *out = static_cast<float>(value);
  return true;
}

bool script_scan_hex_byte(ScriptTextCursor* cursor, uint8_t* out) {
  const int high = hex_value(peek(cursor)), low = hex_value(peek(cursor, 1));
  if (high < 0 || low < 0) return false;
  *out = static_cast<uint8_t>(high * 16 + low);
  cursor->position += 2;
  return true;
}
