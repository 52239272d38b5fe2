#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "commands/CommandBarManager.h"
#include "commands/menu_state.h"
#include "commands/menu_state_flags.h"
#include "scoped_tool.h"
#include "tbx_menu.h"
#include "tools/tool_stack.h"

namespace {

// ---- The table as data -------------------------------------------------------------------------

TEST(CommandTableRows, HoldEveryCommandOnceWithTheirNumbersAndProcedures) {
  ASSERT_EQ(std::size(command_table), 551u);
  int unnumbered = 0, defaults = 0;
  std::map<int32_t, int> numbers;
  std::set<std::string> names, groups;
  for (const CommandTableRow& row : command_table) {
    ASSERT_NE(row.name, nullptr);
    const std::string name = row.name;
    EXPECT_LE(name.size(), 36u) << name;
    EXPECT_TRUE(names.insert(name).second) << name;
    groups.insert(name.substr(0, name.find('|')));
    EXPECT_NE(row.action, nullptr) << name;
    EXPECT_NE(row.update, nullptr) << name;
    if (row.update == default_update_menu_item) ++defaults;
    if (row.number == kNoCommandNumber) {
      ++unnumbered;
    } else {
      EXPECT_GE(row.number, 0) << name;
      EXPECT_LE(row.number, 858) << name;
      ++numbers[row.number];
    }
  }
  EXPECT_EQ(unnumbered, 132);
  EXPECT_EQ(defaults, 191);
  EXPECT_EQ(groups.size(), 45u);
  EXPECT_TRUE(groups.count("MenuUnkown"));  // the group's name as the commands were filed
  std::vector<int32_t> shared;
  for (const auto& [number, count] : numbers)
    if (count > 1) shared.push_back(number);
  EXPECT_EQ(shared, (std::vector<int32_t>{63, 266, 620}));
}

TEST(CommandTableRows, TheFirstRowOfASharedNumberWinsEverySearch) {
  EXPECT_EQ(command_name_of_number(63), "MenuFile|Close");
  EXPECT_EQ(command_name_of_number(266), "MenuFile|Quit");
  EXPECT_EQ(command_name_of_number(620), "MenuPreferences|Operating_System");
  EXPECT_EQ(command_name_of_number(kNoCommandNumber), "Toolbox|Brush");  // 7777 is an ordinary value
  EXPECT_EQ(command_name_of_number(859), "");
  EXPECT_EQ(command_number_of_name("MenuFile|New"), 215);
  EXPECT_EQ(command_number_of_name("MenuFile|no such command"), 0);
  EXPECT_EQ(command_action_of_name("MenuFile|Exit"), command_action_of_name("MenuFile|Quit"));
  EXPECT_EQ(command_action_of_name("MenuFile|nothing"), nullptr);
  EXPECT_EQ(command_name_map().size(), 551u);
}

// ---- Running commands --------------------------------------------------------------------------

std::vector<std::string>& ran() {
  static std::vector<std::string> log;
  return log;
}

bool g_enabled = true;

void first_action(CommandInvocation* i) { ran().push_back(std::string("first ") + (i && i->perform ? "performed" : "asked")); }
void second_action(CommandInvocation*) { ran().push_back("second"); }
void nested_action(CommandInvocation*) {
  ran().push_back("nesting " + std::to_string(tool_suspension_count()));
}
// Leaves the probe item as the test wants it.
void switchable_update(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  if (!record->enabled) return;
  if (TbxMenuHandle menu = tbx_find_menu(record->menu_id); menu && !g_enabled) tbx_disable_menu_item(menu, record->item);
}

const CommandTableRow kRows[] = {
    {"Test|First", 5, first_action, switchable_update},
    {"Test|Second", 5, second_action, switchable_update},
    {"Test|Nested", 6, nested_action, nullptr},
    {"Test|First", 9, second_action, nullptr},
};

class CommandRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    ran().clear();
    g_enabled = true;
    main_menus_disabled() = false;
    picking_menu_command() = 0;
    if (!find_item_data_by_name("Test|First")) register_item_data(new ItemData{"Test|First", ""});
  }
  void TearDown() override {
    main_menus_disabled() = false;
    picking_menu_command() = 0;
  }
  CommandTable table{kRows};
};

