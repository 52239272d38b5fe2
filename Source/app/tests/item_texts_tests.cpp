/*
 * Writes numbers into a dialog item's text handle and reads the text back, with the decimal
 * separator set to a comma so that its use shows.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/dialogs/item_texts.h"
#include "app/text/pstring_helpers.h"
#include "tbx_dialog.h"
#include "tbx_memory.h"

namespace {

class ItemTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    item = tbx_alloc_handle(0);
    set_decimal_separator(',');
  }
  void TearDown() override {
    tbx_free_handle(item);
    set_decimal_separator(0);
  }
  std::string shown() {
    // Byte 0 holds the length, so 256 bytes fit the longest text of 255.
    unsigned char text[256];
    tbx_get_item_text(item, text);
    return std::string(reinterpret_cast<char*>(text + 1), text[0]);
  }
  TbxHandle item = nullptr;
};

TEST_F(ItemTexts, IntegersAndRealsWithoutLeadingBlanks) {
  set_item_text_number(item, -42);
  EXPECT_EQ(shown(), "-42");
  set_item_text_long(item, 2000000000);
  EXPECT_EQ(shown(), "2000000000");
  set_item_text_real(item, 3.5);
  EXPECT_EQ(shown(), "3,5");
  // The last argument is the number of decimals: 2 cuts a third to 0,33, and 3 pads -12.5 to
  // -12,500.
  set_item_text_fixed7(item, 1.0 / 3.0, 2);
  EXPECT_EQ(shown(), "0,33");
  set_item_text_fixed10(item, -12.5, 3);
  EXPECT_EQ(shown(), "-12,500");
}

}  // namespace
