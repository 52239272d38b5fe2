// The argument parsers report the errors that a script's author sees.
#include <gtest/gtest.h>

#include "scripts/script_registry.h"
#include "scripts/script_text.h"

namespace {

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
    set_script_error(0);
    const std::string line = c.line;
    ScriptTextCursor cursor = script_cursor(line);
    int32_t v = 0;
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
  EXPECT_FALSE(script_match_keyword(&cursor, "other"));
  EXPECT_FALSE(script_expect_end_of_line(&cursor));
  EXPECT_EQ(script_error_code, kScriptErrorExtraText);
  EXPECT_TRUE(script_match_keyword(&cursor, "rest"));
  EXPECT_TRUE(script_expect_end_of_line(&cursor));
}

}  // namespace

TEST(ScriptPrintHelpers, SettingsPrintByTheirDisplayKind) {
  struct Case {
    int32_t value;
    int16_t display;
    const char* line;
  };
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
    set_script_print_target(nullptr);
    EXPECT_EQ(text, c.line) << c.display;
  }
  std::string text;
  set_script_print_target(&text);
  script_print_checked("mask", 0x100);
  script_print_checked("mask", 0);
  script_print_short("count", -3);
  set_script_print_target(nullptr);
  EXPECT_EQ(text, "mask checked\nmask unchecked\ncount -3\n");
}