TEST_F(CommandRuns, ByNumberTheFirstRowRunsAndByNameTheFirstRowOfTheName) {
  CommandInvocation performed = performed_invocation();
  table.run_by_number(5, &performed);
  table.run_by_number(9, nullptr);
  table.run_by_name("Test|First", nullptr);
  table.run_by_number(4, nullptr);  // no row: nothing
  table.run_by_name("Test|Nothing", nullptr);
  EXPECT_EQ(ran(), (std::vector<std::string>{"first performed", "second", "first asked"}));
  EXPECT_EQ(table.find_name("Test|First"), &kRows[0]);
}

TEST_F(CommandRuns, EveryActionRunsInsideTheToolGuardAndTheCountFallsAgain) {
  table.run_by_number(6, nullptr);
  EXPECT_EQ(ran(), (std::vector<std::string>{"nesting 1"}));
  EXPECT_EQ(tool_suspension_count(), 0);
}

TEST_F(CommandRuns, AToolThatRefusesKeepsTheCommandFromRunning) {
  testkit::ScopedTool<testkit::RecordingTool> tool;
  tool->ready = false;
  tool->calls.clear();
  table.run_by_number(5, nullptr);
  table.run_by_name("Test|Second", nullptr);
  EXPECT_TRUE(ran().empty());
  // The number asked for goes to the tool: by name, the row's own number.
  EXPECT_EQ(tool->calls, (std::vector<std::string>{"affected 5", "ready", "affected 5", "ready"}));
  EXPECT_EQ(tool_suspension_count(), 0);
  tool->ready = true;
  table.run_by_number(5, nullptr);
  EXPECT_EQ(ran(), (std::vector<std::string>{"first asked"}));
}

TEST_F(CommandRuns, ByNameAnItemsCommandRunsOnlyWhileItsItemWouldBeEnabled) {
  g_enabled = false;
  table.run_by_name("Test|First", nullptr);
  EXPECT_TRUE(ran().empty());
  // A name without an item record is not checked.
  table.run_by_name("Test|Second", nullptr);
  EXPECT_EQ(ran(), (std::vector<std::string>{"second"}));
  // While the main menus are out of use the default procedure leaves the item disabled.
  g_enabled = true;
  main_menus_disabled() = true;
  table.run_by_name("Test|First", nullptr);
  EXPECT_EQ(ran().size(), 1u);
  // Picking a command for a palette skips the check.
  picking_menu_command() = 1;
  table.run_by_name("Test|First", nullptr);
  EXPECT_EQ(ran().back(), "first asked");
  // By number there is no check.
  picking_menu_command() = 0;
  table.run_by_number(5, nullptr);
  EXPECT_EQ(ran().size(), 3u);
}

TEST_F(CommandRuns, TheEnableCheckUsesAHiddenProbeMenu) {
  EXPECT_TRUE(is_command_enabled(&kRows[0]));
  TbxMenuHandle probe = command_probe_menu();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(reinterpret_cast<const TbxMenuRecord*>(*probe)->menuID, kCommandProbeMenuId);
  EXPECT_EQ(tbx_count_menu_items(probe), 1);
  g_enabled = false;
  EXPECT_FALSE(is_command_enabled(&kRows[0]));
  EXPECT_TRUE(is_command_enabled(&kRows[2]));  // no update procedure
  EXPECT_EQ(command_probe_menu(), probe);
  // Quit gives the probe back with the other menus; a later check makes it again.
  release_command_probe_menu();
  EXPECT_EQ(command_probe_menu(), nullptr);
  EXPECT_EQ(tbx_find_menu(kCommandProbeMenuId), nullptr);
  release_command_probe_menu();
  g_enabled = true;
  EXPECT_TRUE(is_command_enabled(&kRows[0]));
  EXPECT_NE(tbx_find_menu(kCommandProbeMenuId), nullptr);
  // A fresh menu list drops the probe; the next check puts the same probe back, and answers
  // each command's own state rather than the one the check before left on the item.
  probe = command_probe_menu();
  tbx_init_menus();
  EXPECT_EQ(tbx_find_menu(kCommandProbeMenuId), nullptr);
  g_enabled = false;
  EXPECT_FALSE(is_command_enabled(&kRows[0]));
  EXPECT_EQ(tbx_find_menu(kCommandProbeMenuId), probe);
  g_enabled = true;
  tbx_init_menus();
  EXPECT_TRUE(is_command_enabled(&kRows[0]));
  release_command_probe_menu();
}

