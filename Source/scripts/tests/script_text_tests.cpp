// The argument parsers report the errors that a script's author sees.
#include <gtest/gtest.h>

#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/script_player.h"
#include "scripts/script_scanner.h"
#include "scripts/session_script.h"
#include "tbx_text.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

// Asks whether script_cursor takes an argument of the given kind. The cast keeps the kind: a
// reference stays an lvalue, while a plain std::string becomes a temporary, over which a cursor
// would point into freed text.
template <class Line>
concept CursorCanRead = requires(Line&& line) { script_cursor(static_cast<Line&&>(line)); };
static_assert(CursorCanRead<const std::string&>);
static_assert(!CursorCanRead<std::string>, "a cursor must not be built over a temporary line");

struct ParseCase {
  const char* line;
  const char* keyword;
  bool ok;
  int16_t error;
  int32_t value;
};

TEST(ScriptText, FixedArgumentsAndTheirErrors) {
  // Fixed values carry 16 fraction bits: 12.5 * 65536 = 819200 = 0xC8000, and -0.25 * 65536 =
  // -0x4000.
  const ParseCase cases[] = {
      {"x  12.5", "x", true, 0, 0xC8000},
      {"x -0.25", "x", true, 0, -0x4000},  // floor(v * 65536 + 0.5): exact below zero too
      {"prs 3.0", "prs", true, 0, 0x10000},  // clamped to the limits below
      {"", "x", false, kScriptErrorMissingKeyword, 0},
      {"y 1", "x", false, kScriptErrorWrongKeyword, 0},
      {"x", "x", false, kScriptErrorNoValue, 0},
      {"x abc", "x", false, kScriptErrorNotANumber, 0},
  };
  for (const ParseCase& c : cases) {
    // The error code is shared and stays until it is set again, so it is cleared before each line;
    // otherwise a success could show the error of the line before.
    set_script_error(0);
    const std::string line = c.line;
    ScriptTextCursor cursor = script_cursor(line);
    int32_t v = 0;
    // A minimum above the maximum, here 1 and 0, means no limits. Just "prs" is held between 0 and
    // 1, which turns 3.0 into 0x10000.
    const double lo = std::string(c.keyword) == "prs" ? 0.0 : 1.0;
    const double hi = std::string(c.keyword) == "prs" ? 1.0 : 0.0;
    EXPECT_EQ(script_parse_fixed_arg(&cursor, c.keyword, &v, lo, hi), c.ok) << c.line;
    EXPECT_EQ(script_error_code, c.error) << c.line;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.line;
    }
  }
}

TEST(ScriptText, IntegersEndOfLineAndKeywords) {
  const std::string line = "time 0x10 rest\r";
  ScriptTextCursor cursor = script_cursor(line);
  int32_t v = 0;
  ASSERT_TRUE(script_parse_long_arg(&cursor, "time", &v, 1, 0));
  EXPECT_EQ(v, 16);
  // A keyword that does not match leaves the cursor in front of the word, which is why "rest" can
  // still be matched below.
  EXPECT_FALSE(script_match_keyword(&cursor, "other"));
  EXPECT_FALSE(script_expect_end_of_line(&cursor));
  EXPECT_EQ(script_error_code, kScriptErrorExtraText);
  EXPECT_TRUE(script_match_keyword(&cursor, "rest"));
  // The carriage return left on the line counts as its end.
  EXPECT_TRUE(script_expect_end_of_line(&cursor));
}

}  // namespace

