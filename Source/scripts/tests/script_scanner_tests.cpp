#include <gtest/gtest.h>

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

}  // namespace