TEST_F(CommandRuns, TheDefaultUpdateShowsTheShortcutOrNone) {
  static const unsigned char kTitle[] = "\x04Test";
  TbxMenuHandle menu = tbx_create_menu(4601, kTitle);
  tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x05" "First"));
  tbx_install_menu(menu, -1);
  CommandBarManager& bars = command_bar_manager();
  const std::string previous = bars.CurrentShortcutTableName();
  bars.AddShortcutTable("CommandRunsKeys");
  bars.AddShortcut(kShortcutCommand | kShortcutShift | 'k', "Test|First");
  MenuItemUpdateRecord record;
  record.enabled = 1;
  record.menu_id = 4601;
  record.item = 1;
  record.item_data = find_item_data_by_name("Test|First");
  tbx_disable_menu_item(menu, 1);
  default_update_menu_item(&record);
  wchar_t shown[32] = {};
  tbx_get_menu_item_shortcut_text(menu, 1, shown, 32);
  EXPECT_EQ(std::wstring(shown), L"Shift+Ctrl+K");
  EXPECT_TRUE(tbx_menu_item_enabled(menu, 1));
  bars.AddShortcutTable("CommandRunsNoKeys");
  default_update_menu_item(&record);
  EXPECT_EQ(tbx_get_menu_item_shortcut_text(menu, 1, shown, 32), 0);
  // With the update flag clear nothing changes.
  record.enabled = 0;
  tbx_disable_menu_item(menu, 1);
  default_update_menu_item(&record);
  EXPECT_FALSE(tbx_menu_item_enabled(menu, 1));
  bars.SelectShortcutTable(previous);
  tbx_uninstall_menu(4601);
  tbx_free_menu(menu);
}

// By name the program's table answers from the item's update procedure; a name it does not hold
// (names are exact and case-sensitive) counts as enabled.
TEST_F(CommandRuns, ANamedCommandIsEnabledAsItsItemWouldBe) {
  if (!find_item_data_by_name("MenuFile|New")) register_item_data(new ItemData{"MenuFile|New", ""});
  EXPECT_TRUE(is_named_command_enabled("MenuFile|New"));
  main_menus_disabled() = true;
  EXPECT_FALSE(is_named_command_enabled("MenuFile|New"));
  EXPECT_TRUE(is_named_command_enabled("menufile|new"));
  EXPECT_TRUE(is_named_command_enabled("MenuFile|No_Such_Command"));
  EXPECT_EQ(command_number_of_name("menufile|new"), 0);
  EXPECT_EQ(command_action_of_name("menufile|new"), nullptr);
  EXPECT_EQ(command_number_of_name("MenuFile|New"), 215);
}

// The update through a command reaches the procedure of the item record's name, and nothing
// without a record.
TEST_F(CommandRuns, AnItemReachesTheUpdateOfItsCommandThroughItsRecord) {
  static const unsigned char kTitle[] = "\x04Test";
  TbxMenuHandle menu = tbx_create_menu(4602, kTitle);
  tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x03" "New"));
  tbx_install_menu(menu, -1);
  if (!find_item_data_by_name("MenuFile|New")) register_item_data(new ItemData{"MenuFile|New", ""});
  MenuItemUpdateRecord record;
  record.enabled = 1;
  record.menu_id = 4602;
  record.item = 1;
  tbx_disable_menu_item(menu, 1);
  update_menu_item_by_command(&record);  // no record: nothing
  EXPECT_FALSE(tbx_menu_item_enabled(menu, 1));
  record.item_data = find_item_data_by_name("MenuFile|New");
  update_menu_item_by_command(&record);
  EXPECT_TRUE(tbx_menu_item_enabled(menu, 1));
  tbx_uninstall_menu(4602);
  tbx_free_menu(menu);
}

}  // namespace
