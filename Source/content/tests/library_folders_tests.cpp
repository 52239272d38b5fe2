// The pattern and nozzle libraries as the program starts with them: the shipped library of the
// default content folder first, the user's own (made empty) second; their selectors, the current
// pattern as the clone source, the loaded nozzle, and their choices in session scripts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "commands/document_menus.h"
#include "app/dialogs/legacy_slider.h"
#include "commands/slider_procedures.h"
#include "content/contents_manager.h"
#include "content/loaded_nozzle.h"
#include "content/nozzle_commands.h"
#include "content/library_change_scripts.h"
#include "content/library_folders.h"
#include "content/library_item_cells.h"
#include "content/item_library_file.h"
#include "content/library_open_dialog.h"
#include "content/mover_lists.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/item_texts.h"
#include "app/files/folder_refs.h"
#include "app/files/resource_files.h"
#include "app/text/string_lists.h"
#include "tbx_dialog_answers.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "palettes/palette_obj.h"
#include "TbxListRecord.h"
#include "TbxWindowRecord.h"
#include "content/library_prompts.h"
#include "content/nozzle_selector.h"
#include "content/pattern_capture.h"
#include "content/pattern_check_out.h"
#include "content/pattern_controls.h"
#include "content/pattern_modes.h"
#include "content/pattern_palette.h"
#include "content/pattern_selector.h"
#include "content/workspace_manager.h"
#include "desktop.h"
#include "kernel_paths.h"
#include "QZFile.h"
#include "resource_file.h"
#include "scripts/script_library_file.h"
#include "tbx_file.h"
#include "dialog_answer.h"
#include "document/layers/composited_rows.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/layer.h"
#include "files/open_flow.h"
#include "files/save_flow.h"
#include "files/saved_sf_state.h"
#include "PicDB/picture_database.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "paint/clone_points.h"
#include "paint/stroke_loop.h"
#include "program_alerts.h"
#include "scripts/recording.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection/commands/select_all.h"
#include "effects/fill_settings.h"
#include "selection/fills/paint_bucket_fill.h"
#include "selection/paint_bucket.h"
#include "shown_document.h"
#include "tbx_file_sandbox.h"
#include "tile_engine_run.h"
#include "windows/document_lifecycle.h"
#include "TbxInitRecord.h"

// The palette commands' dispatch (commands/menu_commands.h, whose modifier names the stroke
// loop's header declares again with another type).
void perform_menu_command_by_text(const unsigned char* text, palette_obj* object, int32_t menu_choice,
                                  int16_t modifiers, uint8_t auto_repeat);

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
    // The documents a test made or checked out go before the libraries they came from.
    close_all_documents(false);
    release_loaded_nozzle();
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

// The file chooser of every library kind is titled with its own question, not a missing text.
TEST_F(LibraryFolders, EveryLibraryKindsChooserAsksInWords) {
  constexpr int16_t kPromptList = 400;
  for (int16_t kind = 1; kind <= 10; ++kind) {
    const LibraryFileKind* row = library_file_kind(kind);
    ASSERT_NE(row, nullptr) << kind;
    unsigned char prompt[256] = {};
    EXPECT_TRUE(get_indexed_pstring(prompt, kPromptList, row->prompt_item)) << "kind " << kind;
    EXPECT_NE(prompt[1], '~') << "kind " << kind;
  }
}

// A library file that lost its type (unpacked from an archive, copied from another system) is
// still taken by its kind's open dialog when its contents are the kind's: a resource file for
// the resource libraries, an item library of the kind's signature for the portfolio, patterns and
// nozzles. One of no type whose contents are another kind's, or a script library (whose
// directory carries no mark of its own), stays refused.
TEST_F(LibraryFolders, EveryLibraryKindsDialogTakesAnUntypedFileWhoseContentsAreItsOwn) {
  const std::string folder = tbxtest::test_folder("untyped-libraries-");
  enum Contents { resources, portfolio, patterns, nozzles, scripts };
  const auto untyped = [&](Contents contents) {
    const std::string path = folder + "/Untyped " + std::to_string(contents);
    if (std::filesystem::exists(path)) return path;
    FileLocation at{};
    const TbxResult located = tbx_path_to_file_location(path.c_str(), &at, nullptr);
    EXPECT_TRUE(located == kTbxNoErr || located == kTbxFileNotFoundErr) << path;
    constexpr uint32_t kSignatures[] = {0, kImagePortfolioSignature, kPatternLibrarySignature,
                                        kNozzleLibrarySignature};
    if (contents == resources) EXPECT_TRUE(plat::ResourceFile().write(path));
    else if (contents == scripts) create_script_library_file(at.name, at.volume, at.parentId);
    else EXPECT_TRUE(create_item_library(at.name, at.volume, at.parentId, kSignatures[contents]));
    std::unique_ptr<TQZFile> file(TQZFile::Create(TQZStringUTF8(path)));
    EXPECT_EQ(file->SetFileInfo(TQZFileInfo{}), 0) << path;
    TbxFileInfo info;
    EXPECT_EQ(tbx_get_file_info(at.volume, at.parentId, at.name, &info), kTbxNoErr);
    EXPECT_EQ(info.type, 0u) << path;
    return path;
  };
  const struct {
    int16_t kind;
    Contents contents;
    bool taken;
  } cases[] = {
      {1, resources, true},  {2, resources, true},  {3, resources, true},
      {6, resources, true},  {7, resources, true},  {8, resources, true},
      {5, portfolio, true},  {9, patterns, true},   {10, nozzles, true},
      {9, nozzles, false},   {10, patterns, false}, {6, patterns, false},
      {5, resources, false}, {4, scripts, false},
  };
  for (const auto& c : cases) {
    const std::string path = untyped(c.contents);
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ", " + path);
    tbxtest_push_file_answer(1, path.c_str());
    int16_t volume = 0;
    uint32_t folder_id = 0;
    unsigned char name[256] = {};
    if (c.taken) {
      EXPECT_TRUE(choose_library_file(c.kind, &volume, &folder_id, name));
      EXPECT_EQ(text_of(name), std::filesystem::path(path).filename().string());
    } else {
      EXPECT_THROW(choose_library_file(c.kind, &volume, &folder_id, name), TbxUnexpectedModal);
    }
    EXPECT_EQ(tbxtest_pending_answers(), 0u);
    tbxtest_clear_answers();
  }
}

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

