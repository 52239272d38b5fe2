// The scripts' dialogs on the headless desktop with queued answers: naming a finished
// recording, the replace question, the Script Options dialog, importing and exporting texts, the
// library dialog and playing a script by its key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/frame/winmain.h"
#include "app/dialogs/dialog_items.h"
#include "desktop.h"
#include "palettes/CScriptSelector.h"
#include "program_alerts.h"
#include "scripts/recording.h"
#include "scripts/script_controls.h"
#include "scripts/script_dialogs.h"
#include "scripts/script_naming.h"
#include "scripts/script_palette.h"
#include "scripts/script_library.h"
#include "startup_recording_stored.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_startup.h"
#include "tbx_dialog_answers.h"
#include "tbx_event.h"
#include "tbx_globals.h"
#include "tbx_file_sandbox.h"

namespace {

// Every case runs against both forms of the library: a resource file and a data file.
class ScriptDialogs : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(alerts_.open());
    ASSERT_TRUE(register_builtin_script_commands());
    tbx_set_file_types(file_type_table(), 0);  // as at start-up: the open dialogs know ".ssd" and ".ssk"
    folder_ = tbxtest::test_folder("dialogs-");
    ASSERT_TRUE(load_script_library(folder_ + "/Scripts" + GetParam()));
  }
  void TearDown() override {
    stop_playback(true);
    close_script_library();
    // The options dialog's settings are the program's: a case that changes them must not make
    // the cases after it play with frames recorded.
    save_frames = saved_frames_;
    frame_interval_ticks = saved_interval_;
    record_initial_state = saved_initial_state_;
  }

  static bool data_file() { return std::string(GetParam()) == ".ssd"; }
  // A finished recording of one undo, answered with the given items.
  static void record_and_finish(std::initializer_list<int16_t> answers) {
    ASSERT_TRUE(toggle_script_recording());
    record_opcode(35);
    for (int16_t a : answers) tbxtest_push_answer(a);
    toggle_script_recording();
  }
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const StoredScript& s : stored_scripts()) out.push_back(s.name);
    return out;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  plat::test::Desktop desktop_;
  testkit::ProgramAlerts alerts_;
  std::string folder_;
  const uint8_t saved_frames_ = save_frames;
  const int32_t saved_interval_ = frame_interval_ticks;
  const uint8_t saved_initial_state_ = record_initial_state;
};

TEST_P(ScriptDialogs, AFinishedRecordingIsStoredUnderTheNameGivenOrDiscardedOnCancel) {
  tbxtest_clear_shown_dialogs();
  record_and_finish({1});
  EXPECT_EQ(names(), std::vector<std::string>{"Untitled Script"});
  // The naming dialog is the one New Script and Import show: its title fits them all.
  ASSERT_EQ(tbxtest_shown_dialogs().size(), 1u);
  EXPECT_EQ(tbxtest_shown_dialogs()[0].id, 58);
  EXPECT_EQ(tbxtest_shown_dialogs()[0].title, "Script Name");
  EXPECT_EQ(alerts_.unanswered(), 0u);
  // The same name again: the replace question; Cancel asks again, and Cancel there discards.
  record_and_finish({1, 2, 2});
  EXPECT_EQ(alerts_.shown(), std::vector<int16_t>{kReplaceScriptAlert});
  EXPECT_EQ(names(), std::vector<std::string>{"Untitled Script"});
  const int16_t first = find_script_resource_by_name("Untitled Script");
  // Replacing deletes the earlier script and keeps the new one.
  record_and_finish({1, 1});
  EXPECT_EQ(names(), std::vector<std::string>{"Untitled Script"});
  EXPECT_NE(find_script_resource_by_name("Untitled Script"), first);
  EXPECT_EQ(alerts_.unanswered(), 0u);
}

