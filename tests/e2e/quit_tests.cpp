// Quitting with a changed document open: the main window's close asks to save it before anything
// of the run is freed; a cancel keeps the program running with the document, and once the
// document has gone the quit frees the tiles with no window left to draw from them. The same
// holds while a script is paused, and so does File > Close chosen then.
#include <fstream>
#include <functional>
#include <string>

#include "app/frame/run_loop.h"
#include "commands/menu_item_refs.h"
#include "commands/menu_state.h"
#include "commands/menu_state_flags.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "menu_titles.h"
#include "program_run.h"
#include "scratch_root.h"
#include "scripts/script_controls.h"
#include "scripts/script_dialogs.h"
#include "scripts/script_library.h"
#include "scripts/script_player.h"
#include "scripts/script_startup.h"
#include "tbx_dialog_answers.h"
#include "tbx_menu.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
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
        canvas* c = create_canvas(80, 120, e2e::scratch_document("quit"), 0x00FFFFFF, false);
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
        canvas* c = create_canvas(80, 120, e2e::scratch_document("paused"), 0x00FFFFFF, false);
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

// File > Close as the person chooses it from the menu bar.
bool choose_file_close(HWND main) {
  const MenuItemRef& file = menu_item_ref_by_name("MenuFile|File");
  if (!file.menu) return false;
  const int16_t item = e2e::item_of_text(static_cast<TbxMenuHandle>(file.menu), "MenuFile|Close");
  const uint32_t command = item > 0 ? tbx::native_command_of(file.menuId, item) : 0;
  return command && PostMessageA(main, WM_COMMAND, command, 0);
}

// File > Close as the menu bar shows it now, without the menu being opened: -1 when it is not found.
int file_close_enabled() {
  const MenuItemRef& file = menu_item_ref_by_name("MenuFile|File");
  if (!file.menu) return -1;
  const auto menu = static_cast<TbxMenuHandle>(file.menu);
  const int16_t item = e2e::item_of_text(menu, "MenuFile|Close");
  return item > 0 ? tbx_is_menu_item_enabled(menu, item) : -1;
}

// A paused script gives the menus back as they stand, and they follow what the person does: with
// the last document closed File > Close is dimmed, with one opened again it is enabled.
TEST_F(Quit, WhileAScriptIsPausedTheMenusFollowClosingAndOpeningDocuments) {
  const std::string text = testkit::scratch_path("paused-menus.txt");
  {
    std::ofstream out(text);
    for (int i = 0; i < 200; ++i) out << "instruction_string \"wait\"\n";
  }
  int tick = 0;
  int while_paused = -1, after_close = -1, after_open = -1;
  bool closed = false, refreshed = false;
  Ticker::start(100, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (tick++) {
      case 0:
        break;  // the start-up finishes
      case 1: {
        canvas* c = create_canvas(80, 120, e2e::scratch_document("paused-menus"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        ASSERT_TRUE(import_script_text(text, "Paused menus"));
        // As the Play command does: the menus are the script's while it runs.
        disable_main_menus(true);
        ASSERT_TRUE(play_stored_script(find_script_resource_by_name("Paused menus")));
        script_pause_button(true);
        while_paused = file_close_enabled();
        // What the person does while paused brings the menus up to date.
        menu_state_flags().menuBarDirty = 0;
        update_menu_state();
        refreshed = menu_state_flags().menuBarDirty == 1;
        ASSERT_NE(current_edit_area(), nullptr);
        closed = current_edit_area()->GetDocWindow()->Close(true);
        // The File menu's items take the command's state as the menu opens.
        after_close = is_named_command_enabled("MenuFile|Close");
        canvas* again = create_canvas(80, 120, e2e::scratch_document("paused-menus-2"), 0x00FFFFFF, false);
        ASSERT_NE(again, nullptr);
        ASSERT_TRUE(open_document_window(again, false, ""));
        after_open = is_named_command_enabled("MenuFile|Close") && file_close_enabled() == 1;
        stop_script_playback();
        break;
      }
      default:
        tbxtest_push_answer(kSaveChangesDontSave);
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        break;
    }
  });
  run("");
  Ticker::stop();
  tbxtest_clear_answers();
  EXPECT_EQ(while_paused, 1);
  EXPECT_TRUE(refreshed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(after_close, 0);
  EXPECT_EQ(after_open, 1);
}

// While a script is paused the menus are the person's: File > Close asks about the changed
// document, a cancel keeps it, and a close agreed to goes; the script resumed then plays on to its
// end without it.
TEST_F(Quit, FileCloseWhileAScriptIsPausedAsksForTheChangedDocument) {
  const std::string text = testkit::scratch_path("paused-script.txt");
  {
    std::ofstream out(text);
    for (int i = 0; i < 200; ++i) out << "instruction_string \"wait\"\n";
  }
  int tick = 0, phase = 0;
  bool chosen = false, asked = false, kept = false, closed = false, resumed = false, played_out = false;
  Ticker::start(100, [&] {
    HWND main = main_window();
    if (!main) return;
    ++tick;
    switch (phase) {
      case 0:
        ++phase;
        break;  // the start-up finishes
      case 1: {
        canvas* c = create_canvas(80, 120, e2e::scratch_document("paused-close"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        set_document_changed(c->document_changed, true);
        ASSERT_TRUE(import_script_text(text, "Paused"));
        ASSERT_TRUE(play_stored_script(find_script_resource_by_name("Paused")));
        script_pause_button(true);
        tbxtest_push_answer(kSaveChangesCancel);
        chosen = choose_file_close(main);
        ++phase;
        break;
      }
      case 2:
        // The choice waits in the queue until the program next looks at it.
        if (tbxtest_pending_answers() != 0 && tick < 40) break;
        asked = tbxtest_pending_answers() == 0;
        kept = current_edit_area() != nullptr && script_controls().script_paused;
        tbxtest_clear_answers();
        tbxtest_push_answer(kSaveChangesDontSave);
        choose_file_close(main);
        ++phase;
        break;
      case 3:
        if (tbxtest_pending_answers() != 0 && tick < 80) break;
        closed = current_edit_area() == nullptr && tbxtest_pending_answers() == 0;
        script_pause_button(false);
        resumed = script_controls().script_playing;
        ++phase;
        break;
      default:
        if (script_playing() && tick < 120) break;
        played_out = !script_playing();
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        break;
    }
  });
  run("");
  Ticker::stop();
  tbxtest_clear_answers();
  EXPECT_TRUE(chosen);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(played_out);
}

}  // namespace
