// The tools' context menus as they are built: which tools have one, and the shape menus' items
// out of use without a shape layer.
#include <gtest/gtest.h>

#include "desktop.h"
#include "palettes/context_menus/CContextMenu.h"
#include "program_alerts.h"
#include "tbx_menu.h"

namespace {

using Vantyr::Brisal::Palettes::create_tool_context_menu;

TEST(ToolContextMenus, TheTransformPolygonAndTextToolsHaveNoMenu) {
  for (int16_t tool : {3, 7, 15}) EXPECT_EQ(create_tool_context_menu(tool), nullptr) << tool;
  for (int16_t tool : {1, 2, 4, 11, 13, 23, 29, 30, 31, 32, 33}) EXPECT_NE(create_tool_context_menu(tool), nullptr) << tool;
}

TEST(ToolContextMenus, WithoutAShapeLayerTheShapeMenuOffersOnlyTheAttributes) {
  plat::test::Desktop desktop;
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  auto menu = create_tool_context_menu(13);
  ASSERT_NE(menu, nullptr);
  TbxMenuHandle built = menu->BuildMenu(Vantyr::Brisal::Palettes::DocMousePoint{});
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(menu->MenuId(), Vantyr::Brisal::Palettes::kShapeContextMenu);
  EXPECT_FALSE(tbx_menu_item_enabled(built, 1));
  EXPECT_FALSE(tbx_menu_item_enabled(built, 2));
  EXPECT_TRUE(tbx_menu_item_enabled(built, 3));
  tbx_uninstall_menu(menu->MenuId());
}

}  // namespace
