/*
 * Checks how script text is taken apart: bytes into classes, characters into numbers, words and
 * quoted texts, keywords into table rows, and a stream into lines. The scanners work on a cursor
 * over a string that the caller keeps alive, and move it past what they accept. The class table
 * and the keyword hash are shared by the process and must be built before use, the hash after the
 * commands are registered. Cases therefore build what they need themselves and do not count on an
 * earlier one.
 */
#include <gtest/gtest.h>

#include "scripts/keyword_hash.h"
#include "scripts/script_registry.h"
#include "scripts/script_scanner.h"
#include "scripts/script_text.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(ScriptScanner, TheTableClassesEveryByteOnceBuilt) {
  // An earlier case may have built the table, so it is freed first to see the state before any
  // build.
  free_script_scanner();
  EXPECT_EQ(script_class_table(), nullptr);
  ASSERT_TRUE(init_script_scanner());
  const uint8_t* t = script_class_table();
  ASSERT_NE(t, nullptr);
  struct Case {
    int byte;
    uint8_t cls;
  } cases[] = {{0x00, kScriptClassOther}, {0x01, kScriptClassBlank}, {0x09, kScriptClassBlank},
               {0x0C, kScriptClassBlank}, {0x0D, kScriptClassOther}, {0x0E, kScriptClassBlank},
               {0x20, kScriptClassBlank}, {'A', kScriptClassLetter}, {'z', kScriptClassLetter},
               {'_', kScriptClassLetter}, {'0', kScriptClassDigit},  {'9', kScriptClassDigit},
               {'"', kScriptClassOther},  {'-', kScriptClassOther},  {0x7F, kScriptClassOther},
               {0xE9, kScriptClassOther}, {0xFF, kScriptClassOther}};
  // The carriage return is no blank although 0x0C and 0x0E on either side are, so skipping blanks
  // cannot run over the end of a line. Bytes above 0x7F are not letters, so an accented character
  // ends a word.
  for (const Case& c : cases) EXPECT_EQ(t[c.byte], c.cls) << "byte " << c.byte;
  // Built again in place: the same table, the same classes.
  ASSERT_TRUE(init_script_scanner());
  EXPECT_EQ(script_class_table(), t);
  EXPECT_EQ(script_char_class('q'), kScriptClassLetter);
  free_script_scanner();
}

TEST(KeywordHash, EveryKeywordFindsItsFirstRowAndNothingElseIsFound) {
  // The key: rotate left by 3 and add each character as a signed byte, 15 bits kept.
  EXPECT_EQ(script_keyword_key("ab"), 874);
  EXPECT_EQ(script_keyword_key(""), 0);
  // As a signed byte 0xFF is -1, and the low 15 bits of -1 are 0x7FFF; an unsigned byte would give
  // 255.
  EXPECT_EQ(script_keyword_key("\xFF"), 0x7FFF);
  ASSERT_TRUE(register_builtin_script_commands());
  int32_t value = -1;
  EXPECT_FALSE(lookup_script_keyword("undo", &value));  // no hash before it is built
  ASSERT_TRUE(build_keyword_hash());
  const int32_t rows = script_keyword_count();
  ASSERT_GT(rows, 400);
  for (int32_t row = 0; row < rows; ++row) {
    const std::string keyword = script_keyword_at(row);
    ASSERT_TRUE(lookup_script_keyword(keyword, &value)) << keyword;
    // Some keywords stand in two rows. The hash must give the lower one for both, as the table
    // lookup does, so the expected row is found by a plain search from the top.
    int32_t first = row;
    for (int32_t r = 0; r < row; ++r)
      if (script_keyword_at(r) == keyword) {
        first = r;
        break;
      }
    EXPECT_EQ(value, first) << keyword;
  }
  EXPECT_FALSE(lookup_script_keyword("no_such_keyword", &value));
  EXPECT_FALSE(lookup_script_keyword("Undo", &value));
  // The keywords stay registered, but this lookup goes through the hash alone and finds nothing
  // once it is freed.
  free_keyword_hash();
  EXPECT_FALSE(lookup_script_keyword("undo", &value));
}

}  // namespace

