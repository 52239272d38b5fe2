#include <gtest/gtest.h>

#include <vector>

#include "commands/menu_state_flags.h"
#include "commands/menu_table.h"
#include "tbx_menu.h"

namespace {

// The table does not own its menus: the fixture frees every menu a test made.
std::vector<TbxMenuHandle>& made_menus() {
  static std::vector<TbxMenuHandle> menus;
  return menus;
}

TbxMenuHandle make_menu(int16_t id, int items) {
  static const unsigned char kTitle[] = "\x04Test";
  TbxMenuHandle menu = tbx_create_menu(id, kTitle);
  made_menus().push_back(menu);
  for (int i = 0; i < items; ++i) tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x04Item"));
  return menu;
}

class MenuTable : public ::testing::Test {
 protected:
  void SetUp() override {
    tbx_init_menus();
    clear_menu_table();
    clear_menu_item_refs();
    main_menus_disabled() = false;
  }
  void TearDown() override {
    clear_menu_table();
    for (TbxMenuHandle menu : made_menus()) tbx_free_menu(menu);
    made_menus().clear();
  }
};

}  // namespace

TEST_F(MenuTable, ClearedEntriesHoldNoMenuAndRegisteringFillsTheFirstFreeOnce) {
  for (int i = 0; i < kMenuTableSize; ++i) {
    EXPECT_EQ(menu_table()[i].id, -1);
    EXPECT_EQ(menu_table()[i].handle, nullptr);
    EXPECT_EQ(menu_table()[i].itemCount, 0);
  }
  TbxMenuHandle a = make_menu(24, 3), b = make_menu(28, 1);
  EXPECT_FALSE(register_menu(nullptr));
  ASSERT_TRUE(register_menu(a));
  ASSERT_TRUE(register_menu(b));
  ASSERT_TRUE(register_menu(a));  // already there: keeps its entry
  EXPECT_EQ(menu_table()[0].id, 24);
  EXPECT_EQ(menu_table()[0].itemCount, 3);
  EXPECT_EQ(menu_table()[1].handle, b);
  EXPECT_EQ(menu_table()[2].handle, nullptr);
  EXPECT_EQ(find_menu_table_entry(28), &menu_table()[1]);
  EXPECT_EQ(find_menu_table_entry(99), nullptr);
}

TEST_F(MenuTable, AFullTableRefusesFurtherMenus) {
  for (int i = 0; i < kMenuTableSize; ++i) ASSERT_TRUE(register_menu(make_menu(static_cast<int16_t>(300 + i), 0)));
  EXPECT_FALSE(register_menu(make_menu(999, 0)));
}

TEST_F(MenuTable, ItemUpdatesEnableUnlessTheMainMenusAreDisabledAndOnlyWhenAsked) {
  TbxMenuHandle menu = make_menu(30, 2);
  register_menu(menu);
  tbx_disable_menu_item(menu, 1);
  MenuItemUpdateRecord record;
  record.menuId = 30;
  record.item = 1;
  record.update = 0;
  update_menu_item(&record);
  EXPECT_FALSE(tbx_is_menu_item_enabled(menu, 1));
  record.update = 1;
  update_menu_item(&record);
  EXPECT_TRUE(tbx_is_menu_item_enabled(menu, 1));
  main_menus_disabled() = true;
  update_menu_item(&record);
  EXPECT_FALSE(tbx_is_menu_item_enabled(menu, 1));
  record.item = 3;  // past the menu's items: nothing happens
  update_menu_item(&record);
  update_menu_item(nullptr);
}

TEST_F(MenuTable, TheMenuStatePassUpdatesEveryItemOfEveryMenuUnlessHeldBack) {
  TbxMenuHandle a = make_menu(40, 3), b = make_menu(41, 2);
  register_menu(a);
  register_menu(b);
  for (int16_t i = 1; i <= 3; ++i) tbx_disable_menu_item(a, i);
  tbx_disable_menu_item(b, 2);
  menu_state_flags() = MenuStateFlags{};

  // Held back: a modal state, then the lock; nothing is touched.
  main_menus_disabled() = true;
  update_menu_state();
  main_menus_disabled() = false;
  menu_state_flags().locked = 1;
  update_menu_state();
  EXPECT_FALSE(tbx_is_menu_item_enabled(a, 2));
  EXPECT_EQ(menu_state_flags().menuBarDirty, 0);

  menu_state_flags().locked = 0;
  update_menu_state();
  for (int16_t i = 1; i <= 3; ++i) EXPECT_TRUE(tbx_is_menu_item_enabled(a, i));
  EXPECT_TRUE(tbx_is_menu_item_enabled(b, 2));
  EXPECT_EQ(find_menu_table_entry(40)->enabledCount, 3);
  EXPECT_EQ(find_menu_table_entry(41)->enabledCount, 2);
  EXPECT_EQ(menu_state_flags().menuBarDirty, 1);
  menu_state_flags() = MenuStateFlags{};
}

TEST_F(MenuTable, NamedItemsAreStableEntriesThatAMenuCanBeSetInto) {
  MenuItemRef& file = menu_item_ref_by_name("MenuFile|File");
  EXPECT_EQ(file.menu, nullptr);
  EXPECT_EQ(file.item, 0);
  for (int i = 0; i < 50; ++i) menu_item_ref_by_name("MenuOther|Item" + std::to_string(i));
  TbxMenuHandle menu = make_menu(205, 4);
  set_menu_item_ref_menu("MenuFile|File", menu);
  EXPECT_EQ(&menu_item_ref_by_name("MenuFile|File"), &file);
  EXPECT_EQ(file.menu, menu);
  EXPECT_EQ(file.menuId, 205);
}