// Archives keep no file types: a workspace unpacked from one holds its own libraries under their
// default names without a type. They are the libraries still, and get their type back.
TEST_F(LibraryFolders, TheUsersOwnLibraryWithoutItsTypeIsFoundByItsNameAndTypedAgain) {
  ASSERT_TRUE(open_pattern_and_nozzle_libraries());
  for (const char* own : {"Patterns/Brisal Patterns", "Nozzles/Brisal Nozzles"}) {
    std::unique_ptr<TQZFile> file(TQZFile::Create(TQZStringUTF8(user_folder() + own)));
    ASSERT_EQ(file->SetFileInfo(TQZFileInfo{}), 0) << own;
  }
  ASSERT_TRUE(open_pattern_and_nozzle_libraries());
  EXPECT_NE(pattern_library_second_file(), nullptr);
  EXPECT_NE(nozzle_library_second_file(), nullptr);
  EXPECT_EQ(cell_names(nozzle_selector()), (std::vector<std::string>{"Confetti", "Leaves"}));
  TQZFileInfo info;
  ASSERT_EQ(std::unique_ptr<TQZFile>(TQZFile::Create(TQZStringUTF8(user_folder() + "Nozzles/Brisal Nozzles")))
                ->GetFileInfo(&info),
            0);
  EXPECT_EQ(info.type, fourcc("NOZL"));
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

// The record of a library entry changed where it lies, as storing the entry again would.
void change_entry_in_place(ItemLibraryFile* file, ItemRef where) {
  uint32_t type = 0;
  TbxHandle record = read_library_record(file, where, &type);
  ASSERT_NE(record, nullptr);
  (*record)[kItemOpacityAt] ^= 0x01;
  ASSERT_TRUE(write_library_record(file, where.block, where.offset, *record, tbx_get_handle_size(record), type));
  tbx_free_handle(record);
}

// Refilling the list (closing the workspace dialog, switching a library) keeps the pattern as the
// user has it, its scale, tiling and the fill source chosen since, while the library holds its
// entry as it was chosen; an entry changed since is loaded afresh.
TEST_F(LibraryFolders, RefillingThePatternsKeepsTheCurrentPatternUntilItsEntryChanges) {
  ASSERT_TRUE(open_pattern_and_nozzle_libraries());
  ItemLibraryFile* mine = pattern_library_second_file();
  ItemRef stored;
  add_library_item(mine, current_pattern_picture(), p("Mine"), true, 0, 0, &stored);  // Bricks, 16 by 64
  ASSERT_GE(stored.block, 0);
  refresh_pattern_selector();
  choose_pattern_cell(0);
  ASSERT_EQ(text_of(current_pattern_name()), "Mine");
  set_pattern_scale(0x20000);
  reload_pattern_at_scale();
  set_pattern_type(0);
  set_bucket_fill_source(kFillSourceGradient);
  picture* turned = current_pattern_picture();
  ASSERT_EQ(turned->height, 32);

  refresh_pattern_selector();
  EXPECT_EQ(cell_names(pattern_selector()), (std::vector<std::string>{"Mine", "Bricks", "Checks", "Dots"}));
  EXPECT_EQ(current_pattern_picture(), turned);
  EXPECT_EQ(clone_source, turned);
  EXPECT_EQ(pattern_scale(), 0x20000);
  EXPECT_EQ(turned->wrap_values[0], 1);
  EXPECT_EQ(fill_with_setting, kFillSourceGradient);

  change_entry_in_place(mine, stored);
  refresh_pattern_selector();
  EXPECT_EQ(text_of(current_pattern_name()), "Mine");
  EXPECT_NE(current_pattern_picture(), turned);
  EXPECT_EQ(pattern_scale(), 0x10000);
  EXPECT_EQ(current_pattern_picture()->height, 16);
  EXPECT_EQ(current_pattern_picture()->wrap_values[0], 2);
  EXPECT_EQ(fill_with_setting, kPatternFillSource);
}

TEST_F(LibraryFolders, RefillingTheNozzlesKeepsTheCurrentNozzleAtItsScaleUntilItsEntryChanges) {
  ASSERT_TRUE(open_pattern_and_nozzle_libraries());
  choose_nozzle_cell(1);  // Leaves, cells 48 by 48
  ItemLibraryFile* mine = nozzle_library_second_file();
  ItemRef stored;
  add_library_item(mine, current_nozzle_picture(), p("Mine"), true, 0, 0, &stored);
  ASSERT_GE(stored.block, 0);
  refresh_nozzle_selector();
  choose_nozzle_cell(0);
  ASSERT_EQ(text_of(current_nozzle_name()), "Mine");
  CurrentNozzleState& s = current_nozzle_state();
  s.scale = 0x8000;
  load_library_nozzle(s.name, &s.reference);
  picture* scaled = current_nozzle_picture();
  ASSERT_EQ(s.layout.cell_width, 24);

  refresh_nozzle_selector();
  EXPECT_EQ(current_nozzle_picture(), scaled);
  EXPECT_EQ(nozzle_params.nozzle, scaled);
  EXPECT_EQ(nozzle_scale(), 0x8000);
  EXPECT_EQ(s.layout.cell_width, 24);

  change_entry_in_place(mine, stored);
  refresh_nozzle_selector();
  EXPECT_EQ(text_of(current_nozzle_name()), "Mine");
  EXPECT_NE(current_nozzle_picture(), scaled);
  EXPECT_EQ(nozzle_scale(), 0x10000);
  EXPECT_EQ(s.layout.cell_width, 48);
}

// Switching workspaces refills the catalogues too, which only list the items: the current
// pattern and nozzle stay those the main lists keep, not the main lists' items at the
// catalogues' places.
TEST_F(LibraryFolders, SwitchingTheWorkspaceKeepsTheCurrentPatternAndNozzle) {
  ASSERT_TRUE(open_pattern_and_nozzle_libraries());
  // Made at start-up.
  pattern_catalog_selector();
  nozzle_catalog_selector();
  choose_pattern_cell(2);
  choose_nozzle_cell(1);
  picture* dots = current_pattern_picture();
  picture* leaves = current_nozzle_picture();
  refresh_library_selectors(true);
  EXPECT_EQ(text_of(current_pattern_name()), "Dots");
  EXPECT_EQ(current_pattern_picture(), dots);
  EXPECT_EQ(text_of(current_nozzle_name()), "Leaves");
  EXPECT_EQ(current_nozzle_picture(), leaves);
  EXPECT_EQ(cell_names(pattern_catalog_selector()), (std::vector<std::string>{"Bricks", "Checks", "Dots"}));
  EXPECT_EQ(cell_names(nozzle_catalog_selector()), (std::vector<std::string>{"Confetti", "Leaves"}));
}

// After a library change (a library opened, items moved by the mover) the catalogue only lists the
// items and the main list keeps the user's pattern and nozzle at the scale the user gave them.
TEST_F(LibraryFolders, ALibraryChangeKeepsTheCurrentPatternAndNozzleAtTheirScale) {
  ASSERT_TRUE(open_pattern_and_nozzle_libraries());
  pattern_catalog_selector();
  nozzle_catalog_selector();
  choose_pattern_cell(2);
  set_pattern_scale(0x20000);
  reload_pattern_at_scale();
  picture* dots = current_pattern_picture();
  choose_nozzle_cell(1);
  CurrentNozzleState& s = current_nozzle_state();
  s.scale = 0x8000;
  load_library_nozzle(s.name, &s.reference);
  picture* leaves = current_nozzle_picture();
  for (LibraryFolderKind kind : {LibraryFolderKind::patterns, LibraryFolderKind::nozzles}) sync_library_to_workspace(kind, false);
  EXPECT_EQ(text_of(current_pattern_name()), "Dots");
  EXPECT_EQ(current_pattern_picture(), dots);
  EXPECT_EQ(pattern_scale(), 0x20000);
  EXPECT_EQ(pattern_selector()->selected_index, 2);
  EXPECT_EQ(text_of(current_nozzle_name()), "Leaves");
  EXPECT_EQ(current_nozzle_picture(), leaves);
  EXPECT_EQ(nozzle_scale(), 0x8000);
  EXPECT_EQ(nozzle_selector()->selected_index, 1);
}

// The catalogues made after the user chose (the first library change or workspace refill that
// needs them) only list the items.
TEST_F(LibraryFolders, MakingTheCataloguesLeavesTheCurrentPatternAndNozzle) {
  ASSERT_TRUE(open_pattern_and_nozzle_libraries());
  choose_pattern_cell(2);
  choose_nozzle_cell(1);
  picture* dots = current_pattern_picture();
  picture* leaves = current_nozzle_picture();
  EXPECT_EQ(cell_names(pattern_catalog_selector()), (std::vector<std::string>{"Bricks", "Checks", "Dots"}));
  EXPECT_EQ(cell_names(nozzle_catalog_selector()), (std::vector<std::string>{"Confetti", "Leaves"}));
  EXPECT_EQ(current_pattern_picture(), dots);
  EXPECT_EQ(current_nozzle_picture(), leaves);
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
  ASSERT_TRUE(compile_script_string("pattern_change \"Brisal Patterns\" \"Checks\"\n"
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
  // Closed, the document is nobody's clone source any more.
  close_all_documents(false);
  EXPECT_EQ(clone_source, nullptr);
}

TEST_F(LibraryChangeScripts, DefinePatternTurnsTheDocumentIntoAPatternAndBack) {
  canvas* document = create_canvas(40, 60, "Tile", 0x00FFFFFF, false);
  ASSERT_NE(document, nullptr);
  current_canvas = document;
  toggle_pattern_mode(false);
  EXPECT_EQ(document->wrap_around, 1);
  EXPECT_EQ(document->wrap_values[0], 1);
  EXPECT_EQ(clone_source, document);
  std::string made = recorded();
  EXPECT_EQ(made, "toggle_pattern\n");
  // A pattern only stops being one, and says so to the recording: a replay paints the strokes
  // that follow without the wrap, as they were painted.
  toggle_pattern_mode(false);
  EXPECT_EQ(document->wrap_around, 0);
  EXPECT_EQ(clone_source, document);
  made += recorded();
  EXPECT_EQ(made, "toggle_pattern\ntoggle_pattern\n");
  {
    ScriptSession replay;
    ASSERT_TRUE(compile_script_string(made.c_str(), &replay));
    PlaybackState state;
    ASSERT_TRUE(play_session(&replay, &state));
    EXPECT_EQ(document->wrap_around, 0) << "the replay leaves the document as the artist did";
    EXPECT_EQ(recorded(), made);
  }
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string("define_pattern\n", &compiled));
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

// The pattern of a recording's tool state becomes the clone source when played; a document that
// the strokes cloned from comes back after it, with the offset the strokes were painted with.
TEST_F(LibraryChangeScripts, ARecordingClonesFromTheDocumentItsStrokesClonedFrom) {
  choose_pattern_cell(0);
  check_out_pattern();
  canvas* document = current_canvas;
  ASSERT_NE(document, nullptr);
  choose_pattern_cell(2);
  ASSERT_EQ(clone_source, current_pattern_picture());
  set_clone_source_document(document);
  set_clone_type(1, false, true);
  add_clone_source_at(document, 7, 3, false);
  add_clone_destination_point(EnginePoint{12, 30});
  ScriptSession start;
  session_put_tool_state(&start);
  recorded();
  clone_points = ClonePoints{};
  // The fixture has no brush library: the recorded variant is gone on without.
  testkit::ProgramAlerts alerts({1});
  PlaybackState state;
  ASSERT_TRUE(play_session(&start, &state));
  EXPECT_EQ(clone_source, document);
  EXPECT_EQ(clone_points.source_h[0], 7);
  EXPECT_EQ(clone_points.source_v[0], 3);
  EXPECT_EQ(clone_points.dest_h[0], 30);
  EXPECT_EQ(clone_points.dest_v[0], 12);
  clone_source = nullptr;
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
  ASSERT_TRUE(compile_script_string("pattern_change \"Brisal Patterns\" \"Tartan\"\n", &compiled));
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


// A nozzle file: a picture of 120 by 120 pixels saved in the test's folder with the caption,
// that folder being the one the open dialog remembers.
class NozzleFiles : public LibraryChangeScripts {
 protected:
  void SetUp() override {
    LibraryChangeScripts::SetUp();
    int16_t volume = 0;
    uint32_t folder = 0;
    ASSERT_TRUE(tbxtest::folder_location(folder_, &volume, &folder));
    kept_slot_ = SavedSFState::Instance()->Slot(kOpenDialogFolderSlot);
    SavedSFState::Instance()->Slot(kOpenDialogFolderSlot) = SavedFolderSlot{folder, static_cast<int16_t>(-volume)};
  }
  void TearDown() override {
    SavedSFState::Instance()->Slot(kOpenDialogFolderSlot) = kept_slot_;
    LibraryChangeScripts::TearDown();
  }
  std::string save_nozzle(const std::string& name, const std::string& caption) {
    const std::string path = folder_ + "/" + name;
    canvas* c = create_canvas(120, 120, path, 0x00336699, false);  // opaque, so stored whole
    EXPECT_NE(c, nullptr);
    if (!c) return path;
    c->note = caption;
    EXPECT_EQ(save_document(c, 0, true, false, false), kSaveWritten);
    release_cruiser(c);
    return path;
  }
  bool play(const std::string& text) {
    ScriptSession compiled;
    if (!compile_script_string(text, &compiled)) return false;
    PlaybackState state;
    return play_session(&compiled, &state);
  }
  SavedFolderSlot kept_slot_;
};

TEST_F(NozzleFiles, ANozzleFileNamedInAScriptIsLoadedWithItsCaptionAndRecorded) {
  save_nozzle("Dots.rif", "image hose 5 items (height 40, width 30)");
  recorded();
  ASSERT_TRUE(play("load_nozzle \"Dots.rif\"\n"));
  const LoadedNozzle& n = loaded_nozzle();
  ASSERT_NE(n.nozzle, nullptr);
  EXPECT_NE(n.nozzle, current_nozzle_picture());  // the file's own picture, not the library's
  EXPECT_EQ(nozzle_params.nozzle, n.nozzle);
  EXPECT_EQ(n.layout.columns, 4);
  EXPECT_EQ(n.layout.rows, 3);
  EXPECT_EQ(n.layout.item_count[0], 5);
  EXPECT_EQ(n.buffer_width, 30);
  EXPECT_EQ(recorded(), "load_nozzle \"Dots.rif\"\n");
  // A recording made now begins with the file, not with the library's choice.
  ScriptSession start;
  session_put_tool_state(&start);
  std::string text;
  ASSERT_TRUE(print_session(&start, &text));
  EXPECT_NE(text.find("load_nozzle \"Dots.rif\"\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("nozzle_change"), std::string::npos) << text;
  // Choosing from the library lets go of the file's nozzle.
  choose_nozzle_cell(0);
  EXPECT_FALSE(loaded_nozzle().from_file);
  EXPECT_EQ(nozzle_params.nozzle, current_nozzle_picture());
}

TEST_F(NozzleFiles, AFileThatIsNoNozzleOrIsNotChosenFailsAndLoadsNothing) {
  save_nozzle("Plain.rif", "");
  save_nozzle("Crowded.rif", "image hose 13 items (height 40, width 30)");
  for (const char* name : {"Plain.rif", "Crowded.rif"}) {
    SCOPED_TRACE(name);
    testkit::ProgramAlerts alerts({1});
    EXPECT_FALSE(play(std::string("load_nozzle \"") + name + "\"\n"));
    stop_all_playback = 0;
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{334});
    EXPECT_EQ(loaded_nozzle().nozzle, nullptr);
    EXPECT_EQ(nozzle_params.nozzle, nullptr);
  }
  // A file missing from the folder is asked for; cancelled, the command fails with alert 333.
  testkit::ProgramAlerts alerts({2, 1});
  EXPECT_FALSE(play("load_nozzle \"Gone.rif\"\n"));
  stop_all_playback = 0;
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{333});
  EXPECT_EQ(recorded(), "");
}

TEST_F(NozzleFiles, AMissingFileIsAskedForAndTheChosenOneLoads) {
  const std::string path = save_nozzle("Elsewhere.rif", "image hose 2 by 3 items (height 40, width 40)");
  testkit::ProgramAlerts alerts;
  tbxtest_push_file_answer(1, path.c_str());
  ASSERT_TRUE(load_nozzle_file(p("Moved.rif")));
  EXPECT_EQ(loaded_nozzle().layout.rank, 2);
  EXPECT_EQ(loaded_nozzle().file_name, "Elsewhere.rif");
}

TEST_F(NozzleFiles, LoadNozzleAsksForTheLayoutOfAFileWithoutOneAndWritesItBack) {
  const std::string path = save_nozzle("Cells.rif", "");
  {
    // 35 does not divide the width: a beep, and the dialog stays until it is cancelled.
    testkit::ProgramAlerts alerts;
    tbxtest_push_file_answer(1, path.c_str());
    tbxtest_push_text_answer(1, "35");
    tbxtest_push_answer(2);
    EXPECT_FALSE(load_current_nozzle());
    EXPECT_EQ(alerts.dialogs(), (std::vector<int16_t>{kNozzleLayoutDialog, kNozzleLayoutDialog}));
    EXPECT_EQ(loaded_nozzle().nozzle, nullptr);
  }
  testkit::ProgramAlerts alerts;
  tbxtest_push_file_answer(1, path.c_str());
  tbxtest_push_text_answer(1, "30");  // cells 30 wide and the picture's 120 high: 4 of them
  ASSERT_TRUE(load_current_nozzle());
  EXPECT_EQ(loaded_nozzle().layout.cell_width, 30);
  EXPECT_EQ(loaded_nozzle().layout.columns, 4);
  EXPECT_EQ(recorded(), "load_nozzle \"Cells.rif\"\n");
  release_loaded_nozzle();
  // The file carries the layout now and loads without the dialog.
  ASSERT_TRUE(load_nozzle_file(p("Cells.rif")));
  EXPECT_EQ(loaded_nozzle().nozzle->note, "image hose 1 items (height 120, width 30)");
}

TEST_F(NozzleFiles, ANozzleWhoseFileIsOpenInAWindowStillLoads) {
  const std::string path = save_nozzle("Shown.rif", "image hose 5 items (height 40, width 30)");
  int16_t volume = 0;
  uint32_t folder = 0;
  ASSERT_TRUE(tbxtest::folder_location(folder_, &volume, &folder));
  FileLocation location;
  ASSERT_EQ(tbx_make_fsspec(volume, folder, p("Shown.rif"), &location), 0);
  canvas* shown = open_document(&location, OpenRequest{});
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(open_document_window(shown, false, ""));
  testkit::ProgramAlerts alerts;
  tbxtest_push_file_answer(1, path.c_str());
  ASSERT_TRUE(load_current_nozzle());
  // The nozzle is a reading of its own: the window keeps its document.
  EXPECT_NE(loaded_nozzle().nozzle, nullptr);
  EXPECT_NE(loaded_nozzle().nozzle, shown);
  EXPECT_EQ(nozzle_params.nozzle, loaded_nozzle().nozzle);
  EXPECT_EQ(current_canvas, shown);
  ASSERT_TRUE(load_nozzle_file(p("Shown.rif")));
  EXPECT_NE(loaded_nozzle().nozzle, shown);
  EXPECT_EQ(loaded_nozzle().layout.item_count[0], 5);
}

TEST_F(NozzleFiles, AddingTheLoadedNozzleStoresItInTheUsersLibraryAndChoosesIt) {
  save_nozzle("Dots.rif", "image hose 2 by 3 items (height 40, width 40)");
  ASSERT_TRUE(load_nozzle_file(p("Dots.rif")));
  {
    // A name of 32 characters is refused; the next one is taken.
    testkit::ProgramAlerts alerts;
    tbxtest_push_text_answer(1, std::string(32, 'x').c_str());
    tbxtest_push_answer(1);  // the alert
    tbxtest_push_text_answer(1, "Dots");
    add_nozzle_to_library();
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{335});
  }
  EXPECT_EQ(text_of(current_nozzle_name()), "Dots");
  ItemRef stored;
  EXPECT_TRUE(find_library_item(nozzle_library_second_file(), p("Dots"), &stored));
  const LoadedNozzle& n = loaded_nozzle();
  EXPECT_EQ(n.nozzle, current_nozzle_picture());
  EXPECT_FALSE(n.from_file);
  EXPECT_EQ(n.layout.rank, 2);  // stored with the file's layout
  EXPECT_EQ(n.layout.item_count[1], 3);
  EXPECT_EQ(n.layout.cell_width, 40);
  // The library's own nozzle is not stored again.
  testkit::ProgramAlerts none;
  add_nozzle_to_library();
  EXPECT_TRUE(none.dialogs().empty());
}

// A nozzle the library could not store leaves the library's current nozzle with its own layout,
// not the one of the nozzle that was to be stored; the loaded nozzle stays loaded.
TEST_F(NozzleFiles, ANozzleTheLibraryCannotStoreLeavesTheCurrentNozzlesLayoutAsItWas) {
  save_nozzle("Dots.rif", "image hose 2 by 3 items (height 40, width 40)");
  ASSERT_TRUE(load_nozzle_file(p("Dots.rif")));
  CurrentNozzleState& s = current_nozzle_state();
  s.layout = ImageHoseLayout{};
  s.layout.item_count[0] = 5;
  s.layout.rank = 1;
  s.layout.cell_height = 30;
  s.layout.cell_width = 20;
  s.use_brush_grid = 1;
  const std::string name_before = text_of(current_nozzle_name());
  ItemLibraryFile* library = nozzle_library_second_file();
  ASSERT_NE(library, nullptr);
  // Every write to the library file fails.
  const int16_t file = library->file_block.refNum;
  library->file_block.refNum = 0x7FF0;
  testkit::ProgramAlerts alerts;
  tbxtest_push_text_answer(1, "Dots");
  tbxtest_push_answer(1);  // the message that the item could not be written
  add_nozzle_to_library();
  library->file_block.refNum = file;
  EXPECT_EQ(tbxtest_pending_answers(), 0u) << "the failure is told";
  EXPECT_EQ(s.layout.rank, 1);
  EXPECT_EQ(s.layout.item_count[0], 5);
  EXPECT_EQ(s.layout.item_count[1], 1);
  EXPECT_EQ(s.layout.cell_height, 30);
  EXPECT_EQ(s.layout.cell_width, 20);
  EXPECT_EQ(s.use_brush_grid, 1);
  EXPECT_EQ(text_of(current_nozzle_name()), name_before);
  ASSERT_NE(loaded_nozzle().nozzle, nullptr);
  EXPECT_EQ(loaded_nozzle().layout.rank, 2) << "the nozzle to be stored stays loaded";
}

// A person who tried a second rank in the layout dialog and settled on one keeps counts in the
// fields the caption never names: the nozzle is what its caption reads back as, in the library too.
TEST_F(NozzleFiles, ALayoutOfOneRankTypedOverCountsOfMoreStillPaintsOnceInTheLibrary) {
  const std::string path = save_nozzle("Ranks.rif", "");
  testkit::ProgramAlerts alerts;
  tbxtest_set_answer_watch([](const TbxShownDialog& shown) {
    if (shown.kind != "dialog" || shown.id != kNozzleLayoutDialog) return;
    TbxDialogPtr d = tbx_front_window();
    set_item_text_number(dialog_item_handle(d, kLayoutFirstCountItem), 4);
    set_item_text_number(dialog_item_handle(d, kLayoutFirstCountItem + 1), 2);
    set_item_text_number(dialog_item_handle(d, kLayoutFirstCountItem + 2), 2);
  });
  tbxtest_push_file_answer(1, path.c_str());
  tbxtest_push_text_answer(1, "30");  // four cells 30 wide, the picture's height high, rank 1
  const bool loaded = load_current_nozzle();
  tbxtest_set_answer_watch(nullptr);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded_nozzle().nozzle->note, "image hose 4 items (height 120, width 30)");
  EXPECT_EQ(loaded_nozzle().layout.item_count[1], 1);
  EXPECT_EQ(loaded_nozzle().layout.item_count[2], 1);
  tbxtest_push_text_answer(1, "Ranks");
  add_nozzle_to_library();
  EXPECT_EQ(text_of(current_nozzle_name()), "Ranks");
  ASSERT_NE(current_nozzle_picture(), nullptr);
  EXPECT_EQ(loaded_nozzle().nozzle, current_nozzle_picture());
  EXPECT_EQ(nozzle_params.nozzle, current_nozzle_picture());
  EXPECT_EQ(loaded_nozzle().layout.rank, 1);
  EXPECT_EQ(loaded_nozzle().layout.item_count[0], 4);
}

// The name the dialog offers is the file's in the letters the library keeps, so that a file named
// in accented letters is stored, listed and recorded under that name and no other.
TEST_F(NozzleFiles, AFileNamedInAccentedLettersIsAddedUnderItsOwnName) {
  const std::string path = save_nozzle("Bl\xC3\xA4tter.rif", "image hose 5 items (height 40, width 30)");
  testkit::ProgramAlerts alerts;
  tbxtest_push_file_answer(1, path.c_str());
  ASSERT_TRUE(load_current_nozzle());
  tbxtest_push_answer(1);  // the name as offered
  add_nozzle_to_library();
  ASSERT_EQ(loaded_nozzle().nozzle, current_nozzle_picture());
  // Read in the system's letters, as the selector lists it, the name is the file's.
  EXPECT_EQ(plat::path_from_ansi(text_of(current_nozzle_name()).c_str()), "Bl\xC3\xA4tter.rif");
  // Checked out, it is a document of that name, to be saved as a file of that name.
  tbxtest_push_answer(1);  // at the scale offered
  check_out_nozzle();
  ASSERT_NE(current_canvas, nullptr);
  EXPECT_EQ(current_canvas->file_name, "Bl\xC3\xA4tter.rif");
  EXPECT_EQ(current_canvas->name, "Bl\xC3\xA4tter.rif");
}

TEST_F(LibraryChangeScripts, APatternDocumentIsAddedToTheUsersLibraryWithItsTiling) {
  canvas* doc = create_canvas(40, 40, folder_ + "/tile.rif", 0x00336699, false);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(open_document_window(doc, false, ""));
  // Not yet a pattern: nothing is asked.
  {
    testkit::ProgramAlerts none;
    add_image_to_pattern_library();
    EXPECT_TRUE(none.dialogs().empty());
  }
  doc->wrap_around = 1;
  doc->wrap_values[0] = 2;
  {
    testkit::ProgramAlerts alerts;
    tbxtest_push_text_answer(1, "Mine");
    add_image_to_pattern_library();
    EXPECT_EQ(alerts.dialogs(), std::vector<int16_t>{kPatternNameDialog});
  }
  EXPECT_EQ(cell_names(pattern_selector())[0], "Mine");
  EXPECT_EQ(text_of(current_pattern_name()), "Mine");
  EXPECT_EQ(current_pattern_picture()->wrap_values[0], 2);
  // The same name again asks before it replaces; answer 2 keeps the old one.
  testkit::ProgramAlerts alerts;
  tbxtest_push_text_answer(1, "Mine");
  tbxtest_push_answer(2);
  add_image_to_pattern_library();
  EXPECT_EQ(alerts.shown(), std::vector<int16_t>{134});
}

TEST_F(LibraryChangeScripts, TheScaleSettingsReadTheNozzleAndThePatternAgainAtTheirScale) {
  choose_nozzle_cell(1);  // Leaves
  choose_pattern_cell(0);  // Bricks, 16 by 64
  const int16_t cell = current_nozzle_state().layout.cell_width;
  recorded();
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string("nozzle_scale_slider 0.5\npattern_scale_slider 2\n", &compiled));
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(nozzle_scale(), 0x8000);
  EXPECT_EQ(current_nozzle_state().layout.cell_width, (cell + 1) / 2);
  EXPECT_EQ(nozzle_params.nozzle, current_nozzle_picture());
  EXPECT_EQ(pattern_scale(), 0x20000);
  EXPECT_EQ(current_pattern_picture()->height, 32);
  const std::string text = recorded();
  EXPECT_NE(text.find("nozzle_scale_slider    0.50000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("pattern_scale_slider    2.00000\n"), std::string::npos) << text;
}

// A palette slider of the nozzle scale edits the scale itself and, released, sprays from the
// nozzle read again at it, as a played scale does; the dialog of the menu item stays shut.
TEST_F(LibraryChangeScripts, TheNozzleScaleSliderReadsTheNozzleAgainAtItsScaleAndRecordsIt) {
  class Slider : public palette_obj {
   public:
    bool QueryA() override { return true; }
    int32_t GetFixedValue() override { return *value; }
    int32_t* value = nullptr;
  };
  register_nozzle_palette_areas();
  choose_nozzle_cell(1);  // Leaves
  const int16_t cell = current_nozzle_state().layout.cell_width;
  recorded();
  const unsigned char name[] = "\x10Set Nozzle Scale";
  SliderInitProc link = slider_init_proc(name);
  SliderActionProc moved = slider_action_proc(name);
  ASSERT_NE(link, nullptr);
  ASSERT_NE(moved, nullptr);
  LegacySlider legacy{};
  link(&legacy);
  ASSERT_EQ(legacy.value_ptr, &current_nozzle_state().scale);
  *legacy.value_ptr = 0x8000;
  EXPECT_EQ(moved(), 1);
  Slider slider;
  slider.value = legacy.value_ptr;
  tbxtest_clear_shown_dialogs();
  perform_menu_command_by_text(name, &slider, 0, 0, 0);
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());
  EXPECT_EQ(nozzle_scale(), 0x8000);
  EXPECT_EQ(current_nozzle_state().layout.cell_width, (cell + 1) / 2);
  EXPECT_EQ(nozzle_params.nozzle, current_nozzle_picture());
  const std::string text = recorded();
  EXPECT_NE(text.find("nozzle_scale_slider    0.50000\n"), std::string::npos) << text;
}

// A recording begun with the nozzle at another scale carries the scale after the nozzle's choice,
// which reads the nozzle at full size when played: played in a program that has moved on to
// another nozzle at full size, the hose sprays the cells the artist had. At full size no scale is
// written.
TEST_F(LibraryChangeScripts, TheToolStateCarriesTheNozzlesScaleAfterItsChoice) {
  for (const int32_t scale : {0x8000, 0x18000, 0x10000}) {
    SCOPED_TRACE(scale);
    choose_nozzle_cell(1);  // Leaves
    const int16_t full = current_nozzle_state().layout.cell_width;
    CurrentNozzleState& s = current_nozzle_state();
    s.scale = scale;
    load_library_nozzle(s.name, &s.reference);
    const int16_t cell = s.layout.cell_width;
    ScriptSession state;
    state.flags = kSessionOpen | kSessionRecording;
    session_put_tool_state(&state);
    std::string text;
    state.read_position = 0;
    ASSERT_TRUE(print_session(&state, &text));
    const size_t choice = text.find("nozzle_change \"Brisal Nozzles\" \"Leaves\"\n");
    ASSERT_NE(choice, std::string::npos) << text;
    // The nozzle's lines: its choice and the scale straight after it (the rest of the tool state
    // names a brush variant this fixture has not got).
    const size_t next = text.find('\n', choice) + 1;
    const bool scaled = text.compare(next, 19, "nozzle_scale_slider") == 0;
    EXPECT_EQ(scaled, scale != 0x10000) << text;
    const std::string lines = text.substr(choice, (scaled ? text.find('\n', next) + 1 : next) - choice);

    choose_nozzle_cell(0);  // Confetti, at full size
    ASSERT_EQ(nozzle_scale(), 0x10000);
    ScriptSession nozzle_lines;
    ASSERT_TRUE(compile_script_string(lines, &nozzle_lines)) << lines;
    PlaybackState played;
    ASSERT_TRUE(play_session(&nozzle_lines, &played));
    EXPECT_EQ(text_of(current_nozzle_name()), "Leaves");
    EXPECT_EQ(nozzle_scale(), scale);
    EXPECT_EQ(current_nozzle_state().layout.cell_width, cell);
    EXPECT_EQ(cell != full, scale != 0x10000);
    EXPECT_EQ(nozzle_params.nozzle, current_nozzle_picture());
  }
}

TEST(NozzleLayoutEntry, TheDialogTakesOnlyCellsThatDivideThePictureAndCountsUpTo1000) {
  const auto entry = [](int16_t width, int16_t height, int16_t rank, int16_t a, int16_t b, int16_t c) {
    ImageHoseLayout l;
    l.cell_width = width;
    l.cell_height = height;
    l.rank = rank;
    l.item_count[0] = a;
    l.item_count[1] = b;
    l.item_count[2] = c;
    return l;
  };
  const struct {
    ImageHoseLayout layout;
    bool taken;
  } kCases[] = {
      {entry(30, 40, 1, 12, 1, 1), true},     // 4 by 3 cells
      {entry(30, 40, 1, 13, 1, 1), false},
      {entry(35, 40, 1, 1, 1, 1), false},     // 120 is no multiple of 35
      {entry(30, 40, 2, 3, 4, 1), true},
      {entry(30, 40, 3, 2, 3, 2), true},
      {entry(30, 40, 3, 2, 3, 3), false},
      {entry(30, 40, 1, 1, 1001, 1), false},  // every count is checked, whatever the rank
      {entry(30, 40, 4, 1, 1, 1), false},
      {entry(0, 40, 1, 1, 1, 1), false},
  };
  for (const auto& c : kCases) EXPECT_EQ(layout_entry_acceptable(c.layout, 120, 120), c.taken);
}

TEST_F(LibraryChangeScripts, AGroupOfLayersBecomesANozzleOfNearlySquareCells) {
  canvas* doc = create_canvas(200, 200, folder_ + "/group.rif", 0xFFFFFFFF, false);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(open_document_window(doc, false, ""));
  auto* group = new cruiser_group;
  group->kind = kind_group;
  // Seven layers, the bottom one (last) red and 50 high by 80 wide, the others 20 by 20.
  for (int i = 0; i < 7; ++i) {
    const bool bottom = i == 6;
    layer* l = create_layer(bottom ? 50 : 20, bottom ? 80 : 20, bottom ? 0xFFFF0000 : 0xFF00FF00);
    ASSERT_NE(l, nullptr);
    l->bounds = ShortRect{0, 0, l->height, l->width};
    group->append_child(l);
  }
  doc->append_child(group);
  ASSERT_TRUE(make_nozzle_from_group(group));
  canvas* nozzle = current_canvas;
  ASSERT_NE(nozzle, doc);
  EXPECT_EQ(nozzle->height, 100);  // 2 rows of 4 cells of 50 by 80
  EXPECT_EQ(nozzle->width, 320);
  EXPECT_EQ(nozzle->note, "image hose 7 items (height 50, width 80)");
  IPictureDatabase* pixels = nozzle->plane_database(plane_colour);
  EXPECT_EQ(pixels->GetPixel(0, 0) & 0xFFFFFF, 0xFF0000u);       // the bottom layer fills the first cell
  EXPECT_EQ(pixels->GetPixel(15, 80 + 30) & 0xFFFFFF, 0x00FF00u);  // the next one centred in the second
  EXPECT_EQ(pixels->GetPixel(60, 300) & 0xFFFFFF, 0x000000u);     // the eighth cell stays paper
  // A group inside the group is refused.
  auto* inner = new cruiser_group;
  inner->kind = kind_group;
  group->append_child(inner);
  testkit::ProgramAlerts alerts({1});
  EXPECT_FALSE(make_nozzle_from_group(group));
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{352});
}

// Four cells make two rows, taller together than any picture the program can hold: the artist is
// told, and no document is made.
TEST_F(LibraryChangeScripts, AGroupTooTallForOneNozzleIsToldAndMakesNoDocument) {
  canvas* doc = create_canvas(8200, 4, folder_ + "/tall.rif", 0xFFFFFFFF, false);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(open_document_window(doc, false, ""));
  auto* group = new cruiser_group;
  group->kind = kind_group;
  for (int i = 0; i < 4; ++i) {
    layer* l = create_layer(8200, 2, 0xFF0000FF);
    ASSERT_NE(l, nullptr);
    l->bounds = ShortRect{0, 0, l->height, l->width};
    group->append_child(l);
  }
  doc->append_child(group);
  testkit::ProgramAlerts alerts({1});
  EXPECT_FALSE(make_nozzle_from_group(group));
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(current_canvas, doc) << "no nozzle document";
}

TEST_F(LibraryChangeScripts, CheckingTheNozzleOutOpensItAtTheScaleWithItsScaledCells) {
  choose_nozzle_cell(1);  // Leaves
  const ImageHoseLayout library = current_nozzle_state().layout;
  ASSERT_GT(library.cell_width, 1);
  recorded();
  {
    testkit::ProgramAlerts alerts;
    tbxtest_push_text_answer(1, "50");
    check_out_nozzle();
  }
  EXPECT_EQ(check_out_nozzle_scale(), 0x8000);
  canvas* document = current_canvas;
  ASSERT_NE(document, nullptr);
  ImageHoseLayout shown;
  ASSERT_TRUE(parse_image_hose_caption(document->note, document->width, document->height, shown)) << document->note;
  EXPECT_EQ(shown.cell_width, (library.cell_width + 1) / 2);
  EXPECT_EQ(shown.cell_height, (library.cell_height + 1) / 2);
  EXPECT_EQ(shown.columns, library.columns);
  EXPECT_EQ(document->name, "Leaves");
  const std::string text = recorded();
  EXPECT_EQ(text.substr(text.size() - 17), "check_out_nozzle\n") << text;
  // The library's nozzle and the hose are as they were.
  EXPECT_EQ(current_nozzle_state().layout.cell_width, library.cell_width);
  EXPECT_EQ(nozzle_params.nozzle, current_nozzle_picture());
  check_out_nozzle_scale() = 0x10000;
}

}  // namespace