TEST_P(ScriptDialogs, EachStoredRecordingBecomesTheScriptThePlayControlsPlay) {
  const auto record_named = [](const std::string& name) {
    ASSERT_TRUE(toggle_script_recording());
    record_opcode(35);
    tbxtest_push_text_answer(1, name.c_str());
    toggle_script_recording();
  };
  record_named("first");
  EXPECT_EQ(script_controls().current_script_name, "first");
  record_named("second");
  EXPECT_EQ(script_controls().current_script_name, "second");
  // A recording that is not kept leaves the choice alone.
  record_and_finish({2});
  EXPECT_EQ(script_controls().current_script_name, "second");
  // Stopping a recording made while a script is paused leaves that playback and its choice.
  CScriptSelector* selector = CScriptSelector::Instance();
  ASSERT_TRUE(selector->SelectCellByName(reinterpret_cast<const unsigned char*>("\x05" "first")));
  selector->ApplySelection();
  ASSERT_TRUE(play_stored_script(find_script_resource_by_name("first")));
  script_pause_button(true);
  record_named("third");
  EXPECT_TRUE(script_controls().script_paused);
  EXPECT_EQ(script_controls().current_script_name, "first");
  EXPECT_EQ(names(), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(alerts_.unanswered(), 0u);
  stop_playback(true);
  reset_playback_controls();
}

TEST_P(ScriptDialogs, DeletingAnotherScriptKeepsTheChosenScriptCurrent) {
  std::ofstream(folder_ + "/t.txt") << "undo\n";
  for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(import_script_text(folder_ + "/t.txt", name));
  CScriptSelector* selector = CScriptSelector::Instance();
  refresh_script_selector();
  ASSERT_TRUE(selector->SelectCellByName(reinterpret_cast<const unsigned char*>("\x01" "b")));
  selector->ApplySelection();
  delete_stored_script(find_script_resource_by_name("a"));
  refresh_script_selector();
  EXPECT_EQ(script_controls().current_script_name, "b");
  EXPECT_EQ(selector->FindCellByName(reinterpret_cast<const unsigned char*>("\x01" "b")), selector->selected_index);
  // The chosen script itself deleted: the script now in its place is chosen.
  delete_stored_script(find_script_resource_by_name("b"));
  refresh_script_selector();
  EXPECT_EQ(script_controls().current_script_name, "c");
}

TEST_P(ScriptDialogs, TheOptionsDialogShowsTenthsAndStoresOnlyOnOk) {
  save_frames = 0;
  frame_interval_ticks = 60;
  record_initial_state = 1;
  // Toggling both boxes and cancelling changes nothing.
  for (int16_t item : {3, 4, 2}) tbxtest_push_answer(item);
  script_options_dialog();
  EXPECT_EQ(save_frames, 0);
  EXPECT_EQ(record_initial_state, 1);
  for (int16_t item : {3, 4, 1}) tbxtest_push_answer(item);
  script_options_dialog();
  EXPECT_EQ(save_frames, 1);
  EXPECT_EQ(record_initial_state, 0);
  EXPECT_EQ(frame_interval_ticks, 60);
  const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().id, kScriptOptionsDialog);
  EXPECT_NE(shown.back().text.find("10"), std::string::npos);
}

TEST_P(ScriptDialogs, ATextImportsAsAStoredScriptAndExportsAsTheSameText) {
  const std::string text = "script_version_number version 11\nis_brisal_3\nundo\n";
  const std::string in = folder_ + "/in.txt", out = folder_ + "/out.txt";
  std::ofstream(in) << text;
  ASSERT_TRUE(import_script_text(in, "imported"));
  const int16_t id = find_script_resource_by_name("imported");
  ASSERT_GE(id, 0);
  ASSERT_TRUE(export_session_as_text(id, out));
  EXPECT_EQ(read(out), text);

  // A line that does not compile is reported with its line number and nothing is stored.
  std::ofstream(in) << "undo\nno_such_command 1\n";
  alerts_.answer({1});
  EXPECT_FALSE(import_script_text(in, "broken"));
  EXPECT_EQ(alerts_.shown(), std::vector<int16_t>{129});
  const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
  EXPECT_NE(shown.back().text.find("line 2"), std::string::npos);
  EXPECT_NE(shown.back().text.find("no_such_command"), std::string::npos);
  EXPECT_EQ(find_script_resource_by_name("broken"), -1);
  EXPECT_EQ(names(), std::vector<std::string>{"imported"});
}

