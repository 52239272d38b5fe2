/*
 * Reads and writes the text form of scripts a line at a time. The parsers share a cursor into the
 * line's own bytes: they skip blanks, check a keyword, let a script_scan function read the value,
 * then clamp or convert it and leave the cursor at the next argument. A refusal goes to
 * set_script_error and comes back as false, and settings reach the session only once the whole
 * line has been accepted. Records of several lines pull the next one from text_stream into one
 * shared buffer, so a stream must be set first. Printers append to the string last given to
 * set_script_print_target.
 */
#include "scripts/script_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <istream>
#include <limits>

#include "scripts/script_registry.h"
#include "scripts/script_scanner.h"
#include "scripts/session_script.h"
#include "tbx_fixed.h"
#include "tbx_text.h"

namespace {

std::string* script_text_output = nullptr;
std::istream* text_stream = nullptr;

// The cast matters where char is signed: a byte such as 0xE9 would otherwise be negative instead
// of 233.
bool blank(char c) { return script_char_class(static_cast<unsigned char>(c)) == kScriptClassBlank; }
bool line_end(const ScriptTextCursor* c) {
  // The end is tested first, so the byte at the cursor is read only while it lies inside the line.
  return c->position >= c->end || *c->position == '\r' || *c->position == '\n' || *c->position == '\0';
}

// The keyword, when one is asked for, then the blanks up to the value, which must be there.
bool value_start(ScriptTextCursor* cursor, const char* keyword) {
  if (keyword && !script_expect_keyword(cursor, keyword)) return false;
  script_skip_blanks(cursor);
  // Tested before any scan, so that a missing value gives error 6 and an unreadable one error 7.
  if (line_end(cursor)) {
    set_script_error(kScriptErrorNoValue, keyword ? keyword : "");
    return false;
  }
  return true;
}

// Limits in the wrong order mean no limits at all. Callers use that on purpose by passing 1 and 0,
// which are also the defaults of scan_clamped.
template <class T>
T clamped(T value, T minimum, T maximum) {
  if (!(minimum <= maximum)) return value;  // also when a limit is not a number
  return value < minimum ? minimum : value > maximum ? maximum : value;
}

// A whole number as written, clamped into the limits and always into what its word holds: a
// number past the range stops at the range's end instead of wrapping round to the other side.
template <class T>
bool scan_clamped(ScriptTextCursor* cursor, bool prefixes, T* out, T minimum = 1, T maximum = 0) {
  int64_t value = 0;
  if (!script_scan_whole_number(cursor, prefixes, &value)) return false;
  // Clamped while still 64 bits wide, before the cast could wrap. For a 16-bit word 40000 becomes
  // 32767, and limits of 0 to 255 then bring it down to 255.
  const int64_t in_word = std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
  *out = clamped(static_cast<T>(in_word), minimum, maximum);
  return true;
}

// Names the word at the cursor in the error but reads it through a copy, so the caller's cursor
// stays before it. The result is false in every case, which lets parsers return this call
// directly.
bool not_a_number(ScriptTextCursor* cursor) {
  ScriptTextCursor word = *cursor;
  set_script_error(kScriptErrorNotANumber, script_next_word(&word));
  return false;
}

// Rounded half up on both sides of zero: truncating would move negative numbers towards zero,
// so that a printed value compiled again came back a step smaller each time. Values far outside
// any picture saturate instead of wrapping.
// Half a 16.16 step is about 7.6e-6, so five decimals always land within it of the value; the
// sixth is a margin for the parser's own arithmetic.
constexpr int kFixedTextMostDecimals = 6;

int32_t to_fixed(double v) {
  const double scaled = std::floor(v * 65536.0 + 0.5);
  // The negated test also catches a NaN, which becomes 0. The ends must be settled before the
  // cast, since casting a double outside the 32-bit range is undefined: 40000.0 scales to
  // 2621440000 and gives INT32_MAX.
  if (!(scaled < 2147483647.0)) return scaled != scaled ? 0 : INT32_MAX;
  return scaled <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(scaled);
}

}  // namespace


// The cursor borrows the string's bytes, so the string must outlive it and must not be changed
// while the cursor is in use.
ScriptTextCursor script_cursor(const std::string& line, ScriptSession* session) {
  return ScriptTextCursor{line.data(), line.data() + line.size(), session, line.data()};
}

