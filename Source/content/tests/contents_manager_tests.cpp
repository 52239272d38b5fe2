#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/files/preferences.h"
#include "app/frame/startup.h"
#include "color/current_colours.h"
#include "content/contents_manager.h"
#include "content/startup_library_steps.h"
#include "content/workspace_manager.h"
#include "QZFile.h"
#include "TbxFileRef.h"
#include "document/undo/undo_pool.h"
#include "program_alerts.h"
#include "program_strings.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "TbxInitRecord.h"

namespace {

class ContentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    tbxtest::remove_tree(preference_file_path());
  }
  void TearDown() override {
    delete_workspace_manager();
    delete_contents_manager();
    set_colour_preference_fields(nullptr, nullptr);
    tbx_close_all_resource_files();
  }
  static void store_in_preferences(uint32_t type, int16_t id, const void* data, int32_t size) {
    store_in_file(preference_resource_file(), type, id, data, size);
  }
  static void store_in_file(int16_t file, uint32_t type, int16_t id, const void* data, int32_t size) {
    int16_t previous = tbx_selected_resource_file();
    tbx_select_resource_file(file);
    TbxHandle h = nullptr;
    tbx_ptr_to_handle(data, &h, size);
    tbx_add_resource_to_file(h, type, id, nullptr);
    ASSERT_EQ(tbx_last_resource_result(), 0);
    tbx_flush_resource_file(file);
    tbx_select_resource_file(previous);
  }
};

TEST_F(ContentsTest, StartupMakesThePreferenceFileInTheUsersFolderAndKeepsTheCurrentFile) {
  EXPECT_EQ(preference_resource_file(), -1);
  int16_t before = tbxtest::open_new_resource_file(tbxtest::test_folder("contents-"), "Program.rsr", 1);
  ASSERT_NE(before, -1);
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  EXPECT_NE(preference_resource_file(), -1);
  EXPECT_EQ(tbx_selected_resource_file(), before);
  EXPECT_FALSE(tbxtest::read_file(preference_file_path()).empty());
  EXPECT_TRUE(delete_contents_manager());
  EXPECT_EQ(preference_resource_file(), -1);
  EXPECT_TRUE(delete_contents_manager());  // nothing left to delete is no failure
}

// An artist's own name in the settings folder's path, in letters the code page lacks: the
// folders and the preference file are made there, and a second start reads what the first kept.
TEST_F(ContentsTest, StartupWorksInAFolderWhoseNameTheCodePageLacks) {
  const std::string kept = std::getenv("XDG_CONFIG_HOME");
  for (const char* name : {"\xD0\x9F\xD1\x91\xD1\x82\xD1\x80", "\xE6\x97\xA5\xE6\x9C\xAC"}) {
    const std::string home = kept + "/" + name + "/x";
    std::filesystem::create_directories(home);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0) << name;
    EXPECT_EQ(preference_file_path().rfind(home + "/", 0), 0u) << preference_file_path();
    EXPECT_FALSE(tbxtest::read_file(preference_file_path()).empty()) << name;
    const uint8_t levels = 12;
    store_in_preferences(kUndoLevelsType, kUndoLevelsId, &levels, 1);
    EXPECT_TRUE(delete_contents_manager());
    ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0) << name;
    EXPECT_EQ(stored_undo_levels(), 12) << name;
    EXPECT_TRUE(delete_contents_manager());
    delete_workspace_manager();
    setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    std::filesystem::remove_all(kept + "/" + name);
  }
}

