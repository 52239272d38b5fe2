// The palette's playback controls: play, single step, pause and stop through the dispatcher's
// idle events, the recording toggle, and the scripts' thumbnails.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "command_rows.h"
#include "PicDB/picture_database.h"
#include "commands/IdleState.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_globals.h"
#include "app/frame/main_window_handlers.h"
#include "commands/main_dispatcher.h"
#include "desktop.h"
#include "program_alerts.h"
#include "commands/custom/CCustomPalCommand.h"
#include "palettes/CScriptSelector.h"
#include "palettes/small_pixmap.h"
#include "scripts/script_controls.h"
#include "scripts/script_dialogs.h"
#include "scripts/rows/script_list_state.h"
#include "scripts/rows/script_row_selection.h"
#include "scripts/rows/scripts_palette_commands.h"
#include "scripts/script_library.h"
#include "scripts/script_palette.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_startup.h"
#include "scripts/session_script.h"
#include "tbx_event.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "tile_engine_run.h"

namespace {

// Drives the script buttons, the script selector and the script list against a small library built
// afresh for each fixture test, and checks the thumbnails kept with scripts. A button call changes
// the shared control state, and the records themselves play when idle events go through the main
// dispatcher, so the tests alternate button calls with counted idle events. A counting command
// registered here shows how far playback has come. The controls, the list state, the selector and
// the current document outlive a test, so each has to be put back. The thumbnail tests need no
// buttons; those that draw a document start the tile engine first.
constexpr int16_t kStepOpcode = 347;
int played = 0;

// One paced record per line of "step"; "step_on" records continue the step.
bool step_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void*) {
  // The handler serves two callers. Importing text reaches it by its command name and has it store
  // a record holding just the opcode; playing reaches it by that opcode and counts. Other modes
  // succeed without doing anything.
  if (mode == kScriptParse) session_put_opcode(session, kStepOpcode);
  if (mode == kScriptPlay) ++played;
  return true;
}

class ScriptControls : public ::testing::Test {
 protected:
  // The order matters: the command has to be registered under its opcode and its name before the
  // import, which otherwise could not compile "step". The counter and the shared control state are
  // cleared last, so each test starts at zero with no script chosen.
  void SetUp() override {
    ASSERT_TRUE(alerts_.open());
    ASSERT_TRUE(register_builtin_script_commands());
    ASSERT_EQ(register_script_opcode(kStepOpcode, step_command, 0), 0);
    ASSERT_EQ(register_script_command_name("step", step_command), 0);
    const std::string folder = tbxtest::test_folder("controls-");
    ASSERT_TRUE(load_script_library(folder + "/Scripts"));
    // Four records, three of which count: step, marker, step, step. The temporary stream closes at
    // the end of the statement, so the text is on disk before the import opens it.
    std::ofstream(folder + "/t.txt") << "step\nis_brisal_3\nstep\nstep\n";
    ASSERT_TRUE(import_script_text(folder + "/t.txt", "steps"));
    played = 0;
    script_controls() = ScriptControlState{};
  }
  // Playback is stopped while the library that holds its script is still open; closing the library
  // comes last.
  void TearDown() override {
    stop_playback(true);
    reset_playback_controls();
    close_script_library();
  }
  // Sends zero-filled events through the dispatcher, each with a new IdleState so that nothing
  // carries over from the one before. While a script plays unpaused, one event plays one record,
  // the marker included.
  static void idle(int times = 1) {
    for (int i = 0; i < times; ++i) {
      TbxEventRecord event{};
      IdleState state;
      MainDispatcher::Instance()->Dispatch(event, &state, false);
    }
  }
  plat::test::Desktop desktop_;
  testkit::ProgramAlerts alerts_;
};