void script_skip_blanks(ScriptTextCursor* cursor) {
  while (cursor->position < cursor->end && *cursor->position != '\0' && blank(*cursor->position)) ++cursor->position;
}

bool script_at_end_of_line(ScriptTextCursor* cursor) {
  script_skip_blanks(cursor);
  return line_end(cursor);
}

// Leading blanks are not skipped: called on a blank, this returns an empty string and does not
// move. The word runs to the next blank or the line's end whatever its characters are, so "12,a"
// is one word.
std::string script_next_word(ScriptTextCursor* cursor) {
  const char* start = cursor->position;
  while (!line_end(cursor) && !blank(*cursor->position)) ++cursor->position;
  return std::string(start, cursor->position);
}

std::string script_line_keyword(const ScriptTextCursor& cursor) {
  ScriptTextCursor word_cursor = cursor;
  word_cursor.position = cursor.line_start;
  script_skip_blanks(&word_cursor);
  return script_next_word(&word_cursor);
}

namespace {

// 0 the keyword was read, else the error it would raise; the cursor moves only past a match.
int16_t read_keyword(ScriptTextCursor* cursor, const char* keyword, std::string* read) {
  // Blanks in front are consumed even when the keyword then fails to match; only the word itself
  // is left unread.
  script_skip_blanks(cursor);
  ScriptTextCursor probe = *cursor;
  char word[kScriptWordMax + 1];
  if (line_end(&probe) || !script_scan_word(&probe, word, false)) return kScriptErrorMissingKeyword;
  // The comparison is exact and the word was scanned without upper-casing, so "Date" does not
  // match "date".
  if (std::strcmp(word, keyword) != 0) {
    *read = word;
    return kScriptErrorWrongKeyword;
  }
  *cursor = probe;
  script_skip_blanks(cursor);
  return 0;
}

}  // namespace

bool script_expect_keyword(ScriptTextCursor* cursor, const char* keyword) {
  std::string read;
  const int16_t error = read_keyword(cursor, keyword, &read);
  if (error == 0) return true;
  // For a wrong word the detail holds the expected keyword and then the one found: "red blue" when
  // red was wanted and blue stood there.
  set_script_error(error, error == kScriptErrorWrongKeyword ? std::string(keyword) + " " + read : keyword);
  return false;
}

bool script_match_keyword(ScriptTextCursor* cursor, const char* word) {
  script_skip_blanks(cursor);
  if (line_end(cursor)) return false;
  std::string read;
  const int16_t error = read_keyword(cursor, word, &read);
  // Another word is silently refused, but text that does not begin a word at all, such as a digit,
  // still raises error 17. A caller to whom the keyword is optional has to clear that error
  // itself, as script_parse_date_time does.
  if (error == kScriptErrorMissingKeyword) set_script_error(error, word);
  return error == 0;
}

bool script_expect_end_of_line(ScriptTextCursor* cursor) {
  if (script_at_end_of_line(cursor)) return true;
  // The text left over follows the sentence in quotes, so that it reads as the line's own words;
  // the blanks that end the line are none of them.
  std::string rest = script_rest_of_line(cursor);
  while (!rest.empty() && script_char_class(static_cast<unsigned char>(rest.back())) == kScriptClassBlank) rest.pop_back();
  set_script_error(kScriptErrorExtraText, "\"" + rest + "\"");
  return false;
}

std::string script_rest_of_line(const ScriptTextCursor* cursor) {
  ScriptTextCursor end = *cursor;
  while (!line_end(&end)) ++end.position;
  return std::string(cursor->position, end.position);
}

bool script_parse_long_arg(ScriptTextCursor* cursor, const char* keyword, int32_t* out,
                           int32_t minimum, int32_t maximum) {
  // The value is gathered in a local and copied out only on success, so on failure the caller's
  // variable keeps what it held.
  int32_t value = 0;
  if (!value_start(cursor, keyword)) return false;
  // Prefixed forms are allowed here, so "010" reads as octal 8, while script_parse_short_arg reads
  // the same text as decimal 10.
  if (!scan_clamped(cursor, true, &value, minimum, maximum)) return not_a_number(cursor);
  script_skip_blanks(cursor);
  *out = value;
  return true;
}

bool script_parse_short_arg(ScriptTextCursor* cursor, const char* keyword, int16_t* out,
                            int16_t minimum, int16_t maximum) {
  int16_t value = 0;
  if (!value_start(cursor, keyword)) return false;
  if (!scan_clamped(cursor, false, &value, minimum, maximum)) return not_a_number(cursor);
  script_skip_blanks(cursor);
  *out = value;
  return true;
}