TEST(ScriptPrintHelpers, SettingsPrintByTheirDisplayKind) {
  struct Case {
    int32_t value;
    int16_t display;
    const char* line;
  };
  // Display 1 prints a share of 0x10000 as percent, so 0x8000 is 50. Display 4 rounds to a whole
  // number and 0x18000 is 1.5, hence 2. Display 2 turns radians into degrees, display 3 prints the
  // fraction in a padded field, and display 5 prints no line at all.
  const Case cases[] = {
      {0x8000, 1, "size 50 percent\n"},
      {0x10000, 4, "size 1\n"},
      {0x18000, 4, "size 2\n"},  // halves round up
      {0x1921F, 2, "size 90 degrees\n"},  // a quarter turn in radians
      {0x28000, 3, "size    2.50000\n"},
      {0x10000, 5, ""},
  };
  for (const Case& c : cases) {
    std::string text;
    set_script_print_target(&text);
    script_print_long_setting("size", c.value, c.display);
    // The printers write through a pointer to the local string, so the target is taken back before
    // the string goes out of scope.
    set_script_print_target(nullptr);
    EXPECT_EQ(text, c.line) << c.display;
  }
  std::string text;
  set_script_print_target(&text);
  // The low byte of 0x100 is zero, so this shows that the whole value decides and not its low
  // byte.
  script_print_checked("mask", 0x100);
  script_print_checked("mask", 0);
  script_print_short("count", -3);
  set_script_print_target(nullptr);
  EXPECT_EQ(text, "mask checked\nmask unchecked\ncount -3\n");
}

