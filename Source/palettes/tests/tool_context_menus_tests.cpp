// The tools' context menus as they are built: which tools have one, and the shape menus' items
// out of use without a shape layer.
#include <gtest/gtest.h>

#include "desktop.h"
#include "palettes/context_menus/CContextMenu.h"
#include "palettes/list_context_menus.h"
#include "program_alerts.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "tbx_menu.h"

namespace {


TEST(ToolContextMenus, TheTransformPolygonAndTextToolsHaveNoMenu) {
  for (int16_t tool : {3, 7, 15}) EXPECT_EQ(ListContextMenuHolder::CreateToolMenu(tool), nullptr) << tool;
  EXPECT_NE(ListContextMenuHolder::CreateToolMenu(4), nullptr);
}

TEST(ToolContextMenus, EachToolGetsTheMenuOfItsKind) {
  const struct {
    int16_t tool;
    int16_t menu;
  } cases[] = {{1, 1504}, {26, 1504}, {21, 1504}, {28, 1504}, {2, 1511},  {9, 1503},  {11, 1507},
               {12, 1507}, {13, 1508}, {34, 1508}, {23, 1519}, {24, 1520}, {25, 1516}, {29, 1506},
               {30, 1505}, {31, 1500}, {32, 1501}, {33, 1502}};
  for (const auto& c : cases) {
    auto menu = ListContextMenuHolder::CreateToolMenu(c.tool);
    ASSERT_NE(menu, nullptr) << c.tool;
    EXPECT_EQ(menu->MenuId(), c.menu) << c.tool;
  }
}

TEST(ToolContextMenus, WithoutAShapeLayerTheShapeMenuOffersOnlyTheAttributes) {
  plat::test::Desktop desktop;
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  auto menu = ListContextMenuHolder::CreateToolMenu(13);
  ASSERT_NE(menu, nullptr);
  TbxMenuHandle built = menu->BuildMenu(Vantyr::Brisal::Palettes::DocMousePoint{});
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(menu->MenuId(), Vantyr::Brisal::Palettes::kShapeContextMenu);
  EXPECT_FALSE(tbx_menu_item_enabled(built, 1));
  EXPECT_FALSE(tbx_menu_item_enabled(built, 2));
  EXPECT_TRUE(tbx_menu_item_enabled(built, 3));
  // Taken away as after a pop-up: the built menu is a copy of the resource's, freed with it.
  tbx_uninstall_menu(menu->MenuId());
  tbx_free_menu(built);
}

// The brush tracker's menu wants a selected entry; a pop-up without tracking builds the menu and
// takes it away again without running anything.
TEST(ListContextMenus, TheTrackerMenuWithoutASelectionOffersNothingToClearLockOrSave) {
  plat::test::Desktop desktop;
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  BLTrackerBuddy** slot = tracker_buddy_slot("main");
  BLTrackerBuddy* kept = *slot;
  BLTrackerBuddy empty("", nullptr);
  *slot = &empty;
  {
    ListContextMenuHolder holder;
    TbxMenuHandle menu = holder.BuildMenu(kTrackerListContextKind);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(holder.context_menu->MenuId(), kTrackerListContextMenu);
    for (int16_t item : {1, 3, 4}) EXPECT_FALSE(tbx_is_menu_item_enabled(menu, item)) << item;
  }
  EXPECT_EQ(tbx_find_menu(kTrackerListContextMenu), nullptr);
  ListContextMenuHolder holder;
  holder.Popup(TbxEventRecord{}, kTrackerListContextKind, false);
  EXPECT_EQ(tbx_find_menu(kTrackerListContextMenu), nullptr);
  EXPECT_EQ(holder.last_item, 0);
  holder.Popup(TbxEventRecord{}, 9, true);  // a kind without a menu shows nothing
  EXPECT_EQ(holder.context_menu, nullptr);
  *slot = kept;
}

}  // namespace