bool script_parse_double_arg(ScriptTextCursor* cursor, const char* keyword, double* out,
                             double minimum, double maximum) {
  double value = 0.0;
  if (!value_start(cursor, keyword)) return false;
  // A number that scans but is not finite has already moved the cursor. Going back to this copy
  // lets the error name that number and leaves the cursor in front of it.
  const ScriptTextCursor before = *cursor;
  // Infinity would reach the records and the commands as a size or a position.
  if (!script_scan_double(cursor, &value) || !std::isfinite(value)) {
    *cursor = before;
    return not_a_number(cursor);
  }
  script_skip_blanks(cursor);
  *out = clamped(value, minimum, maximum);
  return true;
}

bool script_parse_float_arg(ScriptTextCursor* cursor, const char* keyword, float* out, float minimum,
                            float maximum) {
  double value = 0.0;
  // The limits 1.0 and 0.0 switch clamping off in the double parser; the real limits are applied
  // after narrowing, so that value and limits are compared in the same precision.
  if (!script_parse_double_arg(cursor, keyword, &value, 1.0, 0.0)) return false;
  *out = clamped(static_cast<float>(value), minimum, maximum);
  return true;
}

bool script_parse_rgb_args(ScriptTextCursor* cursor, uint32_t* out, const char* red, const char* green,
                           const char* blue) {
  int16_t r = 0, g = 0, b = 0;
  // Clamping to 0..255 keeps each component inside its own byte, so the shifted parts cannot
  // overlap: 255, 128 and 0 give 0xFF8000. The colour is written only after all three have been
  // read.
  if (!script_parse_short_arg(cursor, red, &r, 0, 255) || !script_parse_short_arg(cursor, green, &g, 0, 255) ||
      !script_parse_short_arg(cursor, blue, &b, 0, 255))
    return false;
  *out = static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
  return true;
}

bool script_parse_fixed_arg(ScriptTextCursor* cursor, const char* keyword, int32_t* out,
                            double minimum, double maximum) {
  double v = 0.0;
  // Read without limits and clamped as 16.16 afterwards, so the result can never lie a rounding
  // step outside the converted limits. With limits 0 and 1, the text 1.5 becomes 98304 and is
  // clamped to 65536.
  if (!script_parse_double_arg(cursor, keyword, &v, 1.0, 0.0)) return false;
  *out = maximum < minimum ? to_fixed(v) : clamped(to_fixed(v), to_fixed(minimum), to_fixed(maximum));
  return true;
}

// Adds one decimal at a time until the text converts back to the same value. The value 1 (about
// 0.0000153), asked for with width 0 and 2 decimals, reads back as 0 from "0.00" through "0.0000";
// "0.00002" scales to about 1.31, rounds to 1 and is returned.
std::string script_fixed_text(int32_t value, int width, int decimals) {
  char text[64];
  for (int places = decimals;; ++places) {
    std::snprintf(text, sizeof text, "%*.*f", width, places, value / 65536.0);
    double read = 0.0;
    // Read as a script reads it, so that the text is checked against the very parser.
    const size_t length = std::strlen(text);
    // Reaching the most decimals ends the loop whether or not the text reads back, so it always
    // terminates; a caller asking for 6 or more places gets the first text made.
    if (places >= kFixedTextMostDecimals ||
        (script_scan_real(text, length, &read) == length && to_fixed(read) == value))
      return text;
  }
}

void set_script_print_target(std::string* text) { script_text_output = text; }

// Does nothing while no target is set, and adds no line break of its own.
void script_print_line(const std::string& text) {
  if (script_text_output) script_text_output->append(text);
}

void script_print_short(const char* keyword, int16_t value) {
  script_print_line(std::string(keyword) + " " + std::to_string(value) + "\n");
}

bool script_parse_checkbox_setting(ScriptTextCursor* cursor, ScriptSession* session, int16_t setting) {
  script_skip_blanks(cursor);
  // Starts empty so that the error below has a defined text to name when no word could be scanned.
  char word[kScriptWordMax + 1] = "";
  const bool read = script_scan_word(cursor, word, false);
  const bool checked = read && std::strcmp(word, "checked") == 0;
  if (!checked && !(read && std::strcmp(word, "unchecked") == 0)) {
    set_script_error(kScriptErrorNotACheckState, word);
    return false;
  }
  // The rest of the line is checked before the session is touched, so a line with extra text
  // changes no setting.
  if (!script_expect_end_of_line(cursor)) return false;
  session_put_short_setting(session, setting, checked ? 1 : 0);
  return true;
}