namespace {

// One argument parser over one line: its result, the error it leaves and the value it read.
struct ArgCase {
  const char* line;
  char kind;  // s short, l long, f float, d double, x fixed
  // The limits are stored as doubles for all kinds and cast to the parser's own type in the
  // switch. The pair 1, 0 stands for no limits.
  double minimum, maximum;
  bool ok;
  int16_t error;
  double value;
};

TEST(ScriptText, EveryArgumentKindAndItsErrors) {
  // Numbers are limited before they are narrowed: 65536 within 0 to 255 gives 255, where wrapping
  // to 16 bits first would give 0, and 4294967306 gives 100 and not 10. This differs from
  // script_scan_short, which wraps 40000 to -25536. An octal "-010" is -8. A real number too large
  // for a double is refused here, although the scanner below the parser returns infinity for it.
  const ArgCase cases[] = {
      {"n 12 more", 's', 1, 0, true, 0, 12},        // several arguments may follow
      {"n 500", 's', 0, 255, true, 0, 255},         // clamped into the limits
      {"n -3", 's', 0, 255, true, 0, 0},
      {"n 65536", 's', 0, 255, true, 0, 255},       // a number past 16 bits does not wrap into them
      {"n 40000", 's', -32767, 32767, true, 0, 32767},
      {"n -40000", 's', 1, 0, true, 0, -32768},     // without limits it stops at the word's end
      {"n 99999999999999999999999", 's', 1, 0, true, 0, 32767},
      {"n 4294967306", 'l', 0, 100, true, 0, 100},
      {"n -0x100000000", 'l', 1, 0, true, 0, INT32_MIN},
      {"n", 's', 1, 0, false, kScriptErrorNoValue, 0},
      {"n \r", 's', 1, 0, false, kScriptErrorNoValue, 0},
      {"n size", 's', 1, 0, false, kScriptErrorNotANumber, 0},
      {"  ", 's', 1, 0, false, kScriptErrorMissingKeyword, 0},
      {"m 1", 's', 1, 0, false, kScriptErrorWrongKeyword, 0},
      {"n9 1", 's', 1, 0, false, kScriptErrorWrongKeyword, 0},
      {"n 0x7fffffff", 'l', 1, 0, true, 0, 0x7fffffff},
      {"n -010", 'l', 1, 0, true, 0, -8},
      {"n 99", 'l', 0, 10, true, 0, 10},
      {"n .", 'l', 1, 0, false, kScriptErrorNotANumber, 0},
      {"n 0.25", 'f', 1, 0, true, 0, 0.25},
      {"n 7.5", 'f', 0, 1, true, 0, 1},
      {"n -2e1", 'd', 1, 0, true, 0, -20},
      {"n 1e999", 'd', 1, 0, false, kScriptErrorNotANumber, 0},
      {"n 3", 'd', NAN, 1, true, 0, 3},             // a limit that is not a number clamps nothing
      {"n 1.5", 'x', 1, 0, true, 0, 0x18000},
      {"n -1.5", 'x', 1, 0, true, 0, -0x18000},
      {"n 9", 'x', 0, 2.5, true, 0, 0x28000},
  };
  ASSERT_TRUE(init_script_scanner());
  for (const ArgCase& c : cases) {
    set_script_error(0);
    const std::string line = c.line;
    ScriptTextCursor cursor = script_cursor(line);
    bool ok = false;
    double v = 0.0;
    switch (c.kind) {
      case 's': {
        int16_t s = 0;
        ok = script_parse_short_arg(&cursor, "n", &s, static_cast<int16_t>(c.minimum), static_cast<int16_t>(c.maximum));
        v = s;
        break;
      }
      case 'l': {
        int32_t l = 0;
        ok = script_parse_long_arg(&cursor, "n", &l, static_cast<int32_t>(c.minimum), static_cast<int32_t>(c.maximum));
        v = l;
        break;
      }
      case 'f': {
        float f = 0;
        ok = script_parse_float_arg(&cursor, "n", &f, static_cast<float>(c.minimum), static_cast<float>(c.maximum));
        v = f;
        break;
      }
      case 'd':
        // The limits go in without a cast, so the one that is not a number reaches the parser;
        // casting it to an integer type would be undefined.
        ok = script_parse_double_arg(&cursor, "n", &v, c.minimum, c.maximum);
        break;
      default: {
        int32_t x = 0;
        ok = script_parse_fixed_arg(&cursor, "n", &x, c.minimum, c.maximum);
        v = x;
      }
    }
    EXPECT_EQ(ok, c.ok) << c.line;
    // Failing and succeeding lines follow each other in the table, so a flag left over from the
    // line before would show here.
    EXPECT_EQ(script_parse_state.script_parse_failed, !c.ok) << c.line;
    EXPECT_EQ(script_parse_state.script_parse_error, c.error) << c.line;
    if (ok) { EXPECT_DOUBLE_EQ(v, c.value) << c.line; }
  }
}

TEST(ScriptText, KeywordsQuotedTextsAndCheckBoxes) {
  ASSERT_TRUE(init_script_scanner());
  // Matching is mostly quiet: another word or an empty line gives false without an error, so the
  // caller can try the next keyword. Text that does not start with a word, such as "3", does leave
  // one. Expecting a keyword reports every mismatch. A check box must fill its line, apart from
  // blanks after it.
  struct Case {
    const char* line;
    char kind;  // e expect "size", m match "size", q quoted, c check box
    bool ok;
    int16_t error;
  } cases[] = {
      {"size 3", 'e', true, 0},          {"", 'e', false, kScriptErrorMissingKeyword},
      {"-3", 'e', false, kScriptErrorMissingKeyword}, {"sizes 3", 'e', false, kScriptErrorWrongKeyword},
      {"size 3", 'm', true, 0},          {"\r", 'm', false, 0},
      {"width", 'm', false, 0},          {"3", 'm', false, kScriptErrorMissingKeyword},
      {" \"a\"", 'q', true, 0},          {"  ", 'q', false, kScriptErrorNoQuotedText},
      {"a\"", 'q', false, kScriptErrorBadQuotes}, {"\"a", 'q', false, kScriptErrorBadQuotes},
      {"checked", 'c', true, 0},         {"unchecked  \r", 'c', true, 0},
      {"on", 'c', false, kScriptErrorNotACheckState}, {"", 'c', false, kScriptErrorNotACheckState},
      {"checked x", 'c', false, kScriptErrorExtraText},
  };
  for (const Case& c : cases) {
    set_script_error(0);
    const std::string line = c.line;
    ScriptTextCursor cursor = script_cursor(line);
    ScriptSession s;
    // The check box parser records what it reads, so the session is marked as open and recording.
    s.flags = kSessionOpen | kSessionRecording;
    std::string text;
    bool ok = false;
    switch (c.kind) {
      case 'e':
        ok = script_expect_keyword(&cursor, "size");
        break;
      case 'm':
        ok = script_match_keyword(&cursor, "size");
        if (!ok) { EXPECT_NE(cursor.position, line.data() + line.size()) << "a word that does not match stays"; }
        break;
      case 'q':
        ok = script_parse_quoted_pstring(&cursor, &text);
        break;
      default:
        ok = script_parse_checkbox_setting(&cursor, &s, 3);
        // A record may exist only after a success. "checked x" has a good value and still must
        // leave the session empty, because the text after it is refused.
        EXPECT_EQ(!s.bytes.empty(), ok) << c.line;
    }
    EXPECT_EQ(ok, c.ok) << c.line;
    EXPECT_EQ(script_parse_state.script_parse_error, c.error) << c.line;
  }
}

TEST(ScriptText, LongSettingsByTheirDisplayKind) {
  ASSERT_TRUE(init_script_scanner());
  // Percent is stored as a share of 65536, so 50 becomes 32768; degrees become radians, so 180 is
  // about pi * 65536. The number in front of these two words stops at 16 bits: 40000 percent is
  // stored as 32767 percent, and 327.67 * 65536 = 21474181. Display 4 takes whole numbers up to
  // the 32-bit end. Display 5 takes no value: any text is too much, and an empty line is still an
  // error.
  struct Case {
    const char* line;
    int16_t display;
    bool ok;
    int16_t error;
    int32_t value;
  } cases[] = {
      {"50 percent", 1, true, 0, 32768},        {"100 percent", 1, true, 0, 65536},
      {"-1 percent", 1, false, kScriptErrorNegativePercent, 0},
      {"50", 1, false, kScriptErrorMissingKeyword, 0}, {"50 degrees", 1, false, kScriptErrorWrongKeyword, 0},
      {"180 degrees", 2, true, 0, 205888},      {"2.5", 3, true, 0, 0x28000},
      {"0x10", 4, true, 0, 16},                 {"40000 percent", 1, true, 0, 21474181},
      {"-40000 degrees", 2, true, 0, -37480762},  {"4294967296", 4, true, 0, INT32_MAX},                 {"anything", 5, false, kScriptErrorExtraText, 0},
      {"\r", 5, false, kScriptErrorNoValue, 0}, {"", 3, false, kScriptErrorNoValue, 0},
      {"x", 3, false, kScriptErrorNotANumber, 0}, {"7 8", 4, false, kScriptErrorExtraText, 0},
  };
  for (const Case& c : cases) {
    set_script_error(0);
    const std::string line = c.line;
    ScriptTextCursor cursor = script_cursor(line);
    ScriptSession s;
    s.flags = kSessionOpen | kSessionRecording;
    EXPECT_EQ(script_parse_long_setting(&cursor, &s, 5, c.display), c.ok) << c.line;
    EXPECT_EQ(script_parse_state.script_parse_error, c.error) << c.line;
    if (!c.ok) {
      // A refused setting must not leave part of a record in the session.
      EXPECT_TRUE(s.bytes.empty()) << c.line;
      continue;
    }
    ASSERT_GE(s.bytes.size(), 4u) << c.line;
    const uint8_t* b = s.bytes.data() + s.bytes.size() - 4;  // the record's words stand big-end first
    // The value is the last four bytes of the record. It is put together by shifts, which gives
    // the same result whatever the byte order of the machine, and the unsigned type keeps the top
    // byte from overflowing before the sign is restored.
    const int32_t stored = static_cast<int32_t>(uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3]);
    // Degrees pass through radians and may be off by one unit; the other kinds must match exactly.
    EXPECT_NEAR(stored, c.value, c.display == 2 ? 1 : 0) << c.line;
  }
}

