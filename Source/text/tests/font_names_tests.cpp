#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/DataSourceRegistry.h"
#include "program_strings.h"
#include "text/font_names.h"

namespace {

// A font menu of the given names, installed as the text subsystem's, its marked item 1.
class FontMenu : public ::testing::Test {
 protected:
  void fill(const std::vector<std::string>& names) {
    static const unsigned char title[] = "\x0B" "AbbrevFonts";
    if (menu_) tbx_free_menu(menu_);
    menu_ = tbx_create_menu(kFontMenuId, title);
    for (const std::string& name : names) {
      unsigned char text[256] = {static_cast<unsigned char>(name.size())};
      name.copy(reinterpret_cast<char*>(text + 1), name.size());
      tbx_append_menu_item(menu_, text);
    }
    font_menu_state() = FontMenuState{menu_, 1};
  }
  void TearDown() override {
    font_menu_state() = FontMenuState{};
    if (menu_) tbx_free_menu(menu_);
  }
  TbxMenuHandle menu_ = nullptr;
};

TEST_F(FontMenu, TheFirstNameNotPassedOverBecomesTheMarkedItem) {
  testkit::ProgramStrings strings({{"Str#", "3006_1", "Symbol"}, {"Str#", "3006_2", "Wingdings"},
                                   {"Str#", "3006_4", "Serif"}});  // after the gap: not a list entry
  fill({"Symbol", "Wingdings", "symbol", "Serif"});
  EXPECT_EQ(choose_default_font_item(), 3);  // letter case counts
  EXPECT_EQ(font_menu_state().marked_item, 3);
}

TEST_F(FontMenu, WhenEveryItemIsPassedOverItemOneStaysMarked) {
  testkit::ProgramStrings strings({{"Str#", "3006_1", "Symbol"}});
  fill({});
  EXPECT_EQ(choose_default_font_item(), 1);
  fill({"Symbol", "Symbol"});
  font_menu_state().marked_item = 1;
  EXPECT_EQ(choose_default_font_item(), 1);
  EXPECT_EQ(font_menu_state().marked_item, 1);
}

TEST_F(FontMenu, NoItemAfterTheTwentyFifthIsExamined) {
  testkit::ProgramStrings strings({{"Str#", "3006_1", "Symbol"}});
  fill(std::vector<std::string>(25, "Symbol"));
  tbx_append_menu_item(menu_, reinterpret_cast<const unsigned char*>("\x04Sans"));
  EXPECT_EQ(choose_default_font_item(), 1);
  EXPECT_EQ(font_menu_state().marked_item, 1);
}

TEST(FontNames, TheFontListIsARegisteredTransientSourceAndTheSettingsChoiceStartsAtTheText) {
  EXPECT_EQ(DataSourceRegistry::Instance()->Find("text-font-source"),
            &font_name_record().source);
  EXPECT_TRUE(font_name_record().source.GetValue().empty());
  EXPECT_EQ(get_text_settings_for(), 0);
  set_text_settings_for(-1);
  EXPECT_EQ(get_text_settings_for(), -1);  // widened with its sign
  set_text_settings_for(0);
}

}  // namespace
