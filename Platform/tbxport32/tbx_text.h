// Length-prefixed strings, character sets, numbers, script settings, dates and times.
#pragma once

#include <cstdint>

#include "TbxDateCache.h"
#include "TbxDateTimeRecord.h"
#include "TbxLongDateRecord.h"
#include "tbx_basics.h"

// NUL-terminated -> length-prefixed (at most 255 characters, never half a double-byte
// character); source and destination may be the same buffer. Returns destination.
unsigned char* tbx_cstr_to_pstr(const char* source, unsigned char* destination);
// Length-prefixed -> NUL-terminated (destination holds 256 bytes); in place allowed.
char* tbx_pstr_to_cstr(const unsigned char* source, char* destination);
void tbx_number_to_pstr(int32_t number, unsigned char* out);
// An optional sign and decimal digits; parsing stops at the first other character and the
// value wraps at 32 bits.
void tbx_pstr_to_number(const unsigned char* text, int32_t* out);
// 0 when both are equal byte for byte, non-zero otherwise.
int32_t tbx_pstr_equal(const unsigned char* a, const unsigned char* b);
// Negative, 0 or positive: letter case ignored first, then byte order.
int32_t tbx_compare_pstr_order(const unsigned char* a, const unsigned char* b);

// System set <-> portable set, through the one table every portable conversion shares; the
// two are exact inverses. On a Japanese system text passes unchanged. In place allowed;
// returns the new length (the same).
int32_t tbx_text_to_portable_charset(const void* source, void* destination, int32_t length, int32_t script);
int32_t tbx_text_from_portable_charset(const void* source, void* destination, int32_t length);
// -1 for the first byte of a double-byte character, 1 for its second byte, 0 for a single-byte
// character (always 0 unless the system is Japanese).
int16_t tbx_char_byte_type(const void* text, int16_t offset);

constexpr int16_t kTbxScriptRoman = 0;
constexpr int16_t kTbxScriptJapanese = 1;
constexpr int16_t kTbxScriptVarSystemScript = 18;
constexpr int16_t kTbxScriptVarKeyboardScript = 22;
int32_t tbx_get_script_variable(int16_t selector);
void tbx_set_keyboard_script(int16_t script);

// Seconds since 1904-01-01 00:00 local time.
void tbx_get_date_time(uint32_t* seconds);
void tbx_seconds_to_date(uint32_t seconds, TbxDateTimeRecord* date);
// Fields out of range carry into the next larger unit (month 13 is January of the next year).
void tbx_date_to_seconds(const TbxDateTimeRecord* date, uint32_t* seconds);
void tbx_date_time_to_seconds(const TbxDateTimeRecord* date, uint32_t* seconds);
// Forms: 0 short "12/19/2026", 1 long "Saturday, December 19, 2026", 2 abbreviated
// "Sat, Dec 19, 2026".
constexpr int16_t kTbxDateShort = 0;
constexpr int16_t kTbxDateLong = 1;
constexpr int16_t kTbxDateAbbreviated = 2;
void tbx_date_text(uint32_t seconds, int16_t form, unsigned char* out);
void tbx_date_string(uint32_t seconds, int16_t form, unsigned char* out);
// "1:05 PM", or "1:05:09 PM" with seconds.
void tbx_time_text(uint32_t seconds, bool want_seconds, unsigned char* out);
void tbx_time_string(uint32_t seconds, bool want_seconds, unsigned char* out);

// Date and time text parsers: they read what tbx_date_text (every form) and tbx_time_text
// write, and numeric dates month/day/year. Status 0 when the whole text was a date (time);
// kTbxDateLeftOver when text follows it; with a bit of 0x8C00 the text was unreadable and the
// record is untouched. used receives the number of characters read (blanks before included).
constexpr int16_t kTbxDateLeftOver = 0x0002;
constexpr int16_t kTbxDateTimeNotFound = static_cast<int16_t>(0x8400);
constexpr int16_t kTbxDateTimeInvalid = static_cast<int16_t>(0x8800);
void tbx_init_date_cache(TbxDateCache* cache);
int16_t tbx_parse_date_text(const char* text, int32_t length, const TbxDateCache* cache, int32_t* used,
                            TbxLongDateRecord* date);
int16_t tbx_parse_time_text(const char* text, int32_t length, const TbxDateCache* cache, int32_t* used,
                            TbxLongDateRecord* date);
