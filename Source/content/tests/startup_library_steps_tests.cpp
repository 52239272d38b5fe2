// The start-up library steps: remembered library paths and what a path that is gone falls back
// to, the stored undo levels, and a workspace switch reading everything again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/files/preferences.h"
#include "content/contents_manager.h"
#include "content/image_portfolio.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_selector.h"
#include "brushes/looks/look_library.h"
#include "content/startup_library_steps.h"
#include "content/strokes_file.h"
#include "content/workspace_manager.h"
#include "effects/lighting/light_library.h"
#include "paint/brush_host.h"
#include "prefs/brush_tracking.h"
#include "prefs/tablet_packet_reader.h"
#include "program_alerts.h"
#include "program_flipper.h"
#include "resource_file.h"
#include "QZErrors.h"
#include "QZFile.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"
#include "TbxInitRecord.h"
#include "user_answers.h"

namespace {

std::string pstr_text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class StartupSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    tbxtest::remove_tree(preference_file_path());
    std::memset(&library_preference_record(), 0, sizeof(LibraryPreferenceRecord));
  }
  void TearDown() override {
    std::memset(&library_preference_record(), 0, sizeof(LibraryPreferenceRecord));
    delete_workspace_manager();
    // The core step opens the light library in the strokes file; each keeps its file's number,
    // which would outlive the file once every file is closed, and be taken for another's later.
    close_light_library();
    close_strokes_resource_file();
    delete_contents_manager();
    tbx_close_all_resource_files();
  }
};

TEST_F(StartupSteps, ARememberedPathIsTakenOnlyWhenItNamesAnExistingFile) {
  const std::string folder = tbxtest::test_folder("steps-");
  const std::string file = folder + "/Looks.rsr";
  tbxtest::write_file(file, "x");
  FileLocation location{};
  EXPECT_FALSE(file_spec_from_path_setting(nullptr, &location));
  EXPECT_FALSE(file_spec_from_path_setting("", &location));
  EXPECT_FALSE(file_spec_from_path_setting((folder + "/Gone.rsr").c_str(), &location));
  // A folder is no library file.
  EXPECT_FALSE(file_spec_from_path_setting(folder.c_str(), &location));
  ASSERT_TRUE(file_spec_from_path_setting(file.c_str(), &location));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(location.name + 1), location.name[0]), "Looks.rsr");
}

TEST_F(StartupSteps, EachLibraryKeepsItsOwnEntryAndALongPathIsCut) {
  remember_library_path(kRememberedGradients, "/a/Grads");
  remember_library_path(kRememberedWeaves, "/b/Weaves");
  EXPECT_STREQ(remembered_library_path(kRememberedGradients), "/a/Grads");
  EXPECT_STREQ(remembered_library_path(kRememberedWeaves), "/b/Weaves");
  EXPECT_STREQ(remembered_library_path(kRememberedLooks), "");
  const std::string longer(600, 'p');
  remember_library_path(kRememberedLooks, longer.c_str());
  EXPECT_EQ(std::strlen(remembered_library_path(kRememberedLooks)), static_cast<size_t>(kLibraryEntrySize - 1));
  remember_library_path(kRememberedLooks, nullptr);
  EXPECT_STREQ(remembered_library_path(kRememberedLooks), "");
}

TEST_F(StartupSteps, TheStoredUndoLevelsAreCutTo32AndAreAll32WithoutTheResource) {
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  EXPECT_EQ(stored_undo_levels(), 32);
  struct Case {
    uint8_t stored;
    int16_t levels;
  };
  for (const Case& c : {Case{7, 7}, Case{32, 32}, Case{40, 32}, Case{255, 32}}) {
    store_preference_resource(kUndoLevelsType, kUndoLevelsId, &c.stored, 1);
    EXPECT_EQ(stored_undo_levels(), c.levels) << int(c.stored);
  }
}

// The look library the user opened last opens again; once its file is gone the content folder's
// own opens in its place, without a word, and the path is forgotten.
TEST_F(StartupSteps, ARememberedLookLibraryOpensAgainAndOneThatIsGoneFallsBackToTheDefault) {
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  ASSERT_TRUE(open_core_libraries());
  const std::string default_name = pstr_text(get_look_library_name());
  const std::string user_folder = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
  ASSERT_TRUE(std::filesystem::exists(user_folder + default_name));
  const std::string mine = tbxtest::test_folder("steps-") + "/Mine Looks";
  std::filesystem::copy_file(user_folder + default_name, mine);

  remember_library_path(kRememberedLooks, mine.c_str());
  save_preference_records();
  ASSERT_TRUE(open_core_libraries());
  EXPECT_EQ(pstr_text(get_look_library_name()), "Mine Looks");
  EXPECT_STREQ(remembered_library_path(kRememberedLooks), mine.c_str());

  std::filesystem::remove(mine);
  const size_t alerts = plat::message_box_answers().shown().size();
  ASSERT_TRUE(open_core_libraries());
  EXPECT_EQ(pstr_text(get_look_library_name()), default_name);
  EXPECT_STREQ(remembered_library_path(kRememberedLooks), "");
  EXPECT_EQ(plat::message_box_answers().shown().size(), alerts);
}