namespace {

// What one scanner made of a text: whether it read, the value, and where the cursor stopped.
struct ScanCase {
  const char* text;
  char kind;  // s short, l long, r real, x hex byte
  bool ok;
  double value;
  int stop;
};

// Runs the scanner for the kind and widens its result to double, which holds every 16-bit and
// 32-bit integer exactly, so one table can serve all kinds.
double scanned(char kind, ScriptTextCursor* c, bool* ok) {
  int16_t s = 0;
  int32_t l = 0;
  double d = 0.0;
  uint8_t b = 0;
  switch (kind) {
    case 's':
      *ok = script_scan_short(c, &s);
      return s;
    case 'l':
      *ok = script_scan_long(c, &l);
      return l;
    case 'r':
      *ok = script_scan_double(c, &d);
      return d;
    default:
      *ok = script_scan_hex_byte(c, &b);
      return b;
  }
}

TEST(ScriptScanner, NumbersReadAsTheStoredWordsDo) {
  // A leading 0 means octal: "017" is 8 + 7 = 15, and "09" stops after the 0 because 9 is no octal
  // digit. Integers wrap at their width, so 40000 becomes 40000 - 65536 = -25536. The real scanner
  // is looser: a lone "-" or a blank before letters reads as 0, and a number too large becomes
  // infinity. A hex byte needs both digits.
  const ScanCase cases[] = {
      {"-0x1F", 'l', true, -31, 5},      {"017", 'l', true, 15, 3},        {"09", 'l', true, 0, 1},
      {"0x", 'l', true, 0, 2},           {"0z", 'l', true, 0, 1},          {"2147483648", 'l', true, INT32_MIN, 10},
      {"-", 'l', false, 0, 0},           {"x1", 'l', false, 0, 0},         {"40000", 's', true, -25536, 5},
      {"+5", 's', false, 0, 0},          {"-12a", 's', true, -12, 3},      {"", 's', false, 0, 0},
      {".5", 'r', true, 0.5, 2},         {"12.", 'r', true, 12, 3},        {"-", 'r', true, 0, 1},
      {"2.5e-3", 'r', true, 0.0025, 6},  {" abc", 'r', true, 0, 1},       {"abc", 'r', false, 0, 0},
      {"-1.5E2x", 'r', true, -150, 6},   {"1e400", 'r', true, HUGE_VAL, 5}, {"A7", 'x', true, 0xA7, 2},
      {"a7", 'x', true, 0xA7, 2},        {"f0", 'x', true, 0xF0, 2},       {"G0", 'x', false, 0, 0},
      {"F", 'x', false, 0, 0},
  };
  ASSERT_TRUE(init_script_scanner());
  for (const ScanCase& c : cases) {
    // The cursor points into this string, so it needs a name and must outlive the scan.
    const std::string text = c.text;
    ScriptTextCursor cursor = script_cursor(text);
    bool ok = false;
    const double v = scanned(c.kind, &cursor, &ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (ok) { EXPECT_DOUBLE_EQ(v, c.value) << c.text; }
    // The stop is checked for failures as well: there it is 0, so the caller can try the same text
    // as something else.
    EXPECT_EQ(cursor.position - text.data(), c.stop) << c.text;
  }
}

TEST(ScriptScanner, TheRealScannerStopsAtItsCount) {
  double v = 0.0;
  // Four characters of "12.75" are "12.7"; the result is the number of characters used.
  EXPECT_EQ(script_scan_real("12.75", 4, &v), 4u);
  EXPECT_DOUBLE_EQ(v, 12.7);
  // A cursor whose line ends inside a number reads no further than the line.
  const std::string text = "3.25e2";
  ScriptTextCursor cursor = script_cursor(text);
  // The end now stands after "3.2". The rest is still in memory, and reading on would give 325.
  cursor.end = cursor.position + 3;
  ASSERT_TRUE(script_scan_double(&cursor, &v));
  EXPECT_DOUBLE_EQ(v, 3.2);
}

TEST(ScriptScanner, WordsAndQuotedTexts) {
  ASSERT_TRUE(init_script_scanner());
  const std::string long_word(70, 'k');
  ScriptTextCursor cursor = script_cursor(long_word);
  char word[kScriptWordMax + 1];
  ASSERT_TRUE(script_scan_word(&cursor, word, false));
  // The word is cut at 62 characters, but the cursor passes all 70, so the rest is not taken for a
  // second word.
  EXPECT_EQ(std::string(word), std::string(62, 'k'));
  EXPECT_EQ(cursor.position, long_word.data() + 70);

  const std::string mixed = "_ab9c-d";
  cursor = script_cursor(mixed);
  // The last argument asks for upper case. A digit may follow the first character, as the 9 does
  // here, but may not start a word.
  ASSERT_TRUE(script_scan_word(&cursor, word, true));
  EXPECT_STREQ(word, "_AB9C");
  EXPECT_EQ(*cursor.position, '-');
  const std::string digit = "9ab";
  cursor = script_cursor(digit);
  EXPECT_FALSE(script_scan_word(&cursor, word, false));

  char text[kScriptQuotedMax + 1];
  // Two quotes in a row inside the text stand for one. A carriage return or the end of the line
  // before the closing quote is a failure.
  struct Quoted {
    const char* line;
    bool ok;
    const char* text;
  } quoted[] = {{"\"a b\" rest", true, "a b"}, {"\"say \"\"hi\"\"\"", true, "say \"hi\""}, {"\"\"", true, ""},
                {"\"open\rmore\"", false, ""}, {"\"open", false, ""}, {"plain", false, ""}};
  for (const Quoted& q : quoted) {
    const std::string line = q.line;
    cursor = script_cursor(line);
    EXPECT_EQ(script_scan_quoted(&cursor, text), q.ok) << q.line;
    if (q.ok) { EXPECT_STREQ(text, q.text) << q.line; }
    if (!q.ok) { EXPECT_EQ(cursor.position, line.data()) << q.line; }
  }
  // Longer than any stored text: refused rather than written past the buffer.
  const std::string too_long = "\"" + std::string(300, 'q') + "\"";
  cursor = script_cursor(too_long);
  EXPECT_FALSE(script_scan_quoted(&cursor, text));

  const std::string line = "  tail of line\r\nnext";
  cursor = script_cursor(line);
  // The cursor stops on the break and not after it; without a break the result is false.
  EXPECT_TRUE(script_skip_to_line_end(&cursor));
  EXPECT_EQ(*cursor.position, '\r');
  const std::string last = "no break";
  cursor = script_cursor(last);
  EXPECT_FALSE(script_skip_to_line_end(&cursor));
}

TEST(ScriptLines, EveryLineBreakEndsOneLineAndLongLinesAreCut) {
  std::istringstream in("one\rtwo\nthree\r\n\r\n" + std::string(300, 'z') + "\nlast");
  char line[kScriptLineLimit + 1];
  std::vector<std::string> lines;
  while (read_script_line(in, line, kScriptLineLimit)) lines.push_back(line);
  // Each kind of break, the pair \r\n included, is stored as a single '\r'. The 300 letters come
  // as 256 without a break and then 44 with one, so a missing '\r' marks either a cut line or the
  // last line of the text.
  const std::vector<std::string> expected = {"one\r", "two\r", "three\r", "\r", std::string(256, 'z'),
                                             std::string(44, 'z') + "\r", "last"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