// The notice of a spoilt preference file names where it was put in letters a person reads, even
// when the settings folder's name has letters the code page lacks.
TEST_F(ContentsTest, TheSetAsideNoticeNamesAPathTheCodePageLacksReadably) {
  const std::string kept = std::getenv("XDG_CONFIG_HOME");
  const std::string home = kept + "/\xE6\x97\xA5\xE6\x9C\xAC/x";
  std::filesystem::create_directories(home);
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  const std::string folder = tbxtest::test_folder("contents-notice-");
  const std::string log = folder + "/alert_log.txt";
  // The notice's own text, as the program's files give it.
  const int16_t messages = tbxtest::open_new_resource_file(folder, "Messages.rsr", 3);
  ASSERT_NE(messages, -1);
  constexpr int16_t kSetAsideItem = 13;
  std::string list = {0, static_cast<char>(kSetAsideItem)};
  for (int16_t item = 1; item < kSetAsideItem; ++item) list += '\0';
  const std::string text_of_notice = "Set aside as %s";
  list += static_cast<char>(text_of_notice.size()) + text_of_notice;
  store_in_file(messages, fourcc("Str#"), kStartupMessageList, list.data(), static_cast<int32_t>(list.size()));
  alert_log_path = TQZStringUTF8(log);
  set_alerts_logged(1);
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  const std::string path = preference_file_path();
  EXPECT_TRUE(delete_contents_manager());
  delete_workspace_manager();
  {
    std::FILE* spoilt = std::fopen(path.c_str(), "wb");
    ASSERT_NE(spoilt, nullptr);
    std::fputs("not a preference file", spoilt);
    std::fclose(spoilt);
  }
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  set_alerts_logged(0);
  const std::string text = tbxtest::read_file(log);
  EXPECT_EQ(text.find('\x01'), std::string::npos) << text;
  EXPECT_NE(text.find("/?\?/x/"), std::string::npos) << text;
  EXPECT_NE(text.find(".bad"), std::string::npos) << text;
  setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  std::filesystem::remove_all(kept + "/\xE6\x97\xA5\xE6\x9C\xAC");
}

TEST_F(ContentsTest, StoredResourcesSurviveARestartUnlessTheDefaultsAreAskedFor) {
  const uint8_t levels = 12;
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  store_in_preferences(kUndoLevelsType, kUndoLevelsId, &levels, 1);
  delete_contents_manager();

  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  EXPECT_EQ(stored_undo_levels(), 12);
  delete_contents_manager();

  // Gone with the defaults: the full 32.
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, kRestoreDefaultsStartupMode), 0);
  EXPECT_EQ(stored_undo_levels(), kMostStoredUndoLevels);
}

// Whether the preference file holds the resource.
bool stored_in_preferences(uint32_t type, int16_t id) {
  int16_t previous = tbx_selected_resource_file();
  tbx_select_resource_file(preference_resource_file());
  const bool found = tbx_find_resource_in_current_file(type, id) != nullptr;
  tbx_select_resource_file(previous);
  return found;
}

TEST_F(ContentsTest, TheContentStepReadsThePreferencesAndTheColours) {
  uint32_t current = 0x2A2A2A, background = 0xFFFFFF;
  set_colour_preference_fields(&current, &background);
  reset_current_colours();
  // Marks that a read of each record would overwrite.
  preference_record().version = 0;
  library_preference_record().library_paths[0][0] = 'x';
  shape_preference_record().curve_paint_flags = 12345;

  // Without the preference file nothing is read.
  EXPECT_FALSE(open_core_libraries());
  EXPECT_FALSE(open_content_libraries());
  EXPECT_EQ(preference_record().version, 0);
  EXPECT_EQ(library_preference_record().library_paths[0][0], 'x');
  EXPECT_EQ(shape_preference_record().curve_paint_flags, 12345);

  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  open_content_libraries();
  // The preference and shape records were made from their defaults and stored.
  EXPECT_EQ(preference_record().version, kPreferenceVersion);
  EXPECT_NE(shape_preference_record().curve_paint_flags, 12345);
  EXPECT_TRUE(stored_in_preferences(kPreferenceType, kPreferenceId));
  EXPECT_TRUE(stored_in_preferences(kShapePreferenceType, kShapePreferenceId));
  EXPECT_EQ(current_colours().current, 0x2A2A2Au);
  EXPECT_EQ(current_colours().background, 0xFFFFFFu);
}

TEST_F(ContentsTest, PathsInTheContentsFolderLieInTheCurrentWorkspacesFolder) {
  EXPECT_EQ(path_in_contents_folder("Clone"), std::string(std::getenv("XDG_CONFIG_HOME")) + "/" + kUserFolderName +
                                                  "/" + kVersionFolderName + "/" + kDefaultWorkspaceName + "/Clone");
}

