// The pattern and nozzle libraries as the program starts with them: the shipped library of the
// default content folder first, the user's own (made empty) second; their selectors, the current
// pattern as the clone source, the loaded nozzle, and their choices in session scripts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "content/contents_manager.h"
#include "content/current_nozzle.h"
#include "content/library_change_scripts.h"
#include "content/library_folders.h"
#include "content/library_item_cells.h"
#include "content/library_prompts.h"
#include "content/nozzle_selector.h"
#include "content/pattern_check_out.h"
#include "content/pattern_controls.h"
#include "content/pattern_modes.h"
#include "content/pattern_selector.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "paint/stroke_loop.h"
#include "program_alerts.h"
#include "scripts/recording.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "tbx_file_sandbox.h"
#include "tile_engine_run.h"
#include "windows/document_lifecycle.h"
#include "TbxInitRecord.h"

namespace {

std::string text_of(const unsigned char* name) { return std::string(reinterpret_cast<const char*>(name + 1), name[0]); }

const unsigned char* p(const char* text) {
  static unsigned char buffer[256];
  buffer[0] = static_cast<unsigned char>(std::strlen(text));
  std::memcpy(buffer + 1, text, buffer[0]);
  return buffer;
}

std::vector<std::string> cell_names(CDropDownListControl* selector) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < selector->cell_count; ++i) names.push_back(text_of(selector->GetCellName(i)));
  return names;
}

class LibraryFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    tbxtest::sandbox();
    folder_ = tbxtest::test_folder("library-folders-");
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    delete_contents_manager();
    ASSERT_TRUE(tiles_.start("library_folders_tests"));
    for (LibraryFolderKind kind : {LibraryFolderKind::patterns, LibraryFolderKind::nozzles})
      library_folder_item(kind).SetFolder(TQZStringUTF8(std::string(BRISAL_DEFAULT_CONTENT) + "/"));
  }
  void TearDown() override {
    destroy_pattern_selectors();
    destroy_nozzle_selectors();
    release_current_pattern();
    release_current_nozzle();
    current_pattern_state() = CurrentPatternState{};
    current_nozzle_state() = CurrentNozzleState{};
    for (LibraryFolderKind kind : {LibraryFolderKind::patterns, LibraryFolderKind::nozzles})
      library_folder_state(kind) = LibraryFolderState{};
    clone_source = nullptr;
    delete_contents_manager();
    tiles_.stop();
  }
  std::string user_folder() const { return ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes(); }

  plat::test::Desktop desktop_;
  riptest::TileEngineRun tiles_;
  // The program's resource file, which names the libraries' folders.
  testkit::ProgramAlerts resources_;
  std::string folder_;
};

TEST_F(LibraryFolders, TheShippedLibrariesComeFirstAndTheUsersOwnIsMadeEmptyBesideThem) {
  ASSERT_TRUE(open_pattern_and_nozzle_libraries());
  EXPECT_TRUE(std::filesystem::is_regular_file(user_folder() + "Patterns/Brisal Patterns"));
  EXPECT_TRUE(std::filesystem::is_regular_file(user_folder() + "Nozzles/Brisal Nozzles"));
  EXPECT_EQ(text_of(pattern_library_name()), "Brisal Patterns");
  EXPECT_EQ(cell_names(pattern_selector()), (std::vector<std::string>{"Bricks", "Checks", "Dots"}));
  EXPECT_EQ(cell_names(nozzle_selector()), (std::vector<std::string>{"Confetti", "Leaves"}));
  ItemLibraryFile* second = pattern_library_second_file();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->header.items, 0);
  EXPECT_NE(second, pattern_library_first_file());
}

TEST_F(LibraryFolders, ThePatternChosenBecomesTheCloneSourceWithItsTiling) {
  ASSERT_TRUE(open_pattern_and_nozzle_libraries());
  // The first cell is current once the selector is filled.
  EXPECT_EQ(text_of(current_pattern_name()), "Bricks");
  picture* bricks = current_pattern_picture();
  ASSERT_NE(bricks, nullptr);
  EXPECT_EQ(clone_source, bricks);
  EXPECT_EQ(bricks->height, 16);
  EXPECT_EQ(bricks->width, 64);
  EXPECT_EQ(bricks->wrap_around, 1);
  EXPECT_EQ(bricks->wrap_values[0], 2);
  EXPECT_EQ(pattern_offset_fraction(), 0x4000);  // 16 of 64 pixels
  choose_pattern_cell(2);
  EXPECT_EQ(text_of(current_pattern_name()), "Dots");
  EXPECT_EQ(clone_source, current_pattern_picture());
  EXPECT_EQ(current_pattern_picture()->wrap_values[0], 3);
  EXPECT_EQ(pattern_offset_fraction(), 0x8000);  // 16 of 32 pixels
  // Index 0 is the rectangular tiling: no offset.
  set_pattern_type(0);
  EXPECT_EQ(current_pattern_picture()->wrap_values[0], 1);
  EXPECT_EQ(pattern_offset_fraction(), 0);
  set_pattern_type(1);
  set_pattern_offset(0x4000);
  EXPECT_EQ(current_pattern_picture()->wrap_values[1], 8);
}

