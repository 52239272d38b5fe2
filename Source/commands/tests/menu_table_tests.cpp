/*
 * Checks the table that ties menus to command names and conditions. A test makes a menu with
 * make_menu and hands it to the manager, which gives it a slot, splits its item texts and attaches
 * the items to the conditions of their commands. The tests then read the slot, the condition lists
 * and the menu's own state to see what a call changed. Slots, lists and flags are shared by the
 * whole process, so the fixture clears them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_condition_map.h"
#include "commands/menu_conditions.h"
#include "commands/menu_state_flags.h"
#include "commands/menu_table.h"
#include "palettes/palette_commands.h"
#include "tbx_menu.h"

namespace {

// The table does not own its menus: the fixture frees every menu a test made.
std::vector<TbxMenuHandle>& made_menus() {
  static std::vector<TbxMenuHandle> menus;
  return menus;
}

// Builds a string led by its length: "Copy" becomes the byte 4 and then the four letters. The
// length has one byte, so a text can have at most 255 characters.
const unsigned char* p(const char* text) {
  static std::vector<std::string> kept;
  kept.push_back(std::string(1, static_cast<char>(std::char_traits<char>::length(text))) + text);
  return reinterpret_cast<const unsigned char*>(kept.back().c_str());
}

// Notes the menu for the fixture to free, but does not add it to the manager: the tests do that,
// since adding is what they check. Items are numbered from 1 in the order given.
TbxMenuHandle make_menu(int16_t id, std::vector<const char*> items) {
  TbxMenuHandle menu = tbx_create_menu(id, p("Test"));
  made_menus().push_back(menu);
  for (const char* item : items) tbx_append_menu_item(menu, p(item));
  return menu;
}

std::string item_text(TbxMenuHandle menu, int16_t item) {
  unsigned char text[256] = {};
  tbx_get_menu_item_text(menu, item, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Names are indexed by item number, so index 0 belongs to no item and a menu of three items has
// four names.
std::string name_of(const MenuSlot* slot, int16_t item) {
  const unsigned char* name = slot->names[static_cast<size_t>(item)].name;
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// How many entries of the condition's list refer to the slot's item.
int entries_for(int16_t condition, const MenuSlot* slot, int16_t item) {
  const MenuConditionList& list = menu_condition_table()[condition];
  int n = 0;
  // Lists can hold null entries, so the pointer is checked before it is followed.
  for (const MenuConditionEntry* e : list.slots)
    if (e && e->menu == slot && e->item == item) ++n;
  return n;
}

class MenuManager : public ::testing::Test {
 protected:
  void SetUp() override {
    tbx_init_menus();
    clear_menu_table();
    clear_menu_item_refs();
    main_menus_disabled() = false;
    menu_bar_needs_redraw() = 0;
  }
  void TearDown() override {
    // Menus leave the manager before they are freed. Removal also detaches their items from the
    // condition lists, which would otherwise keep entries for this test's menus into the next
    // test.
    for (int i = 0; i < kMenuTableSize; ++i)
      if (menu_table()[i].menu_id != -1) remove_menu_from_manager(menu_table()[i].menu_id);
    clear_menu_table();
    for (TbxMenuHandle menu : made_menus()) tbx_free_menu(menu);
    made_menus().clear();
    custom_palette_capture_active() = 0;
    picking_menu_command() = 0;
  }
};

}  // namespace

TEST_F(MenuManager, ClearedSlotsAreFreeAndAMenuTakesTheFirstFreeOne) {
  for (int i = 0; i < kMenuTableSize; ++i) {
    EXPECT_EQ(menu_table()[i].menu_id, -1);
    EXPECT_EQ(menu_table()[i].item_count, 0);
    EXPECT_TRUE(menu_table()[i].names.empty());
  }
  TbxMenuHandle a = make_menu(24, {"One", "Two", "Three"});
  TbxMenuHandle b = make_menu(28, {"Alone"});
  add_menu_to_manager(a);
  add_menu_to_manager(b);
  EXPECT_EQ(menu_table()[0].menu_id, 24);
  EXPECT_EQ(menu_table()[0].item_count, 3);
  EXPECT_EQ(menu_table()[0].names.size(), 4u);
  EXPECT_EQ(menu_table()[1].menu, b);
  EXPECT_EQ(find_menu_slot(28), &menu_table()[1]);
  EXPECT_EQ(find_menu_slot(99), nullptr);

  // A removed menu frees its slot, which the next menu takes again.
  EXPECT_EQ(remove_menu_from_manager(24), &menu_table()[0]);
  EXPECT_EQ(menu_table()[0].menu_id, -1);
  EXPECT_EQ(remove_menu_from_manager(24), nullptr);
  // Slot 0 is free again while slot 1 is still taken by menu 28, so the new menu goes into slot 0
  // and not behind the others.
  add_menu_to_manager(make_menu(30, {"New"}));
  EXPECT_EQ(menu_table()[0].menu_id, 30);
}

TEST_F(MenuManager, ItemTextsSplitIntoTheShownTextAndTheCommandName) {
  TbxMenuHandle menu = make_menu(40, {"Copy Layer|Copy", "Zoom In", "|x", "Ends|"});
  add_menu_to_manager(menu);
  const MenuSlot* slot = find_menu_slot(40);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(item_text(menu, 1), "Copy Layer");
  EXPECT_EQ(name_of(slot, 1), "Copy");
  // Without a separator the text is its own name.
  EXPECT_EQ(item_text(menu, 2), "Zoom In");
  EXPECT_EQ(name_of(slot, 2), "Zoom In");
  // A bar at the first position splits off an empty text; at the last it is no separator.
  EXPECT_EQ(item_text(menu, 3), "");
  EXPECT_EQ(name_of(slot, 3), "x");
  EXPECT_EQ(name_of(slot, 4), "Ends|");

  // Attached by the command's conditions: "Copy" (80) is disabled by 17 and enabled by 27.
  EXPECT_EQ(entries_for(17, slot, 1), 1);
  EXPECT_EQ(entries_for(27, slot, 1), 1);
  EXPECT_EQ(entries_for(2, slot, 2), 1);  // "Zoom In" needs a document
}

TEST_F(MenuManager, RemovingAMenuDetachesItsItemsFromTheConditions) {
  add_menu_to_manager(make_menu(41, {"Copy Layer|Copy"}));
  MenuSlot* slot = find_menu_slot(41);
  ASSERT_EQ(entries_for(27, slot, 1), 1);
  remove_menu_from_manager(41);
  EXPECT_EQ(entries_for(27, slot, 1), 0);
  // A menu added into the freed slot is not governed by the old item's conditions.
  add_menu_to_manager(make_menu(42, {"Plain"}));
  // The check below means something only if the new menu got the very slot the old entries pointed
  // to.
  ASSERT_EQ(find_menu_slot(42), slot);
  update_all_menu_conditions();
  EXPECT_TRUE(tbx_is_menu_item_enabled(slot->menu, 1));
}

TEST_F(MenuManager, InsertedAndRemovedNamesMoveTheFollowingNamesWithTheirValues) {
  add_menu_to_manager(make_menu(50, {"A", "B", "C"}));
  MenuSlot* slot = find_menu_slot(50);
  // The value marks "C" so that its moves can be followed: the insertion at 2 takes it from 3 to
  // 4, and the removal of item 1 takes it back to 3. The inserted name starts with value 0.
  slot->names[3].value = 33;
  insert_menu_item_name(50, 2, "Inserted");
  ASSERT_EQ(slot->item_count, 4);
  EXPECT_EQ(name_of(slot, 1), "A");
  EXPECT_EQ(name_of(slot, 2), "Inserted");
  EXPECT_EQ(slot->names[2].value, 0);
  EXPECT_EQ(name_of(slot, 3), "B");
  EXPECT_EQ(name_of(slot, 4), "C");
  EXPECT_EQ(slot->names[4].value, 33);

  remove_menu_item_name(50, 1);
  ASSERT_EQ(slot->item_count, 3);
  EXPECT_EQ(name_of(slot, 1), "Inserted");
  EXPECT_EQ(name_of(slot, 3), "C");
  EXPECT_EQ(slot->names[3].value, 33);
  insert_menu_item_name(77, 1, "No such menu");  // changes nothing
}

TEST_F(MenuManager, PickingAnItemOnlyNotesIt) {
  add_menu_to_manager(make_menu(60, {"A", "B"}));
  MenuSlot* slot = find_menu_slot(60);
  captured_menu_selection() = 0;
  custom_palette_capture_active() = 1;
  perform_menu_slot_item(slot, 2, 0, nullptr);
  // The menu's id is in the upper 16 bits and the item in the lower: menu 60, item 2 gives
  // 3932162.
  EXPECT_EQ(captured_menu_selection(), (60 << 16) | 2);
  captured_menu_selection() = 0;
  perform_menu_slot_item(slot, 3, 0, nullptr);  // past the items
  perform_menu_slot_item(slot, 0, 0, nullptr);
  EXPECT_EQ(captured_menu_selection(), 0);
}

TEST_F(MenuManager, AllMenusAreEnabledOrDisabledButTheApplicationMenuStaysOn) {
  TbxMenuHandle a = make_menu(70, {"A", "B"});
  TbxMenuHandle app = tbx_find_menu(kApplicationMenuId);
  add_menu_to_manager(a);
  set_all_menus_enabled(0);
  // Item 0 stands for the menu as a whole.
  EXPECT_FALSE(tbx_is_menu_item_enabled(a, 0));
  EXPECT_FALSE(tbx_is_menu_item_enabled(a, 2));
  // The application menu need not exist here, so it is checked only when it was found.
  if (app) {
    EXPECT_TRUE(tbx_is_menu_item_enabled(app, 0));
  }
  EXPECT_EQ(menu_bar_needs_redraw(), 1);
  set_all_menus_enabled(1);
  EXPECT_TRUE(tbx_is_menu_item_enabled(a, 0));
  EXPECT_TRUE(tbx_is_menu_item_enabled(a, 1));
}

TEST_F(MenuManager, ItemsAreEnabledByTheirCommandName) {
  TbxMenuHandle menu = make_menu(80, {"Copy Layer|Copy", "Copy", "Paste"});
  add_menu_to_manager(menu);
  // The command name decides, not the shown text: item 1 reads "Copy Layer" but is named "Copy",
  // so it is disabled together with item 2.
  set_menu_items_enabled_by_name(p("Copy"), menu, 0);
  EXPECT_FALSE(tbx_is_menu_item_enabled(menu, 1));
  EXPECT_FALSE(tbx_is_menu_item_enabled(menu, 2));
  EXPECT_TRUE(tbx_is_menu_item_enabled(menu, 3));

  // By the command's lookup condition: every attached item of that name, in any menu.
  TbxMenuHandle other = make_menu(81, {"Duplicate|Copy"});
  add_menu_to_manager(other);
  set_command_enabled_by_name(p("Copy"), 1);
  EXPECT_TRUE(tbx_is_menu_item_enabled(menu, 1));
  EXPECT_TRUE(tbx_is_menu_item_enabled(other, 1));
  set_command_enabled_by_name(p("Copy"), 0);
  EXPECT_FALSE(tbx_is_menu_item_enabled(other, 1));
}

TEST_F(MenuManager, ConditionListsReuseEmptySlotsAndDoubleWhenFull) {
  MenuConditionList& list = menu_condition_table()[150];
  const int16_t before = list.slot_count;
  std::vector<MenuConditionEntry*> made;
  for (int i = 0; i < 3; ++i) {
    // These entries have neither a slot nor a control, so their made-up item numbers are what
    // tells them apart when they are removed.
    made.push_back(make_condition_entry(nullptr, static_cast<int16_t>(900 + i), 0, 1, nullptr));
    add_condition_entry(150, made.back());
  }
  // The list may already have had slots before this test, so only lower bounds can be checked.
  EXPECT_GE(list.slot_count, 3);
  EXPECT_GE(list.slot_count, before);
  const int16_t grown = list.slot_count;
  remove_condition_entry(150, nullptr, 901, nullptr);
  EXPECT_EQ(list.slot_count, grown);
  MenuConditionEntry* again = make_condition_entry(nullptr, 950, 0, 1, nullptr);
  add_condition_entry(150, again);
  EXPECT_EQ(list.slot_count, grown);  // took the emptied slot
  // The table outlives the test, so the entries still in the list are taken out; 901 went earlier.
  for (int16_t item : {900, 902, 950}) remove_condition_entry(150, nullptr, item, nullptr);
}

TEST_F(MenuManager, SetMenuConditionOnlyDisablesAndNoRuleChangesNothing) {
  TbxMenuHandle menu = make_menu(90, {"Copy Layer|Copy"});
  add_menu_to_manager(menu);
  // The value 2 means that no rule applies, so the item stays enabled as it was.
  set_menu_condition(27, 2);
  EXPECT_TRUE(tbx_is_menu_item_enabled(menu, 1));
  set_menu_condition(27, 0);  // Copy needs condition 27
  EXPECT_FALSE(tbx_is_menu_item_enabled(menu, 1));
  set_menu_condition(27, 5);  // any other value acts as 1, and enables nothing
  EXPECT_FALSE(tbx_is_menu_item_enabled(menu, 1));
}

TEST_F(MenuManager, NamedItemsAreStableEntriesThatAMenuCanBeSetInto) {
  MenuItemRef& file = menu_item_ref_by_name("MenuFile|File");
  EXPECT_EQ(file.menu, nullptr);
  EXPECT_EQ(file.item, 0);
  // Many more names are added while the reference is held: entries that moved as the collection
  // grew would leave it pointing at the wrong place.
  for (int i = 0; i < 50; ++i) menu_item_ref_by_name("MenuOther|Item" + std::to_string(i));
  TbxMenuHandle menu = make_menu(205, {"A"});
  set_menu_item_ref_menu("MenuFile|File", menu);
  EXPECT_EQ(&menu_item_ref_by_name("MenuFile|File"), &file);
  EXPECT_EQ(file.menu, menu);
  // Setting the menu also fills in its id, seen through the reference taken before.
  EXPECT_EQ(file.menuId, 205);
}
