// Finding a custom-palette button's library file below the program's folder, and the buttons of
// libraries this program cannot open yet.
#include <gtest/gtest.h>

#include "pascal_text.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "app/frame/winmain.h"
#include "commands/custom/CCustomPalCommand.h"
#include "commands/custom/library_file_search.h"
#include "content/contents_manager.h"
#include "content/current_nozzle.h"
#include "content/current_paper.h"
#include "content/library_folders.h"
#include "content/nozzle_selector.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_library.h"
#include "content/gradients/gradient_library.h"
#include "content/weaves/weave_library.h"
#include "content/papers/paper_selector.h"
#include "content/pattern_selector.h"
#include "document/tree/document_globals.h"
#include "paint/stroke_loop.h"
#include "desktop.h"
#include "input_script.h"
#include "brushes/looks/look_library.h"
#include "brushes/looks/look_selector.h"
#include "commands/CCmdSetBrush.h"
#include "program_alerts.h"
#include "program_flipper.h"
#include "scripts/script_library.h"
#include "tbx_dialog_answers.h"
#include "tbx_file.h"
#include "tbx_file_sandbox.h"
#include "tbx_globals.h"
#include "tbx_resource.h"
#include "tile_engine_run.h"
#include "user_constants.h"

namespace {

std::string pstr_text(const unsigned char* name) {
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

namespace fs = std::filesystem;
using namespace Vantyr::Brisal::Commands;

using P = testkit::PascalText;

constexpr uint32_t kPaperType = fourcc("KWPP");

class LibraryFileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(tbxtest::sandbox()) / ("program-" + std::to_string(++runs_));
    fs::create_directories(root_);
    set_program_folder(TQZStringUTF8((root_.string() + "/").c_str()));
    tbx_set_file_types(file_type_table(), 0);
  }
  void TearDown() override {
    // A library a look button opened lies in this test's folder, which goes now.
    destroy_look_selectors();
    close_look_library();
    set_program_folder(TQZStringUTF8(""));
    fs::remove_all(root_);
  }
  void make_file(const fs::path& relative) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << "x";
  }
  // The folder the last search answered, as a path below the program's folder ("" for it).
  std::string found_folder() const {
    const LibraryFileSearchState& s = library_file_search_state();
    char path[1024] = {};
    if (tbx_folder_path(static_cast<uint32_t>(s.found_folder), s.found_volume, path, sizeof path) != 0) return "?";
    const std::string found = fs::path(path).lexically_relative(root_).generic_string();
    return found == "." ? "" : found;
  }
  bool search_paper(const std::string& name) {
    const uint32_t types[1] = {kPaperType};
    return search_library_file(types, 1, P(name));
  }
  plat::test::Desktop desktop;
  fs::path root_;
  static inline int runs_ = 0;
};

TEST_F(LibraryFileSearch, TheFirstMatchWinsFilesBeforeSubfoldersAndSubfoldersDepthFirstInListingOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::string found_in;
  };
  const Case cases[] = {
      {"two levels down", {"a/b/Grain.pap"}, "a/b"},
      {"the program's folder before a subfolder", {"a/Grain.pap", "Grain.pap"}, ""},
      {"a subfolder's own subfolders before the next subfolder", {"b/Grain.pap", "a/x/Grain.pap"}, "a/x"},
      {"another type of the same name is passed over", {"Grain.pap/", "a/Grain.pap"}, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_);
    for (const std::string& f : c.files) {
      if (f.back() == '/') fs::create_directories(root_ / f);
      else make_file(f);
    }
    EXPECT_TRUE(search_paper("Grain.pap"));
    EXPECT_EQ(library_file_search_state().found, 1);
    EXPECT_EQ(found_folder(), c.found_in);
  }
}

TEST_F(LibraryFileSearch, AFileFoundNowhereLeavesTheUserContentFolder) {
  make_file("a/Grain.blk");  // a look library of the name wanted, not a paper library
  make_file("a/Other.pap");
  EXPECT_TRUE(search_paper("Other.pap"));
  EXPECT_FALSE(search_paper("Grain.blk"));
  const LibraryFileSearchState& s = library_file_search_state();
  EXPECT_EQ(s.found, 0);
  ContentsManager* contents = ContentsManager::Instance();
  EXPECT_EQ(s.found_volume, contents->GetFolderVolume(kUserContentFolder));
  EXPECT_EQ(s.found_folder, static_cast<int32_t>(contents->GetFolderDirID(kUserContentFolder)));
}