void script_print_checked(const char* keyword, int16_t flag) {
  script_print_line(std::string(keyword) + (flag ? " checked\n" : " unchecked\n"));
}

void script_print_long_setting(const char* keyword, int32_t v, int16_t display) {
  char line[256];
  // The rounding is the 32-bit arithmetic of the stored values: halves go up.
  const auto rounded = [](uint32_t x) { return static_cast<int32_t>(x + 32768u) >> 16; };
  switch (display) {
    case 1:
      std::snprintf(line, sizeof line, "%s %d percent\n", keyword, rounded(static_cast<uint32_t>(v) * 100u));
      break;
    case 2: {
      // Both operands are 16.16: 0xB40000 is 180 and 205888 is pi, about 3.1416. The quotient is
      // near 57.296, so a stored 65536, one radian, prints as 57 degrees.
      const Fixed per_radian = tbx_fixed_div(0xB40000, 205888);  // 180 / pi
      std::snprintf(line, sizeof line, "%s %d degrees\n", keyword,
                    rounded(static_cast<uint32_t>(tbx_fixed_mul(v, per_radian))));
      break;
    }
    case 3:
      std::snprintf(line, sizeof line, "%s %10.5f\n", keyword, v / 65536.0);
      break;
    case 4:
      std::snprintf(line, sizeof line, "%s %d\n", keyword, rounded(static_cast<uint32_t>(v)));
      break;
    default:
      return;
  }
  script_print_line(line);
}




bool script_parse_quoted_pstring(ScriptTextCursor* cursor, std::string* out) {
  script_skip_blanks(cursor);
  if (line_end(cursor)) {
    set_script_error(kScriptErrorNoQuotedText);
    return false;
  }
  char text[kScriptQuotedMax + 1];
  if (!script_scan_quoted(cursor, text)) {
    // The scanner leaves the cursor in place on failure, so the detail begins at the text that was
    // refused.
    set_script_error(kScriptErrorBadQuotes, std::string(cursor->position, cursor->end));
    return false;
  }
  *out = text;
  script_skip_blanks(cursor);
  return true;
}