// A kind whose string is missing resolves to "~list_item~", which then becomes a stray file name.
TEST_F(ContentsTest, EveryNamedContentKindHasAShippedName) {
  testkit::ProgramAlerts program_resources;
  for (int16_t form : {0, 1})
    for (int16_t kind = 1; kind <= 27; ++kind) {
      unsigned char name[256] = {};
      ContentsManager::GetContentName(name, kind, form);
      const std::string text = tbxtest::text_of(name);
      if (text.empty()) continue;  // a kind without a name
      EXPECT_EQ(text.find('~'), std::string::npos) << kind << " form " << form << ": " << text;
    }
}

TEST_F(ContentsTest, ContentNamesComeFromTheirStringListsOrAreFixed) {
  testkit::ProgramStrings strings({{"Str#", "3_4", "Basic Paper"}, {"Str#", "3_3", "Basic Paper (1)"},
                                   {"Str#", "1003_3", "Gradients"}});
  ASSERT_TRUE(strings.loaded());
  struct Case {
    int16_t kind, form;
    const char* name;
  };
  for (const Case& c : {Case{7, 0, "Basic Paper"}, Case{7, 1, "Basic Paper (1)"}, Case{4, 1, "Gradients"},
                        Case{22, 0, "Workspace.xml"}, Case{27, 3, "Presets"}}) {
    unsigned char name[256] = {};
    ContentsManager::GetContentName(name, c.kind, c.form);
    EXPECT_EQ(tbxtest::text_of(name), c.name) << c.kind << " " << c.form;
  }
  // Kinds without a name leave the buffer as it was.
  for (int16_t kind : {0, 5, 11, 28}) {
    unsigned char name[256] = {3, 'o', 'l', 'd'};
    ContentsManager::GetContentName(name, kind, 0);
    EXPECT_EQ(tbxtest::text_of(name), "old") << kind;
  }
}

TEST_F(ContentsTest, TheCurrentWorkspaceIsTheDefaultUntilTheNameFileSaysOtherwise) {
  delete_workspace_manager();
  EXPECT_EQ(CWorkspaceManager::Instance()->GetCurrentName().Bytes(), kDefaultWorkspaceName);
  testkit::ProgramStrings strings({{"Str#", "1006_1", "Standard"}});
  ASSERT_TRUE(strings.loaded());
  delete_workspace_manager();
  CWorkspaceManager* manager = CWorkspaceManager::Instance();
  EXPECT_EQ(manager->GetCurrentName().Bytes(), "Standard");
  const std::string folder = tbxtest::test_folder("workspaces-");
  manager->SetWorkspacesFolder(folder);  // no name file
  EXPECT_EQ(manager->GetCurrentName().Bytes(), "Standard");
  EXPECT_TRUE(manager->ListWorkspaces().empty());
  // The name ends at the carriage return; plain files are no workspaces.
  tbxtest::write_file(folder + "/" + kWorkspaceNameFile, "Portraits\rignored");
  mkdir((folder + "/Portraits").c_str(), 0700);
  manager->SetWorkspacesFolder(folder);
  EXPECT_EQ(manager->GetCurrentName().Bytes(), "Portraits");
  EXPECT_EQ(manager->ListWorkspaces(), std::vector<std::string>{"Portraits"});
  // Without a menu the list and its check mark have nowhere to go.
  manager->RebuildWorkspaceMenu();
  manager->CheckWorkspaceItem(1);
  EXPECT_EQ(manager->CheckedItem(), 0);
  EXPECT_FALSE(manager->Ready());
}

TEST_F(ContentsTest, TheWorkspaceManagerCountsAsLoadedOnlyAfterItsStartupFinished) {
  EXPECT_FALSE(CWorkspaceManager::Instance()->IsLoaded());
  CWorkspaceManager::Instance()->FinishStartup();
  EXPECT_TRUE(CWorkspaceManager::Instance()->IsLoaded());
  delete_workspace_manager();
  EXPECT_FALSE(CWorkspaceManager::Instance()->IsLoaded());
}

