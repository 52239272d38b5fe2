/*
 * Checks the text subsystem's font menu: which item starts out marked, how the menu is built from
 * the installed fonts, and how pop-ups, the bound control and the font name source follow it. The
 * state lives in program-wide records, font_menu_state() and font_name_record(), so the fixtures
 * clear what they touch around each test. One fixture installs a hand-made menu to try the choice
 * of the starting item alone; the other runs the real build and compares it with a list the tests
 * gather from the same installed fonts. A separate test covers the registration of the name source
 * and the settings choice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/legacy_popup.h"
#include "bound_control_spy.h"
#include "program_alerts.h"
#include "QZFont.h"
#include "tbx_text.h"

#include "Framework/DataSourceRegistry.h"
#include "program_strings.h"
#include "text/font_names.h"
#include "text/text_palette.h"

namespace {

// A font menu of the given names, installed as the text subsystem's, its marked item 1.
class FontMenu : public ::testing::Test {
 protected:
  // Replaces the menu and starts from a fresh state, so a test may call it repeatedly. Names
  // become length-prefixed strings, which limits each to 255 bytes.
  void fill(const std::vector<std::string>& names) {
    // The literal is split because A and b are hexadecimal digits and would otherwise be read as
    // part of the escape; 0x0B is the length, 11.
    static const unsigned char title[] = "\x0B" "AbbrevFonts";
    if (menu_) tbx_free_menu(menu_);
    menu_ = tbx_create_menu(kFontMenuId, title);
    for (const std::string& name : names) {
      unsigned char text[256] = {static_cast<unsigned char>(name.size())};
      name.copy(reinterpret_cast<char*>(text + 1), name.size());
      tbx_append_menu_item(menu_, text);
    }
    font_menu_state() = FontMenuState{};
    font_menu_state().menu = menu_;
  }
  void TearDown() override {
    // The shared state lets go of the menu before it is freed, so no later test finds a dead
    // handle there.
    font_menu_state() = FontMenuState{};
    if (menu_) tbx_free_menu(menu_);
  }
  TbxMenuHandle menu_ = nullptr;
};

TEST_F(FontMenu, TheFirstNameNotPassedOverBecomesTheMarkedItem) {
  // Number 3006_3 is absent and ends the list, so Serif is not among the names passed over.
  testkit::ProgramStrings strings({{"Str#", "3006_1", "Symbol"}, {"Str#", "3006_2", "Wingdings"},
                                   {"Str#", "3006_4", "Serif"}});  // after the gap: not a list entry
  fill({"Symbol", "Wingdings", "symbol", "Serif"});
  EXPECT_EQ(choose_default_font_item(), 3);  // letter case counts
  EXPECT_EQ(font_menu_state().current_item, 3);
}

TEST_F(FontMenu, WhenEveryItemIsPassedOverItemOneStaysMarked) {
  testkit::ProgramStrings strings({{"Str#", "3006_1", "Symbol"}});
  // An empty menu still yields item 1, so a result of 1 does not prove that such an item exists.
  fill({});
  EXPECT_EQ(choose_default_font_item(), 1);
  fill({"Symbol", "Symbol"});
  font_menu_state().current_item = 1;
  EXPECT_EQ(choose_default_font_item(), 1);
  EXPECT_EQ(font_menu_state().current_item, 1);
}

TEST_F(FontMenu, NoItemAfterTheTwentyFifthIsExamined) {
  testkit::ProgramStrings strings({{"Str#", "3006_1", "Symbol"}});
  fill(std::vector<std::string>(25, "Symbol"));
  // Sans is not on the list and would be chosen as item 26 if the search got that far.
  tbx_append_menu_item(menu_, reinterpret_cast<const unsigned char*>("\x04Sans"));
  EXPECT_EQ(choose_default_font_item(), 1);
  EXPECT_EQ(font_menu_state().current_item, 1);
}

TEST(FontNames, TheFontListIsARegisteredTransientSourceAndTheSettingsChoiceStartsAtTheText) {
  EXPECT_EQ(DataSourceRegistry::Instance()->Find("text-font-source"),
            &font_name_record().source);
  EXPECT_TRUE(font_name_record().source.GetValue().empty());
  // The control shows 1 - the target: 1 while the palette addresses the text.
  EXPECT_EQ(get_text_settings_for(), 1);
  set_text_settings_for(-1);
  EXPECT_EQ(get_text_settings_for(), -1);  // widened with its sign
  // Puts the target back to 0, its value at the start, since the palette state outlives this test.
  set_text_settings_for(1);
  EXPECT_EQ(text_palette_state().settings_target, 0);
}

}  // namespace

namespace {

using testkit::BoundControlSpy;

// The fonts the menu lists for the Roman script, in the font list's order.
std::vector<TQZFont*> roman_fonts() {
  std::vector<TQZFont*> fonts;
  TFontList* list = TFontList::GetFontList();
  for (size_t i = 0; list && i < list->Count(); ++i) {
    TQZFont* f = list->At(i);
    if ((f->FontType() == TQZFont::kTrueType || f->FontType() == TQZFont::kType1) &&
        font_supports_script(f, kTbxScriptRoman))
      fonts.push_back(f);
  }
  return fonts;
}

// Items count from 1. The first byte of the text is its length, so the characters start at the
// second.
std::string item_text(int16_t item) {
  unsigned char text[256] = {};
  tbx_get_menu_item_text(font_menu_state().menu, item, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Takes a name through the same length-prefixed form as a menu item, so the two compare as equal
// strings.
std::string narrow(const TQZString& s) {
  unsigned char text[256] = {};
  s.ToPPtr(text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class FontMenuBuild : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  // The menu is uninstalled before it is freed, and the state is reset last because it holds the
  // only handle to it.
  void TearDown() override {
    tbx_set_keyboard_script(kTbxScriptRoman);
    if (TbxMenuHandle menu = font_menu_state().menu) {
      tbx_uninstall_menu(kFontMenuId);
      tbx_free_menu(menu);
    }
    reset();
  }
  static void reset() {
    font_menu_state() = FontMenuState{};
    font_name_record().source.SetValue({});
    tbx_set_keyboard_script(kTbxScriptRoman);
  }
  // 3002_1 is the text of the selector item, and 3006_1 is a name the starting item must pass
  // over. As a member it is in place before SetUp and lasts through TearDown.
  testkit::ProgramStrings strings_{{{"Str#", "3002_1", "More Fonts..."}, {"Str#", "3006_1", "Symbol"}}};
};

// The menu lists at most 25 fonts of the keyboard script, then the selector item; the names are
// the font source's value, the starting item is checked and control 316 shows it.
TEST_F(FontMenuBuild, TheMenuListsTheScriptsFontsAndChecksTheStartingItem) {
  const std::vector<TQZFont*> fonts = roman_fonts();
  ASSERT_FALSE(fonts.empty()) << "no installed font";
  // Must exist before the build, as it records the values sent to the control; a single one is
  // expected below.
  BoundControlSpy control(kTextFontControl);
  rebuild_font_menu();
  const FontMenuState& state = font_menu_state();
  ASSERT_NE(state.menu, nullptr);
  EXPECT_EQ(tbx_find_menu(kFontMenuId), state.menu);
  const size_t listed = std::min<size_t>(fonts.size(), 25);
  const bool more = fonts.size() > 25;
  // With 30 fonts there are 25 + 2 = 27 items, the two extra being the divider and the selector;
  // with 10 fonts there are just 10.
  EXPECT_EQ(state.item_count, static_cast<int16_t>(listed + (more ? 2 : 0)));
  ASSERT_EQ(tbx_count_menu_items(state.menu), state.item_count);
  const std::vector<TQZDynamicString> names = font_name_record().source.GetValue();
  ASSERT_EQ(names.size(), static_cast<size_t>(state.item_count));
  for (size_t i = 0; i < listed; ++i) {
    EXPECT_EQ(state.fonts[i], fonts[i]);
    EXPECT_EQ(item_text(static_cast<int16_t>(i + 1)), narrow(fonts[i]->Name()));
    EXPECT_EQ(narrow(names[i]), narrow(fonts[i]->Name()));
  }
  if (more) {
    EXPECT_EQ(item_text(26), "-");
    // A dividing line, not an item that can be chosen.
    EXPECT_FALSE(tbx_menu_item_enabled(state.menu, 26));
    EXPECT_TRUE(tbx_menu_item_enabled(state.menu, 27));
    EXPECT_EQ(item_text(27), "More Fonts...");
  }
  EXPECT_EQ(state.checked_item, state.current_item);
  EXPECT_NE(item_text(state.current_item), "Symbol");
  EXPECT_EQ(tbx_get_menu_item_mark(state.menu, state.current_item) != 0, true);
  // The control counts from 0 and the menu from 1, so item 3 shows as 2.
  EXPECT_EQ(control.values, (std::vector<int16_t>{static_cast<int16_t>(state.current_item - 1)}));
  EXPECT_EQ(current_font_menu_font(), fonts[static_cast<size_t>(state.current_item - 1)]);
  // The same script again keeps the lists.
  font_menu_state().current_item = 2;
  // The 2 set by hand serves as a marker that must survive when the script is unchanged.
  rebuild_font_menu_when_script_changed();
  EXPECT_EQ(font_menu_state().current_item, 2);
}

// A change of the keyboard script lists again: no installed font shows the Japanese script here,
// so the pop-ups showing the menu are disabled, and enabled again back in the Roman script.
TEST_F(FontMenuBuild, AScriptChangeListsAgainAndThePopupsFollow) {
  int16_t value = 0;
  LegacyPopup popup;
  popup.value_ptr = &value;
  // Registering alone gives the pop-up the menu, enables it and writes the current item through
  // value_ptr.
  register_font_popup(&popup);
  EXPECT_EQ(popup.menu, font_menu_state().menu);
  EXPECT_EQ(popup.enabled, 1);
  EXPECT_EQ(value, font_menu_state().current_item);
  // Looks at fonts of every type, unlike roman_fonts, so false means that no font at all could be
  // listed. On a system with Japanese fonts the checks for an empty menu are left out.
  const bool japanese_fonts = [] {
    TFontList* list = TFontList::GetFontList();
    for (size_t i = 0; list && i < list->Count(); ++i)
      if (font_supports_script(list->At(i), kTbxScriptJapanese)) return true;
    return false;
  }();
  tbx_set_keyboard_script(kTbxScriptJapanese);
  rebuild_font_menu_when_script_changed();
  EXPECT_EQ(font_menu_state().build_script, kTbxScriptJapanese);
  if (!japanese_fonts) {
    EXPECT_EQ(tbx_count_menu_items(font_menu_state().menu), 0);
    EXPECT_EQ(popup.enabled, 0);
    EXPECT_EQ(current_font_menu_font(), nullptr);
  }
  tbx_set_keyboard_script(kTbxScriptRoman);
  rebuild_font_menu();
  EXPECT_GT(tbx_count_menu_items(font_menu_state().menu), 0);
  EXPECT_EQ(popup.enabled, 1);
  // The state refers to the local pop-up, which is gone by the time TearDown runs.
  font_menu_state().popups.clear();
}

// A listed font only moves the check; an unlisted one takes the first place and pushes the
// others down.
TEST_F(FontMenuBuild, AFontMadeCurrentIsCheckedAndAnUnlistedOneComesFirst) {
  const std::vector<TQZFont*> fonts = roman_fonts();
  ASSERT_GE(fonts.size(), 2u) << "too few installed fonts";
  rebuild_font_menu();
  FontMenuState& state = font_menu_state();
  make_font_current(fonts[1]);
  EXPECT_EQ(state.current_item, 2);
  EXPECT_EQ(state.checked_item, 2);
  EXPECT_NE(tbx_get_menu_item_mark(state.menu, 2), 0);
  // The previous item's mark must be gone too, leaving one checked item.
  for (int16_t item = 1; item <= tbx_count_menu_items(state.menu); ++item)
    if (item != 2) {
      EXPECT_EQ(tbx_get_menu_item_mark(state.menu, item), 0) << item;
    }
  // With 25 fonts or fewer every one is listed, and the second half has nothing to try.
  if (fonts.size() <= 25) return;
  // Index 25 is the twenty-sixth font, the first one left out of the menu.
  TQZFont* unlisted = fonts[25];
  make_font_current(unlisted);
  EXPECT_EQ(state.current_item, 1);
  EXPECT_EQ(state.fonts.size(), 25u);
  EXPECT_EQ(state.fonts[0], unlisted);
  EXPECT_EQ(state.fonts[1], fonts[0]);
  EXPECT_EQ(item_text(1), narrow(unlisted->Name()));
  EXPECT_EQ(item_text(2), narrow(fonts[0]->Name()));
  // The list keeps its 25 places, so fonts[23] moves from item 24 to 25 and fonts[24] drops out;
  // the divider stays at 26.
  EXPECT_EQ(item_text(25), narrow(fonts[23]->Name()));
  EXPECT_EQ(item_text(26), "-");
  EXPECT_EQ(narrow(font_name_record().source.GetValue()[0]), narrow(unlisted->Name()));
}

}  // namespace