TEST(ScriptText, ShortSettingsPastSixteenBitsStopAtTheWordsEnd) {
  ASSERT_TRUE(init_script_scanner());
  // 40000 must become 32767 and not the wrapped -25536; -12 shows that a value within range is
  // left alone.
  for (const auto& [line, value] : {std::pair{"40000", int16_t{32767}}, std::pair{"-70000", int16_t{-32768}},
                                    std::pair{"-12", int16_t{-12}}}) {
    set_script_error(0);
    const std::string text = line;
    ScriptTextCursor cursor = script_cursor(text);
    ScriptSession s;
    s.flags = kSessionOpen | kSessionRecording;
    ASSERT_TRUE(script_parse_short_setting(&cursor, &s, 5)) << line;
    ASSERT_GE(s.bytes.size(), 2u) << line;
    const uint8_t* b = s.bytes.data() + s.bytes.size() - 2;
    // The cast back to 16 bits restores the sign: the bytes 0x80 and 0x00 give -32768.
    EXPECT_EQ(static_cast<int16_t>(uint16_t{b[0]} << 8 | b[1]), value) << line;
  }
}

TEST(ScriptText, ContinuationLinesComeFromTheTextBeingCompiled) {
  ASSERT_TRUE(init_script_scanner());
  const std::string line = "first";
  ScriptTextCursor cursor = script_cursor(line);
  // Without a stream there is nowhere to take a next line from, and the parser must say so instead
  // of reading.
  clear_script_text_stream();
  EXPECT_FALSE(script_read_continuation_line(&cursor, "hex_data"));
  EXPECT_EQ(script_parse_state.script_parse_error, kScriptErrorNoTextStream);

  // The next line has to start with the expected keyword. A blank line is not skipped but refused
  // for having no word, and so is a line that starts with a digit.
  struct Case {
    const char* next;
    bool ok;
    int16_t error;
  } cases[] = {{"  hex_data  0A\n", true, 0}, {"   \n", false, kScriptErrorNoWord},
               {"9 hex_data\n", false, kScriptErrorNoWord}, {"hex_date 0A\n", false, kScriptErrorWrongNextLine},
               {"", false, kScriptErrorNoNextLine}};
  for (const Case& c : cases) {
    std::istringstream rest(c.next);
    // The parser reads from this stream through a shared pointer, and the stream lives for one
    // pass of the loop, so each pass sets its own and the last is cleared after the loop.
    set_script_text_stream(&rest);
    script_parse_state.script_line_number = 4;
    set_script_error(0);
    cursor = script_cursor(line);
    EXPECT_EQ(script_read_continuation_line(&cursor, "hex_data"), c.ok) << c.next;
    EXPECT_EQ(script_parse_state.script_parse_error, c.error) << c.next;
    // The line counter goes from 4 to 5 in every case, even when there was no line left to read,
    // so an error names the line that was wanted.
    EXPECT_EQ(script_parse_state.script_line_number, 5) << c.next;
    if (c.ok) {
      // The cursor has left the old line and stands behind the keyword and its blanks in the new
      // one, whose break has become '\r'.
      EXPECT_STREQ(cursor.position, "0A\r");
    }
  }
  clear_script_text_stream();
}

