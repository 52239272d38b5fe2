// Maze: the generator's sequence, the perfect maze and its border, patterns, the solution's
// walk, the drawing on the canvas with its undo and record, the script line and the dialog
// through its row.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"

#include <string>
#include <vector>

#include "command_rows.h"
#include "app/dialogs/dialog_items.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/maze/maze.h"
#include "exhausted_tiles.h"
#include "app/dialogs/unit_fields.h"
#include "program_alerts.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

// Carves a maze from a seed, finds the way through it, and draws it on a canvas as one undoable,
// recorded change. maze_random feeds carve_maze, which fills a MazeGrid; solve_maze then adds the
// path. The grid tests work without a document, while the fixture tests go through apply_maze, the
// script handler or the dialog, sharing maze_settings, which is saved and restored around them. A
// given seed must always give the same maze, since the record keeps the seed and not the picture.
TEST(maze_random, IsTheMinimalStandardSequenceLessOne) {
  int32_t state = 1;
  maze_random random(&state);
  // The minimal standard generator multiplies by 16807 modulo 2^31 - 1, so from 1 it goes to
  // 16807, then 282475249, and each draw is one less.
  EXPECT_EQ(random.next(), 16806);
  EXPECT_EQ(random.next(), 282475248);
  EXPECT_EQ(random.next(), 1622650072);
  // Three numbers were drawn above, so this brings the count to 64; the draw after it has to start
  // a new batch and move the state.
  for (int i = 3; i < 64; ++i) random.next();
  const int32_t after_batch = state;
  random.next();
  EXPECT_NE(state, after_batch) << "the next 64 are made when the first are used up";
}

// Counts the openings between neighbouring cells. Cells sit where row and column are both even, so
// a position with an odd sum lies between two of them; where both are odd there is a corner post,
// which is not counted.
int open_walls(const MazeGrid& g) {
  int open = 0;
  for (int32_t r = 0; r < g.bitmap_rows(); ++r)
    for (int32_t c = 0; c < g.bitmap_columns(); ++c)
      if ((r + c) % 2 == 1 && g.open_at(r, c)) ++open;
  return open;
}

// Builds a grid as a plain function of its settings. The settings are a copy, so the generator
// advances the local random_state and the caller's stays as it was. The state is set from
// recorded_seed before the generator is made, which is what makes equal seeds repeat.
MazeGrid carved(int16_t columns, int16_t rows, MazeSettings s) {
  MazeGrid g;
  EXPECT_TRUE(generate_maze_grid(&g, columns, rows, s.show_solution != 0));
  s.random_state = s.recorded_seed;
  maze_random random(&s.random_state);
  carve_maze(&g, &random, s);
  return g;
}

TEST(MazeGrid, IsAPerfectMazeWithAnOpenBorderAndTheSameForTheSameSeed) {
  MazeSettings s;
  // n cells need 2n - 1 positions, counting the walls between them. 40 pixels at thickness 4 give
  // 10 positions, room for 5 cells using 9; 7 pixels give one position and so one cell.
  EXPECT_EQ(maze_cells(40, 4), 5);
  EXPECT_EQ(maze_cells(7, 4), 1);
  const MazeGrid g = carved(5, 5, s);
  // Each opening joins two separate sets of cells, so 25 cells need 24 openings to end as one set.
  // One more would make a loop, one fewer would leave a part cut off.
  EXPECT_EQ(g.sets_left, 1);
  EXPECT_EQ(open_walls(g), 5 * 5 - 1) << "a tree over the cells";
  // A side of 5 cells is 9 positions. The border is open all round except at row 0, column 1,
  // where the solution enters.
  for (int32_t c = 0; c < 9; ++c) {
    EXPECT_EQ(g.open_at(0, c), c != 1) << c;
    EXPECT_TRUE(g.open_at(8, c));
    EXPECT_TRUE(g.open_at(c, 0));
    EXPECT_TRUE(g.open_at(c, 8));
  }
  EXPECT_EQ(carved(5, 5, s).bitmap, g.bitmap);
  s.recorded_seed = 977;
  const MazeGrid other = carved(30, 20, s);
  EXPECT_EQ(open_walls(other), 30 * 20 - 1);
  // The seed is the one setting that differs between these two grids.
  EXPECT_NE(carved(30, 20, MazeSettings{}).bitmap, other.bitmap);
}

