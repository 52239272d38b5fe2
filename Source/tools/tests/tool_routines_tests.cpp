/*
 * Exercises the routines a selection-like tool inherits, on a plain base tool object. The cursor
 * tests hover over a square selection and read the shared cursor registry. The press tests start a
 * colour pickup or drag a layer with scripted pointer input. The one-shot Ctrl latch runs through
 * both kinds: it changes how a held Ctrl is read, and the tests follow when it is spent.
 */
#include <gtest/gtest.h>

#include "selection/floating/layer_adjuster.h"

#include <cstdint>

#include "app/graphics/cursor_registry.h"
#include "color/dropper.h"
#include "document/tree/canvas_creation.h"
#include "selection/shape_selections.h"
#include "tool_fixture.h"
#include "tools/tool.h"

namespace {

namespace T = Vantyr::Brisal::Tools;
using plat::test::Button;
using plat::test::ms;

// The routines every selection-like tool shares, on a tool that overrides nothing.
class SharedToolRoutines : public tooltest::ToolTest {
 protected:
  // A pickup test ends with the dropper still active, so it is released here. This must come
  // before the base teardown, which deletes the document window that at() builds its point from,
  // and the layer pointer is cleared before the canvas is released.
  void TearDown() override {
    if (dropper_active()) {
      T::DocMousePoint up = at(0, 0);
      dropper_mouse_up(up, false);
    }
    doc->current_layer = nullptr;
    ToolTest::TearDown();
  }
  // The selection whose box and outline the cursors are tested on: document pixels 20 to 59.
  void select_square() { make_rectangle_selection(doc, ShortRect{20, 20, 60, 60}, kCombineNew); }
  // Starts from the plain pointer, so a returned id was set by the routine itself unless it is
  // that pointer's own. Taking the routine as a member pointer lets the bounds and outline tests
  // share the same steps.
  int32_t cursor_after(void (T::CTool::*routine)(T::DocMousePoint&), POINT p, uint32_t modifiers) {
    set_cursor_by_id(kPlainPointerCursorId, 0);
    T::DocMousePoint point = at(p.x, p.y, modifiers);
    (tool.*routine)(point);
    return cursor_registry().current_id;
  }

