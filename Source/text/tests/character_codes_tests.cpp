// How character codes are made from bytes, written back and translated for the clipboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QZString.h"
#include "text/character_codes.h"
#include "win32_strings.h"

namespace {

class CharacterCodes : public ::testing::Test {
 protected:
  void TearDown() override { plat::set_japanese_system(false); }
};

TEST_F(CharacterCodes, OnlyAJapaneseSystemPairsBytesIntoOneCode) {
  const char text[] = "a\x82\xA0z";
  const char* p = text;
  std::vector<uint32_t> codes;
  while (*p) codes.push_back(next_character_code(p));
  EXPECT_EQ(codes, (std::vector<uint32_t>{'a', 0x82, 0xA0, 'z'}));
  EXPECT_EQ(character_code_bytes(0x82A0), std::string("\xA0"));  // the low byte alone
  plat::set_japanese_system(true);
  p = text;
  codes.clear();
  while (*p) codes.push_back(next_character_code(p));
  EXPECT_EQ(codes, (std::vector<uint32_t>{'a', 0x82A0, 'z'}));
  EXPECT_EQ(character_code_bytes(0x82A0), std::string("\x82\xA0"));
}

// Single-byte codes go through the translation both ways, a 0 becoming a blank; a line break
// comes back as the two translations make it.
TEST_F(CharacterCodes, ClipboardTextIsTranslatedCodeByCode) {
  const std::string out = encode_clipboard_text({'H', 0, 13, 0xE9});
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[1], ' ');
  EXPECT_EQ(static_cast<uint8_t>(out[3]), TQZString::TranslateCharacter(0xE9, false));
  const std::vector<uint32_t> back = decode_clipboard_text(out.c_str());
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[0], 'H');
  EXPECT_EQ(back[2], TQZString::TranslateCharacter(TQZString::TranslateCharacter(13, false), true));
  EXPECT_EQ(back[3], 0xE9u);
  plat::set_japanese_system(true);
  EXPECT_EQ(encode_clipboard_text({0x82A0}), std::string("\x82\xA0"));  // double-byte codes are not translated
}

}  // namespace
