/*
 * Converts between C strings and length-prefixed strings, system and portable character sets, and
 * a 32-bit count of local seconds since 1904 and calendar dates. Date work goes through day
 * numbers: tbx_date_to_seconds and tbx_seconds_to_date are the two directions, and the formatters,
 * the clock reader and the date parser build on them. Formatters write through set_pstr, while the
 * parsers walk the text with a Scanner and store fields only once these pass the range checks. The
 * keyboard script is the one piece of changeable shared state, held in an atomic.
 */
#include "tbx_text.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "QZCharset.h"

namespace {

std::atomic<int16_t> g_keyboard_script{kTbxScriptRoman};

// Cuts at 255 bytes, the most the length byte can express, and ignores a null buffer, so the
// formatters pass their output pointer on unchecked. The buffer needs room for the length byte
// plus the text.
void set_pstr(unsigned char* out, const std::string& s) {
  if (!out) return;
  size_t n = std::min<size_t>(s.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, s.data(), n);
}

// Counts years from March, so a leap day comes last and the month lengths follow the
// 153-days-per-five-months pattern. For 1904-01-01 the year becomes 1903, the day of that year
// 306, and the result -24107.
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to land in the 400-year
  // era below.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;  // days since 1970-01-01
}

// Exact inverse of days_from_civil: finds the 400-year era, the year in it, then the March-based
// month. Day 306 of such a year gives mp 10, which is January 1, and the year is moved on by one
// for January and February.
void civil_from_days(int64_t z, int64_t* y, int64_t* m, int64_t* d) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = yoe + era * 400 + (*m <= 2);
}

const int64_t kDays1904 = days_from_civil(1904, 1, 1);

const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                   "August", "September", "October", "November", "December"};

}  // namespace

unsigned char* tbx_cstr_to_pstr(const char* source, unsigned char* destination) {
  if (!destination) return nullptr;
  if (!source) {
    destination[0] = 0;
    return destination;
  }
  // The length is settled before any byte moves, because with a shared buffer the move overwrites
  // the source and its terminator.
  size_t n = 0;
  bool japanese = QZIsJapanSystem();
  while (source[n] && n < 255) {
    // A lead byte directly before the terminator counts as a single character; otherwise the step
    // of two would jump over the NUL.
    if (japanese && qz::is_double_byte_lead(static_cast<uint8_t>(source[n])) && source[n + 1]) {
      // With 254 bytes taken, a double-byte character would make 256, so the string ends at 254
      // rather than with half a character.
      if (n + 2 > 255) break;
      n += 2;
    } else {
      ++n;
    }
  }
  std::memmove(destination + 1, source, n);
  // Written after the move: in a shared buffer this byte is the first source character.
  destination[0] = static_cast<unsigned char>(n);
  return destination;
}

char* tbx_pstr_to_cstr(const unsigned char* source, char* destination) {
  if (!destination) return nullptr;
  if (!source) {
    destination[0] = '\0';
    return destination;
  }
  // Read before the move, which overwrites the length byte when both pointers are the same.
  size_t n = source[0];
  std::memmove(destination, source + 1, n);
  destination[n] = '\0';
  return destination;
}

void tbx_number_to_pstr(int32_t number, unsigned char* out) { set_pstr(out, std::to_string(number)); }

void tbx_pstr_to_number(const unsigned char* text, int32_t* out) {
  if (!out) return;
  // Unsigned arithmetic makes overflow wrap in a defined way: "4294967297" gives 1, and
  // "-2147483648" reaches the lowest int32_t. Null or empty text gives 0.
  uint32_t v = 0;
  if (text) {
    size_t n = text[0], i = 0;
    bool negative = false;
    if (i < n && (text[1] == '-' || text[1] == '+')) negative = text[1 + i++] == '-';
    for (; i < n && text[1 + i] >= '0' && text[1 + i] <= '9'; ++i) v = v * 10 + (text[1 + i] - '0');
    if (negative) v = 0u - v;
  }
  *out = static_cast<int32_t>(v);
}

int32_t tbx_pstr_equal(const unsigned char* a, const unsigned char* b) {
  // Two nulls are equal, but null differs from an empty string; tbx_compare_pstr_order instead
  // treats null as empty.
  if (!a || !b) return a == b ? 0 : 1;
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0 ? 0 : 1;
}