// An item-body line of a script: the words of the header, then the pixels, each word printed as
// it lies in memory (least significant byte first), 64 bytes a data line.
std::string body_text(const char* keyword, const char* library, const char* item, const std::vector<uint32_t>& words) {
  std::string text = std::string(keyword) + " \"" + library + "\" \"" + item + "\" size " +
                     std::to_string(words.size() * 4) + "\n";
  std::string digits;
  char pair[3];
  for (uint32_t w : words)
    for (int b = 0; b < 4; ++b) {
      std::snprintf(pair, sizeof pair, "%2.2X", static_cast<unsigned>((w >> (8 * b)) & 0xFF));
      digits += pair;
    }
  for (size_t at = 0; at < digits.size(); at += 128) text += "  hex_data  " + digits.substr(at, 128) + "\n";
  return text;
}

TEST_F(LibraryChangeScripts, AnItemBodyAddsTheMissingItemAndTheChangeAfterItChoosesIt) {
  // A pattern of 3 by 2 pixels, tiled with a brick offset of one pixel.
  std::vector<uint32_t> pattern(22, 0);
  pattern[0] = 2, pattern[1] = 3, pattern[2] = 2, pattern[3] = 1;
  for (uint32_t p = 0; p < 6; ++p) pattern.push_back(0x00102030 + p);
  // A nozzle of 4 by 2 pixels in two cells of 2 by 2, one rank, on the brush grid.
  std::vector<uint32_t> nozzle(28, 0);
  nozzle[0] = 2, nozzle[1] = 4, nozzle[2] = 2, nozzle[3] = 2, nozzle[4] = 1, nozzle[5] = 2, nozzle[6] = 1;
  nozzle[7] = 1, nozzle[8] = 2, nozzle[9] = 1, nozzle[10] = 1;
  for (uint32_t p = 0; p < 8; ++p) nozzle.push_back(0x00405060 + p);
  const std::string text = body_text("pattern_body", "Brisal Patterns", "Tartan", pattern) +
                           "pattern_change \"Brisal Patterns\" \"Tartan\"\n" +
                           body_text("nozzle_body", "Brisal Nozzles", "Pebbles", nozzle) +
                           "nozzle_change \"Brisal Nozzles\" \"Pebbles\"\n";
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(text, &compiled));
  // Printed back as it was written: the words keep their byte order through the record.
  std::string printed;
  compiled.read_position = 0;
  ASSERT_TRUE(print_session(&compiled, &printed));
  EXPECT_EQ(printed, text);
  {
    testkit::ProgramAlerts none;
    compiled.read_position = 0;
    PlaybackState state;
    ASSERT_TRUE(play_session(&compiled, &state));
    EXPECT_TRUE(none.dialogs().empty());
  }
  EXPECT_EQ(text_of(current_pattern_name()), "Tartan");
  picture* tartan = current_pattern_picture();
  ASSERT_NE(tartan, nullptr);
  EXPECT_EQ(tartan->width, 3);
  EXPECT_EQ(tartan->height, 2);
  EXPECT_EQ(tartan->wrap_values[0], 2);
  EXPECT_EQ(tartan->wrap_values[1], 1);
  uint32_t pixel = 0;
  tartan->plane_database(plane_colour)->pb_get(1, 2, 1, &pixel);
  EXPECT_EQ(pixel, 0x00102035u);
  EXPECT_EQ(text_of(current_nozzle_name()), "Pebbles");
  const ImageHoseLayout& layout = current_nozzle_state().layout;
  EXPECT_EQ(layout.cell_width, 2);
  EXPECT_EQ(layout.item_count[0], 2);
  EXPECT_EQ(layout.columns, 2);
  EXPECT_EQ(current_nozzle_state().use_brush_grid, 1);
  // Played again, the items are there already: nothing is added twice.
  const size_t cells = cell_names(pattern_selector()).size();
  compiled.read_position = 0;
  PlaybackState again;
  ASSERT_TRUE(play_session(&compiled, &again));
  EXPECT_EQ(cell_names(pattern_selector()).size(), cells);
}

