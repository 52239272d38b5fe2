#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "tbx_theme.h"
#include "tool_fixture.h"
#include "tools/brush/brush_tool.h"
#include "tools/brush/cloner_tool.h"
#include "tools/brush/substituted_brush_tool.h"
#include "tools/editing/editing_tools.h"
#include "tools/selecting/adjuster_tools.h"
#include "tools/selecting/lasso_tool.h"
#include "tools/selecting/selection_tools.h"
#include "tools/tool_double_click.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/toolbox_flyout.h"
#include "tools/view/grid_tools.h"
#include "tools/view/view_tools.h"
#include "tools/wand/magic_wand_tool.h"

namespace {

namespace T = Vantyr::Brisal::Tools;

TEST(ToolFactory, EachIdentifierMakesItsOwnClassAndKeepsTheIdentifier) {
  const std::type_info* classes[] = {
      &typeid(T::CBrushTool), &typeid(T::CFloaterAdjusterTool), &typeid(T::CTransformTool),
      &typeid(T::CSelRectTool), &typeid(T::CSelOvalTool), &typeid(T::CLassoTool),
      &typeid(T::CPolygonSelectionTool), &typeid(T::CMagicWandTool), &typeid(T::CCropTool),
      &typeid(T::CPathAdjusterTool), &typeid(T::CShapesPenTool), &typeid(T::CShapesQuickCurveTool),
      &typeid(T::CShapeRectTool), &typeid(T::CShapeOvalTool), &typeid(T::CTextTool),
      &typeid(T::CDirectSelectionTool), &typeid(T::CScissorsTool), &typeid(T::CAddPointTool),
      &typeid(T::CRemovePointTool), &typeid(T::CCornerPointTool), &typeid(T::CDodgeTool),
      &typeid(T::CBurnTool), &typeid(T::CGoldenTool), &typeid(T::CProportionalGridTool),
      &typeid(T::CPerspectiveGridTool), &typeid(T::CClonerTool), &typeid(T::CRubberStampTool),
      &typeid(T::CEraserTool), &typeid(T::CDropperTool), &typeid(T::CFillTool),
      &typeid(T::CMagnifierTool), &typeid(T::CHandTool), &typeid(T::CRotateTool),
      &typeid(T::CDirectSelectionTool)};
  for (int16_t id = T::kFirstToolId; id <= T::kLastToolId; ++id) {
    std::unique_ptr<T::CTool> tool = ToolStack::create_tool(id);
    ASSERT_NE(tool, nullptr) << id;
    EXPECT_EQ(tool->id(), id);
    EXPECT_EQ(typeid(*tool), *classes[id - 1]) << id;
    const bool brush = id == 1 || id == 21 || id == 22 || id == 26 || id == 27 || id == 28;
    EXPECT_EQ(tool->IsBrushTool(), brush) << id;
    EXPECT_EQ(tool->IsSubstitutedBrushTool(), brush && id != 1 && id != 26) << id;
    EXPECT_FALSE(tool->tracking());
  }
}

TEST(ToolFlyout, CellsShareABorderPixelWithoutTheThemedLook) {
  const bool themed = tbx_theme_active();
  tbx_set_theme_active(false);
  const ShortRect strip = flyout_strip_rect(ShortRect{10, 20, 40, 50}, 3);
  EXPECT_EQ(strip.right - strip.left, 88);  // 30 + 2 x 29
  EXPECT_EQ(strip.top, 10);
  EXPECT_EQ(strip.bottom, 40);
  const ShortRect cell = flyout_cell_rect(2, 30, 30);
  EXPECT_EQ(cell.left, 60);
  EXPECT_EQ(cell.right, 90);
  EXPECT_EQ(cell.top, 2);
  EXPECT_EQ(cell.bottom, 32);
  tbx_set_theme_active(true);
  EXPECT_EQ(flyout_strip_rect(ShortRect{10, 20, 40, 50}, 3).right, 110);
  EXPECT_EQ(flyout_cell_rect(2, 30, 30).left, 62);
  tbx_set_theme_active(themed);
}

class ToolDoubleClick : public tooltest::ToolTest {};

TEST_F(ToolDoubleClick, TheRotatePageButtonTurnsTheViewBackOnlyWhenItIsTurned) {
  BrslEditArea* area = document_window->GetEditArea();
  run_tool_double_click(32);
  EXPECT_EQ(area->RotationAngle(), 0);
  area->SetRotationAngle(0x10000);  // about 57 degrees
  area->RefreshView();
  ASSERT_NE(area->RotationAngle(), 0);
  run_tool_double_click(32);
  EXPECT_EQ(area->RotationAngle(), 0);
  EXPECT_EQ(doc->view.rotation[0], 0x10000);
  EXPECT_EQ(doc->view.rotation[1], 0);
}

TEST_F(ToolDoubleClick, TheZoomToolByNameSetsTheViewToActualPixels) {
  BrslEditArea* area = document_window->GetEditArea();
  doc->view.zoom = 0x20000;
  doc->build_view();
  run_tool_double_click_by_name(reinterpret_cast<const unsigned char*>("\x09Zoom Tool"));
  EXPECT_EQ(area->Zoom(), 0x10000);
  // A name the table does not hold does nothing.
  doc->view.zoom = 0x20000;
  run_tool_double_click_by_name(reinterpret_cast<const unsigned char*>("\x0bHammer Tool"));
  EXPECT_EQ(area->Zoom(), 0x20000);
  EXPECT_EQ(tool_index_from_name(L"Pan Tool"), 31);
  EXPECT_EQ(tool_index_from_name(L"Brush"), -1);
}

}  // namespace