int32_t tbx_compare_pstr_order(const unsigned char* a, const unsigned char* b) {
  static const unsigned char kEmpty[256] = {};
  if (!a) a = kEmpty;
  if (!b) b = kEmpty;
  // Decoding to wide characters first lets a double-byte character be folded and compared as one
  // unit.
  std::wstring wa = mb_to_w(std::string(reinterpret_cast<const char*>(a + 1), a[0]));
  std::wstring wb = mb_to_w(std::string(reinterpret_cast<const char*>(b + 1), b[0]));
  for (size_t i = 0; i < std::min(wa.size(), wb.size()); ++i) {
    wchar_t x = qz::to_lower(wa[i]), y = qz::to_lower(wb[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is the start of the other, the shorter sorts first: "ab" comes before "ABC".
  if (wa.size() != wb.size()) return wa.size() < wb.size() ? -1 : 1;
  // Reached only when the texts match apart from case. The raw bytes then decide, so "abc" sorts
  // after "ABC" and differing strings still get a fixed order.
  int c = std::memcmp(a + 1, b + 1, a[0]);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int32_t tbx_text_to_portable_charset(const void* source, void* destination, int32_t length, int32_t) {
  // With a null pointer nothing is written, yet a positive length is still returned; a negative
  // length returns 0.
  if (!source || !destination || length <= 0) return length < 0 ? 0 : length;
  auto* s = static_cast<const uint8_t*>(source);
  auto* d = static_cast<uint8_t*>(destination);
  if (QZIsJapanSystem()) std::memmove(d, s, static_cast<size_t>(length));
  else qz::translate_to_portable(s, d, static_cast<size_t>(length));
  return length;
}

int32_t tbx_text_from_portable_charset(const void* source, void* destination, int32_t length) {
  if (!source || !destination || length <= 0) return length < 0 ? 0 : length;
  auto* s = static_cast<const uint8_t*>(source);
  auto* d = static_cast<uint8_t*>(destination);
  if (QZIsJapanSystem()) std::memmove(d, s, static_cast<size_t>(length));
  else qz::translate_to_system(s, d, static_cast<size_t>(length));
  return length;
}

// Must walk from the start, since a byte's value alone does not tell a lead from a second byte.
// The text therefore has to begin on a character boundary. For a pair followed by "A", offset 1
// makes i jump from 0 to 2 and yields 1; offset 2 is met exactly and yields 0.
int16_t tbx_char_byte_type(const void* text, int16_t offset) {
  if (!text || offset < 0 || !QZIsJapanSystem()) return 0;
  auto* p = static_cast<const uint8_t*>(text);
  int16_t i = 0;
  while (i < offset) i += qz::is_double_byte_lead(p[i]) ? 2 : 1;
  if (i > offset) return 1;  // offset is the second byte of the character before
  return qz::is_double_byte_lead(p[offset]) ? -1 : 0;
}

int32_t tbx_get_script_variable(int16_t selector) {
  switch (selector) {
    case kTbxScriptVarKeyboardScript: return g_keyboard_script.load();
    case kTbxScriptVarSystemScript: return QZIsJapanSystem() ? kTbxScriptJapanese : kTbxScriptRoman;
    // An unknown selector gives 0, the same value as kTbxScriptRoman.
    default: return 0;
  }
}

void tbx_set_keyboard_script(int16_t script) { g_keyboard_script = script; }

void tbx_get_date_time(uint32_t* seconds) {
  if (!seconds) return;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // Local wall-clock fields are counted, not UTC, so the result shifts with the time zone and
  // daylight saving.
  localtime_r(&now, &local);
  TbxDateTimeRecord r;
  r.year = static_cast<int16_t>(local.tm_year + 1900);
  r.month = static_cast<int16_t>(local.tm_mon + 1);
  r.day = static_cast<int16_t>(local.tm_mday);
  r.hour = static_cast<int16_t>(local.tm_hour);
  r.minute = static_cast<int16_t>(local.tm_min);
  r.second = static_cast<int16_t>(local.tm_sec);
  tbx_date_to_seconds(&r, seconds);
}

void tbx_seconds_to_date(uint32_t seconds, TbxDateTimeRecord* date) {
  if (!date) return;
  // 90061 seconds split into 1 day and 3661 seconds, which is 1904-01-02 01:01:01. The largest
  // count falls on 2040-02-06 at 06:28:15.
  int64_t days = seconds / 86400, rest = seconds % 86400;
  int64_t y, m, d;
  civil_from_days(kDays1904 + days, &y, &m, &d);
  date->year = static_cast<int16_t>(y);
  date->month = static_cast<int16_t>(m);
  date->day = static_cast<int16_t>(d);
  date->hour = static_cast<int16_t>(rest / 3600);
  date->minute = static_cast<int16_t>(rest / 60 % 60);
  date->second = static_cast<int16_t>(rest % 60);
  // 1904-01-01 was a Friday (6 in 1 = Sunday counting).
  date->dayOfWeek = static_cast<int16_t>((days + 5) % 7 + 1);
}

void tbx_date_to_seconds(const TbxDateTimeRecord* date, uint32_t* seconds) {
  if (!date || !seconds) return;
  int64_t month0 = date->month - 1;
  // Rounds down for months below 1: month 0 gives month0 -1, hence the year before, and the next
  // line turns it into 11, December.
  int64_t year = date->year + (month0 >= 0 ? month0 / 12 : (month0 - 11) / 12);
  month0 = ((month0 % 12) + 12) % 12;
  // The day is added to the first of the month, so day 0 is the last day of the month before and
  // day 32 runs into the next. The record's dayOfWeek is not read.
  int64_t days = days_from_civil(year, month0 + 1, 1) + (date->day - 1) - kDays1904;
  int64_t s = days * 86400 + int64_t{date->hour} * 3600 + int64_t{date->minute} * 60 + date->second;
  *seconds = static_cast<uint32_t>(s);  // the 32-bit count wraps as stored values do
}

void tbx_date_time_to_seconds(const TbxDateTimeRecord* date, uint32_t* seconds) {
  tbx_date_to_seconds(date, seconds);
}

void tbx_date_text(uint32_t seconds, int16_t form, unsigned char* out) {
  TbxDateTimeRecord r;
  tbx_seconds_to_date(seconds, &r);
  char buf[64];
  // dayOfWeek runs from 1 to 7 and month from 1 to 12 after tbx_seconds_to_date, so both need one
  // taken off as an index.
  const char* day = kDayNames[r.dayOfWeek - 1];
  const char* month = kMonthNames[r.month - 1];
  if (form == kTbxDateLong) {
    std::snprintf(buf, sizeof buf, "%s, %s %d, %d", day, month, r.day, r.year);
  } else if (form == kTbxDateAbbreviated) {
    std::snprintf(buf, sizeof buf, "%.3s, %.3s %d, %d", day, month, r.day, r.year);
  } else {
    // Any form other than long and abbreviated ends up here as the short one.
    std::snprintf(buf, sizeof buf, "%d/%d/%d", r.month, r.day, r.year);
  }
  set_pstr(out, buf);
}

void tbx_date_string(uint32_t seconds, int16_t form, unsigned char* out) { tbx_date_text(seconds, form, out); }

void tbx_time_text(uint32_t seconds, bool want_seconds, unsigned char* out) {
  TbxDateTimeRecord r;
  tbx_seconds_to_date(seconds, &r);
  // Hours 0 and 12 both show as 12: 00:05 is "12:05 AM" and 13:05 is "1:05 PM".
  int h12 = r.hour % 12 == 0 ? 12 : r.hour % 12;
  const char* half = r.hour < 12 ? "AM" : "PM";
  char buf[32];
  if (want_seconds) std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", h12, r.minute, r.second, half);
  else std::snprintf(buf, sizeof buf, "%d:%02d %s", h12, r.minute, half);
  set_pstr(out, buf);
}

void tbx_time_string(uint32_t seconds, bool want_seconds, unsigned char* out) {
  tbx_time_text(seconds, want_seconds, out);
}

namespace {

constexpr uint32_t kCacheMarker = 0x44415445;  // "DATE"

// A bounded cursor over text that need not be NUL-terminated. It holds no resources, so a copy
// serves as a look-ahead that can be dropped or assigned back.
struct Scanner {
  const char* p;
  int32_t n;
  int32_t i = 0;
  bool at_end() const { return i >= n; }
  char peek() const { return i < n ? p[i] : '\0'; }
  void skip_blanks() {
    while (i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
  }
  // The digit limit keeps v from overflowing and leaves further digits unread. At least one digit
  // is required.
  bool number(int32_t* out, int max_digits) {
    int start = i;
    int32_t v = 0;
    while (i < n && i - start < max_digits && p[i] >= '0' && p[i] <= '9') v = v * 10 + (p[i++] - '0');
    *out = v;
    return i > start;
  }
  // A word of letters; its index in names (full or first three letters), or -1.
  int word(const char* const* names, int count) {
    int start = i;
    while (i < n && ((p[i] >= 'A' && p[i] <= 'Z') || (p[i] >= 'a' && p[i] <= 'z'))) ++i;
    std::string w(p + start, static_cast<size_t>(i - start));
    for (int k = 0; k < count && !w.empty(); ++k) {
      std::string full = names[k];
      if (plat_iequals(w, full) || (w.size() == 3 && plat_iequals(w, full.substr(0, 3)))) return k;
    }
    // Steps back when no name matches, so the caller can try another list or a number from the
    // same place.
    i = start;
    return -1;
  }
  bool accept(char c) {
    if (peek() != c) return false;
    ++i;
    return true;
  }
  // Folds only ASCII letters, independent of the locale.
  static bool plat_iequals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
      char x = a[k] >= 'A' && a[k] <= 'Z' ? static_cast<char>(a[k] + 32) : a[k];
      char y = b[k] >= 'A' && b[k] <= 'Z' ? static_cast<char>(b[k] + 32) : b[k];
      if (x != y) return false;
    }
    return true;
  }
};

// Reports the position before trailing blanks, yet does not count those blanks as left-over text:
// "1:05 PM  " gives 7 used and status 0.
int16_t finish(const Scanner& s, int32_t* used) {
  if (used) *used = s.i;
  Scanner rest = s;
  rest.skip_blanks();
  return rest.at_end() ? 0 : kTbxDateLeftOver;
}

int days_in_month(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

}  // namespace

void tbx_init_date_cache(TbxDateCache* cache) {
  if (cache) cache->marker = kCacheMarker;
}

int16_t tbx_parse_date_text(const char* text, int32_t length, const TbxDateCache*, int32_t* used,
                            TbxLongDateRecord* date) {
  if (used) *used = 0;
  if (!text || length <= 0 || !date) return kTbxDateTimeNotFound;
  Scanner s{text, length};
  s.skip_blanks();
  // The weekday is optional and is not checked against the date. A month name fails here and is
  // read again below.
  int weekday = s.word(kDayNames, 7);
  if (weekday >= 0) {
    s.accept(',');
    s.skip_blanks();
  }
  int32_t year = 0, month = 0, day = 0;
  int named_month = s.word(kMonthNames, 12);
  if (named_month >= 0) {
    month = named_month + 1;
    s.skip_blanks();
    if (!s.number(&day, 2)) return kTbxDateTimeNotFound;
    s.accept(',');
    s.skip_blanks();
    if (!s.number(&year, 4)) return kTbxDateTimeNotFound;
  } else {
    if (!s.number(&month, 2) || !s.accept('/') || !s.number(&day, 2) || !s.accept('/') || !s.number(&year, 4))
      return kTbxDateTimeNotFound;
    if (year < 100) year += year < 40 ? 2000 : 1900;  // two-digit years as the short form may write them
  }
  // The month is tested before days_in_month uses it as an index. A named month with a two-digit
  // year fails here, since only the numeric form widens it: "12/19/26" becomes 2026.
  if (month < 1 || month > 12 || day < 1 || year < 1904 || year > 2040 || day > days_in_month(year, month))
    return kTbxDateTimeInvalid;
  date->year = static_cast<int16_t>(year);
  date->month = static_cast<int16_t>(month);
  date->day = static_cast<int16_t>(day);
  TbxDateTimeRecord r;
  r.year = date->year;
  r.month = date->month;
  r.day = date->day;
  uint32_t seconds = 0;
  tbx_date_to_seconds(&r, &seconds);
  tbx_seconds_to_date(seconds, &r);
  date->dayOfWeek = r.dayOfWeek;
  return finish(s, used);
}

int16_t tbx_parse_time_text(const char* text, int32_t length, const TbxDateCache*, int32_t* used,
                            TbxLongDateRecord* date) {
  if (used) *used = 0;
  if (!text || length <= 0 || !date) return kTbxDateTimeNotFound;
  Scanner s{text, length};
  s.skip_blanks();
  int32_t hour = 0, minute = 0, second = 0;
  if (!s.number(&hour, 2) || !s.accept(':') || !s.number(&minute, 2)) return kTbxDateTimeNotFound;
  if (s.accept(':') && !s.number(&second, 2)) return kTbxDateTimeNotFound;
  // Looks ahead on a copy, so that in "13:05 xyz" the blank stays unread and 5 characters are
  // reported as used.
  Scanner after = s;
  after.skip_blanks();
  static const char* const kHalves[] = {"AM", "PM"};
  int half = after.word(kHalves, 2);
  if (half >= 0) {
    if (hour < 1 || hour > 12) return kTbxDateTimeInvalid;
    // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
    hour = hour % 12 + (half == 1 ? 12 : 0);
    s = after;
  }
  if (hour > 23 || minute > 59 || second > 59) return kTbxDateTimeInvalid;
  date->hour = static_cast<int16_t>(hour);
  date->minute = static_cast<int16_t>(minute);
  date->second = static_cast<int16_t>(second);
  return finish(s, used);
}
