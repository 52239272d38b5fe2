#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "color/colour_pickup.h"
#include "selection/selection_state.h"
#include "selection/selection_tool_settings.h"
#include "selection/shape_selections.h"
#include "tool_fixture.h"
#include "tools/selecting/selection_tools.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

namespace T = Vantyr::Brisal::Tools;
using plat::test::Button;
using plat::test::ms;

constexpr int16_t kModeSubtract = 0, kModeAdd = 1, kModeNew = 2;

class SelectionTools : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    saved_mode = get_selection_tool_mode();
  }
  void TearDown() override {
    if (pickup_active()) {
      T::DocMousePoint up = at(0, 0);
      pickup_mouse_up(up, false);
    }
    set_selection_tool_mode(saved_mode);
    ToolTest::TearDown();
  }

  // The square the tests start from: document pixels 20 to 59 both ways.
  void select_first_square() { make_rectangle_selection(doc, ShortRect{20, 20, 60, 60}, kCombineNew); }

  // A press at `from`, a drag to `to` and the release, all in window pixels (the canvas is shown
  // 1:1), handed to the tool as the view hands a press over.
  void drag(T::CTool& tool, POINT from, POINT to, uint32_t modifiers) {
    plat::test::InputScript& input = desktop.input();
    input.at(ms(0)).move_to({tooltest::kWindowLeft + from.x, tooltest::kWindowTop + from.y}).press(Button::Left);
    desktop.run_until_idle();
    input.at(ms(0));
    input.after(ms(20)).move_to({tooltest::kWindowLeft + (from.x + to.x) / 2, tooltest::kWindowTop + (from.y + to.y) / 2});
    input.after(ms(20)).move_to({tooltest::kWindowLeft + to.x, tooltest::kWindowTop + to.y});
    input.after(ms(20)).release(Button::Left);
    T::DocMousePoint press = at(from.x, from.y, modifiers);
    tool.MouseDown(press);
  }

  // Which of the probe points are selected afterwards, as a string of 0s and 1s.
  std::string selected(const std::vector<POINT>& probes) const {
    std::string out;
    for (const POINT& p : probes) out += point_in_selection(doc, p.x, p.y, nullptr) ? '1' : '0';
    return out;
  }

  int16_t saved_mode = 0;
};

// The press's choice by the combine mode and the keys, seen in the selection it leaves: the
// probes are inside the first square only, inside both squares, inside the dragged one only.
TEST_F(SelectionTools, TheModeAndTheKeysChooseANewSelectionAnAdditionASubtractionOrAMove) {
  struct Case {
    const char* what;
    int16_t mode;
    uint32_t modifiers;
    POINT from, to;
    const char* left;  // the probes (30,30) (50,50) (70,70) (100,30) (120,120)
  };
  const Case cases[] = {
      {"new outside", kModeNew, 0, {100, 100}, {140, 140}, "00001"},
      {"shift adds", kModeNew, T::kShift, {100, 100}, {140, 140}, "11001"},
      {"add mode", kModeAdd, 0, {100, 100}, {140, 140}, "11001"},
      {"add mode inside adds too", kModeAdd, 0, {40, 40}, {80, 80}, "11100"},
      {"alt subtracts in add mode", kModeAdd, T::kAlt, {40, 40}, {80, 80}, "10000"},
      {"subtract mode", kModeSubtract, 0, {40, 40}, {80, 80}, "10000"},
      {"shift adds in subtract mode", kModeSubtract, T::kShift, {40, 40}, {80, 80}, "11100"},
      {"new inside moves", kModeNew, 0, {40, 40}, {110, 40}, "00010"},
  };
  const std::vector<POINT> probes = {{30, 30}, {50, 50}, {70, 70}, {100, 30}, {120, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    select_first_square();
    set_selection_tool_mode(c.mode);
    T::CSelRectTool tool(T::kRectSelectionTool);
    drag(tool, c.from, c.to, c.modifiers);
    EXPECT_EQ(selected(probes), c.left);
    EXPECT_FALSE(tool.tracking());  // the drag ran to its end inside the press
  }
}

TEST_F(SelectionTools, TheOvalToolLeavesTheCornersOfItsRectangleOut) {
  set_selection_tool_mode(kModeNew);
  T::CSelOvalTool tool(T::kOvalSelectionTool);
  drag(tool, {100, 40}, {180, 120}, 0);
  EXPECT_EQ(selected({{140, 80}, {102, 42}, {178, 118}, {140, 42}, {60, 80}}), "10010");
}

TEST_F(SelectionTools, ShiftAndAltPickUpTheColourAndLeaveTheSelection) {
  select_first_square();
  set_selection_tool_mode(kModeNew);
  T::CSelRectTool tool(T::kRectSelectionTool);
  T::DocMousePoint press = at(100, 100, T::kShift | T::kAlt);
  tool.MouseDown(press);
  EXPECT_TRUE(pickup_active());
  EXPECT_TRUE(tool.tracking());
  EXPECT_EQ(selected({{30, 30}, {100, 100}}), "10");
}

TEST_F(SelectionTools, TheCursorSaysWhatAPressWouldDo) {
  struct Case {
    int16_t mode;
    uint32_t modifiers;
    POINT at;
    int32_t cursor;
  };
  const Case cases[] = {
      {kModeNew, 0, {100, 100}, T::kCrossCursor},
      {kModeAdd, 0, {100, 100}, kAddSelectionCursor},
      {kModeSubtract, 0, {100, 100}, kSubtractSelectionCursor},
      {kModeNew, T::kShift, {100, 100}, kAddSelectionCursor},
      {kModeNew, T::kAlt, {100, 100}, kSubtractSelectionCursor},
      {kModeAdd, T::kShift | T::kAlt, {100, 100}, T::kPickupCursor},
      {kModeNew, 0, {40, 40}, 216},  // inside the selection, off its handles: a move
      {kModeNew, T::kCtrl, {100, 100}, T::kMoveCursor},
      {kModeNew, T::kCtrl | T::kAlt, {100, 100}, T::kDragCopyCursor},
  };
  select_first_square();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " modifiers " << c.modifiers);
    set_selection_tool_mode(c.mode);
    T::CSelRectTool tool(T::kRectSelectionTool);
    set_cursor_by_id(kPlainPointerCursorId, 0);
    T::DocMousePoint point = at(c.at.x, c.at.y, c.modifiers);
    tool.AdjustCursor(point);
    EXPECT_EQ(cursor_registry().current_id, c.cursor);
    EXPECT_EQ(tool.ctrl_consumed, 0);
  }
}

TEST_F(SelectionTools, OnTheBrushCreatorsPreviewCtrlLeavesTheChoiceToTheMode) {
  const LongRect rect{0, 0, tooltest::kW, tooltest::kH};
  BrslEditArea creator(rect, doc, window, true);
  T::CSelRectTool tool(T::kRectSelectionTool);
  T::DocMousePoint point = at(100, 100, T::kCtrl);
  EXPECT_EQ(tool.Choice(point), T::kChoiceCommandClick);
  point.view = &creator;
  for (int16_t mode : {kModeSubtract, kModeAdd, kModeNew}) {
    set_selection_tool_mode(mode);
    EXPECT_EQ(tool.Choice(point), 2 - mode);
  }
}

}  // namespace