TEST_P(ScriptDialogs, ATextThatDoesNotCompileIsReportedWithTheWordsItsParserNamedAndNoGaps) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"script_version_number\n", "A word of the command is missing. version (line 1)"},
      {"undo\nno_such_command 1\n", "This command is not known: no_such_command (line 2)"},
      {"script_version_number edition 11\n", "A word of the command is not the one expected. version edition (line 1)"},
      {"undo 1\n", "There is more on the line than the command takes. \"1\" (line 1)"},
      {"undo  now, please \n", "There is more on the line than the command takes. \"now, please\" (line 1)"},
      {"undo\n= 3\r\n", "A line of the script does not begin with a command. = 3 (line 2)"},
  };
  const std::string in = folder_ + "/bad.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(in) << c.text;
    alerts_.clear();
    alerts_.answer({1});
    EXPECT_FALSE(import_script_text(in, "broken"));
    ASSERT_EQ(alerts_.shown(), std::vector<int16_t>{129});
    EXPECT_NE(tbxtest_shown_dialogs().back().text.find(c.message), std::string::npos) << tbxtest_shown_dialogs().back().text;
  }
}

TEST_P(ScriptDialogs, ATextImportedThroughTheDialogIsOfferedTheNameOfItsFile) {
  const std::string in = folder_ + "/Wave Strokes.txt";
  std::ofstream(in) << "undo\n";
  tbxtest_push_answer(8);  // Import...
  tbxtest_push_file_answer(1, in.c_str());
  tbxtest_push_answer(1);  // the name dialog as it was offered
  tbxtest_push_answer(2);  // the library dialog again: Cancel
  tbxtest_clear_shown_dialogs();
  EXPECT_EQ(script_library_dialog(kManagingForm, -1), -1);
  EXPECT_EQ(names(), std::vector<std::string>{"Wave Strokes.txt"});
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  // The file chooser and the name dialog speak of a script text and a script, not of a look or a
  // recording.
  const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_NE(shown[1].text.find("Choose the script text to import:"), std::string::npos) << shown[1].text;
  EXPECT_EQ(shown[2].id, 58);
  EXPECT_NE(shown[2].text.find("Name the script:"), std::string::npos) << shown[2].text;
  EXPECT_EQ(shown[2].title, "Script Name");
}

// An import under the name of a stored script, the replace question answered yes: a text that
// does not compile is reported and the stored script stays as it was; one that compiles takes
// its place.
TEST_P(ScriptDialogs, AnImportThatDoesNotCompileKeepsTheScriptItWasToReplace) {
  const std::string in = folder_ + "/wave.txt", out = folder_ + "/out.txt";
  std::ofstream(in) << "undo\n";
  ASSERT_TRUE(import_script_text(in, "Wave"));
  const auto import_as_wave = [&](const std::string& text, bool compiles) {
    std::ofstream(in) << text;
    tbxtest_push_answer(8);  // Import...
    tbxtest_push_file_answer(1, in.c_str());
    tbxtest_push_text_answer(1, "Wave");
    tbxtest_push_answer(1);  // replace the stored script
    if (!compiles) tbxtest_push_answer(1);  // the compile alert
    tbxtest_push_answer(2);  // the library dialog again: Cancel
    EXPECT_EQ(script_library_dialog(kManagingForm, -1), -1);
    EXPECT_EQ(tbxtest_pending_answers(), 0u);
  };
  const auto stored_wave = [&] {
    const int16_t id = find_script_resource_by_name("Wave");
    return id >= 0 && export_session_as_text(id, out) ? read(out) : std::string("(none)");
  };
  import_as_wave("undo\nno_such_command 1\n", false);
  EXPECT_EQ(alerts_.shown(), (std::vector<int16_t>{kReplaceScriptAlert, 129}));
  EXPECT_EQ(names(), std::vector<std::string>{"Wave"});
  EXPECT_EQ(stored_wave(), "undo\n");
  import_as_wave("is_brisal_3\n", true);
  EXPECT_EQ(names(), std::vector<std::string>{"Wave"});
  EXPECT_EQ(stored_wave(), "is_brisal_3\n");
}

