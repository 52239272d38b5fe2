/*
 * Checks which class the tool factory makes for each identifier, the geometry of the toolbox
 * flyout strip, what a double click on a toolbox button does, and how the flyout follows the
 * mouse. The tracking tests build a small toolbox of three icons, queue mouse input and then open
 * the flyout, which plays that input while it tracks. The theme flag, the toolbox record, the
 * current tool and the current edit area are shared state, so they have to be put back after use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/graphics/screen_geometry.h"
#include "palettes/bars_list.h"
#include "palettes/PaletteRadioGroup.h"
#include "palettes/objects/icon_button_object.h"
#include "selection/selection_state.h"
#include "tbx_theme.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/edit_area_registry.h"
#include "tool_fixture.h"
#include "tools/brush/brush_tool.h"
#include "tools/brush/cloner_tool.h"
#include "tools/brush/substituted_brush_tool.h"
#include "tools/editing/editing_tools.h"
#include "tools/selecting/adjuster_tools.h"
#include "transform/tool/transform_tool.h"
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
  // Ordered by identifier, the entry for id being at id - 1. Identifiers 16 and 34 share
  // CDirectSelectionTool, so the class alone does not tell them apart.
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
    // typeid of the dereferenced pointer gives the object's actual class, so a class derived from
    // the expected one fails too.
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
  // ShortRect lists top, left, bottom, right, so this icon is 30 by 30 with its left edge at 20.
  const ShortRect strip = flyout_strip_rect(ShortRect{10, 20, 40, 50}, 3);
  EXPECT_EQ(strip.right - strip.left, 88);  // 30 + 2 x 29
  EXPECT_EQ(strip.top, 10);
  EXPECT_EQ(strip.bottom, 40);
  // Cells start 2 pixels in and advance by 29, so member 2 begins at 2 + 2 x 29 = 60.
  const ShortRect cell = flyout_cell_rect(2, 30, 30);
  EXPECT_EQ(cell.left, 60);
  EXPECT_EQ(cell.right, 90);
  EXPECT_EQ(cell.top, 2);
  EXPECT_EQ(cell.bottom, 32);
  // With the theme each cell advances by its full 30 pixels: the strip ends at 20 + 3 x 30 = 110
  // and member 2 starts at 2 + 2 x 30 = 62.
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
  // Names are length-prefixed: the first byte, 9, counts the characters after it. A hex escape
  // runs on through every hex digit that follows, so a name starting with A to F would need the
  // literal split after the length.
  run_tool_double_click_by_name(reinterpret_cast<const unsigned char*>("\x09Zoom Tool"));
  EXPECT_EQ(area->Zoom(), 0x10000);
  // A name the table does not hold does nothing.
  doc->view.zoom = 0x20000;
  run_tool_double_click_by_name(reinterpret_cast<const unsigned char*>("\x0bHammer Tool"));
  EXPECT_EQ(area->Zoom(), 0x20000);
  EXPECT_EQ(tool_index_from_name(L"Pan Tool"), 31);
  EXPECT_EQ(tool_index_from_name(L"Brush"), -1);
}

TEST_F(ToolDoubleClick, TheSelectionButtonsSelectAllOrNoneAndTheBrushCreatorMapsItsSeventhToTheGrabber) {
  run_tool_double_click(3);
  EXPECT_TRUE(canvas_has_selection(doc, nullptr));
  run_tool_double_click(4);
  EXPECT_FALSE(canvas_has_selection(doc, nullptr));

  BrslEditArea* area = document_window->GetEditArea();
  const LongRect rect{0, 0, tooltest::kW, tooltest::kH};
  BrslEditArea creator(rect, doc, window, true);
  // Button numbers are read against the current edit area. This one is a local object, so the
  // earlier area must be made current again before it is destroyed.
  set_current_edit_area(&creator);
  doc->view.zoom = 0x30000;
  doc->build_view();
  run_tool_double_click(7);  // beyond its seven tools: nothing
  EXPECT_EQ(doc->view.zoom, 0x30000);
  run_tool_double_click(6);  // the Grabber: fit to the window
  EXPECT_NE(doc->view.zoom, 0x30000);
  set_current_edit_area(area);
}

// The toolbox bar in a window of its own at (100, 100) on the screen, a flyout group of three
// members (the selection tools, ids 500 to 502) shown by a 30 by 30 icon at (10, 10).
class ToolFlyoutTracking : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    palette_setup();
    refresh_screen_geometry(get_screen_geometry());  // as at start-up: the strip fits a monitor
    themed = tbx_theme_active();
    tbx_set_theme_active(false);
    const ShortRect bounds{100, 100, 160, 400};
    static const unsigned char title[] = "\x07Toolbox";
    bar_window = tbx_new_window(&bounds, title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
    ASSERT_NE(bar_window, nullptr);
    toolbox = bar(kToolboxBar);
    toolbox->window = bar_window;
    group.member_count = 3;
    group.base_id = 500;
    group.selected_value = 500;
    group.palette = toolbox;
    for (int16_t n = 0; n < 3; ++n) {
      const ShortRect r{10, static_cast<int16_t>(10 + 30 * n), 40, static_cast<int16_t>(40 + 30 * n)};
      icons[n] = std::make_unique<rect_rb_icon_object>(static_cast<int16_t>(500 + n), kIconButtonKind, toolbox, r,
                                                       nullptr, true);
      icons[n]->slot_group = &group;
      // Button numbers count from 0: 3, 4 and 5 stand for the rectangle, oval and lasso tools,
      // whose identifiers are 4, 5 and 6.
      icons[n]->value = static_cast<int16_t>(3 + n);
      // Appends the icon to a circular list whose head is toolbox->objects. The old last entry has
      // to be read before objects.prev is overwritten, or the icon could not be linked after it.
      TQueue* last = toolbox->objects.prev;
      icons[n]->prev = last;
      icons[n]->next = &toolbox->objects;
      last->next = icons[n].get();
      toolbox->objects.prev = icons[n].get();
    }
  }
  void TearDown() override {
    // Empties the list before the fixture's icons are destroyed, because the shared toolbox record
    // holds plain pointers to them.
    toolbox->objects.next = toolbox->objects.prev = &toolbox->objects;
    toolbox->window = nullptr;
    tbx_set_theme_active(themed);
    select_tool(T::kBrushTool);
    ToolTest::TearDown();
  }
  // The button held on the icon, then the moves (screen points) and the release.
  void hold_and_release(std::vector<POINT> moves) {
    // The press is played at once so that the button is already down when the flyout opens; (125,
    // 125) is the centre of the first icon, 100 + 10 + 15. The moves and the release are only
    // queued, for show_tool_flyout to meet while it tracks.
    plat::test::InputScript& input = desktop.input();
    input.at(plat::test::ms(0)).move_to({125, 125}).press(plat::test::Button::Left);
    desktop.run_input();
    input.at(plat::test::ms(0));
    for (POINT p : moves) input.after(plat::test::ms(20)).move_to(p);
    input.after(plat::test::ms(20)).release(plat::test::Button::Left);
    show_tool_flyout(icons[0].get(), &group);
  }
  // The screen centre of member n's cell: the strip opens 2 pixels out from the icon, its
  // cells 2 pixels in, each 29 pixels on from the one before.
  static POINT cell_centre(int n) { return POINT{100 + 8 + 2 + 29 * n + 15, 100 + 8 + 2 + 15}; }

  bool themed = false;
  TbxWindowRecord* bar_window = nullptr;
  PaletteRecord* toolbox = nullptr;
  PaletteRadioGroup group;
  std::unique_ptr<rect_rb_icon_object> icons[3];
};

TEST_F(ToolFlyoutTracking, ReleasingOverACellMakesItTheGroupsIconAndSelectsItsTool) {
  hold_and_release({cell_centre(1), cell_centre(2)});
  EXPECT_EQ(current_tool_id(), T::kLassoTool);
  EXPECT_EQ(group.selected_value, 502);
}

TEST_F(ToolFlyoutTracking, AReleaseBeforeAnyMoveChoosesTheFirstMember) {
  select_tool(T::kHandTool);
  // With no moves the pointer stays at the press point (125, 125), which is also the centre of
  // cell 0: 100 + 8 + 2 + 15.
  hold_and_release({});
  EXPECT_EQ(current_tool_id(), T::kRectSelectionTool);
  EXPECT_EQ(group.selected_value, 500);
}

TEST_F(ToolFlyoutTracking, AReleaseOutsideEveryCellChangesNothing) {
  select_tool(T::kHandTool);
  // Passing over cell 1 chooses nothing by itself; the place of the release decides.
  hold_and_release({cell_centre(1), POINT{300, 300}});
  EXPECT_EQ(current_tool_id(), T::kHandTool);
  EXPECT_EQ(group.selected_value, 500);
}

}  // namespace