// Folders list in name order here: "d000" to "d249".
TEST_F(LibraryFileSearch, AFolderLevelKeepsItsFirst199SubfoldersOnly) {
  for (int i = 0; i < 250; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "d%03d", i);
    fs::create_directory(root_ / name);
  }
  make_file("d198/Last.pap");
  make_file("d199/Beyond.pap");
  EXPECT_TRUE(search_paper("Last.pap"));
  EXPECT_EQ(found_folder(), "d198");
  EXPECT_FALSE(search_paper("Beyond.pap"));
}

TEST_F(LibraryFileSearch, EscapeHeldDownStopsTheSearch) {
  make_file("a/Grain.pap");
  desktop.input().at(plat::test::ms(0)).key_down(VK_ESCAPE);
  desktop.run_until_idle();
  EXPECT_FALSE(search_paper("Grain.pap"));
  desktop.input().at(plat::test::ms(10)).key_up(VK_ESCAPE);
  desktop.run_until_idle();
  EXPECT_TRUE(search_paper("Grain.pap"));
}

// A gradient button of a library found nowhere says that the library cannot be opened, and the
// gradient library stays.
TEST(UnopenedLibraryButtons, AGradientOfALibraryFoundNowhereKeepsTheLibrary) {
  plat::test::Desktop desktop;
  testkit::ProgramAlerts alerts({1});
  CCmdSetGrad gradient(P("Grads.grd"), P("Dusk"), P("Dusk"));
  EXPECT_FALSE(gradient.Execute());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kGradientLibraryError});
  EXPECT_EQ(gradient_library_refnum(), kNoResourceFile);
}

// A weave button of a library found nowhere says that the library cannot be opened, and the
// weaving library stays.
TEST(UnopenedLibraryButtons, AWeaveOfALibraryFoundNowhereKeepsTheLibrary) {
  plat::test::Desktop desktop;
  testkit::ProgramAlerts alerts({1});
  CCmdSetWeave weave(P("Weaves.wve"), P("Tartan"), P("Tartan"));
  EXPECT_FALSE(weave.Execute());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kLibraryCannotOpenError});
  EXPECT_EQ(weaving_library_file(), kNoResourceFile);
}

}  // namespace

namespace {

// A paper button of a library that is not open opens the one found two folders below the
// program's folder and makes its paper current; found nowhere, the open says so and the paper
// stays.
TEST_F(LibraryFileSearch, APaperButtonOpensItsLibraryWhereTheSearchFoundIt) {
  testkit::ProgramAlerts alerts({1});
  testkit::install_program_flipper();
  fs::create_directories(root_ / "Papers" / "Mine");
  fs::copy_file(BRISAL_SHIPPED_PAPERS, root_ / "Papers" / "Mine" / "Mine.pap");
  CCmdSetPaper paper(P("Mine.pap"), P("Coarse Cotton"), P("Coarse Cotton"));
  EXPECT_TRUE(paper.Execute());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(current_paper_library_name() + 1), current_paper_library_name()[0]),
            "Mine.pap");
  EXPECT_EQ(current_paper_name(), "Coarse Cotton");
  CCmdSetPaper lost(P("Lost.pap"), P("Linen"), P("Linen"));
  EXPECT_FALSE(lost.Execute());
  // The message names the library it could not open.
  EXPECT_EQ(alerts.message_texts(), std::vector<std::string>{"The library \"Lost.pap\" could not be opened."});
  EXPECT_EQ(current_paper_name(), "Coarse Cotton");
  destroy_paper_selectors();
  close_paper_library();
  release_paper_grain();
  set_current_paper(kDefaultPaperName);
}