TEST_F(StartupSteps, ThePortfolioIsTheRememberedFileElseTheNamedLibraryElseTheDefaultMadeEmpty) {
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  const PreferenceRecord kept = preference_record();
  const std::string user_folder = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
  unsigned char default_name[256] = {};
  ContentsManager::GetContentName(default_name, kImagePortfolioContentKind, 0);
  const std::string fallback = pstr_text(default_name);
  ASSERT_FALSE(fallback.empty());
  const auto name_in_preferences = [](const char* name) {
    std::memset(preference_record().content_name_kind9, 0, sizeof preference_record().content_name_kind9);
    std::strcpy(preference_record().content_name_kind9, name);
  };
  const auto current = [] { return pstr_text(image_portfolio_state().library_name); };

  // Nothing remembered and the default named: the default library is made in the user's folder.
  std::filesystem::remove(user_folder + fallback);
  name_in_preferences(fallback.c_str());
  ASSERT_TRUE(open_start_portfolio_library());
  EXPECT_TRUE(std::filesystem::exists(user_folder + fallback));
  EXPECT_EQ(current(), fallback);

  // Another library named in the preferences, in the user's folder.
  std::filesystem::copy_file(user_folder + fallback, user_folder + "Sketches");
  name_in_preferences("Sketches");
  ASSERT_TRUE(open_start_portfolio_library());
  EXPECT_EQ(current(), "Sketches");

  // A library the user opened elsewhere is remembered and comes first.
  const std::string mine = tbxtest::test_folder("steps-") + "/Mine Images";
  std::filesystem::copy_file(user_folder + fallback, mine);
  FileLocation library{};
  ASSERT_TRUE(file_spec_from_path_setting(mine.c_str(), &library));
  ASSERT_TRUE(open_portfolio_library(library));
  EXPECT_STREQ(remembered_library_path(kRememberedPortfolio), mine.c_str());
  ASSERT_TRUE(open_start_portfolio_library());
  EXPECT_EQ(current(), "Mine Images");

  // Gone, it is forgotten without a word and the named library is taken; gone too, the default.
  const size_t alerts = plat::message_box_answers().shown().size();
  std::filesystem::remove(mine);
  ASSERT_TRUE(open_start_portfolio_library());
  EXPECT_EQ(current(), "Sketches");
  EXPECT_STREQ(remembered_library_path(kRememberedPortfolio), "");
  std::filesystem::remove(user_folder + "Sketches");
  ASSERT_TRUE(open_start_portfolio_library());
  EXPECT_EQ(current(), fallback);
  EXPECT_EQ(plat::message_box_answers().shown().size(), alerts);

  // A library that cannot be opened is not taken, nor remembered.
  std::memcpy(library.name, "\x07" "Nowhere", 8);
  EXPECT_FALSE(open_portfolio_library(library));
  EXPECT_EQ(current(), fallback);
  EXPECT_STREQ(remembered_library_path(kRememberedPortfolio), "");
  preference_record() = kept;
}

// The paper library named in the preferences (the General panel's "Paper library") is the one the
// run starts with; one that is gone gives way to the shipped library without a word.
TEST_F(StartupSteps, ThePaperLibraryNamedInThePreferencesOpensAtStartElseTheDefault) {
  testkit::install_program_flipper();
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  const PreferenceRecord kept = preference_record();
  const std::string user_folder = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
  unsigned char default_name[256] = {};
  ContentsManager::GetContentName(default_name, kPaperLibraryContent, 0);
  const std::string fallback = pstr_text(default_name);
  ASSERT_FALSE(fallback.empty());
  const auto copy_shipped = [&](const std::string& name) {
    std::filesystem::copy_file(BRISAL_SHIPPED_PAPERS, user_folder + name,
                               std::filesystem::copy_options::overwrite_existing);
  };
  copy_shipped(fallback);
  copy_shipped("Watercolour Papers");
  std::memset(preference_record().paper_library_name, 0, sizeof preference_record().paper_library_name);
  std::strcpy(preference_record().paper_library_name, "Watercolour Papers");
  const auto current = [] { return pstr_text(current_paper_library_name()); };

  ASSERT_TRUE(open_start_paper_library());
  EXPECT_EQ(current(), "Watercolour Papers");

  close_paper_library();
  std::filesystem::remove(user_folder + "Watercolour Papers");
  const size_t alerts = plat::message_box_answers().shown().size();
  ASSERT_TRUE(open_start_paper_library());
  EXPECT_EQ(current(), fallback);
  EXPECT_EQ(plat::message_box_answers().shown().size(), alerts);
  close_paper_library();
  // The selector's cells hold the library's icons until the selectors go.
  destroy_paper_selectors();
  preference_record() = kept;
}