  T::CTool tool{T::kRectSelectionTool};
};

TEST_F(SharedToolRoutines, AToolThatOverridesNothingAnswersTheDefaults) {
  EXPECT_FALSE(tool.IsAffectedBy(T::kDocumentOperationCommand));
  EXPECT_TRUE(tool.ReadyToLeave());
  EXPECT_FALSE(tool.StaysActiveUnder(T::kHandTool));
  EXPECT_FALSE(tool.EnterKey());
  EXPECT_FALSE(tool.EscapeKey());
  EXPECT_TRUE(tool.AllowsBackgroundErase());
  EXPECT_FALSE(tool.IsBrushTool());
  EXPECT_FALSE(tool.IsSubstitutedBrushTool());
  tool.EndStroke();
  tool.EndTracking();
  EXPECT_FALSE(tool.tracking());
  // EndStroke lowers a tracking flag that is up; the calls above showed that it does no harm when
  // the flag is down.
  tool.tracking_flag = 1;
  tool.EndStroke();
  EXPECT_FALSE(tool.tracking());
}

// The bounding box's handles, numbered clockwise from its bottom-left corner.
TEST_F(SharedToolRoutines, TheBoundsHandlesTurnWithCtrlUnlessTheToolUsedCtrlItself) {
  select_square();
  struct Case {
    POINT at;
    int32_t plain, ctrl;
  };
  // The square's edges lie at 20 and 60 and its middles at 40. Each corner has a plain cursor of
  // its own but shares 217 under Ctrl, while opposite sides share both: 118 and 123 for left and
  // right, 119 and 122 for top and bottom.
  const Case cases[] = {
      {{20, 60}, 120, 217}, {{20, 40}, 118, 123}, {{20, 20}, 117, 217}, {{40, 20}, 119, 122},
      {{60, 20}, 116, 217}, {{60, 40}, 118, 123}, {{60, 60}, 121, 217}, {{40, 60}, 119, 122},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    EXPECT_EQ(cursor_after(&T::CTool::SetBoundsHandleCursor, c.at, 0), c.plain);
    EXPECT_EQ(cursor_after(&T::CTool::SetBoundsHandleCursor, c.at, T::kCtrl), c.ctrl);
    // With the latch set, a held Ctrl gives the plain cursor again. The routine also clears the
    // latch, so it has to be set anew for each handle.
    tool.ctrl_consumed = 1;
    EXPECT_EQ(cursor_after(&T::CTool::SetBoundsHandleCursor, c.at, T::kCtrl), c.plain);
    EXPECT_EQ(tool.ctrl_consumed, 0);
  }
  // Off the handles: what a drag there would do.
  struct Off {
    uint32_t modifiers;
    uint8_t latch;
    int32_t cursor;
  };
  // The latch acts as if it flipped Ctrl. Ctrl+Alt with the latch counts as Alt alone and shows
  // the copy cursor, while Alt with the latch gives the same move cursor as Ctrl+Alt without it.
  const Off off[] = {
      {T::kShift | T::kAlt, 0, T::kPickupCursor}, {T::kAlt, 0, T::kDragCopyCursor}, {0, 0, T::kMoveCursor},
      {T::kCtrl | T::kAlt, 0, T::kMoveCursor},    {T::kCtrl | T::kAlt, 1, T::kDragCopyCursor},
      {T::kAlt, 1, T::kMoveCursor},
  };
  for (const Off& c : off) {
    SCOPED_TRACE(testing::Message() << "modifiers " << c.modifiers << " latch " << int(c.latch));
    tool.ctrl_consumed = c.latch;
    EXPECT_EQ(cursor_after(&T::CTool::SetBoundsHandleCursor, {40, 40}, c.modifiers), c.cursor);
    EXPECT_EQ(tool.ctrl_consumed, 0);
  }
}

// The selection outline's handles, numbered counter-clockwise from its top-left corner.
TEST_F(SharedToolRoutines, TheOutlineHandlesAndTheCursorsOffThem) {
  select_square();
  struct Case {
    POINT at;
    int32_t plain, ctrl;
  };
  // The same eight places and ids as for the bounding box, walked the other way round from another
  // corner.
  const Case cases[] = {
      {{20, 20}, 117, 217}, {{20, 40}, 118, 123}, {{20, 60}, 120, 217}, {{40, 60}, 119, 122},
      {{60, 60}, 121, 217}, {{60, 40}, 118, 123}, {{60, 20}, 116, 217}, {{40, 20}, 119, 122},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    EXPECT_EQ(cursor_after(&T::CTool::SetSelectionHandleCursor, c.at, 0), c.plain);
    EXPECT_EQ(cursor_after(&T::CTool::SetSelectionHandleCursor, c.at, T::kCtrl), c.ctrl);
  }
  struct Off {
    int16_t tool;
    uint32_t modifiers;
    int32_t cursor;
  };
  const Off off[] = {
      {T::kRectSelectionTool, T::kAlt, 405}, {T::kLassoTool, T::kAlt, 221},
      {T::kRectSelectionTool, 0, 216},       {T::kRectSelectionTool, T::kShift, kPlainPointerCursorId},
      {T::kLassoTool, T::kShift, 220},       {T::kLassoTool, T::kShift | T::kCtrl, 216},
  };
  for (const Off& c : off) {
    SCOPED_TRACE(testing::Message() << "tool " << c.tool << " modifiers " << c.modifiers);
    // The choice off the handles depends on the tool's id as well as the keys, so changing the id
    // on the one object is enough: Shift alone gives the plain pointer for the rectangle but 220
    // for the lasso.
    tool.tool_id = c.tool;
    EXPECT_EQ(cursor_after(&T::CTool::SetSelectionHandleCursor, {40, 40}, c.modifiers), c.cursor);
  }
}

TEST_F(SharedToolRoutines, OnlyAltAlonePicksUpTheColour) {
  T::DocMousePoint both = at(100, 100, T::kAlt | T::kShift);
  EXPECT_FALSE(tool.TryColorPickup(both));
  EXPECT_FALSE(dropper_active());
  EXPECT_FALSE(tool.tracking());
  T::DocMousePoint alt = at(100, 100, T::kAlt);
  EXPECT_TRUE(tool.TryColorPickup(alt));
  EXPECT_TRUE(dropper_active());
  EXPECT_TRUE(tool.tracking());
}

TEST_F(SharedToolRoutines, APressOnTheSelectionPicksUpWithShiftAltAndOtherwiseDragsTheLayer) {
  T::DocMousePoint pickup = at(100, 100, T::kShift | T::kAlt);
  // A non-zero result means that the press began a pickup which is still tracking on return; the
  // layer drags below return 0 with tracking already over.
  EXPECT_NE(tool.MouseDownOnSelection(pickup), 0);
  EXPECT_TRUE(dropper_active());
  EXPECT_TRUE(tool.tracking());
  dropper_mouse_up(pickup, false);

  struct Case {
    uint32_t modifiers;
    uint8_t latch;
    uint8_t latch_after;
  };
  // The latch is spent only when Ctrl is held at the press: the Shift row keeps it at 1, unlike
  // the bounds cursor routine, which cleared it in every row tried.
  const Case cases[] = {
      {T::kCtrl | T::kShift | T::kAlt, 0, 0},  // every key dropped: a plain drag
      {T::kCtrl, 1, 0},                        // the tool's own Ctrl taken out
      {T::kCtrl | T::kAlt, 1, 0},
      {T::kShift, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "modifiers " << c.modifiers << " latch " << int(c.latch));
    layer* l = create_layer(20, 20, 0xFF000000);
    doc->append_child(l);
    doc->current_layer = l;
    const ShortRect before = l->bounds;
    plat::test::InputScript& input = desktop.input();
    input.at(ms(0)).move_to({tooltest::kWindowLeft + before.left + 5, tooltest::kWindowTop + before.top + 5}).press(Button::Left);
    desktop.run_input();
    // The moves and the release are queued before the press is handed over, because
    // MouseDownOnSelection follows the drag to its end before it returns. Script positions are on
    // the screen, hence the window offset; the press record below uses window pixels.
    input.at(ms(0)).after(ms(20)).move_to({tooltest::kWindowLeft + before.left + 20, tooltest::kWindowTop + before.top + 10});
    input.after(ms(20)).release(Button::Left);
    tool.ctrl_consumed = c.latch;
    // Presses at one place in quick succession would make a double click.
    layer_adjuster_click_memory() = LayerAdjusterClickMemory{};
    T::DocMousePoint press = at(before.left + 5, before.top + 5, c.modifiers);
    EXPECT_EQ(tool.MouseDownOnSelection(press), 0);
    EXPECT_FALSE(tool.tracking());
    // Grabbed at 5, 5 inside the layer and let go at 20, 10, it moves by 15 and 5. The result is
    // the same for each row, so neither Shift nor Alt alters the drag.
    EXPECT_EQ(l->bounds.left, before.left + 15);
    EXPECT_EQ(l->bounds.top, before.top + 5);
    EXPECT_EQ(tool.ctrl_consumed, c.latch_after);
    doc->current_layer = nullptr;
  }
}

}  // namespace