TEST(MazeGrid, EachPatternCompletesAndOpensOnlyWhatItAllows) {
  // A pattern may limit which walls can open, but it must still join every cell: 20 * 16 cells
  // leave 319 openings.
  for (int16_t p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    MazeSettings s;
    s.patterned = 1;
    s.pattern_index = p;
    const MazeGrid g = carved(20, 16, s);
    EXPECT_EQ(g.sets_left, 1);
    EXPECT_EQ(open_walls(g), 20 * 16 - 1);
  }
}

TEST(MazeSolution, WalksTheClosedPositionsFromTheTopToTheBottomCorner) {
  MazeSettings s;
  s.show_solution = 1;
  s.recorded_seed = 12345;
  MazeGrid g = carved(12, 9, s);
  solve_maze(&g);
  ASSERT_GT(g.path_length, 2);
  EXPECT_EQ(g.path_step(0), 2) << "it enters going down";
  // Directions are 0 up, 1 right, 2 down and 3 left, as row and column offsets.
  const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, 1, 0, -1};
  // The walk starts one row above the grid, so the first step down passes the closed position at
  // (0, 1) and ends on (1, 1).
  int row = -1, column = 1;
  for (int32_t i = 0; i < g.path_length / 2; ++i) {
    const int16_t d = g.path_step(i);
    // Each direction covers two positions, a gap and the post beyond it, which is why the loop
    // reads half of path_length directions. The solution runs along closed positions, not through
    // the open cells.
    for (int step = 0; step < 2; ++step) {
      row += dr[d];
      column += dc[d];
      ASSERT_GE(row, 0);
      ASSERT_LE(row, g.bitmap_rows() - 1);
      if (row >= 0) { EXPECT_FALSE(g.open_at(row, column)) << row << "," << column; }
    }
  }
  EXPECT_EQ(row, 2 * 9 - 3);
  EXPECT_EQ(column, 2 * 12 - 3);
}

// Also serves as a mask that strips the top byte before colours are compared.
constexpr uint32_t kWhite = 0x00FFFFFF;

class Maze : public effectstest::DocumentWindowTest {
 protected:
  // 40 rows by 42 columns. At the default thickness of 4 both sides hold 5 cells, so the maze
  // covers 36 by 36 pixels and leaves a strip at the right and the bottom untouched.
  Maze() : DocumentWindowTest(40, 42, 0x00808080) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    kept_ = maze_settings();
    maze_settings() = MazeSettings{};
  }
  void TearDown() override {
    maze_settings() = kept_;
    DocumentWindowTest::TearDown();
  }
  MazeSettings kept_;
};

// A canvas two tiles wide whose second tile the engine cannot read back: the maze can hold only
// some of its rows, so it fails with the memory message and is taken back, the canvas as it was.
class MazeWithoutTiles : public effectstest::DocumentWindowTest {
 protected:
  MazeWithoutTiles() : DocumentWindowTest(40, 400, 0x00808080) {}
};

TEST_F(MazeWithoutTiles, AMazeWhoseRowsCannotBeHeldIsTakenBack) {
  // This fixture does not handle the maze settings, so the test saves them here and puts them back
  // on its last line.
  const MazeSettings kept = maze_settings();
  maze_settings() = MazeSettings{};
  uint32_t odd = 0x00123456;
  c->plane_database(plane_colour)->pb_put(30, 300, 1, &odd);  // a tile of more than one colour
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(c->plane_database(plane_colour)));
  apply_maze(true);
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_TRUE(recorded_words(kMazeOpcode).empty());
  EXPECT_FALSE(c->document_changed.changed);
  // The tiles are made readable again before the pixels are checked, since those checks read the
  // same plane.
  exhausted.release();
  for (const int16_t x : {1, 200, 239, 240, 399}) EXPECT_EQ(at(c, x, 1) & kWhite, 0x808080u) << x;
  EXPECT_EQ(at(c, 300, 30) & kWhite, odd);
  maze_settings() = kept;
}