TEST_P(ScriptDialogs, AnExportTheUserStopsWritesNoFile) {
  const std::string in = folder_ + "/in.txt", out = folder_ + "/out.txt";
  std::ofstream(in) << "undo\nundo\n";
  ASSERT_TRUE(import_script_text(in, "two"));
  const int16_t id = find_script_resource_by_name("two");
  desktop_.input().at(plat::test::ms(desktop_.clock().now() + 1)).key_down(VK_ESCAPE, 27);
  desktop_.run_until_idle();
  EXPECT_FALSE(export_session_as_text(id, out));
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(out + ".part"));
  desktop_.input().at(plat::test::ms(desktop_.clock().now() + 1)).key_up(VK_ESCAPE);
  desktop_.run_until_idle();
  clear_user_abort();
  EXPECT_TRUE(export_session_as_text(id, out));
  EXPECT_EQ(read(out), "undo\nundo\n");
}

TEST_P(ScriptDialogs, TheLibraryDialogListsTheScriptsAndReturnsNothingWithoutAChoice) {
  std::ofstream(folder_ + "/t.txt") << "undo\n";
  for (const char* name : {"b", "a", "ab"}) ASSERT_TRUE(import_script_text(folder_ + "/t.txt", name));
  alerts_.answer({1, 2});  // Choose without a selection does nothing; Cancel
  EXPECT_EQ(script_library_dialog(kPlayButtonText, kPlaybackScriptTitle), -1);
  const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().id, kScriptLibraryDialog);
  // Choosing a script to play: the confirming button says so.
  EXPECT_EQ(shown.back().text.substr(0, shown.back().text.find('\n')), "Play");
  EXPECT_NE(shown.back().text.find("---"), std::string::npos);
  EXPECT_TRUE(script_name_before("a", "ab"));
  EXPECT_TRUE(script_name_before("ab", "b"));
  EXPECT_TRUE(script_name_before("\xE9", "a"));  // signed bytes: accented letters sort first
  EXPECT_FALSE(script_name_before("a", "a"));
}

// The dialog is shown only to choose a script to play; its scripts are still deleted (item 3) and
// exported (item 9) from the list there, in a resource-file library as in a data file.
TEST_P(ScriptDialogs, AScriptIsDeletedAndExportedWhileChoosingOneToPlay) {
  std::ofstream(folder_ + "/t.txt") << "undo\n";
  for (const char* name : {"a", "b"}) ASSERT_TRUE(import_script_text(folder_ + "/t.txt", name));
  const std::string out = folder_ + "/b.txt";
  tbxtest_push_list_answer(9, 1);  // select "b", Export...
  tbxtest_push_file_answer(1, out.c_str());
  tbxtest_push_list_answer(3, 0);  // the dialog again: select "a", Delete
  tbxtest_push_answer(2);          // Cancel
  EXPECT_EQ(script_library_dialog(kPlayButtonText, kPlaybackScriptTitle), -1);
  EXPECT_EQ(read(out), "undo\n");
  EXPECT_EQ(names(), std::vector<std::string>{"b"});
  tbxtest_push_list_answer(3, 0);
  tbxtest_push_answer(2);
  EXPECT_EQ(script_library_dialog(kManagingForm, -1), -1);
  EXPECT_EQ(names(), std::vector<std::string>{});
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
}

// The recording made since start-up is listed once it has stored its first chunk; while it is
// written it may be played but not deleted, from the list or otherwise.
TEST_P(ScriptDialogs, TheRecordingStillBeingWrittenIsNotDeleted) {
  const std::optional<int16_t> started = begin_startup_recording_stored();
  ASSERT_TRUE(started);
  const int16_t id = *started;
  ASSERT_EQ(stored_scripts().size(), 1u);
  EXPECT_TRUE(stored_script_being_recorded(id));
  tbxtest_push_list_answer(3, 0);  // select it, Delete
  tbxtest_push_answer(2);          // Cancel
  EXPECT_EQ(script_library_dialog(kPlayButtonText, kPlaybackScriptTitle), -1);
  delete_stored_script(id);
  EXPECT_EQ(stored_scripts().size(), 1u);
  end_background_recording();
  EXPECT_FALSE(stored_script_being_recorded(id));
  delete_stored_script(id);
  EXPECT_TRUE(stored_scripts().empty());
}