// The name is a Pascal string: its first byte is the length and the text follows. "steps" is the
// byte 5 and then five characters.
std::string cell_name(const CScriptSelector* selector, int32_t index) {
  const unsigned char* name = selector->GetCellName(index);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// The selector is a single shared object, so it is destroyed first to make Instance() fill it from
// this test's library, and destroyed again at the end so that no later test meets these cells.
TEST_F(ScriptControls, TheSelectorListsTheStoredScriptsAndItsChoiceIsTheScriptThePlayControlsPlay) {
  CScriptSelector::Destroy();
  CScriptSelector* selector = CScriptSelector::Instance();
  ASSERT_EQ(selector->cell_count, 1);
  EXPECT_EQ(cell_name(selector, 0), "steps");
  // Filling the list already makes its first cell the current script; no click is needed.
  EXPECT_EQ(script_controls().current_script_name, "steps");
  // Without a stored thumbnail the cell still has its blank picture.
  ASSERT_NE(selector->cells[0]->icon, nullptr);
  EXPECT_EQ(small_pixmap_rows(selector->cells[0]->icon), kScriptCellSide);
  // With one cell, -1 and 1 are the indexes just outside the list on either side. Both give a null
  // command.
  EXPECT_EQ(selector->CreateCommand(-1), nullptr);
  EXPECT_EQ(selector->CreateCommand(1), nullptr);
  {
    // The caller owns the command that is made; the cast pointer below merely borrows it and must
    // not outlive this block.
    std::unique_ptr<Vantyr::Brisal::Commands::CCommand> made(selector->CreateCommand(0));
    auto* button = dynamic_cast<Vantyr::Brisal::Commands::CCmdDoScript*>(made.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(button->name + 1), button->name[0]), "steps");
  }

  // Another script stored: the rebuilt list keeps the chosen cell, which can then be changed.
  const std::string folder = tbxtest::test_folder("selector-");
  std::ofstream(folder + "/u.txt") << "step\n";
  // The script goes into the library opened in SetUp. The new folder holds the text file and,
  // further down, the empty library.
  ASSERT_TRUE(import_script_text(folder + "/u.txt", "other"));
  refresh_script_selector();
  ASSERT_EQ(selector->cell_count, 2);
  EXPECT_EQ(selector->selected_index, 0);
  // The expected name is read from the cell itself, so the check does not depend on the order in
  // which the selector lists the two scripts.
  EXPECT_EQ(script_controls().current_script_name, cell_name(selector, 0));
  ASSERT_EQ(selector->SetSelection(1), 1);
  // SetSelection picks the cell, and ApplySelection then makes its script the one the play button
  // starts.
  selector->ApplySelection();
  EXPECT_EQ(script_controls().current_script_name, cell_name(selector, 1));
  script_play_button(true);
  idle(3);
  EXPECT_EQ(played, cell_name(selector, 1) == "steps" ? 3 : 1);

  // An empty library: no cells and no current script, whose name the palette would show though
  // it is not in the library; the place chosen is kept for the next fill.
  stop_playback(true);
  reset_playback_controls();
  ASSERT_TRUE(load_script_library(folder + "/Empty"));
  refresh_script_selector();
  EXPECT_EQ(selector->cell_count, 0);
  EXPECT_EQ(selector->selected_index, 1);
  EXPECT_EQ(script_controls().current_script_name, "");
  // The refilled list has one cell while the kept place is still 1, past its end. The choice has
  // to fall back to a cell that exists, which makes "again" current.
  ASSERT_TRUE(import_script_text(folder + "/u.txt", "again"));
  refresh_script_selector();
  EXPECT_EQ(script_controls().current_script_name, "again");
  CScriptSelector::Destroy();
}

TEST_F(ScriptControls, PlayPausesAndResumesWithoutRestarting) {
  script_play_button(true);  // nothing chosen yet
  EXPECT_FALSE(script_playing());
  select_current_script("steps");
  script_play_button(true);
  ASSERT_TRUE(script_playing());
  idle();
  EXPECT_EQ(played, 1);
  script_pause_button(true);
  EXPECT_TRUE(script_controls().script_paused);
  idle(3);
  EXPECT_EQ(played, 1);
  script_play_button(true);  // resumes where it was
  EXPECT_FALSE(script_controls().script_paused);
  // The marker and two steps remain, so three of these events take the count from 1 to 3. A
  // restart would have begun again at the first step and counted further.
  idle(4);
  EXPECT_EQ(played, 3);
  idle();
  EXPECT_FALSE(script_playing());
  EXPECT_FALSE(script_controls().script_playing);
}