TEST_F(LibraryFolders, TheNozzleChosenIsLoadedForTheImageHoseWithItsCells) {
  ASSERT_TRUE(open_pattern_and_nozzle_libraries());
  choose_nozzle_cell(1);
  EXPECT_EQ(text_of(current_nozzle_name()), "Leaves");
  picture* leaves = current_nozzle_picture();
  ASSERT_NE(leaves, nullptr);
  EXPECT_EQ(nozzle_params.nozzle, leaves);
  const ImageHoseLayout& layout = current_nozzle_state().layout;
  EXPECT_EQ(layout.cell_width, 48);
  EXPECT_EQ(layout.cell_height, 48);
  EXPECT_EQ(layout.columns, 3);
  EXPECT_EQ(layout.rows, 2);
  EXPECT_EQ(layout.item_count[0], 6);
}

TEST_F(LibraryFolders, ItemsOfTheUsersLibraryComeFirstAndTheSelectionFollowsItsItem) {
  ASSERT_TRUE(open_pattern_and_nozzle_libraries());
  choose_pattern_cell(1);
  ASSERT_EQ(text_of(current_pattern_name()), "Checks");
  // A pattern stored in the user's library lists before the shipped ones.
  ItemLibraryFile* second = pattern_library_second_file();
  picture* checks = current_pattern_picture();
  ItemRef stored;
  add_library_item(second, checks, p("Mine"), true, 0, 0, &stored);
  ASSERT_GE(stored.block, 0);
  refresh_pattern_selector();
  EXPECT_EQ(cell_names(pattern_selector()), (std::vector<std::string>{"Mine", "Bricks", "Checks", "Dots"}));
  EXPECT_EQ(pattern_selector()->selected_index, 2);
  EXPECT_EQ(text_of(current_pattern_name()), "Checks");
}

TEST_F(LibraryFolders, WithoutAShippedLibraryNothingIsInstalledAndOpenDefaultFails) {
  const std::string empty = tbxtest::test_folder("no-content-");
  std::filesystem::create_directories(empty + "/Patterns");
  PortfolioFolder& item = library_folder_item(LibraryFolderKind::patterns);
  item.SetFolder(TQZStringUTF8(empty + "/"));
  EXPECT_FALSE(open_default_pattern_library());
  EXPECT_EQ(pattern_library_first_file(), nullptr);
  EXPECT_EQ(pattern_library_second_file(), nullptr);
  EXPECT_EQ(pattern_selector()->cell_count, 0);
}

TEST_F(LibraryFolders, TheSlotOfAFileIsMadeCurrentAndAStrangeFileChangesNothing) {
  ASSERT_TRUE(open_pattern_and_nozzle_libraries());
  PortfolioFolder& item = library_folder_item(LibraryFolderKind::patterns);
  ItemLibraryFile* first = item.GetFirstLibrary();
  ItemLibraryFile* second = item.GetSecondLibrary();
  EXPECT_EQ(item.GetCurrentLibrary(), second);
  EXPECT_TRUE(item.SelectLibraryOf(first));
  EXPECT_EQ(item.GetCurrentLibrary(), first);
  ItemLibraryFile stranger;
  EXPECT_FALSE(item.SelectLibraryOf(&stranger));
  EXPECT_FALSE(item.SelectLibraryOf(nullptr));
  EXPECT_EQ(item.GetCurrentLibrary(), first);
}

class LibraryChangeScripts : public LibraryFolders {
 protected:
  void SetUp() override {
    LibraryFolders::SetUp();
    ASSERT_TRUE(register_builtin_script_commands());
    ASSERT_TRUE(open_pattern_and_nozzle_libraries());
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    clear_script_tables();
    LibraryFolders::TearDown();
  }
  std::string recorded() {
    detach_recording_session(&recording_);
    std::string text;
    recording_.read_position = 0;
    EXPECT_TRUE(print_session(&recording_, &text));
    recording_ = ScriptSession{};
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
    return text;
  }
  ScriptSession recording_;
};

