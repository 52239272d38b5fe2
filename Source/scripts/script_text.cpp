#include "scripts/script_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "tbx_fixed.h"

namespace {

std::string* print_target = nullptr;

bool blank(char c) { return c == ' ' || c == '\t'; }
bool line_end(const ScriptTextCursor* c) {
  return c->position >= c->end || *c->position == '\r' || *c->position == '\n';
}

// The keyword, when one is asked for, then the number's text (up to the next blank).
bool keyword_and_value(ScriptTextCursor* cursor, const char* keyword, std::string* text) {
  if (keyword) {
    script_skip_blanks(cursor);
    const std::string word = script_next_word(cursor);
    if (word.empty()) {
      set_script_error(kScriptErrorMissingKeyword, keyword);
      return false;
    }
    if (word != keyword) {
      set_script_error(kScriptErrorWrongKeyword, std::string(keyword) + " " + word);
      return false;
    }
  }
  script_skip_blanks(cursor);
  if (line_end(cursor)) {
    set_script_error(kScriptErrorNoValue, keyword ? keyword : "");
    return false;
  }
  *text = script_next_word(cursor);
  return true;
}

}  // namespace

ScriptTextCursor script_cursor(const std::string& line, ScriptSession* session) {
  return ScriptTextCursor{line.data(), line.data() + line.size(), session};
}

void script_skip_blanks(ScriptTextCursor* cursor) {
  while (cursor->position < cursor->end && blank(*cursor->position)) ++cursor->position;
}

bool script_at_end_of_line(ScriptTextCursor* cursor) {
  script_skip_blanks(cursor);
  return line_end(cursor);
}

std::string script_next_word(ScriptTextCursor* cursor) {
  const char* start = cursor->position;
  while (!line_end(cursor) && !blank(*cursor->position)) ++cursor->position;
  return std::string(start, cursor->position);
}

bool script_match_keyword(ScriptTextCursor* cursor, const char* word) {
  ScriptTextCursor probe = *cursor;
  script_skip_blanks(&probe);
  if (script_next_word(&probe) != word) return false;
  *cursor = probe;
  return true;
}

bool script_expect_end_of_line(ScriptTextCursor* cursor) {
  if (script_at_end_of_line(cursor)) return true;
  set_script_error(kScriptErrorExtraText, std::string(cursor->position, cursor->end));
  return false;
}

bool script_parse_long_arg(ScriptTextCursor* cursor, const char* keyword, int32_t* out,
                           int32_t minimum, int32_t maximum) {
  std::string text;
  if (!keyword_and_value(cursor, keyword, &text)) return false;
  char* stop = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &stop, 0);
  if (stop == text.c_str() || *stop || errno || v < INT32_MIN || v > INT32_MAX) {
    set_script_error(kScriptErrorNotANumber, text);
    return false;
  }
  int32_t value = static_cast<int32_t>(v);
  if (maximum >= minimum) value = value < minimum ? minimum : value > maximum ? maximum : value;
  *out = value;
  return true;
}

bool script_parse_short_arg(ScriptTextCursor* cursor, const char* keyword, int16_t* out,
                            int16_t minimum, int16_t maximum) {
  std::string text;
  if (!keyword_and_value(cursor, keyword, &text)) return false;
  char* stop = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &stop, 10);
  if (stop == text.c_str() || *stop || errno || v < INT16_MIN || v > INT16_MAX) {
    set_script_error(kScriptErrorNotANumber, text);
    return false;
  }
  int16_t value = static_cast<int16_t>(v);
  if (maximum >= minimum) value = value < minimum ? minimum : value > maximum ? maximum : value;
  *out = value;
  return true;
}

bool script_parse_double_arg(ScriptTextCursor* cursor, const char* keyword, double* out,
                             double minimum, double maximum) {
  std::string text;
  if (!keyword_and_value(cursor, keyword, &text)) return false;
  char* stop = nullptr;
  const double v = std::strtod(text.c_str(), &stop);
  if (stop == text.c_str() || *stop || !std::isfinite(v)) {
    set_script_error(kScriptErrorNotANumber, text);
    return false;
  }
  *out = maximum >= minimum ? std::fmin(std::fmax(v, minimum), maximum) : v;
  return true;
}