TEST_F(ScriptControls, SingleStepPausesAfterEachWholeStep) {
  select_current_script("steps");
  script_single_step_button(true);
  ASSERT_TRUE(script_playing());
  idle();
  EXPECT_EQ(played, 1);
  EXPECT_TRUE(script_controls().script_paused);
  idle(2);
  EXPECT_EQ(played, 1);
  // The marker continues the step it is in: one press plays it and the next step.
  script_single_step_button(true);
  // This event plays the marker, which does not complete a step, so playback stays unpaused and
  // the count stays 1. The next event plays a step, raises it to 2 and pauses.
  idle();
  EXPECT_FALSE(script_controls().script_paused);
  idle();
  EXPECT_EQ(played, 2);
  EXPECT_TRUE(script_controls().script_paused);
  script_stop_button(true);
  EXPECT_FALSE(script_playing());
  EXPECT_FALSE(script_controls().script_paused);
  script_pause_button(true);  // nothing plays: the pause control goes off again
  EXPECT_FALSE(script_controls().script_paused);
}

TEST_F(ScriptControls, TheRowASingleStepPausesAtIsASelectionTheListsEditsTake) {
  select_current_script("steps");
  script_single_step_button(true);
  idle();
  ASSERT_TRUE(script_controls().script_paused);
  // The short script fits the list: marking its row scrolls nothing.
  ASSERT_GE(script_list_state().playback_row, 0);
  EXPECT_TRUE(script_list_line_selected());
  script_stop_button(true);
  // The list state is shared by the whole program; resetting it keeps this mark out of the next
  // test.
  script_list_state() = ScriptListState{};
}

// Both ways of ending a paused playback must clear the mark in the list state and in the stored
// script. The last part checks the opposite: a selection in another script that happens to be open
// must survive the stop.
TEST_F(ScriptControls, APlaybackThatEndsLeavesNoRowMarkedWhereItPaused) {
  const struct {
    const char* ending;
    void (*end)();
  } endings[] = {
      {"stopped while paused", [] { script_stop_button(true); }},
      {"resumed and played out", [] {
         script_play_button(true);
         // After the first step, three events play the marker and the two remaining steps, and the
         // fourth meets the end of the script and stops the playback.
         idle(4);
       }},
  };
  for (const auto& c : endings) {
    SCOPED_TRACE(c.ending);
    select_current_script("steps");
    script_single_step_button(true);
    idle();
    ASSERT_TRUE(script_controls().script_paused);
    ASSERT_GE(script_list_state().playback_row, 0);
    ASSERT_TRUE(script_list_line_selected());
    c.end();
    ASSERT_FALSE(script_playing());
    EXPECT_EQ(script_list_state().playback_row, -1);
    EXPECT_FALSE(script_list_line_selected());
    // The stored header lost its selection too, so the script opened again shows none.
    ASSERT_TRUE(scan_script_selection());
    EXPECT_EQ(script_row_selection().selected_count, 0);
    script_list_state() = ScriptListState{};
  }

  // Another script opened while paused: its own selection is not the mark, and stays.
  const std::string folder = tbxtest::test_folder("unmark-");
  std::ofstream(folder + "/u.txt") << "step\nstep\nstep\n";
  ASSERT_TRUE(import_script_text(folder + "/u.txt", "other"));
  select_current_script("steps");
  script_single_step_button(true);
  idle();
  ASSERT_GE(script_list_state().playback_row, 0);
  // "steps" is still paused while "other" becomes the script shown, so the marked row number now
  // belongs to a script that is not on view.
  ASSERT_TRUE(show_stored_script(find_script_resource_by_name("other")));
  scripts_palette_select_all();
  ASSERT_TRUE(scan_script_selection());
  const int16_t selected = script_row_selection().selected_count;
  // Makes sure the marked row number falls inside the selected rows. If it lay beyond them,
  // clearing that row in the wrong script would leave the count unchanged and the final check
  // would prove nothing.
  ASSERT_GT(selected, script_list_state().playback_row);
  script_stop_button(true);
  ASSERT_TRUE(scan_script_selection());
  EXPECT_EQ(script_row_selection().selected_count, selected);
  script_list_state() = ScriptListState{};
}