TEST_F(LibraryChangeScripts, ABodyShorterThanItsHeaderSaysAddsNothing) {
  std::vector<uint32_t> pattern(22, 0);
  pattern[0] = 100, pattern[1] = 100, pattern[2] = 1;
  pattern.push_back(0);  // one pixel of ten thousand
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(body_text("pattern_body", "Brisal Patterns", "Huge", pattern), &compiled));
  PlaybackState state;
  EXPECT_TRUE(play_session(&compiled, &state));
  unsigned char item[256] = {4, 'H', 'u', 'g', 'e'};
  unsigned char library[256] = {15};
  std::memcpy(library + 1, "Brisal Patterns", 15);
  EXPECT_FALSE(ensure_pattern_item(true, library, item, nullptr, 0));
  // A size past the largest body is refused by the reader.
  ScriptSession refused;
  EXPECT_FALSE(compile_script_string("pattern_body \"Brisal Patterns\" \"Huge\" size 1000001\n", &refused));
}

TEST(PatternCaptureTiling, TheTileKeepsTheAreasShapeAndThePreviewTakesTheShiftBack) {
  struct Size {
    int16_t h, w, tile_h, tile_w;
  };
  for (const Size& s : {Size{100, 50, 48, 24}, Size{50, 100, 24, 48}, Size{30, 41, 35, 48}, Size{1, 400, 1, 48}}) {
    int16_t h = 0, w = 0;
    preview_tile_size(s.h, s.w, &h, &w);
    EXPECT_EQ(h, s.tile_h) << s.h << "x" << s.w;
    EXPECT_EQ(w, s.tile_w) << s.h << "x" << s.w;
  }
  // Every pixel of a composed row against the tiling read pixel by pixel, on both sides of 0.
  PatternPreviewTile tile;
  tile.height = 5, tile.width = 7;
  for (int32_t i = 0; i < 35; ++i) tile.pixels.push_back(static_cast<uint32_t>(i));
  const auto floor_div = [](int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  const auto wrap = [](int32_t v, int32_t n) { return ((v % n) + n) % n; };
  for (int16_t type : {1, 2, 3})
    for (int32_t y : {-6, -1, 0, 3, 11}) {
      std::vector<uint32_t> row(30);
      compose_tiling_row(tile, type, 3, y, -9, 30, row.data());
      for (int32_t i = 0; i < 30; ++i) {
        const int32_t x = -9 + i;
        int32_t r = wrap(y, 5), c = wrap(x, 7);
        if (type == 2) c = wrap(x - 3 * floor_div(y, 5), 7);
        if (type == 3) r = wrap(y - 3 * floor_div(x, 7), 5);
        ASSERT_EQ(row[i], static_cast<uint32_t>(r * 7 + c)) << "type " << type << " at " << x << "," << y;
      }
    }
}

class PatternCapture : public LibraryChangeScripts {
 protected:
  void SetUp() override {
    LibraryChangeScripts::SetUp();
    doc_ = create_canvas(30, 41, folder_ + "/capture.rif", 0x00336699, false);
    ASSERT_NE(doc_, nullptr);
    for (int16_t y = 0; y < 30; ++y)
      for (int16_t x = 0; x < 41; ++x) {
        const uint32_t v = 0x00010000u * static_cast<uint32_t>(y) + static_cast<uint32_t>(x);
        doc_->plane_database(plane_colour)->pb_put(y, x, 1, &v);
      }
    ASSERT_TRUE(shown_.show(doc_));
    // A capture plays back only into a selection.
    select_all_quietly();
    recorded();
    pattern_capture_settings() = PatternCaptureSettings{};
  }
  void TearDown() override {
    shown_.close();
    LibraryChangeScripts::TearDown();
  }
  canvas* doc_ = nullptr;
  testkit::ShownDocument shown_{false};
};

TEST_F(PatternCapture, APlayedCaptureStoresTheDocumentAsAShiftedPatternAndRecordsItself) {
  const std::string line = "capture_pattern wrap_around 1 half_drop_offset   0.5000 name \"Stripe\"\n";
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(line + "capture_pattern\n", &compiled));
  std::string printed;
  compiled.read_position = 0;
  ASSERT_TRUE(print_session(&compiled, &printed));
  EXPECT_EQ(printed, line + "capture_pattern\n");
  compiled.read_position = 0;
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  const std::vector<std::string> cells = cell_names(pattern_selector());
  EXPECT_NE(std::find(cells.begin(), cells.end(), "Stripe"), cells.end());
  // The old form last: a rectangular pattern under the default name, which is current.
  EXPECT_EQ(text_of(current_pattern_name()), "Untitled");
  EXPECT_EQ(current_pattern_picture()->wrap_values[0], 1);
  EXPECT_EQ(recorded(), line + "capture_pattern wrap_around 0 half_drop_offset   0.0000 name \"Untitled\"\n");
  select_pattern_cell_by_name(p("Stripe"));
  picture* stripe = current_pattern_picture();
  ASSERT_NE(stripe, nullptr);
  EXPECT_EQ(stripe->width, 41);
  EXPECT_EQ(stripe->wrap_values[0], 2);
  EXPECT_EQ(stripe->wrap_values[1], 21);  // half of 41 pixels, rounded
  // The document as it is composited, opaque: the selection mask in the canvas's top byte is
  // not carried into the pattern's transparency.
  uint32_t shown = 0, stored = 0;
  get_composited_row(doc_, 7, 12, 1, &shown, 0, 0, 0);
  stripe->plane_database(plane_colour)->pb_get(7, 12, 1, &stored);
  EXPECT_EQ(stored, shown & 0x00FFFFFF);
  EXPECT_EQ(stored & 0x00FFFFFF, 0x0007000Cu);
}