bool script_parse_rgb_args(ScriptTextCursor* cursor, uint32_t* out, const char* red, const char* green,
                           const char* blue) {
  int16_t r = 0, g = 0, b = 0;
  if (!script_parse_short_arg(cursor, red, &r, 0, 255) || !script_parse_short_arg(cursor, green, &g, 0, 255) ||
      !script_parse_short_arg(cursor, blue, &b, 0, 255))
    return false;
  *out = static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
  return true;
}

bool script_parse_fixed_arg(ScriptTextCursor* cursor, const char* keyword, int32_t* out,
                            double minimum, double maximum) {
  double v = 0.0;
  if (!script_parse_double_arg(cursor, keyword, &v, minimum, maximum)) return false;
  // Rounded half up on both sides of zero: truncating would move negative numbers towards zero,
  // so that a printed value compiled again came back a step smaller each time.
  const double scaled = std::floor(v * 65536.0 + 0.5);
  // Positions far outside any picture saturate instead of wrapping.
  *out = scaled >= 2147483647.0 ? INT32_MAX : scaled <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(scaled);
  return true;
}

void set_script_print_target(std::string* text) { print_target = text; }

void script_print_line(const std::string& text) {
  if (print_target) print_target->append(text);
}

void script_print_short(const char* keyword, int16_t value) {
  script_print_line(std::string(keyword) + " " + std::to_string(value) + "\n");
}

bool script_parse_checkbox_setting(ScriptTextCursor* cursor, ScriptSession* session, int16_t setting) {
  script_skip_blanks(cursor);
  const std::string word = script_next_word(cursor);
  if (word != "checked" && word != "unchecked") {
    set_script_error(kScriptErrorWrongKeyword, word);
    return false;
  }
  if (!script_expect_end_of_line(cursor)) return false;
  session_put_short_setting(session, setting, word == "checked" ? 1 : 0);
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
  if (line_end(cursor) || *cursor->position != '"') {
    set_script_error(kScriptErrorNoValue, "\"");
    return false;
  }
  ++cursor->position;
  std::string text;
  for (;;) {
    if (line_end(cursor)) {
      set_script_error(kScriptErrorNoValue, "\"");
      return false;
    }
    const char c = *cursor->position++;
    if (c == '"') {
      if (!line_end(cursor) && *cursor->position == '"') {
        text.push_back('"');
        ++cursor->position;
        continue;
      }
      break;
    }
    text.push_back(c);
  }
  if (text.size() > 255) {
    set_script_error(kScriptErrorExtraText, text);
    return false;
  }
  *out = text;
  return true;
}

