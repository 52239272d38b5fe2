/*
 * Feeds good and bad text to the parsers of brush settings and checks what the target field holds
 * afterwards and which message numbers were shown. Each conversion goes through shown(), which
 * clears earlier alerts, opens a read on an empty record and returns the messages of that one
 * conversion. The parsers differ in what a failure leaves in the field, so the table-driven tests
 * prefill it with a recognisable value and state the expected leftover case by case. A message of
 * 0 in a table stands for no message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brush_files_fixture.h"
#include "brushes/definition/value_parsers.h"

namespace {

using brushtest::BrushFilesTest;
using brushtest::ReadInProgress;

class ValueParsers : public BrushFilesTest {
 protected:
  void SetUp() override {
    BrushFilesTest::SetUp();
    answer_alerts(200);
  }
  // Runs one conversion inside a read; the messages it showed.
  template <typename Parse>
  std::vector<int> shown(Parse parse) {
    // One test calls this many times, so alerts of the previous conversion must go first or they
    // would be counted again.
    forget_alerts();
    BrushVariantRecord record{};
    {
      // The parser gets the same record the read was opened on, and the inner block ends that read
      // before the messages are collected.
      ReadInProgress reading(record);
      parse(record);
    }
    return messages();
  }
};

// A failed real still writes the field: no row expects the initial 99. What was scanned up to the
// fault stays, so "2e" leaves 2, "1-" leaves 1 and "+1" leaves 0. Message 50 is for an exponent
// that is too large, 51 for malformed text. With degrees set the result is in radians, so "90"
// gives 1.5707964.
TEST_F(ValueParsers, Reals) {
  struct Case {
    const char* text;
    bool degrees;
    bool ok;
    float value;
    int message;
  };
  const Case cases[] = {
      {"12.5", false, true, 12.5f, 0},  {"-0.25", false, true, -0.25f, 0}, {".5", false, true, 0.5f, 0},
      {"5.", false, true, 5.0f, 0},     {"1e-3", false, true, 0.001f, 0},  {"1e3", false, true, 0.001f, 0},
      {"90", true, true, 1.5707964f, 0}, {"1e36", false, false, 1.0f, 50}, {"+1", false, false, 0, 51},
      {" 1", false, false, 0, 51},      {"1 ", false, false, 1, 51},      {"1E+3", false, false, 1, 51},
      {"1-", false, false, 1, 51},      {"", false, false, 0, 51},        {"-", false, false, 0, 51},
      {".", false, false, 0, 51},       {"2e", false, false, 2, 51},
  };
  for (const Case& c : cases) {
    float field = 99.0f;
    bool ok = false;
    const std::vector<int> m = shown([&](BrushVariantRecord& r) { ok = parse_real_value(r, c.text, &field, c.degrees); });
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_FLOAT_EQ(field, c.value) << c.text;
    EXPECT_EQ(m, c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.text;
  }
}

// Unlike reals, a refused integer leaves the field at its initial 5. Message 52 means out of range
// and 53 malformed; the eleven-digit number must give 52 too, not wrap into a value that fits.
TEST_F(ValueParsers, ShortIntegersKeepTheFieldOnFailure) {
  struct Case {
    const char* text;
    bool ok;
    int16_t value;
    int message;
  };
  const Case cases[] = {
      {"-32768", true, -32768, 0}, {"32767", true, 32767, 0}, {"007", true, 7, 0},
      {"32768", false, 5, 52},     {"-99999999999", false, 5, 52}, {"--1", false, 5, 53},
      {"1-", false, 5, 53},        {"+1", false, 5, 53},      {"", false, 5, 53}, {"-", false, 5, 53},
  };
  for (const Case& c : cases) {
    int16_t field = 5;
    bool ok = false;
    const std::vector<int> m = shown([&](BrushVariantRecord& r) { ok = parse_short_value(r, c.text, &field); });
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(field, c.value) << c.text;
    EXPECT_EQ(m, c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.text;
  }
}

TEST_F(ValueParsers, BooleansAreExact) {
  // Neither 0 nor 1, so the failed parse below can be seen to turn it into 1.
  uint8_t field = 7;
  bool ok = true;
  EXPECT_EQ(shown([&](BrushVariantRecord& r) { ok = parse_boolean_value(r, "true", &field); }), std::vector<int>{5});
  EXPECT_FALSE(ok);
  EXPECT_EQ(field, 1);  // what it held, made 0 or 1
  EXPECT_TRUE(shown([&](BrushVariantRecord& r) { ok = parse_boolean_value(r, "False", &field); }).empty());
  EXPECT_EQ(field, 0);
}

// A good colour packs as 0x00RRGGBB: (255,0,128) becomes 0x00FF0080. A refused one sets the field
// to 0 instead of keeping 0x12345678, and blanks are refused even after a comma.
TEST_F(ValueParsers, Colours) {
  struct Case {
    const char* text;
    uint32_t value;
    bool ok;
  };
  const Case cases[] = {
      {"(255,0,128)", 0x00FF0080u, true}, {"(0,0,0)", 0, true},     {"(256,0,0)", 0, false},
      {"(1, 2,3)", 0, false},             {"(1,2,3) ", 0, false},   {"(1,2)", 0, false},
      {"1,2,3", 0, false},                {"(1,2,3", 0, false},     {"", 0, false},
      {"(99999999999,0,0)", 0, false},
  };
  for (const Case& c : cases) {
    uint32_t field = 0x12345678;
    bool ok = false;
    const std::vector<int> m = shown([&](BrushVariantRecord& r) { ok = parse_color_value(r, c.text, &field); });
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(field, c.value) << c.text;
    EXPECT_EQ(m, c.ok ? std::vector<int>{} : std::vector<int>{49}) << c.text;
  }
}

TEST_F(ValueParsers, FourCharacterCodes) {
  struct Case {
    const char* text;
    uint32_t value;
    int message;
  };
  // A bad first character leaves the field alone; a later one keeps the characters before it and
  // fills with zero bytes, so "AB\x7F" "D" gives 0x41420000. Five characters store the first four
  // and show 44. The literals are split because a hex escape would otherwise swallow the letters
  // after it that are hex digits.
  const Case cases[] = {
      {"TEXT", 0x54455854u, 0}, {"    ", 0x20202020u, 0}, {"ABC", 0x41424300u, 43},
      {"\x01" "BCD", 0x11111111u, 43}, {"AB\x7F" "D", 0x41420000u, 43}, {"ABCDE", 0x41424344u, 44},
  };
  for (const Case& c : cases) {
    uint32_t field = 0x11111111u;
    const std::vector<int> m = shown([&](BrushVariantRecord& r) { parse_four_char_code(r, c.text, &field); });
    EXPECT_EQ(field, c.value) << c.text;
    EXPECT_EQ(m, c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.text;
  }
}

TEST_F(ValueParsers, HexData) {
  std::string digits;
  // Builds 88 digits for 44 bytes, two per turn: "0F", then "10", then "2F". Both appends belong
  // to the loop, joined by the comma.
  for (int i = 0; i < 44; ++i) digits += "0123456789ABCDEF"[i % 16], digits += "F0"[i % 2];
  uint8_t bytes[44] = {};
  bool ok = false;
  EXPECT_TRUE(shown([&](BrushVariantRecord& r) { ok = parse_hex_data(r, bytes, 44, digits.c_str()); }).empty());
  EXPECT_TRUE(ok);
  EXPECT_EQ(bytes[0], 0x0F);
  EXPECT_EQ(bytes[1], 0x10);
  uint8_t partial[44] = {};
  EXPECT_EQ(shown([&](BrushVariantRecord& r) { ok = parse_hex_data(r, partial, 44, "ABab"); }), std::vector<int>{41});
  EXPECT_EQ(partial[0], 0xAB);  // converted before the lower-case pair
  // The length must match exactly: 90 digits for 44 bytes give 42, while 87 give 41, the same
  // message as a bad digit.
  EXPECT_EQ(shown([&](BrushVariantRecord& r) { ok = parse_hex_data(r, bytes, 44, (digits + "00").c_str()); }),
            std::vector<int>{42});
  EXPECT_EQ(shown([&](BrushVariantRecord& r) { ok = parse_hex_data(r, bytes, 44, digits.substr(0, 87).c_str()); }),
            std::vector<int>{41});
  EXPECT_FALSE(ok);
}

}  // namespace