// A pattern's name may hold accents and quotes: the printed session reads back to the same name.
TEST_F(PatternCapture, ANameWithQuotesAndAccentsPrintsAsItReadsBack) {
  const std::string line = "capture_pattern wrap_around 0 half_drop_offset   0.0000 name \"Caf\xC3\xA9 \"\"Noir\"\"\"\n";
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(line, &compiled));
  std::string printed;
  compiled.read_position = 0;
  ASSERT_TRUE(print_session(&compiled, &printed));
  EXPECT_EQ(printed, line);
  compiled.read_position = 0;
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(text_of(current_pattern_name()), "Caf\xC3\xA9 \"Noir\"");
  EXPECT_EQ(recorded(), line);
}

TEST_F(PatternCapture, TheDialogsTilingIsKeptOnOkAndPutBackOnCancel) {
  {
    testkit::DialogAnswer answer(desktop_, 9);
    answer.clicks({6, 2});  // the half-drop, then Cancel
    capture_pattern_dialog(false);
    EXPECT_TRUE(answer.seen());
  }
  EXPECT_EQ(pattern_capture_settings().type, 1);
  EXPECT_EQ(recorded(), "");
  {
    testkit::DialogAnswer answer(desktop_, 9);
    answer.clicks({5, 1});
    capture_pattern_dialog(false);
    EXPECT_TRUE(answer.seen());
  }
  EXPECT_EQ(pattern_capture_settings().type, 2);
  EXPECT_EQ(text_of(current_pattern_name()), "Untitled");
  EXPECT_EQ(current_pattern_picture()->wrap_values[0], 2);
  EXPECT_EQ(recorded(), "capture_pattern wrap_around 1 half_drop_offset   0.0000 name \"Untitled\"\n");
}

