/*
 * Exercises the menu-level switches of the plain and perspective grids, which share one visible
 * flag and tell themselves apart by the perspective mode in the grid record. The tests call the
 * toggles and setters, then read the shared records back. The last one opens a second document and
 * uses the windows' update regions to see which of them a change invalidates.
 */
#include <gtest/gtest.h>

#include "paint/clone_points.h"
#include "ruler_fixture.h"
#include "view/current_grid.h"
#include "view/grid_visibility.h"

namespace {

class GridSwitches : public viewtest::RulerWindowTest {
 protected:
  void SetUp() override {
    RulerWindowTest::SetUp();
    current_grid() = GridSettings{};
    grid_flags() = GridFlags{};
  }
  // The grid records and the tracing paper switch are globals that outlive the document, so
  // closing the document in the base teardown would not reset them.
  void TearDown() override {
    current_grid() = GridSettings{};
    grid_flags() = GridFlags{};
    tracing_paper_shown = 0;
    RulerWindowTest::TearDown();
  }
  // Visible first, perspective mode second: {1, 0} is the plain grid, {1, 1} the perspective grid
  // and {0, 0} no grid.
  static std::pair<int, int> state() { return {grid_flags().visible, current_grid().perspective_mode}; }
};

TEST_F(GridSwitches, ThePlainAndThePerspectiveGridTakeEachOthersPlace) {
  toggle_perspective_grid();  // hidden: comes on as the perspective grid
  EXPECT_EQ(state(), std::make_pair(1, 1));
  toggle_grid_visibility();  // the perspective grid becomes the plain grid
  EXPECT_EQ(state(), std::make_pair(1, 0));
  toggle_perspective_grid();  // and back
  EXPECT_EQ(state(), std::make_pair(1, 1));
  toggle_perspective_grid();  // off with the grid
  EXPECT_EQ(state(), std::make_pair(0, 0));
  toggle_grid_visibility();
  EXPECT_EQ(state(), std::make_pair(1, 0));
  toggle_grid_visibility();
  EXPECT_EQ(state(), std::make_pair(0, 0));
}

// The perspective flag outlives the run (it is part of the kept grid record) while the grid
// starts hidden: the first choice of either Show Grid must show the grid it names.
TEST_F(GridSwitches, AHiddenGridWhoseRecordKeptThePerspectiveFlagComesOnAtTheFirstChoice) {
  struct Case {
    const char* what;
    void (*choose)();
    std::pair<int, int> after;
  };
  const Case cases[] = {
      {"Show Grid shows the plain grid", toggle_grid_visibility, {1, 0}},
      {"the perspective Show Grid shows the perspective grid", toggle_perspective_grid, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both fields are set again for each case, since the choice before has changed them.
    grid_flags().visible = 0;
    current_grid().perspective_mode = 1;
    c.choose();
    EXPECT_EQ(state(), c.after);
  }
}

TEST_F(GridSwitches, TheGridComingOnTakesTracingPaperOffAndSnappingReportsItsOldValue) {
  tracing_paper_shown = 1;
  toggle_grid_visibility();
  EXPECT_EQ(tracing_paper_shown, 0);
  // The return value is the state before the call, so the first call gives 1 while leaving the
  // flag at 0, and the second gives that 0 back.
  EXPECT_EQ(toggle_snap_to_grid(), 1);  // snapping starts on
  EXPECT_EQ(grid_flags().snap, 0);
  EXPECT_EQ(toggle_snap_to_grid(), 0);
}

}  // namespace

#include "view/grid_commands.h"

namespace {

TEST_F(GridSwitches, ThePerspectiveGridsColoursLinesAndSpacingLiveInTheGridRecordAndResetTogether) {
  set_perspective_horizontal_color(0x112233);
  set_perspective_vertical_color(0x445566);
  // One colour is read from the record and the other through its getter, which ties setters,
  // getters and record to the same storage.
  EXPECT_EQ(current_grid().horizontal_line_colour, 0x112233u);
  EXPECT_EQ(perspective_vertical_color(), 0x445566u);
  // True picks the vertical lines and false the horizontal ones. Both start shown, so one toggle
  // each hides them.
  toggle_perspective_lines(true);
  toggle_perspective_lines(false);
  EXPECT_EQ(current_grid().show_vertical_lines, 0);
  EXPECT_EQ(current_grid().show_horizontal_lines, 0);
  // Moved off its default of 100 so that the reset has something to restore.
  current_grid().perspective_spacing = 40;
  reset_perspective_grid();
  EXPECT_EQ(perspective_horizontal_color(), 0x8080FFu);
  EXPECT_EQ(perspective_vertical_color(), 0x8000FFu);
  EXPECT_EQ(current_grid().show_vertical_lines, 1);
  EXPECT_EQ(current_grid().show_horizontal_lines, 1);
  EXPECT_EQ(current_grid().perspective_spacing, 100);
}

// The perspective grid is every window's: a change of it shows in a document behind the front
// one as well.
TEST_F(GridSwitches, ThePerspectiveGridsChangesRedrawEveryDocument) {
  canvas* behind = create_canvas(80, 60, "behind", 0xFFFFFFFF, false);
  ASSERT_NE(behind, nullptr);
  ASSERT_TRUE(open_document_window(behind, false, ""));
  // Makes the fixture's document the current one again after the second window was opened, so that
  // the other window is the one behind.
  set_current_document(doc);
  toggle_perspective_grid();
  const struct {
    const char* name;
    void (*change)();
  } changes[] = {
      {"horizontal colour", [] { set_perspective_horizontal_color(0x112233); }},
      {"vertical colour", [] { set_perspective_vertical_color(0x445566); }},
      {"vertical lines", [] { toggle_perspective_lines(true); }},
      {"reset", [] { reset_perspective_grid(); }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    // Pending work runs first and both windows are then validated. Without this, an update region
    // left from opening or from the previous change would make the checks below pass by
    // themselves.
    desktop.run_until_idle();
    for (canvas* c : {doc, behind}) ValidateRect(tbx_get_native_window(c->port), nullptr);
    change.change();
    RECT r{};
    // GetUpdateRect returns nonzero only when something is waiting to be painted; FALSE keeps it
    // from erasing the background.
    EXPECT_TRUE(GetUpdateRect(tbx_get_native_window(doc->port), &r, FALSE)) << "the front document";
    EXPECT_TRUE(GetUpdateRect(tbx_get_native_window(behind->port), &r, FALSE)) << "the one behind";
  }
}

}  // namespace
