// Quitting with a changed document open: the main window's close asks to save it before anything
// of the run is freed; a cancel keeps the program running with the document, and once the
// document has gone the quit frees the tiles with no window left to draw from them.
#include <fstream>
#include <functional>
#include <string>

#include "app/frame/run_loop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "program_run.h"
#include "scratch_root.h"
#include "scripts/script_controls.h"
#include "scripts/script_dialogs.h"
#include "scripts/script_library.h"
#include "scripts/script_player.h"
#include "scripts/script_startup.h"
#include "tbx_dialog_answers.h"
#include "windows/BrslDocWindow.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

class Quit : public ProgramRun {};

TEST_F(Quit, AChangedDocumentIsAskedForFirstAndACancelKeepsTheProgramRunning) {
  int tick = 0;
  bool open_after_cancel = false, running_after_cancel = false, closed_by_quit = false;
  Ticker::start(100, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (tick++) {
      case 0:
        break;  // the start-up finishes
      case 1: {
        canvas* c = create_canvas(80, 120, "/tmp/quit.rif", 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        set_document_changed(c->document_changed, true);
        tbxtest_push_answer(kSaveChangesCancel);
        SendMessageA(main, WM_CLOSE, 0, 0);
        open_after_cancel = current_edit_area() != nullptr;
        running_after_cancel = run_loop_flags().quit == 0 && run_loop_flags().shutdownDone == 0;
        break;
      }
      default:
        tbxtest_push_answer(kSaveChangesDontSave);
        SendMessageA(main, WM_CLOSE, 0, 0);
        closed_by_quit = current_edit_area() == nullptr && run_loop_flags().shutdownDone == 1;
        Ticker::stop();
        break;
    }
  });
  run("");
  EXPECT_TRUE(open_after_cancel);
  EXPECT_TRUE(running_after_cancel);
  EXPECT_TRUE(closed_by_quit);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
}

// A script paused midway leaves the program's menus to the person, and the main window's close
// quits: the changed document is asked for as ever, a cancel keeps it open, and the paused script
// ends rather than play on into documents a later quit closes.
TEST_F(Quit, AQuitWhileAScriptIsPausedAsksForTheChangedDocument) {
  const std::string text = testkit::scratch_path("long-script.txt");
  {
    std::ofstream out(text);
    for (int i = 0; i < 200; ++i) out << "instruction_string \"wait\"\n";
  }
  int tick = 0;
  bool paused = false, asked = false, open_after_cancel = false, ended = false, closed_by_quit = false;
  Ticker::start(100, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (tick++) {
      case 0:
        break;  // the start-up finishes
      case 1: {
        canvas* c = create_canvas(80, 120, "/tmp/paused.rif", 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        set_document_changed(c->document_changed, true);
        ASSERT_TRUE(import_script_text(text, "Long wait"));
        ASSERT_TRUE(play_stored_script(find_script_resource_by_name("Long wait")));
        script_pause_button(true);
        paused = script_controls().script_paused && script_playing();
        tbxtest_push_answer(kSaveChangesCancel);
        SendMessageA(main, WM_CLOSE, 0, 0);
        asked = tbxtest_pending_answers() == 0;
        open_after_cancel = current_edit_area() != nullptr && run_loop_flags().shutdownDone == 0;
        ended = !script_playing() && !script_controls().script_paused;
        break;
      }
      default:
        tbxtest_push_answer(kSaveChangesDontSave);
        SendMessageA(main, WM_CLOSE, 0, 0);
        closed_by_quit = current_edit_area() == nullptr && run_loop_flags().shutdownDone == 1;
        Ticker::stop();
        break;
    }
  });
  run("");
  Ticker::stop();
  tbxtest_clear_answers();
  EXPECT_TRUE(paused);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(open_after_cancel);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(closed_by_quit);
}

}  // namespace
