/*
 * Runs a table of tools and held modifiers through the choice of hover cursor. Each row builds a
 * fresh tool, hands it a point at window pixel 50, 50 and reads the resulting id back from the
 * cursor registry that the rows share. The canvas and its window come from the fixture.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/graphics/cursor_registry.h"
#include "tool_fixture.h"
#include "tools/tool_stack.h"

namespace {

namespace T = Vantyr::Brisal::Tools;

class ToolCursors : public tooltest::ToolTest {};

// What each tool shows over a canvas without a selection, by the modifiers held.
TEST_F(ToolCursors, EachToolShowsTheCursorOfWhatAPressWouldDo) {
  struct Case {
    int16_t tool;
    uint32_t modifiers;
    int32_t cursor;
  };
  const Case cases[] = {
      {T::kHandTool, 0, 205},
      {T::kHandTool, T::kCtrl, 208},
      {T::kHandTool, T::kCtrl | T::kAlt, 209},
      {T::kHandTool, T::kShift, 205},
      {T::kMagnifierTool, 0, 208},
      {T::kMagnifierTool, T::kAlt, 209},
      {T::kMagnifierTool, T::kAlt | T::kShift, 208},
      {T::kRotateTool, T::kShift, 140},
      {T::kMagicWandTool, 0, 139},
      {T::kMagicWandTool, T::kShift, 158},
      {T::kMagicWandTool, T::kAlt, 159},
      {T::kMagicWandTool, T::kShift | T::kAlt, 139},  // a rectangle drag shows the plain cursor
      {T::kDropperTool, 0, T::kPickupCursor},
      {T::kFillTool, T::kAlt, T::kPickupCursor},
      {T::kAddPointTool, 0, 161},
      {T::kRemovePointTool, 0, 162},
      {T::kRemovePointTool, T::kAlt, T::kPickupCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.tool << " modifiers " << c.modifiers);
    std::unique_ptr<T::CTool> tool = ToolStack::create_tool(c.tool);
    ASSERT_NE(tool, nullptr);
    // The registry keeps its id from row to row. Without this reset a tool that set no cursor
    // could pass on the id left before it: the fill row expects the same pickup cursor as the
    // dropper row above.
    set_cursor_by_id(kPlainPointerCursorId, 0);
    T::DocMousePoint point = at(50, 50, c.modifiers);
    tool->AdjustCursor(point);
    EXPECT_EQ(cursor_registry().current_id, c.cursor);
  }
}

}  // namespace
