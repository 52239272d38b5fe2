// The text form of scripts: the cursor that parse handlers read one line with, the argument
// parsers, and the sink that print handlers write lines into.
#pragma once

#include <cstddef>

#include <cstdint>
#include <string>

// Handlers describe their parameters through the reporters.
#include "scripts/rows/param_reporters.h"

// One line of script text; the line ends at a carriage return, a line feed or the end.
struct ScriptTextCursor {
  const char* position = nullptr;
  const char* end = nullptr;
  // The session that the parsed records go into.
  struct ScriptSession* session = nullptr;
  // While a whole text is compiled: the text's end, where the lines after this one stop, so
  // that a command spread over several lines can read its continuation lines.
  const char* text_end = nullptr;
  // Where the line began, so that a handler shared by several keywords can tell which one
  // named it.
  const char* line_start = nullptr;
};

// Errors of the argument parsers.
constexpr int16_t kScriptErrorNoValue = 6;
constexpr int16_t kScriptErrorNotANumber = 7;
constexpr int16_t kScriptErrorExtraText = 12;
constexpr int16_t kScriptErrorMissingKeyword = 17;
constexpr int16_t kScriptErrorWrongKeyword = 18;

ScriptTextCursor script_cursor(const std::string& line, struct ScriptSession* session = nullptr);
// The cursor points into the line, so a temporary one would leave it dangling.
ScriptTextCursor script_cursor(std::string&& line, struct ScriptSession* session = nullptr) = delete;
void script_skip_blanks(ScriptTextCursor* cursor);
bool script_at_end_of_line(ScriptTextCursor* cursor);  // skips blanks first
// The next word, consumed; empty at the end of the line.
std::string script_next_word(ScriptTextCursor* cursor);
bool script_match_keyword(ScriptTextCursor* cursor, const char* word);
bool script_expect_end_of_line(ScriptTextCursor* cursor);
// "checked" or "unchecked" and the end of the line: the setting goes into the session as 1 or 0.
// Any other word is the wrong-keyword error.
bool script_parse_checkbox_setting(ScriptTextCursor* cursor, ScriptSession* session, int16_t setting);
// A double-quoted text (blanks allowed, no quote or line end inside, at most 255 bytes) into a
// length-prefixed string.
constexpr int16_t kScriptErrorBadHexDigit = 22;
bool script_parse_quoted_pstring(ScriptTextCursor* cursor, unsigned char* out);
// Moves the cursor to the next line of the text being compiled, which must begin with the
// keyword; the cursor then stands after it. False (with the error set) at the end of the text or
// for a line that begins with another word.
bool script_read_continuation_line(ScriptTextCursor* cursor, const char* keyword);
// Two hexadecimal digits; anything else sets error 22.
bool script_scan_hex_byte(ScriptTextCursor* cursor, uint8_t* out);
// The data lines that follow a record's line: each begins with "hex_data" and holds two-digit
// bytes (blanks between them allowed) until all count bytes are read.
bool script_read_hex_lines(ScriptTextCursor* cursor, uint8_t* bytes, size_t count);
// The bytes printed as such lines, 64 to a line unless told ("  hex_data  " first); none for no
// bytes.
void script_print_hex_lines(const uint8_t* bytes, size_t count, size_t bytes_per_line = 64);

// Each parses the keyword (when given) and a number. The value is clamped into [minimum,
// maximum] unless maximum < minimum.
bool script_parse_short_arg(ScriptTextCursor* cursor, const char* keyword, int16_t* out,
                            int16_t minimum, int16_t maximum);
bool script_parse_long_arg(ScriptTextCursor* cursor, const char* keyword, int32_t* out,
                           int32_t minimum, int32_t maximum);
bool script_parse_double_arg(ScriptTextCursor* cursor, const char* keyword, double* out,
                             double minimum, double maximum);
// A real number stored as 16.16, floor(v * 65536 + 0.5).
bool script_parse_fixed_arg(ScriptTextCursor* cursor, const char* keyword, int32_t* out,
                            double minimum, double maximum);
// Three keyword and value pairs, each clamped into 0..255, as one 0x00RRGGBB colour.
bool script_parse_rgb_args(ScriptTextCursor* cursor, uint32_t* out, const char* red = "red",
                           const char* green = "green", const char* blue = "blue");

// Print handlers write whole lines (each ends with its own '\n') into the text being made.
void set_script_print_target(std::string* text);
void script_print_line(const std::string& text);
// "keyword value", "keyword checked" (any value but 0) or "keyword unchecked", each a line.
void script_print_short(const char* keyword, int16_t value);
void script_print_checked(const char* keyword, int16_t flag);
// A 16.16 setting as the display kind shows it: 1 a whole percent, 2 whole degrees of an angle in
// radians, 3 the real with five decimals, 4 the nearest whole number; other kinds print nothing.
void script_print_long_setting(const char* keyword, int32_t value, int16_t display);

// A text in double quotes (at most 255 characters; a quote inside is written twice).
bool script_parse_quoted_pstring(ScriptTextCursor* cursor, std::string* out);
// "date <date text> time <time text>", as format_script_date_time writes it, into the seven
// fields of a time record.
bool script_parse_date_time(ScriptTextCursor* cursor, int16_t fields[7]);
std::string format_script_date_time(const int16_t fields[7]);
// The text in double quotes as script_parse_quoted_pstring reads it back.
std::string quoted_script_text(const std::string& text);
// A 16-bit number and the end of the line: the setting goes into the session with that value.
bool script_parse_short_setting(ScriptTextCursor* cursor, ScriptSession* session, int16_t setting);