TEST_F(Maze, TheCanvasGetsTheMazeUnderOneUndoStepAndItIsRecorded) {
  // Four pixels at the start of row 2 get the canvas grey with a mask byte of 0x80. Drawing must
  // change their colour and leave that byte.
  std::vector<uint32_t> masked(4, 0x80808080u);
  c->plane_database(plane_colour)->pb_put(2, 0, 4, masked.data());
  maze_settings().colour2 = kWhite;
  apply_maze(true);
  EXPECT_EQ(at(c, 1, 1) & kWhite, 0u) << "a cell";
  EXPECT_EQ(at(c, 1, 2) >> 24, 0x80u) << "the mask byte stays";
  EXPECT_EQ(at(c, 5, 1) & kWhite, kWhite) << "the closed wall at the top left";
  EXPECT_EQ(at(c, 9, 1) & kWhite, 0u) << "the border corridor";
  EXPECT_EQ(at(c, 37, 30) & kWhite, 0x808080u) << "beyond the last maze column: 9 positions of 4";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kMazeOpcode);
  ASSERT_EQ(recorded_words(kMazeOpcode).size(), 1u);
  // The words are patterned, pattern index, show solution, the seed as high and low word (0, 1),
  // thickness 4, then the two colours, also high word first: 0x00FF and -1 together make
  // 0x00FFFFFF.
  EXPECT_EQ(recorded_words(kMazeOpcode)[0], (std::vector<int16_t>{0, 0, 0, 0, 1, 4, 0, 0, 0x00FF, -1}));
  undo_last_operation(false);
  EXPECT_EQ(at(c, 1, 1) & kWhite, 0x808080u);
}

// Escape while the maze is drawn does not stop it: the finished maze is a change like any
// other, recorded and marked, so closing the document asks to save it.
TEST_F(Maze, EscapeWhileTheMazeIsDrawnLeavesItRecordedAndTheDocumentChanged) {
  // The key goes down and is delivered before drawing starts, so it is held for the whole of
  // apply_maze. It is released and the event queue flushed afterwards.
  desktop_.input().at(plat::test::ms(desktop_.clock().now() + 1)).key_down(VK_ESCAPE);
  desktop_.run_until_idle();
  apply_maze(true);
  desktop_.input().at(plat::test::ms(desktop_.clock().now() + 1)).key_up(VK_ESCAPE);
  desktop_.run_until_idle();
  tbx_flush_events(kTbxEveryEvent, 0);
  EXPECT_EQ(at(c, 1, 1) & kWhite, 0u) << "the maze is drawn";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kMazeOpcode);
  EXPECT_EQ(recorded_words(kMazeOpcode).size(), 1u);
  EXPECT_TRUE(c->document_changed.changed);
  EXPECT_EQ(user_abort_requested, 0);
}

TEST_F(Maze, AnAreaShapedByASelectionIsLeftAlone) {
  // The selection is set up by hand as one with a mask. apply_maze must then return without
  // drawing, saving an undo step or recording.
  c->selection_active = 1;
  c->selection_state.mask_selection = 1;
  c->mask_bounds = ShortRect{5, 5, 20, 20};
  apply_maze(true);
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_EQ(at(c, 1, 1) & kWhite, 0x808080u);
  EXPECT_TRUE(recorded_words(kMazeOpcode).empty());
}

TEST_F(Maze, TheSolutionIsDrawnInRedFromTheTopEdge) {
  maze_settings().show_solution = 1;
  apply_maze(true);
  EXPECT_EQ(at(c, 5, 1) & kWhite, 0xFF0000u) << "the way in at bitmap column 1";
  // The canvas holds 5 by 5 cells, so 2C - 3 is 7, and row 8 is the last. The stored walk ends a
  // row higher, at 2R - 3 = 7, so the drawing has to carry the line on to the edge.
  EXPECT_EQ(at(c, 4 * 7 + 1, 4 * 8 + 1) & kWhite, 0xFF0000u) << "the way out at the bottom, column 2C - 3";
}