std::string quoted_script_text(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

std::string format_script_date_time(const int16_t f[7]) {
  char text[64];
  const int hour12 = f[3] % 12 == 0 ? 12 : f[3] % 12;
  std::snprintf(text, sizeof text, "date %d/%d/%d time %d:%02d:%02d %s", f[1], f[2], f[0], hour12, f[4], f[5],
                f[3] < 12 ? "AM" : "PM");
  return text;
}

bool script_parse_date_time(ScriptTextCursor* cursor, int16_t f[7]) {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  char half[3] = {};
  if (!script_match_keyword(cursor, "date")) {
    set_script_error(kScriptErrorMissingKeyword, "date");
    return false;
  }
  script_skip_blanks(cursor);
  const std::string date = script_next_word(cursor);
  if (!script_match_keyword(cursor, "time")) {
    set_script_error(kScriptErrorMissingKeyword, "time");
    return false;
  }
  script_skip_blanks(cursor);
  const std::string time = script_next_word(cursor);
  script_skip_blanks(cursor);
  const std::string half_word = script_next_word(cursor);
  char end = 0;
  if (std::sscanf(date.c_str(), "%d/%d/%d%c", &month, &day, &year, &end) != 3 ||
      std::sscanf(time.c_str(), "%d:%d:%d%c", &hour, &minute, &second, &end) != 3 ||
      (half_word != "AM" && half_word != "PM") || month < 1 || month > 12 || day < 1 || day > 31 ||
      year < 1904 || year > 2040 || hour < 1 || hour > 12 || minute < 0 || minute > 59 || second < 0 ||
      second > 59) {
    set_script_error(kScriptErrorNotANumber, date + " " + time + " " + half_word);
    return false;
  }
  (void)half;
  hour %= 12;
  if (half_word == "PM") hour += 12;
  // Zeller's congruence gives the day of the week, 1 for Sunday.
  const int m = month < 3 ? month + 12 : month, y = month < 3 ? year - 1 : year;
  const int h = (day + 13 * (m + 1) / 5 + y % 100 + (y % 100) / 4 + (y / 100) / 4 + 5 * (y / 100)) % 7;
  const int16_t weekday = static_cast<int16_t>((h + 6) % 7 + 1);
  const int16_t fields[7] = {static_cast<int16_t>(year), static_cast<int16_t>(month), static_cast<int16_t>(day),
                             static_cast<int16_t>(hour), static_cast<int16_t>(minute), static_cast<int16_t>(second),
                             weekday};
  for (int i = 0; i < 7; ++i) f[i] = fields[i];
  return true;
}


bool script_parse_quoted_pstring(ScriptTextCursor* cursor, unsigned char* out) {
  std::string text;
  if (!script_parse_quoted_pstring(cursor, &text)) return false;
  out[0] = static_cast<unsigned char>(text.size());
  std::memcpy(out + 1, text.data(), text.size());
  return true;
}

bool script_read_continuation_line(ScriptTextCursor* cursor, const char* keyword) {
  const char* p = cursor->end;
  const char* text_end = cursor->text_end ? cursor->text_end : cursor->end;
  // Past this line's end: one line break (a carriage return and line feed count as one).
  if (p < text_end && *p == '\r') ++p;
  if (p < text_end && *p == '\n') ++p;
  if (p >= text_end) {
    set_script_error(kScriptErrorMissingKeyword, keyword);
    return false;
  }
  const char* stop = p;
  while (stop < text_end && *stop != '\r' && *stop != '\n') ++stop;
  cursor->position = p;
  cursor->end = stop;
  script_skip_blanks(cursor);
  const std::string word = script_next_word(cursor);
  if (word != keyword) {
    set_script_error(word.empty() ? kScriptErrorMissingKeyword : kScriptErrorWrongKeyword,
                     std::string(keyword) + " " + word);
    return false;
  }
  return true;
}

bool script_read_hex_lines(ScriptTextCursor* cursor, uint8_t* bytes, size_t count) {
  size_t filled = 0;
  while (filled < count) {
    if (!script_read_continuation_line(cursor, "hex_data")) return false;
    for (;;) {
      script_skip_blanks(cursor);
      if (script_at_end_of_line(cursor) || filled == count) break;
      if (!script_scan_hex_byte(cursor, &bytes[filled])) return false;
      ++filled;
    }
  }
  return true;
}

void script_print_hex_lines(const uint8_t* bytes, size_t count, size_t bytes_per_line) {
  if (bytes_per_line == 0) return;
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

bool script_scan_hex_byte(ScriptTextCursor* cursor, uint8_t* out) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (cursor->end - cursor->position < 2) {
    set_script_error(kScriptErrorBadHexDigit);
    return false;
  }
  const int high = digit(cursor->position[0]), low = digit(cursor->position[1]);
  if (high < 0 || low < 0) {
    set_script_error(kScriptErrorBadHexDigit);
    return false;
  }
  *out = static_cast<uint8_t>(high * 16 + low);
  cursor->position += 2;
  return true;
}

bool script_parse_short_setting(ScriptTextCursor* cursor, ScriptSession* session, int16_t setting) {
  int16_t value = 0;
  if (!script_parse_short_arg(cursor, nullptr, &value, 1, 0) || !script_expect_end_of_line(cursor)) return false;
  session_put_short_setting(session, setting, value);
  return true;
}