// Doubling the inner quotes is what lets script_scan_quoted tell them from the closing one: a"b is
// written as "a""b".
std::string quoted_script_text(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

std::string quoted_script_pstring(const unsigned char* name) {
  // The first byte is the length, so the text is copied by count and needs no NUL after it.
  return quoted_script_text(std::string(reinterpret_cast<const char*>(name + 1), name[0]));
}

std::string script_format_date_time(const ScriptDateTime& f) {
  char text[64];
  // Hours run from 0 to 23 and are shown on a 12-hour clock: 0 becomes 12 AM, 12 becomes 12 PM and
  // 13 becomes 1 PM.
  const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
  std::snprintf(text, sizeof text, "date %d/%d/%d time %d:%02d:%02d %s", f.month, f.day, f.year, hour12, f.minute,
                f.second, f.hour < 12 ? "AM" : "PM");
  return text;
}

namespace {

// If any of these bits is set in a parser's result, script_parse_date_time takes that part from
// the clock.
constexpr int16_t kUnreadableDateTime = static_cast<int16_t>(0x8C00);

// The date and time parsers take a length, and this one stops before the line break so that they
// are not handed the break as part of the text.
int32_t rest_of_line(const ScriptTextCursor* cursor) {
  const char* p = cursor->position;
  while (p < cursor->end && *p && *p != '\r' && *p != '\n') ++p;
  return static_cast<int32_t>(p - cursor->position);
}

}  // namespace

// Once "date" has been read this cannot fail. The clock is read first because it supplies whatever
// the text does not, and the date and the time fall back on it separately.
bool script_parse_date_time(ScriptTextCursor* cursor, ScriptDateTime* out) {
  if (!script_expect_keyword(cursor, "date")) return false;
  uint32_t seconds = 0;
  tbx_get_date_time(&seconds);
  TbxDateTimeRecord now;
  tbx_seconds_to_date(seconds, &now);
  TbxDateCache cache;
  tbx_init_date_cache(&cache);

  ScriptDateTime when;
  TbxLongDateRecord date;
  int32_t used = 0;
  if (tbx_parse_date_text(cursor->position, rest_of_line(cursor), &cache, &used, &date) & kUnreadableDateTime) {
    when.year = now.year;
    when.month = now.month;
    when.day = now.day;
    when.day_of_week = now.dayOfWeek;
  } else {
    when.year = date.year;
    when.month = date.month;
    when.day = date.day;
    when.day_of_week = date.dayOfWeek;
    if (when.day_of_week == 0) {
      // A numeric date names no weekday: the calendar gives it.
      TbxDateTimeRecord day{date.year, date.month, date.day, 0, 0, 0, 0};
      uint32_t at = 0;
      tbx_date_to_seconds(&day, &at);
      // The way through seconds and back is made only for dayOfWeek; year, month and day are kept
      // as they were parsed.
      tbx_seconds_to_date(at, &day);
      when.day_of_week = day.dayOfWeek;
    }
  }
  // Only a positive count moves the cursor, so it can never step back before the date text.
  cursor->position += used > 0 ? used : 0;

  when.hour = now.hour;
  when.minute = now.minute;
  when.second = now.second;
  // "time" may be missing: the clock's time of day stands in, and that is no error.
  if (script_match_keyword(cursor, "time")) {
    TbxLongDateRecord time;
    used = 0;
    if (!(tbx_parse_time_text(cursor->position, rest_of_line(cursor), &cache, &used, &time) & kUnreadableDateTime)) {
      when.hour = time.hour;
      when.minute = time.minute;
      when.second = time.second;
    }
  }
  // Clears the error script_match_keyword may have left when no word followed the date; without
  // this a successful parse would still report one.
  set_script_error(0);
  script_skip_to_line_end(cursor);
  *out = when;
  return true;
}

bool script_parse_quoted_pstring(ScriptTextCursor* cursor, unsigned char* out) {
  std::string text;
  if (!script_parse_quoted_pstring(cursor, &text)) return false;
  // The scanner keeps at most 255 bytes, so the length fits its byte; out needs room for 256 bytes
  // in all.
  out[0] = static_cast<unsigned char>(text.size());
  std::memcpy(out + 1, text.data(), text.size());
  return true;
}

// The buffer needs limit + 1 bytes, for the closing NUL. The carriage return counts towards the
// limit, so with 256 the longest line that comes back together with its break has 255 characters.
bool read_script_line(std::istream& stream, char* buffer, int limit) {
  int stored = 0;
  bool ended = false;
  while (stored < limit && stream.good()) {
    const int c = stream.get();
    if (c == std::char_traits<char>::eof()) break;
    if (c == '\r' || c == '\n') {
      // Looks ahead only after a carriage return, so CR LF ends one line while two line feeds end
      // two, the second of them empty.
      if (c == '\r' && stream.peek() == '\n') stream.get();
      buffer[stored++] = '\r';
      ended = true;
      break;
    }
    buffer[stored++] = static_cast<char>(c);
  }
  buffer[stored] = '\0';
  // A last line without a line break is still a line: its command is not dropped.
  return ended || stored > 0;
}

void set_script_text_stream(std::istream* stream) { text_stream = stream; }

void clear_script_text_stream() { text_stream = nullptr; }

// One static buffer serves every line. Reading the next line overwrites it, so text needed from an
// earlier line must be copied out first.
char* script_line_buffer() {
  static char line[kScriptLineLimit + 1];
  return line;
}

int script_read_continuation_line_of(ScriptTextCursor* cursor, const char* first, const char* second) {
  if (!text_stream) {
    set_script_error(kScriptErrorNoTextStream, first);
    return -1;
  }
  // Counted before the read, so that an error raised from here on belongs to the new line.
  ++script_parse_state.script_line_number;
  char* line = script_line_buffer();
  if (!read_script_line(*text_stream, line, kScriptLineLimit)) {
    set_script_error(kScriptErrorNoNextLine, first);
    return -1;
  }
  // The cursor is moved to the new line, but its session stays, so the records keep going to the
  // same place.
  cursor->position = cursor->line_start = line;
  cursor->end = line + std::strlen(line);
  script_skip_blanks(cursor);
  char word[kScriptWordMax + 1];
  // Unlike script_expect_keyword this scans with the caller's own cursor, which therefore stands
  // past the word even when it is the wrong one.
  if (line_end(cursor) || !script_scan_word(cursor, word, false)) {
    set_script_error(kScriptErrorNoWord, first);
    return -1;
  }
  script_skip_blanks(cursor);
  if (std::strcmp(word, first) == 0) return 0;
  if (second && std::strcmp(word, second) == 0) return 1;
  set_script_error(kScriptErrorWrongNextLine, std::string(first) + " " + word);
  return -1;
}

bool script_read_continuation_line(ScriptTextCursor* cursor, const char* keyword) {
  return script_read_continuation_line_of(cursor, keyword, nullptr) == 0;
}

// A count of 0 reads no line. On failure the bytes already scanned stay in the array, so it may be
// partly filled.
bool script_read_hex_lines(ScriptTextCursor* cursor, uint8_t* bytes, size_t count) {
  size_t filled = 0;
  while (filled < count) {
    if (!script_read_continuation_line(cursor, "hex_data")) return false;
    for (;;) {
      script_skip_blanks(cursor);
      // A full array ends the loop even in the middle of a line, and what follows on that line is
      // not examined. A line that runs out early sends the outer loop on to the next "hex_data"
      // line.
      if (script_at_end_of_line(cursor) || filled == count) break;
      if (!script_scan_hex_byte(cursor, &bytes[filled])) {
        set_script_error(kScriptErrorBadHexDigit, std::string(cursor->position, cursor->end));
        return false;
      }
      ++filled;
    }
  }
  return true;
}

void script_print_hex_lines(const uint8_t* bytes, size_t count, size_t bytes_per_line) {
  // With a step of 0 the loop below would never advance.
  if (bytes_per_line == 0) return;
  // The last line takes what is left: 150 bytes at 64 to a line print as 64, 64 and 22. Sixty-four
  // bytes make 12 + 128 + 1 = 141 characters. Beyond 121 bytes a line would exceed
  // kScriptLineLimit and no longer be read back in one piece.
  for (size_t at = 0; at < count; at += bytes_per_line) {
    std::string text = "  hex_data  ";
    for (size_t i = at; i < count && i < at + bytes_per_line; ++i) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%2.2X", bytes[i]);
      text += digits;
    }
    script_print_line(text + "\n");
  }
}