TEST_F(Maze, TheScriptLineRoundTripsAndARecordThatCouldNeverFinishIsRefused) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("maze patterned 1 patnum 7 show_solution 0 seed 99 thickness 2 red1 10 green1 "
                                  "20 blue1 300 red2 1 green2 2 blue2 3\n",
                                  &parsed));
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kMazeOpcode);
  EXPECT_EQ(h.length, kMazeRecordLength);
  // Printing reads the record to its end, so the start of its body is remembered here and the
  // session set back to it before the record is played.
  const int32_t body = session_tell(&read);
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(maze_script_handler(kScriptPrint, &read, &h, nullptr));
  set_script_print_target(nullptr);
  // Out-of-range values are brought to the nearest limit: pattern 7 becomes 2 and blue 300 becomes
  // 255. Played, the first colour is therefore 10, 20, 255, or 0x0A14FF.
  EXPECT_EQ(printed, "maze patterned 1 patnum 2 show_solution 0 seed 99 thickness 2 red1 10 green1 20 blue1 255 red2 1 "
                     "green2 2 blue2 3\n");
  read.read_position = body;
  EXPECT_TRUE(maze_script_handler(kScriptPlay, &read, &h, nullptr));
  EXPECT_EQ(maze_settings().recorded_seed, 99);
  EXPECT_EQ(maze_settings().colour1, 0x0A14FFu);
  EXPECT_EQ(recorded_words(kMazeOpcode).size(), 1u);

  ScriptSession zero;
  zero.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("maze patterned 0 patnum 0 show_solution 0 seed 0 thickness 4 red1 0 green1 0 "
                                  "blue1 0 red2 255 green2 255 blue2 255\n",
                                  &zero));
  zero.read_position = 0;
  ASSERT_EQ(session_get_bytes(&zero, &h, sizeof h, kScriptHeader), kSessionDelivered);
  // A generator that multiplies its state stays at 0 once it is there, so carving could not go on.
  // The record must be refused before any of its settings are stored, and must not be recorded
  // again.
  EXPECT_FALSE(maze_script_handler(kScriptPlay, &zero, &h, nullptr));
  EXPECT_EQ(maze_settings().recorded_seed, 99) << "nothing taken from the refused record";
  EXPECT_EQ(recorded_words(kMazeOpcode).size(), 1u);
}

// A seed that is no number is told apart from a seed of 0; neither is taken. The seed's text is
// selected when the dialog opens, so what is typed replaces it.
TEST_F(Maze, ASeedThatIsNoNumberIsNotCalledZero) {
  using Step = testkit::DialogAnswer::Step;
  // Builds the dialog steps: the keys, then item 1 for OK, then an optional last click. A refused
  // seed leaves the dialog open, so those cases need item 2 to close it; an accepted one closes it
  // by itself and passes 0.
  auto typed = [](std::initializer_list<std::pair<UINT, wchar_t>> keys, int16_t last_click) {
    std::vector<Step> steps;
    for (const auto& [vk, ch] : keys) steps.push_back(Step{0, {}, {-1, -1}, 0, vk, ch});
    steps.push_back(Step{1, {}});
    if (last_click) steps.push_back(Step{last_click, {}});
    return steps;
  };
  const struct {
    std::vector<Step> steps;
    int16_t message;
  } cases[] = {
      {typed({{'A', L'a'}, {'B', L'b'}, {'C', L'c'}}, 2), kNotANumberMessage},
      {typed({{VK_BACK, L'\b'}}, 2), kNotANumberMessage},
      {typed({{'0', L'0'}}, 2), 578},
  };
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  testkit::DialogAnswer answer(desktop_, 13);
  const int32_t seed = maze_settings().recorded_seed;
  for (const auto& [steps, message] : cases) {
    alerts.clear();
    alerts.answer({1});
    answer.answer(steps);
    testkit::run_command_row("MenuEsoterica|Maze");
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{message});
    // The prepared answer was used up, so the alert really appeared.
    EXPECT_EQ(alerts.unanswered(), 0u);
    EXPECT_EQ(maze_settings().recorded_seed, seed);
    EXPECT_EQ(newest_undo_record(c), nullptr);
  }
  alerts.clear();
  // A negative number is a valid seed, so OK raises no alert and -77 is stored.
  answer.answer(typed({{VK_OEM_MINUS, L'-'}, {'7', L'7'}, {'7', L'7'}}, 0));
  testkit::run_command_row("MenuEsoterica|Maze");
  EXPECT_TRUE(answer.seen());
  EXPECT_TRUE(alerts.messages().empty());
  EXPECT_EQ(maze_settings().recorded_seed, -77);
}

TEST_F(Maze, TheRowShowsTheDialogCancelKeepsTheImageAndOkDrawsTheMaze) {
  testkit::DialogAnswer answer(desktop_, 13);
  // Cancel goes first, while the undo list is still empty, so a null newest record proves that
  // nothing was drawn.
  answer.clicks({2});
  testkit::run_command_row("MenuEsoterica|Maze");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), nullptr) << "Cancel";
  answer.clicks({1});
  testkit::run_command_row("MenuEsoterica|Maze");
  EXPECT_TRUE(answer.seen());
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kMazeOpcode);
  EXPECT_EQ(recorded_words(kMazeOpcode).size(), 1u);
}

}  // namespace