// The recording stays in the library it began in; another library opened since numbers its own
// scripts afresh, and the script there with the recording's number is deleted as any other.
TEST_P(ScriptDialogs, AnotherLibrarysScriptWithTheRecordingsNumberIsDeleted) {
  const std::optional<int16_t> started = begin_startup_recording_stored();
  ASSERT_TRUE(started);
  const int16_t recorded = *started;
  ASSERT_TRUE(load_script_library(folder_ + "/Others" + GetParam()));
  std::ofstream(folder_ + "/t.txt") << "undo\n";
  ASSERT_TRUE(import_script_text(folder_ + "/t.txt", "other"));
  const int16_t id = find_script_resource_by_name("other");
  ASSERT_EQ(id, recorded);  // the two libraries' first scripts
  EXPECT_FALSE(stored_script_being_recorded(id));
  delete_stored_script(id);
  EXPECT_TRUE(stored_scripts().empty());
  end_background_recording();
}

TEST_P(ScriptDialogs, TheLibraryButtonAsksWithoutTheScriptDialogAndShowsItAgainOnTheNewLibrary) {
  std::ofstream(folder_ + "/t.txt") << "undo\n";
  ASSERT_TRUE(import_script_text(folder_ + "/t.txt", "mine"));
  const std::string other = folder_ + "/Empty.ssd";
  std::ofstream(other) << "";
  tbxtest_clear_shown_dialogs();
  tbxtest_push_answer(5);  // Library...
  tbxtest_push_file_answer(1, other.c_str());
  tbxtest_push_answer(2);  // the dialog again, on the new library: Cancel
  EXPECT_EQ(script_library_dialog(kManagingForm, -1), -1);
  const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].id, kScriptLibraryDialog);
  EXPECT_EQ(shown[0].list_rows, "mine");
  EXPECT_EQ(shown[1].kind, "open");
  EXPECT_EQ(shown[2].id, kScriptLibraryDialog);
  EXPECT_EQ(shown[2].list_rows, "");
  EXPECT_EQ(script_library_name(), "Empty.ssd");
}

TEST_P(ScriptDialogs, AScriptIsPlayedByTheLastCharacterOfItsName) {
  std::ofstream(folder_ + "/t.txt") << "undo\n";
  ASSERT_TRUE(import_script_text(folder_ + "/t.txt", "q"));      // one character never matches
  ASSERT_TRUE(import_script_text(folder_ + "/t.txt", "wave\\Q"));
  TbxEventQueueElement* element = nullptr;
  ASSERT_EQ(tbx_new_event_record(kTbxKeyDown, 'q', &element), 0);
  play_script_by_key();
  ASSERT_TRUE(script_playing());
  EXPECT_EQ(stored_script_id(playback_stack()->session), find_script_resource_by_name("wave\\Q"));
  stop_playback(true);
  // No key within two seconds: nothing plays.
  const uint32_t before = tbx_ticks_since_start();
  play_script_by_key();
  EXPECT_FALSE(script_playing());
  EXPECT_GE(tbx_ticks_since_start() - before, kPlayByKeyTicks);
}

TEST_P(ScriptDialogs, InfoTellsWhoRecordedAScriptAndWhenAndItsSize) {
  set_artist_name("Ann Other");
  record_and_finish({1});
  const int16_t id = find_script_resource_by_name("Untitled Script");
  const ScriptInfo info = read_script_info(id);
  EXPECT_TRUE(info.has_artist);
  EXPECT_TRUE(info.has_start);
  EXPECT_EQ(info.artist, "Ann Other");
  EXPECT_GE(info.start.year, 2000);
  EXPECT_EQ(info.size, stored_script_size(id));
  EXPECT_GT(info.size, 0);
  alerts_.answer({1});
  script_info_dialog(id);
  const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().id, kScriptInfoDialog);
  EXPECT_NE(shown.back().text.find("Ann Other"), std::string::npos);
  EXPECT_NE(shown.back().text.find(std::to_string(info.size)), std::string::npos);
  // A compiled text has no artist: nothing to show.
  std::ofstream(folder_ + "/t.txt") << "undo\n";
  ASSERT_TRUE(import_script_text(folder_ + "/t.txt", "plain"));
  EXPECT_FALSE(read_script_info(find_script_resource_by_name("plain")).has_artist);
}