TEST(ScriptText, ACompileNamesTheLineThatFailedAndReadsTheLastLineWithoutABreak) {
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptSession s;
  s.flags = kSessionOpen | kSessionRecording;
  EXPECT_FALSE(compile_script_string("script_version_number version 1\r\n\nscript_version_number size 1\n", &s));
  EXPECT_EQ(script_parse_state.script_line_number, 3);
  EXPECT_EQ(script_parse_state.script_parse_error, kScriptErrorWrongKeyword);
  ScriptSession last;
  last.flags = kSessionOpen | kSessionRecording;
  ASSERT_TRUE(compile_script_string("script_version_number version 1", &last));
  EXPECT_FALSE(last.bytes.empty());
  // A line longer than the line buffer: its cut-off rest is a line of its own, and not a command.
  ScriptSession cut;
  cut.flags = kSessionOpen | kSessionRecording;
  EXPECT_FALSE(compile_script_string("script_version_number version 1" + std::string(260, ' ') + "zzz\n", &cut));
  EXPECT_EQ(script_parse_state.script_line_number, 2);
  clear_script_tables();
}

TEST(ScriptText, ALineWithoutAWordOrWithAnUnknownWordStopsTheCompileAtThatLine) {
  ASSERT_TRUE(register_builtin_script_commands());
  struct Case {
    const char* text;
    int16_t error;
    int32_t line;
  } cases[] = {
      {"# a comment\n", kScriptErrorNoWord, 1},
      {"undo\n9undo\n", kScriptErrorNoWord, 2},
      {"\n   \nUndo\n", kScriptErrorNotAKeyword, 3},  // keywords are case-sensitive
      {"undo\nno_such_command 1\n", kScriptErrorNotAKeyword, 2},
      {"(undo\n", kScriptErrorNoWord, 1},
  };
  for (const Case& c : cases) {
    ScriptSession s;
    s.flags = kSessionOpen | kSessionRecording;
    EXPECT_FALSE(compile_script_string(c.text, &s)) << c.text;
    EXPECT_EQ(script_parse_state.script_parse_error, c.error) << c.text;
    EXPECT_EQ(script_parse_state.script_line_number, c.line) << c.text;
    EXPECT_TRUE(script_parse_state.script_parse_failed) << c.text;
  }
  // Blank lines count, and a text of nothing but blanks compiles to nothing.
  ScriptSession blank;
  blank.flags = kSessionOpen | kSessionRecording;
  // The text has one empty line and one with just blanks, a tab and \r\n: the compile succeeds,
  // but records nothing.
  EXPECT_TRUE(compile_script_string("\n  \t\r\n", &blank));
  EXPECT_TRUE(blank.bytes.empty());
  EXPECT_EQ(script_parse_state.script_parse_error, 0);
  clear_script_tables();
}

