/*
 * Checks which font number and size the interface picks from string lists, and that the pick is
 * made once and then kept. Each case writes its own StringData.xml, points the program folder at
 * it and empties the cached choices, so the first query in the test body does the look-up. Results
 * are read from the small font getters and from the port that the use functions set. A separate
 * test covers the table that turns font names into numbers.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "app/graphics/interface_fonts.h"
#include "Framework/CStringSubstitution.h"
#include "Framework/StringTable.h"
#include "QZCharset.h"
#include "QZStringUTF8.h"
#include "tbx_file_sandbox.h"
#include "tbx_port.h"
#include "TbxCGrafPort.h"
#include "TbxInitRecord.h"

namespace {

// The key is list number, underscore, item number: "16031_10" is item 10 of list 16031.
struct Item {
  const char* key;
  const char* value;
};

struct FontCase {
  const char* label;
  std::vector<Item> items;
  bool japanese;
  int16_t small_number;  // -1: whatever the layer answers for small_name
  const char* small_name;
  int16_t small_size;
  int16_t ui_number;
  int16_t ui_size;
};

// The font lists come from a string table written for each case; the caches start empty.
class InterfaceFonts : public ::testing::TestWithParam<FontCase> {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    std::string folder = tbxtest::test_folder("fonts-");
    mkdir((folder + "/Resources").c_str(), 0700);
    std::string xml = "<s><category key=\"Str#\"/>";
    // Keys and values go into the XML unescaped, so cases must avoid quotes, ampersands and angle
    // brackets.
    for (const Item& item : GetParam().items) {
      xml += std::string("<string key=\"") + item.key + "\" value=\"" + item.value + "\"/>";
    }
    tbxtest::write_file(folder + "/Resources/StringData.xml", xml + "</s>");
    set_program_folder(TQZStringUTF8(folder + "/"));
    StringTable::Release();
    CStringSubstitution::Release();
    // The choices outlive a test; without this reset the second case would still see the fonts of
    // the first.
    g_small_font = FontChoice{};
    g_ui_font = FontChoice{};
    QZSetJapanSystem(GetParam().japanese);
    // Opening the port makes it current, which is how use_small_font and use_ui_font come to
    // change port_.
    tbx_open_port(&port_);
  }
  void TearDown() override {
    tbx_close_port(&port_);
    QZSetJapanSystem(false);
    StringTable::Release();
    CStringSubstitution::Release();
    set_program_folder(TQZStringUTF8(""));
  }
  TbxCGrafPort port_{};
};

TEST_P(InterfaceFonts, ChosenOnceFromTheStringLists) {
  const FontCase& c = GetParam();
  int16_t small_number = c.small_number;
  // The expected number follows the look-up order: the layer's answer for the name first, the
  // table only when that is 0.
  if (small_number == -1) {
    small_number = tbx_font_number_from_name(tbxtest::PStr(c.small_name));
    if (small_number == 0) small_number = font_number_from_table(c.small_name, kDefaultSmallFont);
  }
  EXPECT_EQ(small_font_number(), small_number);
  EXPECT_EQ(small_font_size(), c.small_size);
  use_small_font();
  EXPECT_EQ(port_.txFont, small_number);
  EXPECT_EQ(port_.txSize, c.small_size);
  use_ui_font();
  EXPECT_EQ(port_.txFont, c.ui_number);
  EXPECT_EQ(port_.txSize, c.ui_size);

  // Kept for the run: new string tables change nothing.
  StringTable::Release();
  set_program_folder(TQZStringUTF8(""));
  use_small_font();
  EXPECT_EQ(port_.txSize, c.small_size);
  use_ui_font();
  EXPECT_EQ(port_.txFont, c.ui_number);
}

// In japanese_items the flag moves the interface font from items 20 and 18 to 21 and 19, so
// helvetica gives 21 and the size is 14.
INSTANTIATE_TEST_SUITE_P(
    Lists, InterfaceFonts,
    ::testing::Values(
        // Nothing named anywhere: the defaults, never a size of 0 from a missing item.
        FontCase{"defaults", {}, false, 4, nullptr, 9, 3, 10},
        FontCase{"japanese_defaults", {}, true, 4, nullptr, 9, 1, 10},
        FontCase{"monaco_without_size", {{"16031_10", "monaco"}}, false, -1, "monaco", 9, 3, 10},
        FontCase{"sizes_from_the_same_list",
                 {{"16031_10", "geneva"}, {"16031_11", "12"}, {"31_11", "7"}, {"16031_20", "times"}, {"16031_18", "11"}},
                 false, -1, "geneva", 12, 20, 11},
        // No small font in 16031: list 31 names it and gives its size.
        FontCase{"fallback_list",
                 {{"31_10", "symbol"}, {"31_11", "7"}, {"16031_11", "12"}},
                 false, -1, "symbol", 7, 3, 10},
        // The table is case-sensitive; the interface font has no layer look-up.
        FontCase{"capital_name",
                 {{"16031_20", "Helvetica"}, {"16031_21", "helvetica"}, {"16031_19", "14"}},
                 false, 4, nullptr, 9, 3, 10},
        FontCase{"japanese_items",
                 {{"16031_20", "times"}, {"16031_21", "helvetica"}, {"16031_19", "14"}, {"16031_18", "11"}},
                 true, 4, nullptr, 9, 21, 14}),
    [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.label); });

// A name missing from the table returns the second argument, so Monaco gives 4 and then 3, while
// helvetica ignores the 3 and gives 21.
TEST(InterfaceFontNames, ComparedByteForByte) {
  EXPECT_EQ(font_number_from_table("applFont", 4), 1);
  EXPECT_EQ(font_number_from_table("systemFont", 4), 0);
  EXPECT_EQ(font_number_from_table("Monaco", 4), 4);
  EXPECT_EQ(font_number_from_table("Monaco", 3), 3);
  EXPECT_EQ(font_number_from_table("helvetica", 3), 21);
}

}  // namespace