// The top byte of a document's pixels is its selection mask, not transparency: a pattern captured
// from a selected area shows its colours in the palette's preview and is opaque, as it paints.
TEST_F(PatternCapture, APatternCapturedFromASelectedAreaShowsItsColoursInThePreview) {
  for (int16_t y = 0; y < 30; ++y)
    for (int16_t x = 0; x < 41; ++x) {
      const uint32_t v = 0xFF000000u | 0x00010000u * static_cast<uint32_t>(y) | static_cast<uint32_t>(x);
      doc_->plane_database(plane_colour)->pb_put(y, x, 1, &v);
    }
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string("capture_pattern\n", &compiled));
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  ASSERT_NE(current_pattern_picture(), nullptr);
  pattern_origin() = PatternOrigin{};
  std::vector<uint32_t> shown(3 * 44);
  draw_current_pattern(shown.data(), 3, 44);
  for (auto [y, x, colour] : {std::tuple{0, 0, 0x000000u}, {2, 5, 0x020005u}, {1, 40, 0x010028u}, {1, 43, 0x010002u}})
    EXPECT_EQ(shown[static_cast<size_t>(y) * 44 + x], colour) << "row " << y << " column " << x;
  // Nor does the pattern take the mask for its transparency: it is opaque, as the masked pattern
  // pens paint it.
  IPictureDatabase* captured = current_pattern_picture()->plane_database(plane_colour);
  for (auto [y, x] : {std::pair{0, 0}, {29, 40}, {12, 20}}) {
    const uint32_t painted = 0x00010000u * static_cast<uint32_t>(y) | static_cast<uint32_t>(x);
    EXPECT_EQ(captured->GetPixel(static_cast<int16_t>(y), static_cast<int16_t>(x)), painted) << "row " << y << " column " << x;
  }
}