bool script_parse_short_setting(ScriptTextCursor* cursor, ScriptSession* session, int16_t setting) {
  int16_t value = 0;
  script_skip_blanks(cursor);
  // No limits are passed, so the value is bound only by the 16-bit word: 70000 is stored as 32767.
  if (!scan_clamped(cursor, false, &value)) return not_a_number(cursor);
  if (!script_expect_end_of_line(cursor)) return false;
  session_put_short_setting(session, setting, value);
  return true;
}

bool script_parse_long_setting(ScriptTextCursor* cursor, ScriptSession* session, int16_t setting,
                               int16_t display) {
  script_skip_blanks(cursor);
  if (line_end(cursor)) {
    set_script_error(kScriptErrorNoValue);
    return false;
  }
  int32_t value = 0;
  switch (display) {
    case 1:
    case 2: {
      int16_t n = 0;
      if (!scan_clamped(cursor, false, &n)) return not_a_number(cursor);
      if (display == 1 && n < 0) {
        set_script_error(kScriptErrorNegativePercent, std::to_string(n));
        return false;
      }
      if (!script_expect_keyword(cursor, display == 1 ? "percent" : "degrees")) return false;
      // The added 0.5 rounds because the cast truncates, which holds only for values of 0 and up;
      // negative percentages were refused above. 50 percent gives 32768.
      value = display == 1 ? static_cast<int32_t>(n / 100.0 * 65536.0 + 0.5)
                           : tbx_fixed_div(n * 65536, tbx_fixed_div(180 * 65536, 205888));
      break;
    }
    case 3: {
      double v = 0.0;
      if (!script_scan_double(cursor, &v)) return not_a_number(cursor);
      // to_fixed saturates and turns a NaN into 0, so no separate test for a finite value is
      // needed here.
      value = to_fixed(v);
      break;
    }
    case 4:
      if (!scan_clamped(cursor, true, &value)) return not_a_number(cursor);
      break;
    default:
      break;
  }
  if (!script_expect_end_of_line(cursor)) return false;
  session_put_long_setting(session, setting, value);
  return true;
}
