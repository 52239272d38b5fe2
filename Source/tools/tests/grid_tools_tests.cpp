/*
 * Checks how the composition and perspective grid tools answer the pointer: the cursor shown, what
 * a press grabs and how far a drag moves it. The golden and layout grids belong to the document,
 * while the perspective grid's settings and flags are shared, so the fixture saves and restores
 * them around each test. The composition tool is stepped by hand; the perspective tool follows the
 * pointer inside MouseDown, so its drag is queued beforehand. Mouse positions are given as (h, v),
 * but ShortPoint holds (v, h).
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "app/graphics/cursor_registry.h"
#include "tool_fixture.h"
#include "tools/view/grid_tools.h"
#include "view/current_grid.h"
#include "view/GridSettings.h"
#include "view/vanishing_grid_tool.h"

namespace {

namespace T = Vantyr::Brisal::Tools;
using plat::test::Button;
using plat::test::ms;

class GridTools : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    saved_grid = current_grid();
    saved_flags = grid_flags();
  }
  void TearDown() override {
    current_grid() = saved_grid;
    grid_flags() = saved_flags;
    ToolTest::TearDown();
  }
  // The perspective grid editable, with A at (h 100, v 60) and B at (h 200, v 150).
  static void perspective_grid(bool vertical_shown) {
    // Sets everything a hit depends on, so a case can call it to undo what the drag before it
    // moved.
    current_grid().perspective_mode = 1;
    grid_flags().visible = 1;
    current_grid().show_vertical_lines = vertical_shown ? 1 : 0;
    set_perspective_point_a(ShortPoint{60, 100});
    set_perspective_point_b(ShortPoint{150, 200});
  }

  GridSettings saved_grid;
  GridFlags saved_flags;
};

// A drag moves the grid's offset by the distance as a share of the canvas (300 by 200 pixels).
TEST_F(GridTools, TheGoldenAndLayoutGridsFollowADragAsAShareOfTheCanvas) {
  for (int16_t id : {T::kGoldenTool, T::kProportionalGridTool}) {
    SCOPED_TRACE(id);
    // The references bind to the grid that belongs to the tool id, so one body checks both grids.
    double& x = id == T::kGoldenTool ? doc->divine_proportion.x : doc->layout_grid.x;
    double& y = id == T::kGoldenTool ? doc->divine_proportion.y : doc->layout_grid.y;
    uint8_t& shown = id == T::kGoldenTool ? doc->divine_proportion.enabled : doc->layout_grid.enabled;
    T::CCompositionGridTool tool(id);

    shown = 0;  // hidden: no cursor and no drag
    set_cursor_by_id(kPlainPointerCursorId, 0);
    T::DocMousePoint press = at(100, 100);
    tool.AdjustCursor(press);
    EXPECT_EQ(cursor_registry().current_id, kPlainPointerCursorId);
    tool.MouseDown(press);
    EXPECT_FALSE(tool.tracking());

    shown = 1;
    tool.AdjustCursor(press);
    EXPECT_EQ(cursor_registry().current_id, T::kGridDragCursor);
    tool.MouseDown(press);
    EXPECT_TRUE(tool.tracking());
    // Two moves show that the distance is not counted twice. The pointer ends 30 and 20 pixels
    // from the press, giving 30 / 300 = 0.1 and 20 / 200 = 0.1; adding both moves' distances from
    // the press would give 0.15.
    T::DocMousePoint move = at(115, 110);
    tool.MouseMove(move);
    T::DocMousePoint further = at(130, 120);
    tool.MouseMove(further);
    tool.MouseUp(further);
    EXPECT_FALSE(tool.tracking());
    EXPECT_DOUBLE_EQ(x, 0.1);
    EXPECT_DOUBLE_EQ(y, 0.1);
    T::DocMousePoint after = at(200, 200);
    tool.MouseMove(after);  // not tracking: nothing moves
    EXPECT_DOUBLE_EQ(x, 0.1);

    tool.ResetTool();
    EXPECT_DOUBLE_EQ(x, 0.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
    EXPECT_EQ(shown, 0);
  }
  // Both grids have been reset by now, so these are values that stand after a reset.
  EXPECT_EQ(doc->divine_proportion.lines[2].colour, 14753326u);
  EXPECT_EQ(doc->layout_grid.opacity, 100);
}

TEST_F(GridTools, ThePerspectiveGridsPointsAndLinesAreHitWithinTenPixels) {
  struct Case {
    bool vertical_shown;
    int32_t h, v;
    T::PerspectiveHit hit;
    int32_t cursor;
  };
  // (210, 160) is 10 pixels from B both ways and still hits the point; (211, 150) is 11 away and
  // falls to the line along B's row. (20, 100) is 40 from either row and hits nothing. With the
  // vertical lines hidden, B's point and its upright line are no longer hit, though its row is,
  // and so is A.
  const Case cases[] = {
      {true, 210, 160, T::kPerspectivePointB, 216},    {true, 211, 150, T::kPerspectiveBVertical, 119},
      {true, 90, 50, T::kPerspectivePointA, 216},      {true, 89, 60, T::kPerspectiveAVertical, 119},
      {true, 20, 140, T::kPerspectiveBVertical, 119},  {true, 205, 100, T::kPerspectiveBHorizontal, 118},
      {true, 20, 100, T::kPerspectiveNone, 160},       {false, 200, 150, T::kPerspectiveBVertical, 119},
      {false, 205, 100, T::kPerspectiveNone, 160},     {false, 100, 60, T::kPerspectivePointA, 216},
  };
  T::CPerspectiveGridTool tool(T::kPerspectiveGridTool);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << "," << c.v << " vertical " << c.vertical_shown);
    perspective_grid(c.vertical_shown);
    EXPECT_EQ(T::perspective_hit(c.h, c.v), c.hit);
    T::DocMousePoint point = at(c.h, c.v);
    tool.AdjustCursor(point);
    EXPECT_EQ(cursor_registry().current_id, c.cursor);
  }
  // Without the perspective flag nothing is hit.
  perspective_grid(true);
  current_grid().perspective_mode = 0;
  EXPECT_EQ(T::perspective_hit(100, 60), T::kPerspectiveNone);
}

TEST_F(GridTools, APerspectiveDragMovesWhatThePressGrabbed) {
  struct Case {
    POINT from, to;
    ShortPoint a, b;  // afterwards (v, h)
  };
  // A press on a row moves only that point's height: from {30, 150} to {60, 170} B's v goes from
  // 150 to 170 and its h stays 200.
  const Case cases[] = {
      {{100, 60}, {120, 70}, {70, 120}, {150, 200}},   // point A
      {{200, 150}, {180, 130}, {60, 100}, {130, 180}},  // point B
      {{30, 150}, {60, 170}, {60, 100}, {170, 200}},    // B's height only
      {{30, 60}, {60, 40}, {40, 100}, {150, 200}},      // A's height only
      {{20, 100}, {60, 120}, {60, 100}, {150, 200}},    // nothing
  };
  T::CPerspectiveGridTool tool(T::kPerspectiveGridTool);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y);
    perspective_grid(true);
    plat::test::InputScript& input = desktop.input();
    input.at(ms(0)).move_to({tooltest::kWindowLeft + c.from.x, tooltest::kWindowTop + c.from.y}).press(Button::Left);
    desktop.run_input();
    input.at(ms(0)).after(ms(20)).move_to({tooltest::kWindowLeft + c.to.x, tooltest::kWindowTop + c.to.y});
    input.after(ms(20)).release(Button::Left);
    T::DocMousePoint press = at(c.from.x, c.from.y);
    // The queued moves and release are used up in this call, so the points can be read right after
    // it.
    tool.MouseDown(press);
    const ShortPoint a = perspective_point_a(), b = perspective_point_b();
    EXPECT_EQ(a.v, c.a.v);
    EXPECT_EQ(a.h, c.a.h);
    EXPECT_EQ(b.v, c.b.v);
    EXPECT_EQ(b.h, c.b.h);
  }
}

}  // namespace
