#include <gtest/gtest.h>

#include "scripts/keyword_hash.h"
#include "scripts/script_registry.h"
#include "scripts/script_scanner.h"

namespace {

TEST(ScriptScanner, TheTableClassesEveryByteOnceBuilt) {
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
  free_keyword_hash();
  EXPECT_FALSE(lookup_script_keyword("undo", &value));
}

}  // namespace
