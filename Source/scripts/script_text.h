// The text form of scripts: the cursor that parse handlers read one line with, the argument
// parsers, and the sink that print handlers write lines into.
#pragma once

#include <cstddef>

#include <cstdint>
#include <iosfwd>
#include <string>

// Handlers describe their parameters through the reporters.
#include "scripts/rows/param_reporters.h"
#include "scripts/script_scanner.h"

// One line of script text; the line ends at a carriage return, a line feed or the end. Nothing
// at or past the end is read, whatever the line holds.
struct ScriptTextCursor {
  const char* position = nullptr;
  const char* end = nullptr;
  // The session that the parsed records go into.
  struct ScriptSession* session = nullptr;
  // Where the line began, so that a handler shared by several keywords can tell which one
  // named it.
  const char* line_start = nullptr;
};

// Errors of the argument parsers.
constexpr int16_t kScriptErrorNoWord = 1;
constexpr int16_t kScriptErrorNoValue = 6;
constexpr int16_t kScriptErrorNotANumber = 7;
constexpr int16_t kScriptErrorNoQuotedText = 8;
constexpr int16_t kScriptErrorBadQuotes = 9;
constexpr int16_t kScriptErrorExtraText = 12;
constexpr int16_t kScriptErrorNegativePercent = 13;
constexpr int16_t kScriptErrorNotACheckState = 14;
constexpr int16_t kScriptErrorMissingKeyword = 17;
constexpr int16_t kScriptErrorWrongKeyword = 18;
constexpr int16_t kScriptErrorNoNextLine = 19;
constexpr int16_t kScriptErrorWrongNextLine = 20;
constexpr int16_t kScriptErrorNoTextStream = 23;

// A parser that fails leaves its error in script_parse_state (through set_script_error) and the
// words it names in the registry's error detail.
#include "scripts/script_parse_state.h"

// A line of script text: at most this many characters, the line break kept as a carriage
// return, then a NUL.
constexpr int kScriptLineLimit = 256;
// The next line of the stream into buffer (kScriptLineLimit + 1 bytes). CR, LF and CR LF each end
// one line; a longer line comes back as its first kScriptLineLimit characters and the rest as the
// next line. False at the stream's end with nothing read.
bool read_script_line(std::istream& stream, char* buffer, int limit);
// The text the compiler reads, where continuation lines come from; none outside a compile.
void set_script_text_stream(std::istream* stream);
void clear_script_text_stream();
// The line buffer of the text being compiled, shared by the compiler and continuation lines.
char* script_line_buffer();

ScriptTextCursor script_cursor(const std::string& line, struct ScriptSession* session = nullptr);
// The cursor points into the line, so a temporary one would leave it dangling.
ScriptTextCursor script_cursor(std::string&& line, struct ScriptSession* session = nullptr) = delete;
void script_skip_blanks(ScriptTextCursor* cursor);
bool script_at_end_of_line(ScriptTextCursor* cursor);  // skips blanks first
// The next word, consumed; empty at the end of the line.
std::string script_next_word(ScriptTextCursor* cursor);
// The first word of the cursor's line (its keyword), wherever the cursor stands; the cursor
// does not move.
std::string script_line_keyword(const ScriptTextCursor& cursor);
// The keyword must come next (17 when no word stands there, 18 for another word); the blanks
// after it are skipped.
bool script_expect_keyword(ScriptTextCursor* cursor, const char* keyword);
// As script_expect_keyword, but another word, or the line's end, is no error: false, and the
// cursor stays before the word.
bool script_match_keyword(ScriptTextCursor* cursor, const char* word);
bool script_expect_end_of_line(ScriptTextCursor* cursor);
// The text from the cursor to the end of its line, without the line's terminator: what an error
// names as found.
std::string script_rest_of_line(const ScriptTextCursor* cursor);
// "checked" or "unchecked" and the end of the line: the setting goes into the session as 1 or 0.
// Any other word is error 14.
bool script_parse_checkbox_setting(ScriptTextCursor* cursor, ScriptSession* session, int16_t setting);
// A double-quoted text (blanks allowed, no quote or line end inside, at most 255 bytes) into a
// length-prefixed string.
constexpr int16_t kScriptErrorBadHexDigit = 22;
bool script_parse_quoted_pstring(ScriptTextCursor* cursor, unsigned char* out);
// Moves the cursor to the next line of the text being compiled (read from the script text
// stream into the line buffer), which must begin with the keyword; the cursor then stands after
// it and its blanks. Errors: 23 outside a compile, 19 at the text's end, 1 for a line without a
// word, 20 for another word.
bool script_read_continuation_line(ScriptTextCursor* cursor, const char* keyword);
// The same for a line that may begin with either keyword: 0 for the first, 1 for the second, -1
// (the error set as above, naming the first) for neither.
int script_read_continuation_line_of(ScriptTextCursor* cursor, const char* first, const char* second);
// The data lines that follow a record's line: each begins with "hex_data" and holds two-digit
// bytes (blanks between them allowed) until all count bytes are read; a byte that is not two
// hexadecimal digits is error 22.
bool script_read_hex_lines(ScriptTextCursor* cursor, uint8_t* bytes, size_t count);
// The bytes printed as such lines, 64 to a line unless told ("  hex_data  " first); none for no
// bytes.
void script_print_hex_lines(const uint8_t* bytes, size_t count, size_t bytes_per_line = 64);