TEST_F(ScriptControls, ChoosingAnotherScriptStopsThePlaybackAndStopEndsARecording) {
  select_current_script("steps");
  script_play_button(true);
  ASSERT_TRUE(script_playing());
  // The same script chosen again (the selector reloading its cells) leaves it playing.
  select_current_script("steps");
  EXPECT_TRUE(script_playing());
  // No script of this name is stored here; a name different from the current one is enough to stop
  // the playback.
  select_current_script("other");
  EXPECT_FALSE(script_playing());
  testkit::run_command_row("MenuScriptsPal|Record_Script");
  ASSERT_TRUE(script_recording_active());
  // The answer is queued first because the dialog opens inside the stop call. Cancelling the
  // naming still ends the recording.
  alerts_.answer({2});  // the naming dialog: Cancel
  script_stop_button(true);
  EXPECT_FALSE(script_recording_active());
  EXPECT_EQ(alerts_.unanswered(), 0u);
}

// Holds the last point a window's click handler received; -1 in both parts means no click arrived.
ShortPoint clicked_at{-1, -1};
void note_click(WindowHandlerRecord*, const TbxEventRecord* event) { clicked_at = event->where; }

TEST_F(ScriptControls, AClickWhileAScriptPlaysReachesOnlyAWindowsContentInItsOwnCoordinates) {
  // Top 100, left 200, bottom 200, right 400. The click at 130 down and 250 across therefore
  // reaches the handler as 30 and 50, measured from the content's top left corner.
  ShortRect frame{100, 200, 200, 400};
  TbxWindowRecord* window =
      tbx_new_window(&frame, reinterpret_cast<const unsigned char*>("\x01W"), true, kTbxDocumentProc, kTbxInFront, false, 0);
  ASSERT_NE(window, nullptr);
  WindowHandlerRecord handlers;
  handlers.click = note_click;
  attach_window(&handlers, window);
  TbxEventRecord e{};
  e.what = kTbxMouseDown;
  e.where = ShortPoint{130, 250};
  clicked_at = ShortPoint{-1, -1};
  EXPECT_TRUE(route_playback_mouse_down(&e));
  EXPECT_EQ(clicked_at.v, 30);
  EXPECT_EQ(clicked_at.h, 50);
  EXPECT_EQ(mouse_up_target(), &handlers);
  // Outside every window nothing takes the click; a window without a handler record neither.
  clicked_at = ShortPoint{-1, -1};
  e.where = ShortPoint{500, 700};
  EXPECT_FALSE(route_playback_mouse_down(&e));
  // The window stays on the screen but loses its record, so the very point that was taken before
  // is now refused. The -1 checked below covers both refusals.
  tbx_set_window_object(window, nullptr);
  e.where = ShortPoint{130, 250};
  EXPECT_FALSE(route_playback_mouse_down(&e));
  EXPECT_EQ(clicked_at.v, -1);
  // The handler record is a local variable, so it is taken off the program's list of window
  // records before it goes out of scope.
  forget_record(&handlers);
  tbx_dispose_window(window);
}

// A block is an 8-byte rectangle of four 16-bit numbers (top, left, bottom, right) followed by its
// pixels. One row of two pixels grows from 8 + 2 * 2 = 12 bytes to 8 + 2 * 4 = 16.
TEST(ScriptThumbnails, SixteenBitPixelsAreWidened) {
  std::vector<uint8_t> old(8 + 2 * 2);
  const int16_t rect[4] = {0, 0, 1, 2};
  const uint16_t pixels[2] = {0x7FFF, 0x0421};
  std::memcpy(old.data(), rect, 8);
  std::memcpy(old.data() + 8, pixels, 4);
  const std::vector<uint8_t> wide = widen_script_thumbnail(old);
  ASSERT_EQ(wide.size(), 16u);
  uint32_t out[2];
  std::memcpy(out, wide.data() + 8, 8);
  // Each 5-bit colour part is stretched to 8 bits: 31 becomes 255, and 1 becomes 8. The top byte
  // stays zero.
  EXPECT_EQ(out[0], 0x00FFFFFFu);
  EXPECT_EQ(out[1], 0x00080808u);
  // A block that already has 32-bit pixels comes back unchanged, so widening twice does no harm.
  EXPECT_EQ(widen_script_thumbnail(wide), wide);
  // A block shorter than its own rectangle says is refused.
  std::vector<uint8_t> short_block(10, 0);
  // A 64 by 64 rectangle needs 8 + 64 * 64 * 2 = 8200 bytes even with 16-bit pixels, and the block
  // has 10. The result is empty.
  const int16_t big[4] = {0, 0, 64, 64};
  std::memcpy(short_block.data(), big, 8);
  EXPECT_TRUE(widen_script_thumbnail(short_block).empty());
}