TEST_P(ScriptDialogs, AnotherLibraryIsOpenedInTheFormItsFileNamesAndATooShortDataFileStartsEmpty) {
  record_and_finish({1});
  const std::string other = folder_ + "/Other.ssd";
  std::ofstream(other) << std::string(999, 'z');
  tbxtest_push_file_answer(1, other.c_str());
  tbxtest_clear_shown_dialogs();
  ASSERT_TRUE(open_script_library_command());
  // The script library kind's own dialog asked for it.
  const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().kind, "open");
  EXPECT_NE(shown.front().text.find("Open a script library:"), std::string::npos);
  EXPECT_EQ(script_storage_kind, kSessionInLibrary);
  EXPECT_EQ(script_library_name(), "Other.ssd");
  EXPECT_TRUE(stored_scripts().empty());
  EXPECT_EQ(std::filesystem::file_size(other), 65536u);
  // Back to the first library: the recording is there.
  tbxtest_push_file_answer(1, (folder_ + "/Scripts" + GetParam()).c_str());
  ASSERT_TRUE(open_script_library_command());
  EXPECT_EQ(names(), std::vector<std::string>{"Untitled Script"});
  EXPECT_EQ(script_storage_kind, data_file() ? kSessionInLibrary : kSessionInChunks);
  tbxtest_push_file_answer(2, "");
  EXPECT_FALSE(open_script_library_command());
}

TEST_P(ScriptDialogs, OpeningAnotherLibraryFromTheMenuEndsPlaybackEvenWhenCancelled) {
  std::ofstream(folder_ + "/t.txt") << "undo\n";
  ASSERT_TRUE(import_script_text(folder_ + "/t.txt", "wave\\Q"));
  TbxEventQueueElement* element = nullptr;
  ASSERT_EQ(tbx_new_event_record(kTbxKeyDown, 'q', &element), 0);
  play_script_by_key();
  ASSERT_TRUE(script_playing());
  tbxtest_push_file_answer(2, "");
  open_script_library();
  EXPECT_FALSE(script_playing());
  EXPECT_EQ(playback_stack(), nullptr);
  EXPECT_EQ(script_library_name(), std::string("Scripts") + GetParam());
  EXPECT_EQ(names(), std::vector<std::string>{"wave\\Q"});
}

TEST_P(ScriptDialogs, TheScriptBeingPlayedCannotBeReplacedByARecording) {
  std::ofstream(folder_ + "/t.txt") << "undo\n";
  ASSERT_TRUE(import_script_text(folder_ + "/t.txt", "busy"));
  const int16_t id = find_script_resource_by_name("busy");
  ASSERT_TRUE(play_stored_script(id));
  ASSERT_TRUE(toggle_script_recording());
  record_opcode(35);
  tbxtest_push_text_answer(1, "busy");  // the name of the script that plays
  alerts_.answer({1});                  // its message
  tbxtest_push_answer(2);               // asked again: Cancel
  toggle_script_recording();
  EXPECT_EQ(alerts_.messages(), std::vector<int16_t>{583});
  EXPECT_EQ(find_script_resource_by_name("busy"), id);
  EXPECT_EQ(names(), std::vector<std::string>{"busy"});
  EXPECT_EQ(alerts_.unanswered(), 0u);
  stop_playback(true);
}

INSTANTIATE_TEST_SUITE_P(BothForms, ScriptDialogs, ::testing::Values(".ssk", ".ssd"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(std::string(info.param) == ".ssd" ? "DataFile" : "ResourceFile");
                         });

}  // namespace