TEST_F(LibraryChangeScripts, ChoicesAreRecordedAndPlayedBackByLibraryAndItemName) {
  choose_nozzle_cell(1);
  choose_pattern_cell(2);
  set_pattern_type(0);
  EXPECT_EQ(recorded(),
            "nozzle_change \"Brisal Nozzles\" \"Leaves\"\n"
            "pattern_change \"Brisal Patterns\" \"Dots\"\n"
            "pattern_options pattern_type 0 offset 0.000\n");
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_text("pattern_change \"Brisal Patterns\" \"Checks\"\n"
                                  "nozzle_change \"Brisal Nozzles\" \"Confetti\"\n", &compiled));
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(text_of(current_pattern_name()), "Checks");
  EXPECT_EQ(text_of(current_nozzle_name()), "Confetti");
  EXPECT_EQ(nozzle_params.nozzle, current_nozzle_picture());
}

TEST_F(LibraryChangeScripts, CheckingThePatternOutOpensItAsTheCloneSourceAtThePatternScale) {
  choose_pattern_cell(0);  // Bricks, 16 by 64, rows shifted by 16
  set_pattern_scale(0x8000);
  check_out_pattern();
  canvas* document = current_canvas;
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->height, 8);
  EXPECT_EQ(document->width, 32);
  EXPECT_EQ(document->wrap_around, 1);
  EXPECT_EQ(document->wrap_values[0], 2);
  EXPECT_EQ(document->wrap_values[1], 8);
  EXPECT_EQ(clone_source, document);
  // After the choice and the window's own record.
  const std::string script = recorded();
  ASSERT_GE(script.size(), 18u);
  EXPECT_EQ(script.substr(script.size() - 18), "check_out_pattern\n");
  close_all_documents(false);
}

TEST_F(LibraryChangeScripts, DefinePatternTurnsTheDocumentIntoAPatternAndBack) {
  canvas* document = create_canvas(40, 60, "Tile", 0x00FFFFFF, false);
  ASSERT_NE(document, nullptr);
  current_canvas = document;
  toggle_pattern_mode(false);
  EXPECT_EQ(document->wrap_around, 1);
  EXPECT_EQ(document->wrap_values[0], 1);
  EXPECT_EQ(clone_source, document);
  EXPECT_EQ(recorded(), "toggle_pattern\n");
  // A pattern only stops being one.
  toggle_pattern_mode(false);
  EXPECT_EQ(document->wrap_around, 0);
  EXPECT_EQ(clone_source, document);
  EXPECT_EQ(recorded(), "");
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_text("define_pattern\n", &compiled));
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(document->wrap_around, 1);
  EXPECT_EQ(recorded(), "define_pattern\n");
  current_canvas = nullptr;
  clone_source = nullptr;
  release_cruiser(document);
}

TEST_F(LibraryChangeScripts, ARecordingStartsWithThePatternAndTheNozzleInUse) {
  choose_pattern_cell(2);
  choose_nozzle_cell(1);
  recorded();
  ScriptSession start;
  session_put_tool_state(&start);
  std::string text;
  ASSERT_TRUE(print_session(&start, &text));
  // The pattern first, its options after the tool (they follow the tool in use).
  const size_t pattern = text.find("pattern_change \"Brisal Patterns\" \"Dots\"\n");
  const size_t options = text.find("pattern_options pattern_type 2 offset 0.500\n");
  EXPECT_NE(pattern, std::string::npos) << text;
  EXPECT_NE(options, std::string::npos) << text;
  EXPECT_LT(pattern, options) << text;
  EXPECT_NE(text.find("nozzle_change \"Brisal Nozzles\" \"Leaves\"\n"), std::string::npos) << text;
}

TEST_F(LibraryChangeScripts, TheBrushGridSwitchGoesToTheHoseAndIsRecorded) {
  set_nozzle_use_brush_grid(0, true);
  EXPECT_EQ(current_nozzle_state().use_brush_grid, 1);
  EXPECT_EQ(nozzle_params.nozzle_flags, 1);
  EXPECT_EQ(recorded(), "use_brush_grid checked\n");
  set_nozzle_use_brush_grid(0, false);
  EXPECT_EQ(nozzle_params.nozzle_flags, 0);
  EXPECT_EQ(recorded(), "use_brush_grid unchecked\n");
}

TEST_F(LibraryChangeScripts, AMissingItemAsksAndStopsUnlessThePersonGoesOn) {
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_text("pattern_change \"Brisal Patterns\" \"Tartan\"\n", &compiled));
  {
    testkit::ProgramAlerts alerts({2});
    PlaybackState state;
    EXPECT_FALSE(play_session(&compiled, &state));
    stop_all_playback = 0;
    EXPECT_EQ(alerts.dialogs(), std::vector<int16_t>{kLibraryPromptDialog});
  }
  EXPECT_EQ(text_of(current_pattern_name()), "Bricks");
  testkit::ProgramAlerts alerts({1});
  compiled.read_position = 0;
  PlaybackState state;
  EXPECT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(text_of(current_pattern_name()), "Bricks");
}

}  // namespace