// A document 200 wide and 100 high, its left half in the paper colour and its right half red.
canvas* half_red_document() {
  canvas* c = create_canvas(100, 200, "/tmp/thumb.rif", 0x00336699, false);
  if (!c) return nullptr;
  std::vector<uint32_t> red(100, 0x00FF0000);
  for (int16_t y = 0; y < 100; ++y) c->plane_database(plane_colour)->pb_put(y, 100, 100, red.data());
  return c;
}

// Skips the 8-byte rectangle, then counts 4 bytes a pixel, row by row. Nothing checks the bounds,
// so the block must have its full size, which the tests assert before reading stored or drawn
// blocks.
uint32_t thumbnail_pixel(const std::vector<uint8_t>& block, int x, int y) {
  uint32_t p = 0;
  std::memcpy(&p, block.data() + 8 + 4 * (y * kThumbnailSide + x), 4);
  return p;
}

// The 200 by 100 document shrinks to 64 by 32, so the colour change at column 100 lands at column
// 32 and rows from 32 down stay white. Drawn pixels have a zero top byte, while the white filling
// is 0xFFFFFFFF.
TEST(ScriptThumbnails, TheDocumentIsDrawnWithItsLongerSideAcrossTheTopLeftOfAWhiteSquare) {
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("thumbnails"));
  canvas* c = half_red_document();
  ASSERT_NE(c, nullptr);
  const std::vector<uint8_t> block = document_script_thumbnail(c);
  ASSERT_EQ(block.size(), static_cast<size_t>(kThumbnailBytes));
  const struct {
    int x, y;
    uint32_t pixel;
  } cases[] = {{0, 0, 0x00336699}, {31, 31, 0x00336699}, {32, 0, 0x00FF0000}, {63, 31, 0x00FF0000},
               {0, 32, 0xFFFFFFFF}, {63, 63, 0xFFFFFFFF}};
  for (const auto& k : cases) EXPECT_EQ(thumbnail_pixel(block, k.x, k.y), k.pixel) << k.x << "," << k.y;
  // Without a document the whole square is white, even at a point the drawing above would have
  // covered.
  EXPECT_EQ(thumbnail_pixel(document_script_thumbnail(nullptr), 10, 10), 0xFFFFFFFFu);
  release_cruiser(c);
}

TEST(ScriptThumbnails, APlayedScriptOfTheDataFileGetsADocumentThumbnailInPlaceOfAWhiteOne) {
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("thumbnails"));
  const std::string folder = tbxtest::test_folder("thumbs-");
  ASSERT_TRUE(load_script_library(folder + "/Scripts.ssd"));
  ScriptSession* s = create_session(kSessionInLibrary, kScriptStream);
  ASSERT_NE(s, nullptr);
  session_put_opcode(s, 35);
  close_session(s);
  // Stores the white thumbnail that the first refresh is expected to replace.
  store_blank_script_thumbnail(s, "");
  canvas* c = half_red_document();
  ASSERT_NE(c, nullptr);
  canvas* saved = current_canvas;
  // The refresh takes just the session and draws whatever document is current, so the global is
  // set for the test and its old value kept.
  current_canvas = c;
  refresh_played_script_thumbnail(s);
  std::vector<uint8_t> stored;
  read_script_thumbnail(current_script_item(), s->item_index, &stored);
  ASSERT_EQ(stored.size(), static_cast<size_t>(kThumbnailBytes));
  // Column 40 is past the change at 32 and row 10 is within the 32 drawn rows, so a thumbnail of
  // the document shows red here.
  EXPECT_EQ(thumbnail_pixel(stored, 40, 10), 0x00FF0000u);
  // A thumbnail that shows something is kept.
  std::vector<uint32_t> blue(200, 0x000000FF);
  // Paints the whole document blue. Had the second refresh drawn it again, the same pixel would
  // read 0x000000FF instead of red.
  for (int16_t y = 0; y < 100; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 200, blue.data());
  refresh_played_script_thumbnail(s);
  read_script_thumbnail(current_script_item(), s->item_index, &stored);
  EXPECT_EQ(thumbnail_pixel(stored, 40, 10), 0x00FF0000u);
  // The global is put back before the document is released, so it never points at a released one.
  current_canvas = saved;
  release_cruiser(c);
  free_session(s);
  close_script_library();
}

}  // namespace
