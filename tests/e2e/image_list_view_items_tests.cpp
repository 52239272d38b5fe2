// The Image Portfolio palette's view items in the running program: each is checked while the
// palette's list shows in its view, as the palette menu's commands switch it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "commands/ItemData.h"
#include "commands/MenuItemUpdateRecord.h"
#include "commands/command_table.h"
#include "content/image_portfolio_palette.h"
#include "layer_canvas.h"
#include "palettes/image_list/CImageListBuddy.h"
#include "program_run.h"
#include "tbx_menu.h"

namespace {

using e2e::ProgramRun;

// The same id goes into the menu, the update record and the uninstall call, so the three must stay
// in step.
constexpr int16_t kProbeMenu = 3907;

// The item's check mark after its update ran from the opposite mark.
bool checked_after_update(TbxMenuHandle menu, const char* command, bool before) {
  // Kept across calls because the record carries a pointer to the entry; a map's entries stay put
  // when others are added, and a repeated command finds its first entry again.
  static std::map<std::string, ItemData> data;
  auto found = data.try_emplace(command, ItemData{command, ""}).first;
  // Starting from the wrong mark makes an update that does nothing fail: with thumbnails showing,
  // List_Image starts checked and has to come out unchecked.
  tbx_check_menu_item(menu, 1, before);
  MenuItemUpdateRecord record;
  record.menu_id = kProbeMenu;
  record.item = 1;
  record.item_data = &found->second;
  update_menu_item_by_command(&record);
  return tbx_get_menu_item_mark(menu, 1) == kTbxCheckMark;
}

TEST_F(ProgramRun, TheImageListsViewItemsAreCheckedByTheListsView) {
  bool has_list = false;
  struct Seen {
    bool list_item, thumbnails_item;
  };
  Seen in_thumbnails{}, in_list{};
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        has_list = find_image_list_buddy() != nullptr;
        // The first byte is the length: 5 for "Probe", 4 for "item" below.
        static const unsigned char kTitle[] = "\x05Probe";
        TbxMenuHandle menu = tbx_create_menu(kProbeMenu, kTitle);
        tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x04item"));
        tbx_install_menu(menu, -1);
        e2e::command("MenuSelectionsPal|Thumbnails_Image");
        // Braces evaluate left to right, so the two checks can share the menu's one item.
        in_thumbnails = {checked_after_update(menu, "MenuSelectionsPal|List_Image", true),
                         checked_after_update(menu, "MenuSelectionsPal|Thumbnails_Image", false)};
        e2e::command("MenuSelectionsPal|List_Image");
        in_list = {checked_after_update(menu, "MenuSelectionsPal|List_Image", false),
                   checked_after_update(menu, "MenuSelectionsPal|Thumbnails_Image", true)};
        // Taken out of the installed menus by id before the handle is freed.
        tbx_uninstall_menu(kProbeMenu);
        tbx_free_menu(menu);
      },
      &came_up);
  // Checked first, since without the callback the results keep their initial false and the
  // EXPECT_FALSE lines would pass untested.
  ASSERT_TRUE(came_up);
  ASSERT_TRUE(has_list);
  EXPECT_FALSE(in_thumbnails.list_item);
  EXPECT_TRUE(in_thumbnails.thumbnails_item);
  EXPECT_TRUE(in_list.list_item);
  EXPECT_FALSE(in_list.thumbnails_item);
}

}  // namespace
