/*
 * Builds menus through the Framework's Menu wrapper and reads them back through the Toolbox
 * functions and the native menu bar. The wrapper and its Toolbox menu have separate lifetimes, so
 * the fixture notes each Toolbox handle when it is made and frees it at the end. The shortcut
 * tests first load string tables with known templates and key names, then set a shortcut and
 * compare the text shown for it. The string table is shared, so the tests that load the shipped
 * file release it before and after.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/Menu.h"
#include "Framework/Win/Menu.h"
#include "app/frame/menu_bars.h"
#include "QZStringUTF8.h"
#include "Framework/StringTable.h"
#include "program_strings.h"
#include "tbx_menu.h"
#include "win32_user.h"

using Vantyr::Brisal::Framework::Menu;
using Vantyr::Brisal::Framework::MenuRef;
namespace Framework = Vantyr::Brisal::Framework;

namespace {

std::wstring shown_text(TbxMenuHandle menu, int16_t item) {
  std::wstring text;
  Framework::get_menu_item_text_unicode(menu, item, text);
  return text;
}

// The buffer starts zeroed, so an item without a shortcut reads as an empty text.
std::wstring shown_shortcut(TbxMenuHandle menu, int16_t item) {
  wchar_t buffer[256] = {};
  tbx_get_menu_item_shortcut_text(menu, item, buffer, 256);
  return buffer;
}

class MenuWrapper : public ::testing::Test {
 protected:
  void SetUp() override { tbx_init_menus(); }
  void TearDown() override {
    // Menus are uninstalled before they are freed, so no installed menu refers to freed memory.
    // These are the ids the tests use; a test with a new id must add it here.
    for (int16_t id : {501, 502, 541}) tbx_uninstall_menu(id);
    for (TbxMenuHandle menu : made_) tbx_free_menu(menu);
  }
  // The Toolbox menu outlives its wrapper, as the menu bar keeps it: the test frees it.
  TbxMenuHandle kept(TbxMenuHandle menu) {
    // Null is not noted, so the clean-up frees real menus only.
    if (menu) made_.push_back(menu);
    return menu;
  }
  // The caller owns the wrapper, while the fixture keeps the Toolbox menu and frees it after the
  // test.
  std::unique_ptr<Menu> wrapper(int16_t id, const wchar_t* title) {
    std::unique_ptr<Menu> menu(Menu::Create(id, title));
    kept(menu->GetToolboxMenu());
    return menu;
  }
  // A menu filled the way the menu builder fills one: each entry after the items it already has.
  std::unique_ptr<Menu> menu_with(int16_t id, std::initializer_list<const wchar_t*> texts) {
    std::unique_ptr<Menu> menu = wrapper(id, L"Bearbeiten \u00e9");
    int16_t count = 0;
    // The number is the item to insert after: 0 for the first text, 1 for the second, and so on.
    for (const wchar_t* text : texts) menu->InsertItem(text, count++);
    return menu;
  }
  std::vector<TbxMenuHandle> made_;
};

TEST_F(MenuWrapper, ItemsGoAfterTheItemGivenAndShowTheirTextNeverABlank) {
  auto menu = menu_with(501, {L"Undo", L"Redo", L"Cut"});
  TbxMenuHandle toolbox = menu->GetToolboxMenu();
  ASSERT_NE(toolbox, nullptr);
  EXPECT_EQ(Framework::get_menu_title_unicode(toolbox), L"Bearbeiten \u00e9");

  // After this the order is Fade, Undo, Redo, Cut. The separator goes after item 3, becomes item 4
  // and pushes Cut to 5.
  menu->InsertItem(L"Fade\u2026", 0);  // at the top
  menu->InsertSeparator(3);           // after Redo
  ASSERT_EQ(tbx_count_menu_items(toolbox), 5);
  EXPECT_EQ(shown_text(toolbox, 1), L"Fade\u2026");
  EXPECT_EQ(shown_text(toolbox, 2), L"Undo");
  EXPECT_EQ(shown_text(toolbox, 3), L"Redo");
  EXPECT_EQ(shown_text(toolbox, 4), L"");  // the separator has no UTF-16 text
  EXPECT_FALSE(tbx_menu_item_enabled(toolbox, 4));
  EXPECT_EQ(shown_text(toolbox, 5), L"Cut");

  // Appending through the module function passes the item count plus one.
  Framework::insert_menu_item_unicode(toolbox, L"Paste", 6);
  ASSERT_EQ(tbx_count_menu_items(toolbox), 6);
  EXPECT_EQ(shown_text(toolbox, 6), L"Paste");

  const MenuRef ref = menu->GetMenuRef();
  EXPECT_EQ(ref.menu, toolbox);
  EXPECT_EQ(ref.menuId, 501);
}

TEST_F(MenuWrapper, TextsWithoutAUnicodeFormReadBackEmptyAndLongOnesAreCut) {
  // Toolbox texts start with a length byte, here 5 for "Plain" and 6 for "Legacy" below.
  static const unsigned char kTitle[] = "\x05Plain";
  TbxMenuHandle legacy = kept(tbx_create_menu(502, kTitle));
  tbx_append_menu_item(legacy, reinterpret_cast<const unsigned char*>("\x06Legacy"));
  tbx_install_menu(legacy, -1);
  EXPECT_EQ(Framework::get_menu_title_unicode(legacy), L"");
  // Starts with a text so that the test shows the call clearing it, not just leaving it alone.
  std::wstring text = L"stale";
  Framework::get_menu_item_text_unicode(legacy, 1, text);
  EXPECT_EQ(text, L"");
  EXPECT_EQ(Framework::get_menu_title_unicode(nullptr), L"");

  auto menu = menu_with(501, {L"x"});
  Menu::Install(menu.get(), false);
  // 300 characters go in and 255 come back. The reading helper has no fixed buffer, so the cut is
  // not made there.
  Framework::set_menu_item_text_unicode(menu->GetToolboxMenu(), 1, std::wstring(300, L'w'));
  EXPECT_EQ(shown_text(menu->GetToolboxMenu(), 1), std::wstring(255, L'w'));
}

TEST_F(MenuWrapper, CommandRecordsAndSubmenusAreKeptWithTheItemAndOutliveTheWrapper) {
  auto menu = menu_with(501, {L"Filters", L"Adjust"});
  TbxMenuHandle toolbox = menu->GetToolboxMenu();
  const uint32_t tag = 0x00C0FFEE;  // the record's tag: an address does not fit in 4 bytes
  // The item stores the four bytes that the pointer leads to, and they are read back below.
  menu->SetItemData(1, &tag);
  std::unique_ptr<Menu> submenu = wrapper(541, L"Adjust");
  // This command character is what marks the item as having a submenu; it reads back below as
  // kTbxSubmenuCommand.
  menu->SetItemCommandChar(2, 27);
  menu->SetItemMark(2, 41);
  // True puts the menu in the bar. The submenu is installed with false, so it can be found by its
  // id but has no title there.
  Menu::Install(menu.get(), true);
  Menu::Install(submenu.get(), false);
  // A null menu is accepted and changes nothing that is checked below.
  Menu::Install(nullptr, true);
  // Both wrappers go before the checks, so everything read from here on comes from the Toolbox
  // menus alone.
  menu.reset();
  submenu.reset();

  // Only the menu meant for the bar shows there, at its end.
  tbx_draw_menu_bar();
  HMENU bar = tbx::native_menu_bar();
  ASSERT_NE(bar, nullptr);
  const int titles = GetMenuItemCount(bar);
  ASSERT_GE(titles, 1);
  wchar_t title[64] = {};
  // MF_BYPOSITION makes the second argument a position, so this reads the last title.
  GetMenuStringW(bar, static_cast<UINT>(titles - 1), title, 64, MF_BYPOSITION);
  EXPECT_STREQ(title, L"Bearbeiten \u00e9");
  for (int i = 0; i < titles; ++i) {
    GetMenuStringW(bar, static_cast<UINT>(i), title, 64, MF_BYPOSITION);
    EXPECT_STRNE(title, L"Adjust");
  }

  EXPECT_EQ(tbx_find_menu(501), toolbox);
  EXPECT_NE(tbx_find_menu(541), nullptr);
  EXPECT_EQ(shown_text(toolbox, 2), L"Adjust");
  uint32_t read = 0, size = 0;
  // The call answers 0 on success and gives the stored size separately, so a record of another
  // length would show.
  ASSERT_EQ(tbx_get_menu_item_data(toolbox, 1, kCommandPropertyCreator, kCommandPropertyTag, sizeof read, &size, &read),
            0);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(read, tag);
  EXPECT_EQ(tbx_get_menu_item_command(toolbox, 2), kTbxSubmenuCommand);
  EXPECT_EQ(tbx_get_menu_item_mark(toolbox, 2), 41);
}

// `key` packs the modifiers into its high bits and the key into the low 16, and `shown` is the
// full text expected for it.
struct ShortcutCase {
  uint32_t key;
  const wchar_t* shown;
};

class AcceleratorText : public MenuWrapper, public ::testing::WithParamInterface<ShortcutCase> {};

// Templates in their own words, so that every modifier combination shows which one was chosen.
testkit::ProgramStrings accelerator_strings() {
  return testkit::ProgramStrings({
      {"KeyboardAccelerators", "IDS_TBX_SHIFTCTRLALT", "SCA-%s"},
      {"KeyboardAccelerators", "IDS_TBX_SHIFTCTRL", "SC-%s"},
      {"KeyboardAccelerators", "IDS_TBX_SHIFTALTFUNCTKEY", "SA-%s"},
      {"KeyboardAccelerators", "IDS_TBX_SHIFTFUNCTKEY", "S-%s"},
      {"KeyboardAccelerators", "IDS_TBX_CTRLALT", "CA-%s"},
      {"KeyboardAccelerators", "IDS_TBX_CTRL", "C-%s-%s"},
      {"KeyboardAccelerators", "IDS_TBX_ALTFUNCTKEY", "A-%s"},
      {"KeyboardAccelerators", "IDS_TBX_FUNCTKEY", "[%s]"},
      {"FunctionKeys", "F1", "Eff1"},
      {"FunctionKeys", "Space", "Blank"},
      {"FunctionKeys", "Delete", "Entf"},
      {"FunctionKeys", "Backspace", "Rueck"},
  });
}

TEST_P(AcceleratorText, ShowsTheKeyNameInTheTemplateOfItsModifiers) {
  testkit::ProgramStrings strings = accelerator_strings();
  // Without the strings every row would fail for the same reason, so the test stops here.
  ASSERT_TRUE(strings.loaded());
  auto menu = menu_with(501, {L"Item"});
  EXPECT_EQ(menu->SetItemShortcut(1, GetParam().key), 0);
  EXPECT_EQ(shown_shortcut(menu->GetToolboxMenu(), 1), GetParam().shown);
}

// These bits lie above the 16 that hold the key, so they can be combined with any key in the
// table.
constexpr uint32_t kCtrl = 1u << 24, kShift = 1u << 25, kAlt = 1u << 27;

// A lower-case 0x61 shows as "A". F2 has no text in the strings above, so its id appears between
// tildes, and a key that neither table knows leaves the tildes empty. In 0x7A00 the low byte, the
// character, is zero, so no shortcut is shown even though 0x7A10 is F1.
INSTANTIATE_TEST_SUITE_P(
    Keys, AcceleratorText,
    ::testing::Values(ShortcutCase{kCtrl | 0x4E, L"C-N-%s"},  // only the first "%s" takes the name
                      ShortcutCase{kCtrl | 0x61, L"C-A-%s"},  // characters show upper-cased
                      ShortcutCase{0x41, L"[A]"},
                      ShortcutCase{kAlt | 0x2C, L"A-,"},
                      ShortcutCase{kShift | 0x7A10, L"S-Eff1"},
                      ShortcutCase{kShift | kAlt | 0x7A10, L"SA-Eff1"},
                      ShortcutCase{kShift | kCtrl | 0x33, L"SC-3"},
                      ShortcutCase{kCtrl | kAlt | 0x757F, L"CA-Entf"},    // named by the platform
                      ShortcutCase{0x3308, L"[Rueck]"},                  // named by the platform
                      ShortcutCase{kCtrl | kShift | kAlt | 0x3120, L"SCA-Blank"},
                      ShortcutCase{kShift | 0x7810, L"S-~F2~"},          // untranslated key name
                      ShortcutCase{kCtrl | 0x5010, L"C-~~-%s"},          // a key outside both tables
                      ShortcutCase{kCtrl | 0x7A00, L""}));               // no character: no shortcut

TEST_F(MenuWrapper, AShortcutIsClearedByAKeyWithoutACharacterAndTheShippedTextsNameEveryKey) {
  // Drops any table already loaded, so that the texts come from the shipped file.
  StringTable::Release();
  ASSERT_TRUE(StringTable::Instance()->LoadFile(
      TQZStringUTF8(std::string(FRAMEWORK_TEST_FILES) + "/../../../../Resources/EN/BrisalStrings.xml"), true));
  auto menu = menu_with(501, {L"Item"});
  // GetAcceleratorText is called on the platform's class, so the wrapper is cast to it.
  auto* platform = static_cast<Framework::Win::Menu*>(menu.get());
  menu->SetItemShortcut(1, kCtrl | kShift | 0x740B);
  EXPECT_EQ(shown_shortcut(menu->GetToolboxMenu(), 1), L"Shift+Ctrl+Page Up");
  // A modifier alone has no character, so the shortcut set just before is removed.
  menu->SetItemShortcut(1, kCtrl);
  EXPECT_EQ(shown_shortcut(menu->GetToolboxMenu(), 1), L"");

  // Every key of both tables has a text in the program's own string files.
  for (uint32_t key : {0x7A10u, 0x7810u, 0x6310u, 0x7610u, 0x6010u, 0x6110u, 0x6210u, 0x6410u, 0x6510u,
                       0x6D10u, 0x6710u, 0x6F10u, 0x6910u, 0x3009u, 0x3120u, 0x471Bu, 0x7301u, 0x7704u,
                       0x740Bu, 0x790Cu, 0x7B1Cu, 0x7C1Du, 0x7E1Eu, 0x7D1Fu, 0x3308u, 0x757Fu, 0x7205u}) {
    const std::wstring name = menu->GetKeyName(key);
    // A missing text would come back as its id between tildes, so a leading tilde gives it away.
    EXPECT_FALSE(name.empty() || name.front() == L'~') << std::hex << key;
  }
  // The three low bits run through all eight combinations: 1 is Ctrl, 2 is Alt and 4 is Shift, so
  // 5 means Ctrl with Shift.
  for (int modifiers = 0; modifiers < 8; ++modifiers) {
    const std::wstring text =
        platform->GetAcceleratorText(L"K", modifiers & 1, modifiers & 2, modifiers & 4);
    // The key name at the end shows that it took the place of the template's placeholder.
    EXPECT_EQ(text.back(), L'K') << modifiers;
    EXPECT_EQ(text.find(L'~'), std::wstring::npos) << modifiers;
  }
  StringTable::Release();
}

TEST_F(MenuWrapper, ABrokenTemplateStillNamesTheKey) {
  testkit::ProgramStrings strings({{"KeyboardAccelerators", "IDS_TBX_CTRL", "Control plus"}});
  // The wrapper is released for the cast and handed to `owner` on the next line, so it still has
  // exactly one owner.
  auto* platform = static_cast<Framework::Win::Menu*>(menu_with(501, {}).release());
  std::unique_ptr<Menu> owner(platform);
  // The template has no "%s", so the key name is added at its end. With no template at all, as in
  // the next check, the name follows the template's id between tildes.
  EXPECT_EQ(platform->GetAcceleratorText(L"N", true, false, false), L"Control plusN");
  EXPECT_EQ(platform->GetAcceleratorText(L"N", false, true, false), L"~IDS_TBX_ALTFUNCTKEY~N");
}

}  // namespace
