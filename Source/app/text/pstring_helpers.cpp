/*
 * Copies, joins, compares and shortens byte strings, and turns numbers into length-prefixed texts.
 * The number functions print into a local buffer, exchange '.' for the user's separator where
 * there can be a fraction, drop unwanted blanks or zeros and store the result through
 * set_pstring_from_cstring. They share one cached separator, which is read from the locale when
 * first needed. A length-prefixed string keeps its length in byte 0, hence the limit of 255
 * throughout.
 */
#include "app/text/pstring_helpers.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

#include "QZCharset.h"
#include "tbx_draw.h"
#include "tbx_text.h"

namespace {

constexpr int kPStrMax = 255;
// The ellipsis of the portable (Roman) set; text is drawn in the system code page, so it is
// translated before it is measured or appended (0x85 in Windows-1252).
constexpr uint8_t kRomanEllipsis = 0xC9;
// The leading 2 is the length byte, so the array can be measured as a length-prefixed string; only
// the two bytes after it are appended.
constexpr unsigned char kJapaneseEllipsis[3] = {2, 0x81, 0x63};

// 0 means not read yet, so it can never serve as a separator itself.
uint8_t g_decimal_separator = 0;

// The result is a single byte, so a separator that takes several bytes in the locale's encoding is
// replaced by '.'.
uint8_t read_user_decimal_separator() {
  locale_t user = newlocale(LC_NUMERIC_MASK, "", locale_t(0));
  if (user == locale_t(0)) return '.';
  // uselocale affects this thread only. The separator byte is copied out before the old locale
  // returns and the new one is freed, because the text localeconv points at may not outlive either
  // step.
  const locale_t previous = uselocale(user);
  const char* point = localeconv()->decimal_point;
  const uint8_t separator = (point != nullptr && std::strlen(point) == 1) ? uint8_t(point[0]) : '.';
  uselocale(previous);
  freelocale(user);
  return separator;
}

void set_pstring_from_cstring(const char* text, unsigned char* destination) {
  const size_t n = std::min<size_t>(std::strlen(text), kPStrMax);
  std::memmove(destination + 1, text, n);
  destination[0] = static_cast<unsigned char>(n);
}

void append_percent(unsigned char* destination, bool append) {
  // The length is raised first and then indexes the new last byte: "50" of length 2 becomes length
  // 3 with '%' in byte 3. A full string gets no sign.
  if (append && destination[0] < kPStrMax) destination[++destination[0]] = '%';
}

}  // namespace

unsigned char* pstring_copy(unsigned char* destination, const unsigned char* source) {
  if (source == nullptr) {
    destination[0] = 0;
    return destination;
  }
  // The length byte travels with the text, and memmove permits source and destination to be the
  // same buffer.
  std::memmove(destination, source, size_t(source[0]) + 1);
  return destination;
}

void pstring_copy_unchecked(unsigned char* destination, const unsigned char* source) {
  std::memmove(destination, source, size_t(source[0]) + 1);
}

void pstring_copy_max32(unsigned char* destination, const unsigned char* source) {
  // At most 33 bytes are written, so a destination smaller than a full PStr255 is enough.
  const unsigned char n = std::min<unsigned char>(source[0], 32);
  std::memmove(destination + 1, source + 1, n);
  destination[0] = n;
}

