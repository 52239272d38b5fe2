/*
 * Checks the enabled and checked state of the shipped menus' items in four document situations
 * against a table of expected rows. The fixture copies the interface files into a test folder and
 * builds three menu bars from them; the test then walks those bars into a flat item list, sets up
 * one world at a time and runs each item's update procedure twice, once from off and once from on.
 * The two results fold into one character per world, which is compared with the table. The current
 * canvas, menu table and command bar manager are shared beyond the fixture, so SetUp clears or
 * saves them and TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "commands/CommandBarManager.h"
#include "commands/command_bar_files.h"
#include "commands/command_bar_menus.h"
#include "commands/command_table.h"
#include "commands/menu_item_refs.h"
#include "commands/menu_strings.h"
#include "commands/menu_table.h"
#include "commands/MenuItemUpdateRecord.h"
#include "commands/tests/main_resources.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "QZStringUTF8.h"
#include "selection/shape_selections.h"
#include "tbx_file_sandbox.h"
#include "tbx_menu.h"
#include "tile_engine_run.h"

namespace {

// The world states every item is read in, in the order of the columns below.
enum World { kNoDocument, kDocument, kSelection, kImageLayer, kWorldCount };
const char* const kWorldNames[kWorldCount] = {"no document", "document", "selection", "image layer"};

// One item of the shipped menus: per world its enabled and its checked state, each '1', '0', or
// '=' where the item's procedure leaves that state as it was.
struct ItemStateRow {
  const char* guid;
  // Indexed by World, so the string needs kWorldCount characters: "0111" is an item greyed only
  // while no document is open.
  const char* enabled;
  const char* checked;
};

// The included rows are brace initialisers in the form the test prints for an item without a row.
const std::vector<ItemStateRow> kRows = {
#include "commands/tests/shipped_menu_states.inc"
};

// The shipped menu, command and shortcut files built as start-up builds them.
class ShippedMenuStates : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = tbxtest::test_folder("shipped-menu-states-");
    std::filesystem::create_directories(folder_ + "/Resources");
    for (const auto& entry : std::filesystem::directory_iterator(BRISAL_SHIPPED_INTERFACE_FOLDER))
      if (entry.is_regular_file())
        std::filesystem::copy_file(entry.path(), folder_ + "/Resources/" + entry.path().filename().string());
    set_program_folder(TQZStringUTF8((folder_ + "/").c_str()));
    destroy_menu_strings_table();
    tbx_init_menus();
    clear_menu_table();
    command_bar_manager().Clear();
    // A failed assertion here ends SetUp and skips the test body, but TearDown still runs.
    ASSERT_TRUE(parse_command_bar_file(kItemDataFile));
    ASSERT_TRUE(parse_command_bar_file(kCommandBarsFile));
    ASSERT_TRUE(parse_command_bar_file(kShortcutKeyTableFile));
    build_bar_menus("MainBrisalMenuBar", true, false);
    build_bar_menus("PaletteMenus", false, false);
    // The brush creator's menus take their shortcut texts from the table selected while they are
    // built, so its table is selected just for this build and the main one comes back afterwards.
    command_bar_manager().SelectShortcutTable("BrushCreatorShortcutKeyTable");
    build_bar_menus("BrushCreatorMenuBar", true, true);
    command_bar_manager().SelectShortcutTable("MainShortcutKeyTable");
    previous_canvas_ = current_canvas;
    ASSERT_TRUE(tiles_.start("shipped_menu_states"));
  }
  void TearDown() override {
    // The main bar goes back while the menus still exist; release_bar_menus below ends them.
    if (brush_creator_shown_) show_brush_creator_bar(false);
    leave();
    tiles_.stop();
    release_bar_menus();
    clear_menu_table();
    command_bar_manager().Clear();
    destroy_menu_strings_table();
    set_program_folder(TQZStringUTF8());
  }

  // A fresh document as File > New makes it: no layer, nothing unsaved, no file behind it.
  void enter(World world) {
    // The previous world's document goes first, so at most one exists and the file name below can
    // be reused.
    leave();
    if (world == kNoDocument) {
      current_canvas = nullptr;
      return;
    }
    document_ = create_canvas(40, 60, folder_ + "/world.rif", 0x00FFFFFF, false);
    ASSERT_NE(document_, nullptr);
    current_canvas = document_;
    // This world has a selection but no layer, and the next a layer but no selection, so a changed
    // state can be put down to one cause.
    if (world == kSelection) make_rectangle_selection(document_, ShortRect{4, 4, 20, 30}, kCombineNew);
    if (world == kImageLayer) {
      auto* image = new layer;
      image->selected = 1;
      document_->append_child(image);
      document_->set_current_layer(image);
    }
  }
  void leave() {
    // Restored before the release, so current_canvas does not point at a released document.
    // Clearing document_ afterwards lets leave() run again, as it does from TearDown.
    current_canvas = previous_canvas_;
    if (document_) release_cruiser(document_);
    document_ = nullptr;
  }

  struct Item {
    std::string guid;
    TbxMenuHandle menu;
    int16_t menu_id;
    int16_t item;
    bool brush_creator;  // brought up to date only while the brush creator's bar is installed
  };

  // Every item of a bar's menu and of the sub-menus it opens, each with its place.
  void collect(const std::string& opener, bool brush_creator, std::vector<Item>& items) {
    const ItemData* data = find_item_data_by_name(opener);
    // A fatal assertion returns from this call only: the caller carries on with the items gathered
    // so far, and the test is marked failed.
    ASSERT_NE(data, nullptr) << opener;
    const CommandBarData* bar = find_command_bar_by_name(data->flyout_bar_ref);
    ASSERT_NE(bar, nullptr) << opener;
    const MenuItemRef& ref = menu_item_ref_by_name(opener);
    ASSERT_NE(ref.menu, nullptr) << opener;
    for (size_t n = 0; n < bar->items.size(); ++n) {
      const std::string& guid = bar->items[n];
      // A separator has no state to read but still takes up a place: in a bar of command,
      // separator, command, the second command is item 3.
      if (guid == "MenuFile|(-") continue;
      const ItemData* item = find_item_data_by_name(guid);
      ASSERT_NE(item, nullptr) << guid;
      items.push_back({guid, ref.menu, ref.menuId, static_cast<int16_t>(n + 1), brush_creator});
      // The opener itself is already in the list, so its own state is tested as well as its
      // sub-menu's. Visited bars are not remembered, so the shipped files must not lead a bar back
      // to itself.
      if (!item->flyout_bar_ref.empty()) collect(guid, brush_creator, items);
    }
  }

  std::vector<Item> every_item() {
    std::vector<Item> items;
    // The brush creator's bar comes last, which keeps the exchanges of installed bars few: one
    // towards the end of each world and one back at the start of the next.
    for (const char* bar : {"MainBrisalMenuBar", "PaletteMenus", "BrushCreatorMenuBar"})
      for (const std::string& opener : find_command_bar_by_name(bar)->items)
        collect(opener, std::string(bar) == "BrushCreatorMenuBar", items);
    return items;
  }

  // The item's state after its procedure ran from the given start: '1'/'0', as it was left.
  std::pair<bool, bool> run(const Item& item, bool start) {
    TbxMenuHandle menu = item.menu;
    if (start)
      tbx_enable_menu_item(menu, item.item);
    else
      tbx_disable_menu_item(menu, item.item);
    tbx_check_menu_item(menu, item.item, start);
    MenuItemUpdateRecord record;
    record.menuId = item.menu_id;
    record.item = item.item;
    record.item_data = find_item_data_by_name(item.guid);
    update_menu_item_by_command(&record);
    // Only the check mark counts as checked; an item with another mark reads as unchecked.
    return {tbx_menu_item_enabled(menu, item.item), tbx_get_menu_item_mark(menu, item.item) == kTbxCheckMark};
  }

  void show_brush_creator_bar(bool shown) {
    uninstall_command_bar_menus(shown ? "MainBrisalMenuBar" : "BrushCreatorMenuBar");
    install_command_bar_menus(shown ? "BrushCreatorMenuBar" : "MainBrisalMenuBar");
    brush_creator_shown_ = shown;
  }

  // Results 0 and 0 give '0', 1 and 1 give '1'. A result equal to its start both times, 0 from off
  // and 1 from on, means the procedure did not touch the state: '='.
  static char state(bool from_off, bool from_on) {
    if (from_off == from_on) return from_on ? '1' : '0';
    return from_on ? '=' : '!';  // '!': the procedure turns the state over
  }

  std::string folder_;
  MainResources main_;
  riptest::TileEngineRun tiles_;
  bool brush_creator_shown_ = false;
  canvas* previous_canvas_ = nullptr;
  canvas* document_ = nullptr;
};

TEST_F(ShippedMenuStates, EveryItemOfEveryMenuTakesItsStateInEachWorld) {
  const std::vector<Item> items = every_item();
  // Keeps a nearly empty list from passing as a full one; the rows below check exactly which items
  // there are.
  ASSERT_GT(items.size(), 400u);
  std::map<std::string, std::pair<std::string, std::string>> seen;
  // A blank marks a world not read yet, which is how a second appearance of the same guid is
  // noticed below.
  for (const Item& item : items) seen[item.guid] = {std::string(kWorldCount, ' '), std::string(kWorldCount, ' ')};
  for (int w = 0; w < kWorldCount; ++w) {
    enter(static_cast<World>(w));
    for (const Item& item : items) {
      if (item.brush_creator != brush_creator_shown_) show_brush_creator_bar(item.brush_creator);
      const auto off = run(item, false);
      const auto on = run(item, true);
      // Bound by reference, so the writes below land in seen.
      auto& [enabled, checked] = seen[item.guid];
      const char e = state(off.first, on.first);
      const char c = state(off.second, on.second);
      // An item shown in two menus takes the same state in both.
      if (enabled[w] != ' ') {
        EXPECT_EQ(enabled[w], e) << item.guid << " in " << kWorldNames[w];
        EXPECT_EQ(checked[w], c) << item.guid << " in " << kWorldNames[w];
      }
      enabled[w] = e;
      checked[w] = c;
    }
  }
  std::set<std::string> listed;
  for (const ItemStateRow& row : kRows) {
    EXPECT_TRUE(listed.insert(row.guid).second) << row.guid << " is listed twice";
    const auto at = seen.find(row.guid);
    if (at == seen.end()) {
      // Does not end the test, so one run reports every stale row; the continue is needed because
      // there is no entry to compare.
      ADD_FAILURE() << row.guid << " is in no shipped menu";
      continue;
    }
    for (int w = 0; w < kWorldCount; ++w) {
      EXPECT_EQ(at->second.first[w], row.enabled[w]) << row.guid << " enabled in " << kWorldNames[w];
      EXPECT_EQ(at->second.second[w], row.checked[w]) << row.guid << " checked in " << kWorldNames[w];
    }
  }
  // The opposite check: an item in the menus without a row fails too, with its observed states
  // printed.
  for (const auto& [guid, states] : seen)
    if (!listed.count(guid))
      ADD_FAILURE() << "no row for {\"" << guid << "\", \"" << states.first << "\", \"" << states.second << "\"},";
}

}  // namespace