// A user's copy made from an older shipped paper library, which had no file type, opens at start
// by its papers and is left as it was, at every start; a file of that name holding no papers is
// refused and stays as it was.
TEST_F(StartupSteps, AnUntypedCopyOfTheShippedPapersOpensByItsPapersAndIsLeftAsItWas) {
  testkit::install_program_flipper();
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  const PreferenceRecord kept = preference_record();
  // The library the last run used, remembered by name in the user's folder.
  std::memset(preference_record().paper_library_name, 0, sizeof preference_record().paper_library_name);
  std::strcpy(preference_record().paper_library_name, "Old Papers");
  const std::string user_folder = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
  const std::string copy = user_folder + "Old Papers";
  const auto header_kind = [&] {  // the creator, then the type, as the header holds them
    std::ifstream in(copy, std::ios::binary);
    std::string bytes(36, '\0');
    in.read(bytes.data(), 36);
    return bytes.substr(28, 8);
  };
  // The type recorded beside the file, as the open dialogs read it first.
  const auto type_beside = [&] {
    TQZFile* file = TQZFile::Create(TQZStringUTF8(copy));
    TQZFileInfo info;
    EXPECT_EQ(file->GetFileInfo(&info), kQZNoErr);
    file->Dispose();
    return info.type;
  };
  // The copy holds the file's bytes, with no type in its header nor recorded beside it.
  const auto untyped = [&](const std::string& from) {
    std::filesystem::copy_file(from, copy, std::filesystem::copy_options::overwrite_existing);
    std::fstream out(copy, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(28);
    out.write(std::string(8, '\0').data(), 8);
    out.close();
    TQZFile* file = TQZFile::Create(TQZStringUTF8(copy));
    EXPECT_EQ(file->SetFileInfo(TQZFileInfo{}), kQZNoErr);
    file->Dispose();
  };
  // A library of the program's own kind without papers: no paper library however it is named.
  const std::string empty = user_folder + "Empty";
  {
    plat::ResourceFile file;
    ASSERT_TRUE(file.write(empty));
  }
  untyped(empty);
  {
    testkit::ProgramAlerts alerts({1});
    open_start_paper_library();  // the shipped library in its place
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kLibraryWithoutPapersAlert});
    EXPECT_NE(pstr_text(current_paper_library_name()), "Old Papers");
  }
  EXPECT_EQ(type_beside(), 0u);
  EXPECT_EQ(header_kind(), std::string(8, '\0'));
  close_paper_library();

  untyped(BRISAL_SHIPPED_PAPERS);
  ASSERT_EQ(type_beside(), 0u);
  // Each start takes it by its papers; opening it writes nothing into it.
  for (int start = 0; start < 2; ++start) {
    ASSERT_TRUE(open_start_paper_library());
    EXPECT_EQ(pstr_text(current_paper_library_name()), "Old Papers");
    EXPECT_EQ(type_beside(), 0u);
    EXPECT_EQ(header_kind(), std::string(8, '\0'));
    close_paper_library();
    EXPECT_EQ(header_kind(), std::string(8, '\0'));
  }
  destroy_paper_selectors();
  preference_record() = kept;
}

TEST_F(StartupSteps, TheCoreStepReadsThePensTrackingSettings) {
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  BrushTrackingRecord kept{};
  get_brush_tracking(&kept);
  const BrushTrackingRecord chosen{0x50000, 0x10000, 0x8000, 0x18000};
  commit_brush_tracking(&chosen);
  brush_host_globals.velocity_scale = 0;
  pressure_curve().power = 0;
  ASSERT_TRUE(open_core_libraries());
  EXPECT_EQ(brush_host_globals.velocity_scale, 0x50000);
  EXPECT_EQ(pressure_curve().power, 0x18000);
  commit_brush_tracking(&kept);
}

TEST_F(StartupSteps, TheContentStepNeedsThePreferenceFile) {
  EXPECT_FALSE(open_core_libraries());
  EXPECT_FALSE(open_content_libraries());
}

}  // namespace