TEST(ScriptText, ATextFileThatCannotBeOpenedFailsWithoutAMessage) {
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptSession s;
  s.flags = kSessionOpen | kSessionRecording;
  // The error must still be 0 after the failure, so it is cleared first. For this failure the
  // return value is the only sign a caller gets.
  set_script_error(0);
  EXPECT_FALSE(compile_script_text(&s, "/nonexistent/folder/script.txt"));
  EXPECT_EQ(script_parse_state.script_parse_error, 0);
  EXPECT_TRUE(s.bytes.empty());
  clear_script_tables();
}

TEST(ScriptText, DatesAndTimesReadOrComeFromTheClock) {
  ASSERT_TRUE(init_script_scanner());
  uint32_t seconds = 0;
  // The clock is read before the parser runs, to have the date expected wherever the line does not
  // give a usable one.
  tbx_get_date_time(&seconds);
  TbxDateTimeRecord now;
  tbx_seconds_to_date(seconds, &now);
  struct Case {
    const char* line;
    bool ok;
    int16_t year, month, day, hour, minute;  // -1: the clock's
  } cases[] = {
      {"date 12/19/2026 time 1:05:09 PM", true, 2026, 12, 19, 13, 5},
      {"date 1/1/1904 time 12:00:00 AM rest", true, 1904, 1, 1, 0, 0},
      {"date 13/1/2000 time 1:00:00 AM", true, -1, -1, -1, -1, -1},
      {"date 2/3/2001", true, 2001, 2, 3, -1, -1},
      {"time 1:00:00 AM", false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    set_script_error(0);
    const std::string line = c.line;
    ScriptTextCursor cursor = script_cursor(line);
    ScriptDateTime when;
    EXPECT_EQ(script_parse_date_time(&cursor, &when), c.ok) << c.line;
    if (!c.ok) {
      EXPECT_EQ(script_parse_state.script_parse_error, kScriptErrorWrongKeyword);
      continue;
    }
    EXPECT_EQ(script_parse_state.script_parse_error, 0) << c.line;
    // The first case ends after its time, but the second has "rest" behind it, so the parser must
    // also use up what follows.
    EXPECT_TRUE(script_at_end_of_line(&cursor)) << c.line;
    EXPECT_EQ(when.year, c.year < 0 ? now.year : c.year) << c.line;
    EXPECT_EQ(when.month, c.month < 0 ? now.month : c.month) << c.line;
    EXPECT_EQ(when.day, c.day < 0 ? now.day : c.day) << c.line;
    // The clock moves on between the two readings, so an hour or minute taken from it is not
    // compared.
    if (c.hour >= 0) { EXPECT_EQ(when.hour, c.hour) << c.line; }
    if (c.minute >= 0) { EXPECT_EQ(when.minute, c.minute) << c.line; }
    // The line names no weekday, so the parser has to fill it in; the days count from 1.
    EXPECT_GE(when.day_of_week, 1) << c.line;
  }
  // The last field, the weekday, is 0 here and does not appear in the text. Hour 13 prints as 1
  // PM, minutes and seconds get two digits, and the result has the form that
  // script_parse_date_time reads in the first case above.
  ScriptDateTime saturday{2026, 12, 19, 13, 5, 9, 0};
  EXPECT_EQ(script_format_date_time(saturday), "date 12/19/2026 time 1:05:09 PM");
}

}  // namespace
