// Length-prefixed (PStr255) and NUL-terminated string helpers, number texts and the one
// program-wide decimal separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tbx_basics.h"

// Length-prefixed strings. A PStr255 buffer always holds 256 bytes.
unsigned char* pstring_copy(unsigned char* destination, const unsigned char* source);  // null: empty
void pstring_copy_unchecked(unsigned char* destination, const unsigned char* source);
void pstring_copy_max32(unsigned char* destination, const unsigned char* source);
bool pstring_equal(const unsigned char* a, const unsigned char* b);
// The bytes of a length-prefixed string (null: none), and a length-prefixed copy of bytes (cut
// at limit, at most 255).
std::string pstr_bytes(const unsigned char* text);
void pstr_from_bytes(const std::string& bytes, unsigned char* out, size_t limit = 255);
// Callers keep the sum within 255; a longer sum is cut at 255 so the buffer is never overrun.
void pstring_append(unsigned char* destination, const unsigned char* source);
// Keeps the result at 254 characters or fewer.
void pstring_append_clamped(unsigned char* destination, const unsigned char* source);
char* pstr_to_cstr_copy(const unsigned char* source, char* destination);
// Shortens the text to the width in the current port, ending it with an ellipsis; at least one
// character stays before it, and a double-byte character is never split. True when shortened.
bool truncate_pstring_to_width(unsigned char* text, int16_t width);

// NUL-terminated strings.
char* trim_leading_spaces(char* text);  // ' ' only
void cstring_prepend(char* text, const char* prefix);
// Returns the address of the copied NUL, for chaining.
char* copy_cstring_end(char* destination, const char* source);
void lowercase_ascii(char* buffer, int16_t count);
bool bytes_equal(const void* a, const void* b, int16_t count);

// The system decimal separator, read once from the user's numeric locale at first use ('.'
// when the locale cannot be had). Every number text of the interface uses it.
uint8_t decimal_separator();
// Replaces the cached separator; 0 makes the next use read the locale again.
void set_decimal_separator(uint8_t separator);
// Every '.' becomes decimal_separator().
void localize_decimal_point(char* text);

// Dialog-item number texts: printf with the format, the separator localised for reals, leading
// blanks removed, as a PStr255.
void item_text_from_long(int32_t value, unsigned char* destination);
void item_text_from_real(const char* format, double value, unsigned char* destination);
// The real text with the format "%<width>.<decimals>f" (widths 7 and 10 in use).
void item_text_from_fixed(double value, int16_t width, int16_t decimals, unsigned char* destination);

// "12.5", "100", "1234" (no fraction from 1000 on); '%' appended when asked.
void format_compact_number(float value, unsigned char* destination, bool append_percent);
// Plain decimal (-32767 to 32767), then '%' when asked.
void pstring_from_int(int16_t value, unsigned char* destination, bool append_percent);
// Right-aligned in at least 3 characters (-9999 to 9999), then '%' when asked.
void pstring_from_int_padded(int16_t value, unsigned char* destination, bool append_percent);
