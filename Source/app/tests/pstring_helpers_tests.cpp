/*
 * Checks the helpers that copy, join, format and shorten Pascal strings, whose first byte is the
 * length, along with a few for C strings. Most tests build their input with a small wrapper, pass
 * its raw bytes to a helper and compare the result as a std::string. Two settings last beyond a
 * call, the cached decimal separator and the Japanese system mode, so the fixtures that touch them
 * put them back. The shortening tests measure their limits with the same width functions, so they
 * do not depend on the metrics of a particular font.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/text/pstring_helpers.h"
#include "QZCharset.h"
#include "tbx_draw.h"
#include "tbx_port.h"

namespace {

// A Pascal string in a full-size buffer. The source may have at most 255 bytes, which together
// with the length byte fill the array; the unused rest is zero.
struct P {
  unsigned char bytes[256] = {};
  explicit P(const std::string& s = "") {
    bytes[0] = static_cast<unsigned char>(s.size());
    std::memcpy(bytes + 1, s.data(), s.size());
  }
  std::string str() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
};

TEST(PStrings, CopiesHandleNullAndBounds) {
  P d("junk");
  // A null source counts as an empty string, and the destination is returned.
  EXPECT_EQ(pstring_copy(d.bytes, nullptr), d.bytes);
  EXPECT_EQ(d.bytes[0], 0);
  pstring_copy(d.bytes, P("abc").bytes);
  EXPECT_EQ(d.str(), "abc");
  pstring_copy_unchecked(d.bytes, P("xy").bytes);
  EXPECT_EQ(d.str(), "xy");
  const std::string forty(40, 'q');
  pstring_copy_max32(d.bytes, P(forty).bytes);
  // Of the 40 characters 32 remain, and the length byte must be lowered to match.
  EXPECT_EQ(d.str(), forty.substr(0, 32));
  pstring_copy_max32(d.bytes, P("short").bytes);
  EXPECT_EQ(d.str(), "short");
}

TEST(PStrings, EqualityIsCaseSensitive) {
  EXPECT_TRUE(pstring_equal(P("Abc").bytes, P("Abc").bytes));
  EXPECT_FALSE(pstring_equal(P("Abc").bytes, P("abc").bytes));
  EXPECT_FALSE(pstring_equal(P("Ab").bytes, P("Abc").bytes));
}

TEST(PStrings, AppendsAndClampedAppendStopsAt254) {
  P d("ab");
  pstring_append(d.bytes, P("cd").bytes);
  EXPECT_EQ(d.str(), "abcd");
  P big(std::string(200, 'a'));
  const std::string source = std::string(60, 'b') + std::string(40, 'c');
  // The clamped append stops at a length of 254, so 54 of the 100 source bytes fit behind the 200
  // already there. The plain append below fills the buffer to 255, taking 5 of its 10.
  pstring_append_clamped(big.bytes, P(source).bytes);
  EXPECT_EQ(big.bytes[0], 254);
  EXPECT_EQ(big.str(), std::string(200, 'a') + source.substr(0, 54));
  P full(std::string(250, 'a'));
  pstring_append(full.bytes, P(std::string(10, 'b')).bytes);  // never past the buffer
  EXPECT_EQ(full.bytes[0], 255);
}

TEST(CStrings, EditingHelpers) {
  char text[64] = "  \tx y";
  // Blanks alone are trimmed: the tab stops the trimming. The text moves within its own buffer, so
  // the pointer returned is the one passed in.
  EXPECT_EQ(trim_leading_spaces(text), text);
  EXPECT_STREQ(text, "\tx y");
  char name[64] = "world";
  cstring_prepend(name, "hello ");
  EXPECT_STREQ(name, "hello world");
  char chain[64];
  char* end = copy_cstring_end(chain, "ab");
  // The returned pointer addresses the terminator, so the next copy overwrites it and the pieces
  // join without a search for the end.
  end = copy_cstring_end(end, "cd");
  EXPECT_STREQ(chain, "abcd");
  EXPECT_EQ(*end, '\0');
  EXPECT_EQ(end, chain + 4);
  // The bracket follows Z directly in ASCII and 0xC9 is a letter in some code pages; both must
  // survive, which checks the upper bound of the range and the limit to ASCII.
  char mixed[] = "AbZ\xC9[";
  lowercase_ascii(mixed, 5);
  EXPECT_STREQ(mixed, "abz\xC9[");
  char untouched[] = "ABC";
  lowercase_ascii(untouched, 0);
  EXPECT_STREQ(untouched, "ABC");
  EXPECT_TRUE(bytes_equal("abc", "abd", 2));
  EXPECT_FALSE(bytes_equal("abc", "abd", 3));
  // A negative count compares nothing and so reports equality, even for different bytes.
  EXPECT_TRUE(bytes_equal("a", "b", -1));
  char cstr[256];
  EXPECT_STREQ(pstr_to_cstr_copy(P("text").bytes, cstr), "text");
}

class DecimalSeparator : public ::testing::Test {
 protected:
  void SetUp() override { set_decimal_separator('.'); }
  // Zero empties the cache, so the next reader asks the locale again and no later test inherits
  // this separator.
  void TearDown() override { set_decimal_separator(0); }
};

TEST_F(DecimalSeparator, IsReadFromTheLocaleOnceAndCached) {
  set_decimal_separator(0);
  const uint8_t first = decimal_separator();
  EXPECT_NE(first, 0);
  EXPECT_EQ(decimal_separator(), first);
}

struct CompactCase {
  float value;
  bool percent;
  uint8_t separator;
  const char* text;
};

class CompactNumber : public ::testing::TestWithParam<CompactCase> {
 protected:
  void TearDown() override { set_decimal_separator(0); }
};

TEST_P(CompactNumber, StripsZerosBelowAThousand) {
  set_decimal_separator(GetParam().separator);
  P out;
  format_compact_number(GetParam().value, out.bytes, GetParam().percent);
  EXPECT_EQ(out.str(), GetParam().text);
}

// At a thousand and above no decimals are written. Below that, trailing zeros after the separator
// go, but those of the whole part stay, as in 100. The value 150.25 is exact in binary, so it is a
// true tie and comes out as 150.2, while 0.05 keeps two decimals.
INSTANTIATE_TEST_SUITE_P(
    Values, CompactNumber,
    ::testing::Values(CompactCase{12.5f, true, '.', "12.5%"}, CompactCase{1234.4f, false, '.', "1234"},
                      CompactCase{7.0f, false, '.', "7"}, CompactCase{12.5f, false, ',', "12,5"},
                      CompactCase{100.0f, false, '.', "100"}, CompactCase{0.0f, false, '.', "0"},
                      CompactCase{150.25f, false, '.', "150.2"}, CompactCase{1000.0f, true, ',', "1000%"},
                      CompactCase{0.05f, false, ',', "0,05"}));

TEST_F(DecimalSeparator, ItemTextsTrimAndLocalise) {
  P out;
  // The format pads to seven characters, and the padding must not reach the item text.
  item_text_from_real("%7.1f", 3.5, out.bytes);
  EXPECT_EQ(out.str(), "3.5");
  set_decimal_separator(',');
  // The double nearest to 12.345 lies slightly above it, so two decimals give 12.35. The four
  // blanks of padding are trimmed and the point becomes a comma.
  item_text_from_real("%10.2f", -12.345, out.bytes);
  EXPECT_EQ(out.str(), "-12,35");
  localize_decimal_point(reinterpret_cast<char*>(out.bytes));  // no '.' left: unchanged
  item_text_from_fixed(2.0 / 3.0, 7, 2, out.bytes);
  EXPECT_EQ(out.str(), "0,67");
  item_text_from_fixed(1234.5, 10, 0, out.bytes);
  EXPECT_EQ(out.str(), "1234");  // printf rounds the half to even
  // Written as a subtraction because 2147483648 does not fit a 32-bit int before the minus sign is
  // applied.
  item_text_from_long(-2147483647 - 1, out.bytes);
  EXPECT_EQ(out.str(), "-2147483648");
}

struct IntCase {
  int16_t value;
  const char* plain;
  const char* padded;
};

class IntTexts : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntTexts, PlainAndPadded) {
  P out;
  pstring_from_int(GetParam().value, out.bytes, false);
  EXPECT_EQ(out.str(), GetParam().plain);
  pstring_from_int_padded(GetParam().value, out.bytes, false);
  EXPECT_EQ(out.str(), GetParam().padded);
  pstring_from_int_padded(GetParam().value, out.bytes, true);
  EXPECT_EQ(out.str(), std::string(GetParam().padded) + "%");
}

// Padding fills up to three characters and the minus sign counts as one: -5 gets one blank, -42
// none. Longer numbers are kept whole, and a percent sign comes after the three.
INSTANTIATE_TEST_SUITE_P(Values, IntTexts,
                         ::testing::Values(IntCase{5, "5", "  5"}, IntCase{42, "42", " 42"},
                                           IntCase{123, "123", "123"}, IntCase{1234, "1234", "1234"},
                                           IntCase{-5, "-5", " -5"}, IntCase{-42, "-42", "-42"},
                                           IntCase{-1234, "-1234", "-1234"}, IntCase{0, "0", "  0"}));

class Truncation : public ::testing::Test {
 protected:
  void SetUp() override { tbx_open_port(&port); }
  void TearDown() override {
    tbx_close_port(&port);
    // The mode applies to the whole process, so it is reset even for tests that did not set it.
    QZSetJapanSystem(false);
  }
  TbxCGrafPort port{};
};

TEST_F(Truncation, FittingTextIsLeftAlone) {
  P text("abc");
  // A limit equal to the text's own width still counts as fitting.
  EXPECT_FALSE(truncate_pstring_to_width(text.bytes, tbx_pstr_width(text.bytes)));
  EXPECT_EQ(text.str(), "abc");
}

TEST_F(Truncation, CutsToTheWidthAndAddsTheEllipsis) {
  P text("abcdefghijklmnop");
  // The mark's width has to come out of the limit: there is room for exactly four letters and the
  // ellipsis.
  const int16_t width = int16_t(tbx_pstr_width(P("abcd").bytes) + tbx_char_width(0x85));
  EXPECT_TRUE(truncate_pstring_to_width(text.bytes, width));
  EXPECT_EQ(text.str(), "abcd\x85");
  EXPECT_LE(tbx_pstr_width(text.bytes), width);
}

TEST_F(Truncation, KeepsOneCharacterWhenNothingFits) {
  P text("WWWW");
  // With no room at all one character and the mark remain, so the result may be wider than the
  // limit.
  EXPECT_TRUE(truncate_pstring_to_width(text.bytes, 0));
  EXPECT_EQ(text.str(), "W\x85");
}

TEST_F(Truncation, LongTextNeverOverrunsTheBuffer) {
  P text(std::string(255, 'i'));
  // The buffer is already full, so the mark must take the place of a character instead of
  // following the last one.
  EXPECT_TRUE(truncate_pstring_to_width(text.bytes, int16_t(tbx_pstr_width(text.bytes) - 1)));
  EXPECT_LE(text.bytes[0], 255);
  EXPECT_EQ(uint8_t(text.bytes[text.bytes[0]]), 0x85);
}

// Shortened texts are drawn in the system code page: the mark must read as an ellipsis there,
// not as the letter that the Roman ellipsis byte stands for ("DirecÉ").
TEST_F(Truncation, TheEllipsisReadsAsAnEllipsisInTheSystemCodePage) {
  P text("Height and Direction");
  EXPECT_TRUE(truncate_pstring_to_width(text.bytes, int16_t(tbx_pstr_width(text.bytes) / 2)));
  const std::wstring shown = mb_to_w(text.str());
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), L'\u2026');
  EXPECT_EQ(shown.find(L'\u00C9'), std::wstring::npos);
}

TEST_F(Truncation, JapaneseSystemsNeverSplitADoubleByteCharacter) {
  QZSetJapanSystem(true);
  // Three double-byte characters (lead 0x82) then ASCII.
  P text(std::string("\x82\xA0\x82\xA2\x82\xA4xyz"));
  // The first character takes two bytes and is kept whole. On a Japanese system the mark is itself
  // a double-byte character, 0x81 0x63, so four bytes remain.
  EXPECT_TRUE(truncate_pstring_to_width(text.bytes, 0));
  EXPECT_EQ(text.str(), std::string("\x82\xA0\x81\x63"));
  P cut(std::string("a\x82\xA0\x82\xA2\x82\xA4"));
  // Leaves room for the single-byte letter, one double-byte character and the mark, so the cut
  // falls after byte 3. Mixed widths show that boundaries are found by walking the text from its
  // start.
  const int16_t width = int16_t(tbx_pstr_width(P("a\x82\xA0").bytes) + tbx_pstr_width(P("\x81\x63").bytes));
  EXPECT_TRUE(truncate_pstring_to_width(cut.bytes, width));
  EXPECT_EQ(cut.str(), std::string("a\x82\xA0\x81\x63"));
}

}  // namespace
