/*
 * Checks the string, number, ordering, character set and date calls of tbx_text.h against fixed
 * expected values. The formatters write Pascal strings into local buffers, and P turns those into
 * std::string for comparison; the parsers are then fed the same buffers, so both directions have
 * to agree. QZSetJapanSystem is state that outlasts a call: several tests switch it on halfway to
 * compare both behaviors, and the fixture switches it off again after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QZCharset.h"
#include "tbx_text.h"

namespace {

// Takes the length from the first byte, so no terminator is needed: 5 followed by "Brush" gives
// "Brush".
std::string P(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class TextCalls : public ::testing::Test {
 protected:
  // Runs after a failed test too, so the Japanese setting cannot leak into the next one.
  void TearDown() override { QZSetJapanSystem(false); }
};

TEST_F(TextCalls, PascalAndCStringsInPlace) {
  unsigned char buf[300];
  std::strcpy(reinterpret_cast<char*>(buf), "Brush");
  // Source and destination are the same bytes: the text has to move up by one before the length
  // byte lands on the "B".
  tbx_cstr_to_pstr(reinterpret_cast<char*>(buf), buf);  // in place
  EXPECT_EQ(buf[0], 5);
  EXPECT_EQ(P(buf), "Brush");
  tbx_pstr_to_cstr(buf, reinterpret_cast<char*>(buf));
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "Brush");
  // One length byte counts to 255 at most, so 300 characters are cut.
  std::string longer(300, 'x');
  tbx_cstr_to_pstr(longer.c_str(), buf);
  EXPECT_EQ(buf[0], 255);
  QZSetJapanSystem(true);
  std::string kanji = "a";
  // Makes 1 + 128 * 2 = 257 bytes; the limit of 255 falls right after the 127th pair.
  for (int i = 0; i < 128; ++i) kanji += "\x93\xFA";
  tbx_cstr_to_pstr(kanji.c_str(), buf);
  EXPECT_EQ(buf[0], 255);  // "a" and 127 whole characters
}

TEST_F(TextCalls, NumbersParseAndWrap) {
  unsigned char buf[256];
  tbx_number_to_pstr(-2147483647 - 1, buf);
  EXPECT_EQ(P(buf), "-2147483648");
  // The literals are split because a hex escape would otherwise swallow the digits after it.
  // Parsing stops at the first character that is not a digit ("-45x" gives -45), and 4294967297,
  // which is 2^32 + 1, wraps to 1.
  struct { const char* text; int32_t value; } cases[] = {
      {"\x03" "123", 123}, {"\x04" "-45x", -45}, {"\x02" "+7", 7}, {"\x00", 0},
      {"\x0A" "4294967297", 1}, {"\x05" "65535", 65535}};
  for (auto c : cases) {
    // Starts at a value no case expects, so the empty string has to store its 0.
    int32_t v = -1;
    tbx_pstr_to_number(reinterpret_cast<const unsigned char*>(c.text), &v);
    EXPECT_EQ(v, c.value) << c.text + 1;
  }
}

TEST_F(TextCalls, ComparisonsAndPortableSet) {
  auto u = [](const char* s) { return reinterpret_cast<const unsigned char*>(s); };
  EXPECT_EQ(tbx_pstr_equal(u("\x03" "abc"), u("\x03" "abc")), 0);
  EXPECT_NE(tbx_pstr_equal(u("\x03" "abc"), u("\x03" "abC")), 0);
  EXPECT_NE(tbx_pstr_equal(u("\x02" "ab"), u("\x03" "abc")), 0);
  // By byte value "B" (0x42) sorts before "a" (0x61); the order expected here puts letters before
  // case.
  EXPECT_LT(tbx_compare_pstr_order(u("\x05" "apple"), u("\x06" "Banana")), 0);
  EXPECT_GT(tbx_compare_pstr_order(u("\x02" "ab"), u("\x01" "A")), 0);
  EXPECT_NE(tbx_compare_pstr_order(u("\x01" "a"), u("\x01" "A")), 0);  // still an order

  uint8_t all[256], portable[256], back[256];
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(tbx_text_to_portable_charset(all, portable, 256, 0), 256);
  EXPECT_EQ(portable[0xE9], 0x8E);
  tbx_text_from_portable_charset(portable, back, 256);
  // Holds only if the mapping is one to one over all 256 values.
  EXPECT_EQ(std::memcmp(all, back, 256), 0);  // stored names come back unchanged
  QZSetJapanSystem(true);
  tbx_text_to_portable_charset(all, portable, 256, 0);
  // The buffer still held the mapped bytes, so equality shows they were overwritten with unmapped
  // ones.
  EXPECT_EQ(std::memcmp(all, portable, 256), 0);
}

TEST_F(TextCalls, DoubleByteCharacterTypes) {
  const char text[] = "a\x93\xFA" "b";
  EXPECT_EQ(tbx_char_byte_type(text, 1), 0);  // not a Japanese system
  QZSetJapanSystem(true);
  EXPECT_EQ(tbx_get_script_variable(kTbxScriptVarSystemScript), kTbxScriptJapanese);
  EXPECT_EQ(tbx_char_byte_type(text, 0), 0);
  // -1 marks the first byte of a pair, 1 the second, and 0 a character of one byte.
  EXPECT_EQ(tbx_char_byte_type(text, 1), -1);
  EXPECT_EQ(tbx_char_byte_type(text, 2), 1);
  EXPECT_EQ(tbx_char_byte_type(text, 3), 0);
  tbx_set_keyboard_script(kTbxScriptJapanese);
  EXPECT_EQ(tbx_get_script_variable(kTbxScriptVarKeyboardScript), kTbxScriptJapanese);
  // TearDown does not reset the keyboard script, so it is put back here.
  tbx_set_keyboard_script(kTbxScriptRoman);
}

TEST_F(TextCalls, DatesAndTimes) {
  TbxDateTimeRecord d;
  d.year = 2026;
  d.month = 12;
  d.day = 19;
  d.hour = 13;
  d.minute = 5;
  d.second = 9;
  uint32_t s = 0;
  tbx_date_to_seconds(&d, &s);
  TbxDateTimeRecord back;
  tbx_seconds_to_date(s, &back);
  EXPECT_EQ(back.year, 2026);
  EXPECT_EQ(back.month, 12);
  EXPECT_EQ(back.day, 19);
  EXPECT_EQ(back.second, 9);
  EXPECT_EQ(back.dayOfWeek, 7);  // a Saturday
  unsigned char buf[256];
  tbx_date_text(s, kTbxDateShort, buf);
  EXPECT_EQ(P(buf), "12/19/2026");
  tbx_date_text(s, kTbxDateAbbreviated, buf);
  EXPECT_EQ(P(buf), "Sat, Dec 19, 2026");
  tbx_date_string(s, kTbxDateLong, buf);
  EXPECT_EQ(P(buf), "Saturday, December 19, 2026");
  tbx_time_text(s, false, buf);
  EXPECT_EQ(P(buf), "1:05 PM");
  tbx_time_string(s, true, buf);
  EXPECT_EQ(P(buf), "1:05:09 PM");
  TbxDateTimeRecord start;  // 1904-01-01 is second 0, a Friday
  tbx_date_to_seconds(&start, &s);
  EXPECT_EQ(s, 0u);
  tbx_seconds_to_date(0, &back);
  EXPECT_EQ(back.dayOfWeek, 6);
  d.month = 13;  // carries into January of the next year
  tbx_date_to_seconds(&d, &s);
  tbx_seconds_to_date(s, &back);
  EXPECT_EQ(back.year, 2027);
  EXPECT_EQ(back.month, 1);
  uint32_t now = 0;
  tbx_get_date_time(&now);
  EXPECT_GT(now, 3786825600u);  // after 2024-01-01
}

TEST_F(TextCalls, ParsersReadWhatTheFormattersWrite) {
  TbxDateCache cache;
  tbx_init_date_cache(&cache);
  TbxDateTimeRecord d;
  d.year = 2026;
  d.month = 2;
  d.day = 28;
  d.hour = 0;
  d.minute = 7;
  d.second = 0;
  uint32_t s = 0;
  tbx_date_to_seconds(&d, &s);
  unsigned char buf[256];
  for (int16_t form : {kTbxDateShort, kTbxDateLong, kTbxDateAbbreviated}) {
    tbx_date_text(s, form, buf);
    TbxLongDateRecord r;
    int32_t used = 0;
    EXPECT_EQ(tbx_parse_date_text(reinterpret_cast<char*>(buf + 1), buf[0], &cache, &used, &r), 0) << P(buf);
    EXPECT_EQ(used, buf[0]);
    EXPECT_EQ(r.year, 2026);
    EXPECT_EQ(r.month, 2);
    EXPECT_EQ(r.day, 28);
    // The short form carries no weekday, so the parser has to work it out from the date.
    EXPECT_EQ(r.dayOfWeek, 7);
  }
  tbx_time_text(s, false, buf);
  EXPECT_EQ(P(buf), "12:07 AM");
  TbxLongDateRecord t;
  int32_t used = 0;
  EXPECT_EQ(tbx_parse_time_text(reinterpret_cast<char*>(buf + 1), buf[0], &cache, &used, &t), 0);
  // 12 AM has to come back as hour 0, not 12.
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 7);
  const char line[] = "Sat, Dec 19, 2026 time 1:05 PM";
  TbxLongDateRecord r;
  EXPECT_EQ(tbx_parse_date_text(line, sizeof line - 1, &cache, &used, &r), kTbxDateLeftOver);
  // "Sat, Dec 19, 2026" is 17 characters; reading stops before " time".
  EXPECT_EQ(used, 17);
  struct { const char* text; int16_t status; } bad[] = {
      {"no date here", kTbxDateTimeNotFound}, {"2/30/2026", kTbxDateTimeInvalid},
      {"13/1/2026", kTbxDateTimeInvalid}, {"", kTbxDateTimeNotFound}};
  for (auto b : bad) {
    TbxLongDateRecord untouched;
    untouched.year = 99;
    // Only the bits in 0x8C00 are compared; the others may differ.
    EXPECT_EQ(tbx_parse_date_text(b.text, static_cast<int32_t>(std::strlen(b.text)), &cache, &used, &untouched) & 0x8C00,
              b.status & 0x8C00) << b.text;
    // A failed parse must leave the caller's record as it was.
    EXPECT_EQ(untouched.year, 99);
  }
  EXPECT_EQ(tbx_parse_time_text("25:00", 5, &cache, &used, &t) & 0x8C00, kTbxDateTimeInvalid & 0x8C00);
  EXPECT_EQ(tbx_parse_time_text("noon", 4, &cache, &used, &t) & 0x8C00, kTbxDateTimeNotFound & 0x8C00);
}

}  // namespace