// The New button of the library open dialog: the save dialog names the file, which is made as an
// empty library of the kind and opened as the kind's library.
TEST_F(LibraryFolders, NewInTheOpenDialogMakesAnEmptyNozzleLibraryThatBecomesTheFirst) {
  ASSERT_TRUE(open_pattern_and_nozzle_libraries());
  const std::string made = folder_ + "/Mine.nozzles";
  tbxtest_push_file_answer(static_cast<int16_t>(kLibraryNewButton), "");
  tbxtest_push_file_answer(1, made.c_str());
  ASSERT_TRUE(open_nozzle_library());
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  ASSERT_TRUE(std::filesystem::exists(made));
  ItemLibraryFile* first = nozzle_library_first_file();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(text_of(first->name), "Mine.nozzles");
  EXPECT_EQ(first->header.signature, kNozzleLibrarySignature);
  EXPECT_EQ(first->header.items, 0);
  EXPECT_TRUE(is_palette_library(first));
  ItemLibraryFile stranger;
  EXPECT_FALSE(is_palette_library(&stranger));
  EXPECT_FALSE(is_palette_library(nullptr));
}

// A resource library made through New is a resource file of the kind's type that opens; Cancel in
// the save dialog makes nothing; a chosen library comes back by its name.
TEST_F(LibraryFolders, NewMakesAResourceLibraryAndCancelOrAChoiceMakeNone) {
  int16_t volume = 0;
  uint32_t folder = 0;
  unsigned char name[256] = {};
  const std::string made = folder_ + "/Mine.selections";
  tbxtest_push_file_answer(static_cast<int16_t>(kLibraryNewButton), "");
  tbxtest_push_file_answer(1, made.c_str());
  ASSERT_TRUE(choose_library_file(2, &volume, &folder, name));
  EXPECT_EQ(text_of(name), "Mine.selections");
  EXPECT_EQ(library_open_dialog_state().library, kNoResourceFile);  // handed over closed
  const int16_t opened = open_resource_file(volume, folder, name, 1);
  EXPECT_NE(opened, kNoResourceFile);
  if (opened != kNoResourceFile) tbx_close_resource_file(opened);

  tbxtest_push_file_answer(static_cast<int16_t>(kLibraryNewButton), "");
  tbxtest_push_file_answer(2, "");
  EXPECT_FALSE(choose_library_file(2, &volume, &folder, name));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/Untitled.selections"));

  tbxtest_push_file_answer(1, made.c_str());
  unsigned char chosen[256] = {};
  ASSERT_TRUE(choose_library_file(2, &volume, &folder, chosen));
  EXPECT_EQ(text_of(chosen), "Mine.selections");
  EXPECT_TRUE(library_open_dialog_state().done);
  EXPECT_FALSE(library_open_dialog_state().new_pressed);
}