bool pstring_equal(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

void pstring_append(unsigned char* destination, const unsigned char* source) {
  // With 250 bytes present and 10 to add, n is 5 and the length ends at 255.
  const int n = std::min<int>(source[0], kPStrMax - destination[0]);
  std::memmove(destination + 1 + destination[0], source + 1, size_t(n));
  destination[0] = static_cast<unsigned char>(destination[0] + n);
}

void pstring_append_clamped(unsigned char* destination, const unsigned char* source) {
  const int length = std::min<int>(destination[0] + source[0], 254);
  // With 250 bytes present and 10 to add, length is 254 and n is 4. A destination already at 255
  // would make the difference -1; the max turns that into nothing appended.
  const int n = std::max(0, length - destination[0]);
  std::memmove(destination + 1 + destination[0], source + 1, size_t(n));
  destination[0] = static_cast<unsigned char>(destination[0] + n);
}

char* pstr_to_cstr_copy(const unsigned char* source, char* destination) {
  // The length is read before the move overwrites it, so the conversion also works within one
  // buffer. The destination needs n + 1 bytes.
  const size_t n = source[0];
  std::memmove(destination, source + 1, n);
  destination[n] = '\0';
  return destination;
}

bool truncate_pstring_to_width(unsigned char* text, int16_t width) {
  if (tbx_pstr_width(text) <= width) return false;
  const bool japanese = QZIsJapanSystem();
  const int ellipsis_length = japanese ? 2 : 1;
  const uint8_t ellipsis = qz::portable_to_system(kRomanEllipsis);
  // The ellipsis width is set aside first. With width 100, an ellipsis of 10 and 15 characters of
  // 8 each (120), reduced is 90: 11 characters stay (88) and the result measures 98. In a very
  // narrow width reduced can be negative; the loop then stops at the first character and the
  // result may exceed the width.
  const int reduced = width - (japanese ? tbx_pstr_width(kJapaneseEllipsis) : tbx_char_width(ellipsis));
  // The first character always stays, whole.
  const int first_length = (japanese && text[0] >= 2 && tbx_char_byte_type(text + 1, 0) == -1) ? 2 : 1;
  // The second test makes room in the buffer: a 255-byte text is cut to at least 254 bytes, or 253
  // for the two-byte ellipsis, even if the width would allow more.
  while (text[0] > first_length &&
         (tbx_pstr_width(text) > reduced || text[0] + ellipsis_length > kPStrMax)) {
    --text[0];
    // If the byte now last is the first half of a double-byte character, its second half has just
    // been removed, so it goes too.
    if (japanese && text[0] > 0 && tbx_char_byte_type(text + 1, int16_t(text[0] - 1)) == -1) --text[0];
  }
  if (japanese) {
    text[text[0] + 1] = kJapaneseEllipsis[1];
    text[text[0] + 2] = kJapaneseEllipsis[2];
  } else {
    text[text[0] + 1] = ellipsis;
  }
  text[0] = static_cast<unsigned char>(text[0] + ellipsis_length);
  return true;
}

char* trim_leading_spaces(char* text) {
  size_t blanks = 0;
  while (text[blanks] == ' ') ++blanks;
  // The count includes the NUL. The text moves within its buffer, so the returned pointer is the
  // one passed in.
  if (blanks > 0) std::memmove(text, text + blanks, std::strlen(text + blanks) + 1);
  return text;
}

void cstring_prepend(char* text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  // The old text moves up, NUL included, before the prefix overwrites its start. The caller's
  // buffer must hold both texts and the NUL, and the prefix must lie outside it.
  std::memmove(text + n, text, std::strlen(text) + 1);
  std::memcpy(text, prefix, n);
}

char* copy_cstring_end(char* destination, const char* source) {
  const size_t n = std::strlen(source);
  std::memmove(destination, source, n + 1);
  return destination + n;
}

void lowercase_ascii(char* buffer, int16_t count) {
  for (int i = 0; i < count; ++i)
    if (buffer[i] >= 'A' && buffer[i] <= 'Z') buffer[i] = char(buffer[i] - 'A' + 'a');
}

bool bytes_equal(const void* a, const void* b, int16_t count) {
  // A count of zero or less compares as equal; cast to size_t, a negative one would become huge.
  return count <= 0 || std::memcmp(a, b, size_t(count)) == 0;
}

uint8_t decimal_separator() {
  if (g_decimal_separator == 0) g_decimal_separator = read_user_decimal_separator();
  return g_decimal_separator;
}

void set_decimal_separator(uint8_t separator) { g_decimal_separator = separator; }

void localize_decimal_point(char* text) {
  const char separator = char(decimal_separator());
  for (char* c = text; *c != '\0'; ++c)
    if (*c == '.') *c = separator;
}

void item_text_from_long(int32_t value, unsigned char* destination) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(value));
  set_pstring_from_cstring(trim_leading_spaces(buffer), destination);
}

void item_text_from_real(const char* format, double value, unsigned char* destination) {
  char buffer[256];
  // The format must take exactly one double. Each '.' in the output is then exchanged, including
  // any literal one in the format.
  std::snprintf(buffer, sizeof buffer, format, value);
  localize_decimal_point(buffer);
  set_pstring_from_cstring(trim_leading_spaces(buffer), destination);
}

void item_text_from_fixed(double value, int16_t width, int16_t decimals, unsigned char* destination) {
  char format[32];
  // Width 7 and 2 decimals build "%7.2f"; 3.5 prints as "   3.50" and is stored as "3.50" once the
  // blanks are trimmed.
  std::snprintf(format, sizeof format, "%%%d.%df", int(width), decimals < 0 ? 0 : int(decimals));
  item_text_from_real(format, value, destination);
}

void format_compact_number(float value, unsigned char* destination, bool append) {
  char buffer[256];
  // Kept apart from the zero stripping below, which would turn "1000" into "1".
  if (value >= 1000) {
    std::snprintf(buffer, sizeof buffer, "%4.0f", double(value));
  } else {
    std::snprintf(buffer, sizeof buffer, value >= 100 ? "%3.1f" : "%2.2f", double(value));
    localize_decimal_point(buffer);
    size_t n = std::strlen(buffer);
    while (n > 0 && buffer[n - 1] == '0') --n;
    // Follows the stripping of zeros: "12.50" becomes "12.5", while "100.0" becomes "100." and
    // loses its separator here. The separator was localised above, so it is compared with the same
    // cached byte.
    if (n > 1 && uint8_t(buffer[n - 1]) == decimal_separator()) --n;
    buffer[n] = '\0';
  }
  set_pstring_from_cstring(buffer, destination);
  append_percent(destination, append);
}

void pstring_from_int(int16_t value, unsigned char* destination, bool append) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", int(value));
  set_pstring_from_cstring(buffer, destination);
  append_percent(destination, append);
}

void pstring_from_int_padded(int16_t value, unsigned char* destination, bool append) {
  char buffer[16];
  // The padding blanks are kept: 7 gives "  7", or "  7%" with the sign.
  std::snprintf(buffer, sizeof buffer, "%3d", int(value));
  set_pstring_from_cstring(buffer, destination);
  append_percent(destination, append);
}

std::string pstr_bytes(const unsigned char* text) {
  return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

void pstr_from_bytes(const std::string& bytes, unsigned char* out, size_t limit) {
  // out needs one byte more than limit, for the length: a limit of 31 fits a 32-byte buffer.
  const size_t n = std::min(bytes.size(), std::min<size_t>(limit, 255));
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, bytes.data(), n);
}