// Each parses the keyword (when given) and a number. The value is clamped into [minimum,
// maximum] unless maximum < minimum; a whole number too large for its word stops at the word's
// end rather than wrapping round.
bool script_parse_short_arg(ScriptTextCursor* cursor, const char* keyword, int16_t* out,
                            int16_t minimum, int16_t maximum);
bool script_parse_long_arg(ScriptTextCursor* cursor, const char* keyword, int32_t* out,
                           int32_t minimum, int32_t maximum);
bool script_parse_float_arg(ScriptTextCursor* cursor, const char* keyword, float* out, float minimum,
                            float maximum);
bool script_parse_double_arg(ScriptTextCursor* cursor, const char* keyword, double* out,
                             double minimum, double maximum);
// A real number stored as 16.16, floor(v * 65536 + 0.5); the limits are turned into 16.16 alike.
bool script_parse_fixed_arg(ScriptTextCursor* cursor, const char* keyword, int32_t* out,
                            double minimum, double maximum);
// A 16.16 value as a real number that script_parse_fixed_arg reads back as that very value: with
// `decimals` places (right-aligned in `width`) when they are enough, else with the fewest more
// that are (five always are).
std::string script_fixed_text(int32_t value, int width, int decimals);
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
// The payload of the start and end time records.
struct ScriptDateTime {
  int16_t year = 0;
  int16_t month = 0;
  int16_t day = 0;
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;
  int16_t day_of_week = 0;  // 1 for Sunday
};
// "date <date text> time <time text>", as script_format_date_time writes it, and the rest of the
// line ignored. "date" is required (17, 18); a date or time that cannot be read, or a missing
// "time", takes that part from the clock.
bool script_parse_date_time(ScriptTextCursor* cursor, ScriptDateTime* out);
std::string script_format_date_time(const ScriptDateTime& when);
// The text in double quotes as script_parse_quoted_pstring reads it back.
std::string quoted_script_text(const std::string& text);
// The same for a length-prefixed name.
std::string quoted_script_pstring(const unsigned char* name);
// A 16-bit number and the end of the line: the setting goes into the session with that value.
bool script_parse_short_setting(ScriptTextCursor* cursor, ScriptSession* session, int16_t setting);
// A 32-bit setting written as the display kind prints it (script_print_long_setting): 1 a whole
// percent and "percent" (13 when negative), 2 whole degrees and "degrees" (stored as radians), 3 a
// real number, 4 a 32-bit number; any other kind reads nothing and stores 0. 16.16 but for kind 4.
bool script_parse_long_setting(ScriptTextCursor* cursor, ScriptSession* session, int16_t setting,
                               int16_t display);