// An item reaches its file through its location: no reference before it was resolved, one to the
// user's copy after, and none for a file that is not there; the user's folder file names the
// workspace's folder that the copy went to.
TEST_F(ContentsTest, AnItemsFileReferenceLiesInTheUsersFolderOnceResolved) {
  ContentsManager* contents = ContentsManager::Instance();
  // The start-up makes the user's folders.
  ASSERT_EQ(contents->PrepareUserFolders(2, true), 0);
  const std::string shipped = tbxtest::test_folder("shipped-");
  { std::FILE* f = std::fopen((shipped + "/Item File").c_str(), "wb"); ASSERT_NE(f, nullptr); std::fclose(f); }
  BrisalContents item;
  item.SetFolder(TQZStringUTF8(shipped + "/"));
  TbxFileRef ref{};
  EXPECT_EQ(item.MakeFileRef(&ref, TQZStringUTF8("Item File")), -43);
  ASSERT_EQ(item.Resolve(TQZStringUTF8("Item File"), 3, false), 0);
  ASSERT_NE(item.GetUserFolderFile(), nullptr);
  const std::string user = item.GetUserFolderFile()->GetFullPath().Bytes();
  EXPECT_EQ(user + "/", contents->GetFolderPath(kUserContentFolder).Bytes());
  EXPECT_EQ(item.MakeFileRef(&ref, TQZStringUTF8("Item File")), 0);
  EXPECT_EQ(std::string(ref.path), user + "/Item File");
  EXPECT_EQ(item.MakeFileRef(&ref, TQZStringUTF8("No Such File")), -43);
  EXPECT_EQ(item.GetMainRefNum(), contents->ApplicationResourceFile());
  std::remove((user + "/Item File").c_str());
}

// The user's presets folder is made only from shipped presets, and takes each one the user has
// not got; a preset the user has keeps what the user made of it.
TEST_F(ContentsTest, TheUsersPresetsFolderTakesEveryShippedPresetTheUserLacks) {
  namespace fs = std::filesystem;
  ASSERT_EQ(ContentsManager::Instance()->PrepareUserFolders(2, true), 0);
  TQZStringUTF8 name;
  ContentsManager::GetContentName(name, kPresetsFolderKind, 0);
  const std::string user = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes() + name.Bytes();
  const std::string shipped =
      ContentsManager::Instance()->GetFolderPath(kDefaultContentFolder).Bytes() + name.Bytes();
  fs::remove_all(user);
  ASSERT_FALSE(fs::exists(shipped));
  EXPECT_FALSE(ContentsManager::Instance()->OpenPresetsFolder());
  EXPECT_FALSE(fs::exists(user));

  fs::create_directories(shipped + "/Inks");
  tbxtest::write_file(shipped + "/A.xml", "shipped a");
  tbxtest::write_file(shipped + "/B.xml", "shipped b");
  fs::create_directories(user);
  tbxtest::write_file(user + "/B.xml", "mine");
  // The shipped folder is found with the others.
  delete_contents_manager();
  ASSERT_EQ(ContentsManager::Instance()->PrepareUserFolders(2, true), 0);
  EXPECT_EQ(ContentsManager::Instance()->GetFolderPath(kShippedPresetsFolder).Bytes(), shipped + "/");
  EXPECT_TRUE(ContentsManager::Instance()->OpenPresetsFolder());
  EXPECT_EQ(tbxtest::read_file(user + "/A.xml"), "shipped a");
  EXPECT_EQ(tbxtest::read_file(user + "/B.xml"), "mine");
  EXPECT_FALSE(fs::exists(user + "/Inks"));
  fs::remove_all(shipped);
  fs::remove_all(user);
}

// The program folder's references: a name that is there, and -43 for one that is not.
TEST_F(ContentsTest, ProgramFolderReferencesNameWhatIsThere) {
  ContentsManager* contents = ContentsManager::Instance();
  const std::string program = contents->GetFolderPath(kProgramContentFolder).Bytes();
  ASSERT_FALSE(program.empty());
  TbxFileRef ref{};
  EXPECT_EQ(contents->MakeProgramFolderRef(TQZStringUTF8("No Such Folder Here"), &ref), -43);
  EXPECT_EQ(contents->MakeProgramFolderRef(TQZStringUTF8("."), &ref), 0);
}

}  // namespace