// The name New proposes is known by its extension as a library of the kind: the open dialog
// lists it and takes it, also once the file has left the folder it was made in.
TEST(NewLibraryNames, TheProposedNameIsOfTheKindsFileType) {
  for (int16_t kind = 1; kind <= 10; ++kind) {
    const LibraryFileKind* row = library_file_kind(kind);
    ASSERT_NE(row, nullptr);
    uint32_t type = 0;
    file_type_from_extension(TQZStringUTF8((std::string("Untitled") + new_library_extension(kind)).c_str()), &type);
    EXPECT_TRUE(type == row->file_types[0] || type == row->file_types[1])
        << "kind " << kind << ": " << new_library_extension(kind);
  }
}

// The cells of the lists below are read, not drawn.
void undrawn_cell(int16_t, bool, ShortRect*, ShortPoint, int16_t, int16_t, TbxListHandle) {}

// The mover's list of an item library and its second file: the top-level items in row order, as
// many rows as the files' items need or the rectangle shows; a side without a library is empty.
TEST_F(LibraryFolders, TheFloaterListOfTheMoverHoldsTheTopLevelItemsInRowOrder) {
  ASSERT_TRUE(open_pattern_and_nozzle_libraries());
  const ShortRect bounds{40, 40, 300, 400};
  TbxWindowRecord* window = tbx_new_window(&bounds, p("Mover"), true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(window, nullptr);
  const ShortRect rect{10, 10, 130, 210};  // 5 columns, 3 rows
  ItemLibraryFile* shipped = pattern_library_first_file();
  ItemLibraryFile* mine = pattern_library_second_file();
  TbxListHandle list = build_floater_list(window, nullptr, 0, shipped, mine, rect, 1, undrawn_cell);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->dataBounds.bottom, 3);
  EXPECT_EQ(list->dataBounds.right, 5);
  std::vector<std::string> cells;
  for (int16_t column = 0; column < 5; ++column) {
    char text[64] = {};
    int16_t length = sizeof text;
    tbx_list_get_cell(text, &length, ShortPoint{0, column}, list);
    cells.emplace_back(text, static_cast<size_t>(std::max<int16_t>(length, 0)));
  }
  EXPECT_EQ(cells, (std::vector<std::string>{"Bricks", "Checks", "Dots", "", ""}));
  // Another side and a side without a library.
  EXPECT_EQ(build_floater_list(window, nullptr, 0, shipped, nullptr, rect, 3, undrawn_cell), nullptr);
  list = build_floater_list(window, list, -1, nullptr, nullptr, rect, 2, undrawn_cell);
  ASSERT_NE(list, nullptr);
  char text[64] = {};
  int16_t length = sizeof text;
  tbx_list_get_cell(text, &length, ShortPoint{0, 0}, list);
  EXPECT_EQ(length, 0);
  tbx_list_free(list);
  free_library_list_defs();
  tbx_dispose_window(window);
}