// A pattern or nozzle button of a library that is not open opens the library found below the
// program's folder as the first library and makes its item current; one found nowhere changes
// nothing.
TEST_F(LibraryFileSearch, PatternAndNozzleButtonsOpenTheirLibraryWhereTheSearchFoundIt) {
  testkit::ProgramAlerts alerts;
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("pattern_buttons"));
  const struct {
    const char* shipped;
    const char* copy;
    uint32_t type;
  } kLibraries[] = {{"/Patterns/Brisal Patterns", "Mine Patterns", kPatternLibrarySignature},
                    {"/Nozzles/Brisal Nozzles", "Mine Nozzles", kNozzleLibrarySignature}};
  for (const auto& library : kLibraries) {
    fs::create_directories(root_ / "Libraries" / "Mine");
    fs::copy_file(std::string(BRISAL_DEFAULT_CONTENT) + library.shipped, root_ / "Libraries" / "Mine" / library.copy);
    FileLocation copy;
    ASSERT_EQ(tbx_path_to_file_location((root_ / "Libraries" / "Mine" / library.copy).c_str(), &copy, nullptr), 0);
    TbxFileInfo info;
    info.type = library.type;
    info.creator = kItemLibraryCreator;
    ASSERT_EQ(tbx_set_file_info(&copy, &info), 0);
  }
  CCmdSetPattern pattern(P("Mine Patterns"), P("Checks"), P("Checks"));
  EXPECT_TRUE(pattern.Execute());
  EXPECT_EQ(pstr_text(pattern_library_first_file()->name), "Mine Patterns");
  EXPECT_EQ(pstr_text(current_pattern_name()), "Checks");
  EXPECT_EQ(clone_source, current_pattern_picture());
  CCmdSetNozzle nozzle(P("Mine Nozzles"), P("Leaves"), P("Leaves"));
  EXPECT_TRUE(nozzle.Execute());
  EXPECT_EQ(pstr_text(current_nozzle_name()), "Leaves");
  EXPECT_EQ(nozzle_params.nozzle, current_nozzle_picture());
  CCmdSetPattern lost(P("Lost Patterns"), P("Tartan"), P("Tartan"));
  EXPECT_FALSE(lost.Execute());
  EXPECT_EQ(pstr_text(current_pattern_name()), "Checks");
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());
  destroy_pattern_selectors();
  destroy_nozzle_selectors();
  release_current_pattern();
  release_current_nozzle();
  current_pattern_state() = CurrentPatternState{};
  current_nozzle_state() = CurrentNozzleState{};
  delete_contents_manager();
  clone_source = nullptr;
}

// A script button of a library that is not open opens the one found below the program's folder,
// in the form its file type gives; one found nowhere leaves the open library and makes no file.
TEST_F(LibraryFileSearch, AScriptButtonOpensItsLibraryWhereTheSearchFoundIt) {
  testkit::ProgramAlerts alerts;
  const std::string elsewhere = tbxtest::sandbox() + "/elsewhere-scripts.ssd";
  fs::create_directories(root_ / "Scripts" / "Mine");
  ASSERT_TRUE(load_script_library((root_ / "Scripts" / "Mine" / "Mine.ssd").string(), true));
  ASSERT_TRUE(load_script_library(elsewhere, true));

  CCmdDoScript script(P("Mine.ssd"), P("Stroke"), P("Stroke"));
  EXPECT_FALSE(script.Execute());  // the library holds no script of that name: nothing plays
  EXPECT_EQ(script_library_path(), (root_ / "Scripts" / "Mine" / "Mine.ssd").string());
  EXPECT_EQ(script_storage_kind, 1);
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());

  alerts.answer({1});
  CCmdDoScript gone(P("Gone.ssd"), P("Stroke"), P("Stroke"));
  EXPECT_FALSE(gone.Execute());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{174});
  EXPECT_EQ(script_library_path(), (root_ / "Scripts" / "Mine" / "Mine.ssd").string());
  EXPECT_FALSE(fs::exists(root_ / "Gone.ssd"));
  close_script_library();
  fs::remove(elsewhere);
}

}  // namespace

namespace {

// A look button of another library opens that library where the search found it, and stays
// with the library open when it is found nowhere.
TEST_F(LibraryFileSearch, ALookButtonOpensItsLibraryFromTheFolderTheSearchFound) {
  testkit::ProgramAlerts alerts;
  fs::create_directories(root_ / "Looks" / "Mine");
  TbxFileRef folder{};
  ASSERT_EQ(tbx_path_to_folder_ref((root_ / "Looks" / "Mine").c_str(), &folder), 0);
  ASSERT_EQ(create_resource_file_in_folder(&folder, TQZStringUTF8("Mine.blk"), kLookLibraryFileType, kLibraryCreator), 0);

  CCmdSetBrushLook look(P("Mine.blk"), P("Sparkle"), P("Sparkle"));
  look.Execute();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(get_look_library_name() + 1), get_look_library_name()[0]), "Mine.blk");
  char path[1024] = {};
  ASSERT_EQ(tbx_folder_path(get_look_library_folder_id(), get_look_library_volume(), path, sizeof path), 0);
  EXPECT_EQ(fs::path(path), root_ / "Looks" / "Mine");
  EXPECT_TRUE(alerts.shown().empty());

  alerts.answer({1});
  CCmdSetBrushLook gone(P("Gone.blk"), P("Sparkle"), P("Sparkle"));
  EXPECT_FALSE(gone.Execute());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{117});  // the library cannot be opened
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(get_look_library_name() + 1), get_look_library_name()[0]), "Mine.blk");
}

}  // namespace
