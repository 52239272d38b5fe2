/*
 * Checks the conversions between brush values and the text of brush files, in both directions:
 * floats are formatted and scanned, while booleans, colours, four-character codes, bytes and
 * Pascal strings are formatted. The formatters write into a buffer the caller supplies and return
 * text that can be compared directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "brushes/definition/brush_value_text.h"
#include "brushes/definition/variant_record.h"

namespace {

// The printf format does the rounding first, then blanks and surplus zeros go: 20 through "%5.2f"
// is "20.00" and ends as "20.0", keeping one decimal. "%5.0f" prints no decimal point, so the
// zeros of "100" must stay.
TEST(FloatText, TrimsBlanksAndZerosToOneDecimal) {
  struct Case {
    float value;
    const char* format;
    const char* text;
  };
  const Case cases[] = {
      {1.5f, "%5.2f", "1.5"},   {0.0f, "%5.3f", "0.0"},    {20.0f, "%5.2f", "20.0"},
      {12.5f, "%5.3f", "12.5"}, {3.0f, "%5.3f", "3.0"},    {10.0f, "%6.1f", "10.0"},
      {100.0f, "%5.0f", "100"}, {0.68f, "%6.1f", "0.7"},   {-0.25f, "%5.3f", "-0.25"},
      {12.0f, "%7.2f", "12.0"}, {0.005f, "%6.3f", "0.005"}, {1234567.0f, "%5.1f", "1234567.0"},
  };
  for (const Case& c : cases) {
    char buffer[kFloatTextBytes];
    EXPECT_STREQ(format_float_trimmed(c.value, c.format, buffer), c.text) << c.value << " " << c.format;
  }
}

TEST(FloatText, ReadsTheBrushFileGrammarOnly) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  };
  const Case cases[] = {
      {"-0.25", true, -0.25f}, {"12.", true, 12.0f},   {".5", true, 0.5f},    {"12.5", true, 12.5f},
      {"2.5E-2", true, 0.025f}, {"1e3", true, 0.001f}, {"1e-3", true, 0.001f}, {"0", true, 0.0f},
      {".", false, 0},         {"1.2.3", false, 0},    {"--1", false, 0},     {"+1", false, 0},
      {"1e", false, 0},        {"1e36", false, 0},     {"", false, 0},        {" 1", false, 0},
      {"1 ", false, 0},        {"1e+3", false, 0},     {"1-", false, 0},      {"-", false, 0},
      {"1,5", false, 0},       {"NaN", false, 0},      {"e5", false, 0},
  };
  for (const Case& c : cases) {
    float v = -99.0f;
    EXPECT_EQ(parse_float_text(&v, c.text), c.ok) << '"' << c.text << '"';
    // The value is compared on success only, since a failed scan may leave a partial number
    // behind.
    if (c.ok) {
      EXPECT_FLOAT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(FloatText, ScalesInSinglePrecisionAndRefusesWhatOverflows) {
  float v = 0;
  ASSERT_TRUE(parse_float_text(&v, "1e3"));
  // Compared exactly, not within a tolerance: three single-precision multiplications may differ
  // from the literal 0.001f in the last bit.
  EXPECT_EQ(v, 1.0f * 0.1f * 0.1f * 0.1f);  // the exponent divides, a tenth at a time
  // The largest exponent accepted here; 1e36 below is refused.
  ASSERT_TRUE(parse_float_text(&v, "1e35"));
  // Forty digits are more than a float holds: no infinity comes out of a brush file.
  EXPECT_EQ(scan_real_text(std::string(40, '9').c_str(), &v), RealTextStatus::kExponentTooLarge);
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(scan_real_text("1e36", &v), RealTextStatus::kExponentTooLarge);
  EXPECT_EQ(scan_real_text("1x", &v), RealTextStatus::kMalformed);
  EXPECT_EQ(v, 1.0f);  // what was scanned before the failure
}

// 0x100 has an empty low byte and reads as False, although the number is not zero; 0x80 shows that
// any bit of that byte is enough for True.
TEST(BoolText, OnlyTheLowByteCounts) {
  char buffer[8];
  EXPECT_STREQ(format_bool(0x100, buffer), "False");
  EXPECT_STREQ(format_bool(1, buffer), "True");
  EXPECT_STREQ(format_bool(0x80, buffer), "True");
}

// Colours drop the top byte. In codes, quotes and backslashes get a backslash and unprintable
// bytes become blanks: 0x61 0x62 0x22 0x01 gives ab, an escaped quote and a blank. A byte count of
// zero or less gives empty text.
TEST(RecordText, ColoursCodesAndBytes) {
  char buffer[128];
  EXPECT_STREQ(format_color(0x00FF8000u, buffer), "(255,128,0)");
  EXPECT_STREQ(format_color(0xFF000102u, buffer), "(0,1,2)");
  EXPECT_STREQ(format_res_type(0x6162'2201u, buffer), "ab\\\" ");
  EXPECT_STREQ(format_res_type(0x5445'5854u, buffer), "TEXT");
  EXPECT_STREQ(format_res_type(0x275C'7F20u, buffer), "\\'\\\\  ");
  EXPECT_STREQ(format_res_type(0, buffer), "    ");
  const uint8_t bytes[] = {0x00, 0xAB, 0x5F};
  EXPECT_STREQ(format_hex_bytes(bytes, 2, buffer), "00AB");
  EXPECT_STREQ(format_hex_bytes(bytes, 0, buffer), "");
  EXPECT_STREQ(format_hex_bytes(bytes, -1, buffer), "");
}

TEST(RecordText, PascalStringsBecomeText) {
  // The X lies beyond the length byte of 5 and must not reach the text.
  const unsigned char name[] = {5, 'C', 'h', 'a', 'l', 'k', 'X'};
  char buffer[256];
  EXPECT_STREQ(pstring_to_text(name, buffer), "Chalk");
  EXPECT_STREQ(pstring_to_text(nullptr, buffer), "");
}

}  // namespace
