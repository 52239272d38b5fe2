// The workspace manager's own work: the file the tree writes, the name file, making, copying and
// deleting workspaces, switching between them with the menu's check mark following, and
// workspace archives out and back in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel_paths.h"
#include "app/files/file_references.h"
#include "color/mixer/dirty_brush.h"
#include "color/mixer/mixer_pad.h"
#include "commands/CommandInvocation.h"
#include "commands/control_binding.h"
#include "commands/tests/user_files_folder_cases.h"
#include "palettes/palette_obj.h"
#include "content/contents_manager.h"
#include "content/workspace/CWSMRootElement.h"
#include "content/workspace/new_workspace_dialog.h"
#include "content/workspace_commands.h"
#include "content/workspace_import.h"
#include "content/workspace_manager.h"
#include "content/startup_library_steps.h"
#include "content/strokes_file.h"
#include "effects/lighting/light_library.h"
#include "palettes/function_key_texts.h"
#include "plugins/plugin_host.h"
#include "program_alerts.h"
#include "scripts/script_startup.h"
#include "windows/view_settings.h"
#include "document/layers/layer_combine.h"
#include "QZFile.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_globals.h"
#include "tbx_menu.h"
#include "tbx_resource.h"
#include "user_answers.h"

namespace fs = std::filesystem;

namespace {

class Workspaces : public ::testing::Test {
 protected:
  // The workspaces live where the contents manager keeps them, so that a switch, which sets up
  // the user's folders again, finds the same folder; it starts with no workspace in it.
  void SetUp() override {
    // The sandbox names the user's configuration folder first.
    tbxtest::sandbox();
    delete_workspace_manager();
    delete_contents_manager();
    folder_ = ContentsManager::Instance()->GetFolderPath(kVersionContentFolder).Bytes();
    ASSERT_FALSE(folder_.empty());
    delete_workspace_manager();
    remove_workspaces();
    // A switch saves the user's settings, whose savers tell what they cannot write here (no
    // brush library is open in these tests): those boxes are answered and looked at.
    plat::message_box_answers().clear();
    for (int i = 0; i < 32; ++i) plat::message_box_answers().push(1);
  }
  void TearDown() override {
    plat::message_box_answers().clear();
    // A switch opens the workspace's script library, which ends here as at quit: left open, its
    // file number outlives the file once a later test closes every resource file, and the next
    // switch closes whatever file that number was given to since.
    end_script_sessions();
    delete_workspace_manager();
    for (TbxMenuHandle menu : menus_) tbx_free_menu(menu);
    remove_workspaces();
  }
  // The folder is the user's own for the whole run: the tests leave it with no workspace chosen
  // or made, as they find it, so that the tests after them see the default workspace.
  void remove_workspaces() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder_, error))
      if (entry.is_directory() || entry.path().filename() == kWorkspaceNameFile) fs::remove_all(entry.path(), error);
  }
  static bool mismatch_told() {
    for (const plat::MessageBoxRecord& box : plat::message_box_answers().shown())
      if (box.text.find(L"Workspace Version Mismatch") != std::wstring::npos) return true;
    return false;
  }
  CWorkspaceManager* manager_in(const std::vector<std::string>& folders, const std::string& current) {
    for (const std::string& f : folders) fs::create_directories(folder_ + "/" + f);
    if (!current.empty()) tbxtest::write_file(folder_ + "/Workspace.name", current + "\r");
    CWorkspaceManager* manager = CWorkspaceManager::Instance();
    manager->SetWorkspacesFolder(folder_);
    return manager;
  }
  // The Workspace submenu with one fixed command, handed to the manager.
  TbxMenuHandle attach_menu(CWorkspaceManager* manager) {
    static const unsigned char kTitle[] = "\x09" "Workspace";
    TbxMenuHandle menu = tbx_create_menu(302, kTitle);
    tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x03New"));
    manager->SetWorkspaceMenu(menu);
    menus_.push_back(menu);
    return menu;
  }
  std::string checked_name(CWorkspaceManager* manager) {
    const int16_t item = static_cast<int16_t>(manager->FixedItemCount() + manager->CheckedItem());
    unsigned char text[256] = {};
    tbx_get_menu_item_text(manager->WorkspaceMenu(), item, text);
    return tbx_get_menu_item_mark(manager->WorkspaceMenu(), item) == kTbxCheckMark ? tbxtest::text_of(text) : "";
  }
  FileLocation location_of(const std::string& path) {
    FileLocation location{};
    EXPECT_EQ(file_spec_from_path(path.c_str(), &location), 0);
    return location;
  }
  std::string folder_;
  std::vector<TbxMenuHandle> menus_;  // the manager only borrows its submenu
};

constexpr const char* kRead =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
    "<document key=\"Root\" visible=\"1\" name=\"\" version=\"Vantyr Brisal 10\">\n"
    "<portfolios key=\"Portfolios\" visible=\"1\" name=\"\">\n"
    "<selectionportfolio key=\"Selections\" visible=\"1\" name=\"\">\n"
    "<selection key=\"A&amp;B's\" visible=\"0\" name=\"\"></selection>\n"
    "<selection key=\"B\" visible=\"1\" name=\"B\"></selection>\n"
    "<selection key=\"C\" visible=\"1\" name=\"Sea &lt;1&gt;\" substitution-table=\"-1\" substitution-index=\"4\"></selection>\n"
    "<selection key=\"D\" visible=\"1\" name=\"\" substitution-table=\"7\" substitution-index=\"4\"></selection>\n"
    "</selectionportfolio>\n"
    "<imageportfolio key=\"Images\" visible=\"1\" name=\"\"><image key=\"Tree\" visible=\"0\" name=\"\"/></imageportfolio>\n"
    "</portfolios>\n"
    "<libraries key=\"Libraries\" visible=\"0\" name=\"Mine\">\n"
    "<papers key=\"Papers\" visible=\"0\" name=\"\"><paper key=\"Gone\" visible=\"0\" name=\"Old\"/>"
    "<paper key=\"Paper A\" visible=\"1\" name=\"\"/></papers>\n"
    "</libraries>\n"
    "</document>\n";

constexpr const char* kWritten =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
    "<document key=\"Root\" visible=\"1\" name=\"\" version=\"Vantyr Brisal 11\">\n"
    "\t<brushes key=\"Brushes\" visible=\"1\" name=\"\">\n\t</brushes>\n"
    // The groups cannot be hidden or named; the papers the library was not asked for are kept
    // in the file's order.
    "\t<libraries key=\"Libraries\" visible=\"1\" name=\"\">\n"
    "\t\t<papers key=\"Papers\" visible=\"1\" name=\"\">\n"
    "\t\t\t<paper key=\"Gone\" visible=\"0\" name=\"Old\">\n\t\t\t</paper>\n"
    "\t\t\t<paper key=\"Paper A\" visible=\"1\" name=\"\">\n\t\t\t</paper>\n"
    "\t\t</papers>\n"
    "\t\t<patterns key=\"Patterns\" visible=\"1\" name=\"\">\n\t\t</patterns>\n"
    "\t\t<gradients key=\"Gradients\" visible=\"1\" name=\"\">\n\t\t</gradients>\n"
    "\t\t<weaves key=\"Weaves\" visible=\"1\" name=\"\">\n\t\t</weaves>\n"
    "\t\t<looks key=\"Looks\" visible=\"1\" name=\"\">\n\t\t</looks>\n"
    "\t\t<nozzles key=\"Nozzles\" visible=\"1\" name=\"\">\n\t\t</nozzles>\n"
    "\t</libraries>\n"
    "\t<portfolios key=\"Portfolios\" visible=\"1\" name=\"\">\n"
    "\t\t<imageportfolio key=\"Images\" visible=\"1\" name=\"\">\n"
    "\t\t\t<image key=\"Tree\" visible=\"0\" name=\"\">\n\t\t\t</image>\n"
    "\t\t</imageportfolio>\n"
    "\t\t<selectionportfolio key=\"Selections\" visible=\"1\" name=\"\">\n"
    "\t\t\t<selection key=\"A&amp;B&apos;s\" visible=\"0\" name=\"\">\n\t\t\t</selection>\n"
    "\t\t\t<selection key=\"B\" visible=\"1\" name=\"\">\n\t\t\t</selection>\n"
    "\t\t\t<selection key=\"C\" visible=\"1\" name=\"Sea &lt;1&gt;\">\n\t\t\t</selection>\n"
    "\t\t\t<selection key=\"D\" visible=\"1\" name=\"\" substitution-table=\"7\" substitution-index=\"4\">\n"
    "\t\t\t</selection>\n"
    "\t\t</selectionportfolio>\n"
    "\t</portfolios>\n"
    "</document>\n";

// What is read is written back in the writer's own form: tabs, one end line per element, the
// five specials as references, a name equal to the key left empty, substitution numbers only
// in pairs, the current version. Read again, the same text comes out.
TEST_F(Workspaces, TheTreeWritesWhatItReadInItsOwnFormAndReadsItBackTheSame) {
  CWorkspaceManager* manager = manager_in({"Default"}, "Default");
  tbxtest::write_file(folder_ + "/Default/Workspace.xml", kRead);
  ASSERT_TRUE(manager->LoadWorkspaceFile());
  EXPECT_EQ(manager->GetRootElement()->Version(), "Vantyr Brisal 10");
  ASSERT_TRUE(manager->SaveWorkspaceFile());
  EXPECT_EQ(tbxtest::read_file(folder_ + "/Default/Workspace.xml"), kWritten);
  EXPECT_EQ(manager->GetRootElement()->Version(), "Vantyr Brisal 11");
  delete_workspace_manager();
  manager = manager_in({}, "");
  ASSERT_TRUE(manager->LoadWorkspaceFile());
  ASSERT_TRUE(manager->SaveWorkspaceFile());
  EXPECT_EQ(tbxtest::read_file(folder_ + "/Default/Workspace.xml"), kWritten);
}

TEST_F(Workspaces, AFileThatCannotBeWrittenLeavesTheVersionAndTheOldFile) {
  CWorkspaceManager* manager = manager_in({"Default"}, "Default");
  tbxtest::write_file(folder_ + "/Default/Workspace.xml", kRead);
  ASSERT_TRUE(manager->LoadWorkspaceFile());
  // A folder where the file should be: it cannot be opened for writing.
  EXPECT_FALSE(manager->GetRootElement()->Save(folder_ + "/Default"));
  EXPECT_FALSE(manager->GetRootElement()->Save(""));
  EXPECT_EQ(manager->GetRootElement()->Version(), "Vantyr Brisal 10");
}

TEST_F(Workspaces, TheNameFileHoldsTheNameAndACarriageReturnAndALongNameIsCut) {
  CWorkspaceManager* manager = manager_in({"Studio"}, "Studio");
  EXPECT_EQ(manager->GetCurrentName().Bytes(), "Studio");
  EXPECT_EQ(manager->GetNameFilePath(), folder_ + "/Workspace.name");  // the separator after the folder's own
  tbxtest::write_file(folder_ + "/Workspace.name", std::string(1500, 'x') + "\r");
  manager->SetWorkspacesFolder(folder_);
  EXPECT_EQ(manager->GetCurrentName().Bytes(), std::string(1022, 'x'));
  // A file left empty by a write that never finished, or a name that is no folder of the
  // workspaces folder, would make the workspaces folder itself or a folder outside it the
  // workspace (which a reset of the current workspace deletes): the default name holds.
  for (const char* bad : {"", "\r", "..\r", "../Elsewhere\r", "Studio/..\r"}) {
    tbxtest::write_file(folder_ + "/Workspace.name", bad);
    manager->SetWorkspacesFolder(folder_);
    EXPECT_EQ(manager->GetCurrentName().Bytes(), CWorkspaceManager::GetDefaultName().Bytes()) << bad;
  }
  fs::remove(folder_ + "/Workspace.name");
  manager->SetWorkspacesFolder(folder_);
  EXPECT_EQ(manager->GetCurrentName().Bytes(), CWorkspaceManager::GetDefaultName().Bytes());
  manager->WriteCurrentNameFile();
  EXPECT_EQ(tbxtest::read_file(folder_ + "/Workspace.name"), CWorkspaceManager::GetDefaultName().Bytes() + "\r");
}

TEST_F(Workspaces, ANewWorkspaceIsACopyOfItsBaseOrAnEmptyFolderAndDeletingTakesItAll) {
  CWorkspaceManager* manager = manager_in({"A/Papers"}, "A");
  tbxtest::write_file(folder_ + "/A/Workspace.xml", "<document/>");
  tbxtest::write_file(folder_ + "/A/Papers/p", "paper");
  tbxtest::write_file(folder_ + "/notes.txt", "not a workspace");
  // A library without a name extension is known by the type it carries.
  TQZFileInfo typed;
  typed.type = fourcc("NOZL");
  typed.creator = fourcc("VOV1");
  ASSERT_EQ(std::unique_ptr<TQZFile>(TQZFile::Create(TQZStringUTF8(folder_ + "/A/Papers/p")))->SetFileInfo(typed), 0);
  TbxMenuHandle menu = attach_menu(manager);
  manager->CreateWorkspace(TQZStringUTF8("B"), TQZStringUTF8("A"));
  EXPECT_EQ(tbxtest::read_file(folder_ + "/B/Papers/p"), "paper");
  TQZFileInfo copied;
  ASSERT_EQ(std::unique_ptr<TQZFile>(TQZFile::Create(TQZStringUTF8(folder_ + "/B/Papers/p")))->GetFileInfo(&copied), 0);
  EXPECT_EQ(copied.type, typed.type);
  EXPECT_EQ(copied.creator, typed.creator);
  // The current workspace was saved before it was copied.
  EXPECT_EQ(tbxtest::read_file(folder_ + "/B/Workspace.xml"), tbxtest::read_file(folder_ + "/A/Workspace.xml"));
  manager->CreateWorkspace(TQZStringUTF8("C"), TQZStringUTF8());
  EXPECT_TRUE(fs::is_empty(folder_ + "/C"));
  // An existing folder is left as it is, and the menu lists it once.
  manager->CreateWorkspace(TQZStringUTF8("B"), TQZStringUTF8());
  EXPECT_TRUE(fs::exists(folder_ + "/B/Papers/p"));
  std::vector<std::string> names = manager->ListWorkspaces();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(tbx_count_menu_items(menu), manager->FixedItemCount() + 3);
  manager->DeleteWorkspace(TQZStringUTF8("B"));
  EXPECT_FALSE(fs::exists(folder_ + "/B"));
  EXPECT_EQ(tbx_count_menu_items(menu), manager->FixedItemCount() + 2);
  // An empty name never reaches the workspaces folder itself.
  manager->DeleteWorkspace(TQZStringUTF8());
  EXPECT_TRUE(fs::exists(folder_ + "/A"));
  EXPECT_EQ(checked_name(manager), "A");
}

// A copy of the current workspace is a copy of it as the user has it now, not as it was last
// saved: what was changed since (here an image shown again) goes into the new one's file too.
TEST_F(Workspaces, ANewWorkspaceBasedOnTheCurrentOneCarriesWhatChangedSinceTheLastSave) {
  CWorkspaceManager* manager = manager_in({"A", "Other"}, "A");
  tbxtest::write_file(folder_ + "/A/Workspace.xml", kRead);
  tbxtest::write_file(folder_ + "/Other/Workspace.xml", "<document/>");
  attach_menu(manager);
  CWSMElement* tree = manager->GetRootElement()->Find("image", "Tree");
  ASSERT_NE(tree, nullptr);
  tree->SetVisible(true);
  std::string expected = kWritten;
  const std::string hidden = "<image key=\"Tree\" visible=\"0\"";
  expected.replace(expected.find(hidden), hidden.size(), "<image key=\"Tree\" visible=\"1\"");
  manager->CreateWorkspace(TQZStringUTF8("B"), TQZStringUTF8("A"));
  EXPECT_EQ(tbxtest::read_file(folder_ + "/B/Workspace.xml"), expected);
  EXPECT_EQ(manager->GetCurrentName().Bytes(), "A");
  // Another workspace than the current one is copied as it lies.
  manager->CreateWorkspace(TQZStringUTF8("C"), TQZStringUTF8("Other"));
  EXPECT_EQ(tbxtest::read_file(folder_ + "/C/Workspace.xml"), "<document/>");
}

TEST_F(Workspaces, SwitchingSavesTheOldWorkspaceRewritesTheNameAndMovesTheCheckMark) {
  CWorkspaceManager* manager = manager_in({"A", "B"}, "B");
  attach_menu(manager);
  EXPECT_EQ(checked_name(manager), "B");
  // To the current one: nothing happens, nothing is written.
  EXPECT_FALSE(manager->SwitchWorkspace(TQZStringUTF8("B"), false));
  EXPECT_FALSE(manager->SwitchWorkspace(TQZStringUTF8(), false));
  EXPECT_FALSE(fs::exists(folder_ + "/B/Workspace.xml"));
  // No item names no workspace.
  CommandInvocation none = performed_invocation(0, 0);
  switch_workspace_from_menu(&none);
  EXPECT_EQ(manager->GetCurrentName().Bytes(), "B");
  ASSERT_TRUE(manager->SwitchWorkspace(TQZStringUTF8("A"), false));
  EXPECT_EQ(manager->GetCurrentName().Bytes(), "A");
  EXPECT_EQ(tbxtest::read_file(folder_ + "/Workspace.name"), "A\r");
  EXPECT_NE(tbxtest::read_file(folder_ + "/B/Workspace.xml").find("version=\"Vantyr Brisal 11\""), std::string::npos);
  EXPECT_EQ(checked_name(manager), "A");
  // Choosing B's item switches back.
  for (int16_t item = manager->FixedItemCount() + 1; item <= tbx_count_menu_items(manager->WorkspaceMenu()); ++item) {
    unsigned char text[256] = {};
    tbx_get_menu_item_text(manager->WorkspaceMenu(), item, text);
    if (tbxtest::text_of(text) != "B") continue;
    CommandInvocation chosen = performed_invocation(0, item);
    switch_workspace_from_menu(&chosen);
  }
  EXPECT_EQ(manager->GetCurrentName().Bytes(), "B");
  // The fixed command goes to the default workspace, made when it is missing.
  CommandInvocation fixed = performed_invocation(0, 1);
  switch_workspace_from_menu(&fixed);
  EXPECT_EQ(manager->GetCurrentName().Bytes(), CWorkspaceManager::GetDefaultName().Bytes());
  ASSERT_TRUE(manager->SwitchWorkspace(TQZStringUTF8("A"), false));
  // A folder without its file gets the defaults and counts as the current version.
  EXPECT_EQ(manager->GetRootElement()->Version(), CWSMRootElement::GetCurrentVersion());
  EXPECT_FALSE(workspace_version_is_empty(manager->GetRootElement()));
  // A file without a version attribute makes a workspace of no known version.
  tbxtest::write_file(folder_ + "/B/Workspace.xml", "<document key=\"Root\" visible=\"1\" name=\"\"></document>");
  ASSERT_TRUE(manager->SwitchWorkspace(TQZStringUTF8("B"), false));
  EXPECT_TRUE(workspace_version_is_empty(manager->GetRootElement()));
  EXPECT_FALSE(mismatch_told());
  // With the check the user hears of it; a workspace of this version says nothing. (Leaving B
  // saved it in this version.)
  ASSERT_TRUE(manager->SwitchWorkspace(TQZStringUTF8("A"), true));
  EXPECT_FALSE(mismatch_told());
  tbxtest::write_file(folder_ + "/B/Workspace.xml", "<document key=\"Root\" visible=\"1\" name=\"\"></document>");
  ASSERT_TRUE(manager->SwitchWorkspace(TQZStringUTF8("B"), true));
  EXPECT_TRUE(mismatch_told());
}

TEST_F(Workspaces, ASwitchReadsTheLibrariesAndPalettesAgainFromTheNewWorkspace) {
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  CWorkspaceManager* manager = manager_in({"A", "B"}, "A");
  attach_menu(manager);
  // A mark that only the palettes' resources put back (the display colour is not saved).
  surround_color() = 0x123456;
  // The function keys' texts are read again from B's own settings: what was stored in the
  // workspace left stays there, and one that only lived in memory is gone.
  ShortcutPreferences keys{};
  std::memcpy(keys.keys[2].texts[1], "\x04" "Blur", 5);
  store_function_keys(&keys);
  std::memcpy(function_key_texts()[5].texts[0], "\x05" "Stale", 6);
  // The mixer's pick-up-colour switch is told whether the dirty brush is on.
  struct Switch : palette_obj {
    void SetBoolValue(bool value, bool) override { told.push_back(value); }
    std::vector<bool> told;
  } pick_up;
  bind_control_by_id(true, kPickupColorControl, &pick_up);
  // B's file hides a paper the library is not asked for: the tree made again for B keeps it.
  tbxtest::write_file(folder_ + "/B/Workspace.xml",
                      "<document key=\"Root\" visible=\"1\" name=\"\" version=\"Vantyr Brisal 11\">"
                      "<libraries key=\"Libraries\" visible=\"1\" name=\"\"><papers key=\"Papers\" visible=\"1\" name=\"\">"
                      "<paper key=\"Rough\" visible=\"0\" name=\"\"/></papers></libraries></document>");
  ASSERT_TRUE(manager->SwitchWorkspace(TQZStringUTF8("B"), false));
  CWSMElement* rough = manager->GetRootElement()->Find("paper", "Rough");
  ASSERT_NE(rough, nullptr);
  EXPECT_FALSE(rough->IsVisible());
  ASSERT_NE(manager->GetRootElement()->Find("nozzles", ""), nullptr);
  bind_control_by_id(false, kPickupColorControl, &pick_up);
  EXPECT_EQ(pick_up.told, std::vector<bool>{dirty_brush_mode()});
  EXPECT_EQ(surround_color(), kDefaultSurroundColor);
  EXPECT_EQ(tbxtest::text_of(function_key_texts()[2].texts[1]), "");
  EXPECT_EQ(tbxtest::text_of(function_key_texts()[5].texts[0]), "");
  // The core libraries were opened again in B's folder: the strokes file, which holds the light
  // library, and the look library a user without one gets.
  for (int16_t kind : {kStrokesContentKind, int16_t{6}}) {
    TQZStringUTF8 name;
    ContentsManager::GetContentName(name, kind, 0);
    EXPECT_TRUE(fs::exists(folder_ + "/B/" + name.Bytes())) << name.Bytes();
    EXPECT_FALSE(fs::exists(folder_ + "/A/" + name.Bytes())) << name.Bytes();
  }
  EXPECT_NE(light_library_refnum(), -1);
  EXPECT_EQ(light_library_refnum(), strokes_resource_file());
}

// A setting changed in one workspace is that workspace's alone: each keeps its settings file in
// its own folder, and a switch reads the new workspace's.
TEST_F(Workspaces, EachWorkspaceKeepsItsOwnSettings) {
  CWorkspaceManager* manager = manager_in({"A", "B"}, "A");
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  attach_menu(manager);
  const auto store_key_text = [](const char* text) {
    ShortcutPreferences keys{};
    keys.keys[2].texts[1][0] = static_cast<unsigned char>(std::strlen(text));
    std::memcpy(keys.keys[2].texts[1] + 1, text, std::strlen(text));
    store_function_keys(&keys);
  };
  const auto key_text = [] { return tbxtest::text_of(function_key_texts()[2].texts[1]); };
  store_key_text("Blur");
  ASSERT_TRUE(manager->SwitchWorkspace(TQZStringUTF8("B"), false));
  EXPECT_EQ(key_text(), "");
  store_key_text("Sharpen");
  ASSERT_TRUE(manager->SwitchWorkspace(TQZStringUTF8("A"), false));
  EXPECT_EQ(key_text(), "Blur");
  ASSERT_TRUE(manager->SwitchWorkspace(TQZStringUTF8("B"), false));
  EXPECT_EQ(key_text(), "Sharpen");
  for (const char* name : {"A", "B"}) EXPECT_TRUE(fs::exists(folder_ + "/" + name + "/" + kPreferenceFileName)) << name;
  EXPECT_FALSE(fs::exists(folder_ + "/" + kPreferenceFileName));
}

// The one file all workspaces shared before becomes each workspace's own copy, once.
TEST_F(Workspaces, TheFormerlySharedSettingsFileIsHandedToEveryWorkspace) {
  manager_in({"A", "B"}, "A");
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  ShortcutPreferences keys{};
  std::memcpy(keys.keys[2].texts[1], "\x04" "Blur", 5);
  store_function_keys(&keys);
  delete_workspace_manager();
  delete_contents_manager();
  fs::rename(folder_ + "/A/" + kPreferenceFileName, folder_ + "/" + kPreferenceFileName);
  // The plug-in folder lies beside the workspaces: it is no workspace and gets no settings.
  const std::string plugins = plugin_folder_name();
  ASSERT_FALSE(plugins.empty());

  CWorkspaceManager* manager = manager_in({plugins}, "A");
  EXPECT_EQ(manager->ListWorkspaces().size(), 2u);
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  attach_menu(manager);
  EXPECT_FALSE(fs::exists(folder_ + "/" + kPreferenceFileName));
  EXPECT_FALSE(fs::exists(folder_ + "/" + plugins + "/" + kPreferenceFileName));
  EXPECT_EQ(tbx_count_menu_items(manager->WorkspaceMenu()), manager->FixedItemCount() + 2);
  clear_function_keys();
  load_function_keys();
  EXPECT_EQ(tbxtest::text_of(function_key_texts()[2].texts[1]), "Blur");
  ASSERT_TRUE(manager->SwitchWorkspace(TQZStringUTF8("B"), false));
  EXPECT_EQ(tbxtest::text_of(function_key_texts()[2].texts[1]), "Blur");
}

TEST_F(Workspaces, AnImportedArchiveTakesTheFirstFreeNameAndBecomesCurrent) {
  CWorkspaceManager* manager = manager_in({"Studio", "Studio1", "Default"}, "Default");
  tbxtest::write_file(folder_ + "/Default/Workspace.xml", kRead);
  tbxtest::write_file(folder_ + "/Default/extra.dat", "kept");
  const std::string archive = tbxtest::test_folder("workspace-archive-") + "/Studio.bws";
  ASSERT_EQ(zip_folder_to_archive((folder_ + "/Default").c_str(), archive.c_str(), nullptr), 0);
  const FileLocation location = location_of(archive);
  // Opened as a file before the menu exists, the archive only waits.
  TQZStringUTF8 name;
  EXPECT_TRUE(import_workspace_file(location));
  EXPECT_TRUE(manager->HasPendingImport());
  EXPECT_FALSE(fs::exists(folder_ + "/Studio2"));
  attach_menu(manager);
  manager->RunPendingImport();
  EXPECT_FALSE(manager->HasPendingImport());
  EXPECT_EQ(manager->GetCurrentName().Bytes(), "Studio2");
  EXPECT_EQ(tbxtest::read_file(folder_ + "/Studio2/extra.dat"), "kept");
  EXPECT_EQ(checked_name(manager), "Studio2");
  EXPECT_TRUE(mismatch_told());  // the archive's workspace is of version 10
  // The same archive again: the next number.
  ASSERT_TRUE(manager->ImportArchive(name, &location));
  EXPECT_EQ(name.Bytes(), "Studio3");
  EXPECT_EQ(tbxtest::read_file(folder_ + "/Studio3/Workspace.xml"), kRead);
}

// An archive that is no workspace (not an archive, a damaged one, or another program's archive
// without a workspace file) makes no workspace, leaves the current one current and is named in
// a message; a cancelled dialog says nothing.
TEST_F(Workspaces, AnArchiveThatIsNoWorkspaceIsRefusedWithAMessageAndNothingChanges) {
  CWorkspaceManager* manager = manager_in({"Default"}, "Default");
  tbxtest::write_file(folder_ + "/Default/Workspace.xml", kRead);
  tbxtest::write_file(folder_ + "/Default/Brisal Papers", std::string(5000, 'p'));
  attach_menu(manager);
  const std::string archives = tbxtest::test_folder("workspace-archive-");
  ASSERT_EQ(zip_folder_to_archive((folder_ + "/Default").c_str(), (archives + "/Whole.bws").c_str(), nullptr), 0);
  const std::string whole = tbxtest::read_file(archives + "/Whole.bws");
  fs::create_directories(archives + "/Foreign");
  tbxtest::write_file(archives + "/Foreign/readme.txt", "another program's archive");
  ASSERT_EQ(zip_folder_to_archive((archives + "/Foreign").c_str(), (archives + "/Foreign.bws").c_str(), nullptr), 0);
  tbxtest::write_file(archives + "/Broken.bws", "not a zip archive");
  tbxtest::write_file(archives + "/Cut.bws", whole.substr(0, whole.size() / 2));
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  for (const char* archive : {"Broken.bws", "Cut.bws", "Foreign.bws"}) {
    SCOPED_TRACE(archive);
    alerts.clear();
    alerts.answer({1});
    const FileLocation location = location_of(archives + "/" + archive);
    EXPECT_EQ(import_workspace(&location, true), 0);
    EXPECT_EQ(manager->GetCurrentName().Bytes(), "Default");
    EXPECT_EQ(manager->ListWorkspaces(), std::vector<std::string>{"Default"});
    EXPECT_EQ(checked_name(manager), "Default");
    const std::vector<std::string> told = alerts.message_texts();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(archive), std::string::npos) << told[0];
  }
  EXPECT_EQ(tbxtest::read_file(folder_ + "/Default/Workspace.xml"), kRead);
  // Cancelling the file dialog is no failure.
  alerts.clear();
  tbxtest_push_file_answer(2, "");
  TQZStringUTF8 name;
  EXPECT_FALSE(manager->ImportArchive(name, nullptr));
  EXPECT_TRUE(alerts.message_texts().empty());
  // The whole archive still imports.
  const FileLocation location = location_of(archives + "/Whole.bws");
  ASSERT_TRUE(manager->ImportArchive(name, &location));
  EXPECT_EQ(name.Bytes(), "Whole");
  EXPECT_EQ(tbxtest::read_file(folder_ + "/Whole/Brisal Papers"), std::string(5000, 'p'));
}

// A file beside the workspaces (the settings file, say) that bears the archive's name is no free
// name: the workspace takes the next one and the file stays as it was.
TEST_F(Workspaces, AnImportNeverTakesTheNameOfAFileBesideTheWorkspaces) {
  CWorkspaceManager* manager = manager_in({"Default"}, "Default");
  tbxtest::write_file(folder_ + "/Default/Workspace.xml", kRead);
  attach_menu(manager);
  tbxtest::write_file(folder_ + "/Settings", "the user's settings");
  const std::string archive = tbxtest::test_folder("workspace-archive-") + "/Settings.bws";
  ASSERT_EQ(zip_folder_to_archive((folder_ + "/Default").c_str(), archive.c_str(), nullptr), 0);
  TQZStringUTF8 name;
  const FileLocation location = location_of(archive);
  ASSERT_TRUE(manager->ImportArchive(name, &location));
  EXPECT_EQ(name.Bytes(), "Settings1");
  EXPECT_EQ(tbxtest::read_file(folder_ + "/Settings"), "the user's settings");
  EXPECT_EQ(tbxtest::read_file(folder_ + "/Settings1/Workspace.xml"), kRead);
}

// An archive that cannot be written is told of, not passed over as if the export had worked.
TEST_F(Workspaces, AnExportThatCannotWriteItsArchiveSaysSo) {
  CWorkspaceManager* manager = manager_in({"A"}, "A");
  tbxtest::write_file(folder_ + "/A/Workspace.xml", kRead);
  attach_menu(manager);
  const std::string archives = tbxtest::test_folder("workspace-export-");
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  // A workspace whose folder went (another program took it away) has nothing to pack.
  tbxtest_push_file_answer(1, (archives + "/Gone.bws").c_str());
  alerts.answer({1});
  manager->ExportArchive(TQZStringUTF8("Gone"));
  std::vector<std::string> told = alerts.message_texts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("Gone.bws"), std::string::npos) << told[0];
  EXPECT_FALSE(fs::exists(archives + "/Gone.bws"));
  // A written archive and a cancelled dialog say nothing.
  alerts.clear();
  tbxtest_push_file_answer(1, (archives + "/Fine.bws").c_str());
  manager->ExportArchive(TQZStringUTF8("A"));
  tbxtest_push_file_answer(2, "");
  manager->ExportArchive(TQZStringUTF8("A"));
  EXPECT_TRUE(fs::is_regular_file(archives + "/Fine.bws"));
  EXPECT_TRUE(alerts.message_texts().empty());
}

// Alert texts are code-page text: a file name from the disk (UTF-8) is shown in the code page's
// own letters, "café" and never "cafÃ©"; an archive named "café" in the save dialog is written
// under that name.
TEST_F(Workspaces, TheArchiveNoticesNameAnAccentedFileInItsOwnLetters) {
  CWorkspaceManager* manager = manager_in({"A"}, "A");
  tbxtest::write_file(folder_ + "/A/Workspace.xml", kRead);
  attach_menu(manager);
  const std::string archives = tbxtest::test_folder("workspace-accents-");
  tbxtest::write_file(archives + "/caf\xC3\xA9.bws", "not a zip archive");
  const struct {
    const char* notice;
    std::string saved_as;  // the name the save dialog is answered with, if it shows
    std::function<void()> run;
  } cases[] = {
      {"not an archive", "",
       [&] {
         // The file is named as the program holds paths: in the code page.
         const FileLocation location = location_of(plat::ansi_from_path(archives + "/caf\xC3\xA9.bws"));
         EXPECT_EQ(import_workspace(&location, true), 0);
       }},
      // A workspace whose folder went has nothing to pack.
      {"not exported", archives + "/caf\xC3\xA9 gone.bws", [&] { manager->ExportArchive(TQZStringUTF8("Gone")); }},
  };
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notice);
    alerts.clear();
    if (!c.saved_as.empty()) tbxtest_push_file_answer(1, c.saved_as.c_str());
    alerts.answer({1});
    c.run();
    const std::vector<std::string> told = alerts.message_texts();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("caf\xE9"), std::string::npos) << told[0];
    EXPECT_EQ(told[0].find("\xC3"), std::string::npos) << told[0];
  }
  // The archive written is the file the person named, "café", never "caf" and a stray byte.
  alerts.clear();
  tbxtest_push_file_answer(1, (archives + "/caf\xC3\xA9 kept.bws").c_str());
  manager->ExportArchive(TQZStringUTF8("A"));
  EXPECT_TRUE(alerts.message_texts().empty());
  EXPECT_TRUE(fs::is_regular_file(archives + "/caf\xC3\xA9 kept.bws"));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(archives)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"caf\xC3\xA9 kept.bws", "caf\xC3\xA9.bws"}));
}

// The archive dialogs open where the person keeps files, the documents folder, until they choose
// another, never in the program's own folders; the folder a dialog ends in is kept.
TEST_F(Workspaces, TheArchiveDialogsStartInTheDocumentsFolderUntilThePersonChoosesAnother) {
  // The program's globals, where the dialogs keep their current folder.
  static TbxInitRecord record;
  tbxtest::install_hand_over(&record);
  CWorkspaceManager* manager = manager_in({"A"}, "A");
  attach_menu(manager);
  expect_dialogs_start_in_user_files_folder({
      {"export", [&] { manager->ExportArchive(TQZStringUTF8("A")); }},
      {"import", [&] {
         TQZStringUTF8 name;
         EXPECT_FALSE(manager->ImportArchive(name, nullptr));
       }},
  });
}

// The menu's commands as a person uses them: New Workspace copies the current one under the
// typed name and switches to it, Export packs it, Import brings the archive back as a new
// workspace and switches to that.
TEST_F(Workspaces, TheMenuCommandsMakeExportAndImportWorkspaces) {
  // The New Workspace dialog and the workspaces' texts.
  const int16_t file = tbxtest::open_resource_file_copy("workspace-resources-", "workspaces.rsr", BRISAL_WORKSPACE_FIXTURE, 1);
  ASSERT_GE(file, 0);
  // Archives are known by their extension, as the program's type table says.
  static const TbxFileTypeEntry kTypes[] = {{fourcc("BWS "), "BWS", "", "Workspace"}, {}};
  const TbxFileTypeEntry* previous_types = tbx_file_types();
  tbx_set_file_types(kTypes, 0);
  CWorkspaceManager* manager = manager_in({"A"}, "A");
  tbxtest::write_file(folder_ + "/A/Brisal Papers", "papers of A");
  attach_menu(manager);
  // A name already taken leaves OK dimmed: the dialog stays until Cancel.
  tbxtest_push_text_answer(3, "A");
  tbxtest_push_answer(1);
  tbxtest_push_answer(2);
  new_workspace_command(nullptr);
  EXPECT_EQ(manager->ListWorkspaces(), std::vector<std::string>{"A"});
  tbxtest_push_text_answer(3, "Studio");
  tbxtest_push_answer(1);
  new_workspace_command(nullptr);
  EXPECT_EQ(manager->GetCurrentName().Bytes(), "Studio");
  EXPECT_EQ(tbxtest::read_file(folder_ + "/Studio/Brisal Papers"), "papers of A");
  EXPECT_EQ(checked_name(manager), "Studio");
  const std::string archive = tbxtest::test_folder("workspace-export-") + "/Studio.bws";
  tbxtest_push_file_answer(1, archive.c_str());
  export_workspace_command(nullptr);
  ASSERT_TRUE(fs::exists(archive));
  // The export wrote the workspace's file first, so the archive carries it.
  tbxtest_push_file_answer(1, archive.c_str());
  import_workspace_command(nullptr);
  EXPECT_EQ(manager->GetCurrentName().Bytes(), "Studio1");
  EXPECT_EQ(tbxtest::read_file(folder_ + "/Studio1/Brisal Papers"), "papers of A");
  EXPECT_TRUE(fs::exists(folder_ + "/Studio1/Workspace.xml"));
  EXPECT_FALSE(mismatch_told());
  tbx_close_resource_file(file);
  tbx_set_file_types(previous_types, 0);
}

TEST_F(Workspaces, AnAccentedNameNamesItsFolderFromTheDialogAndFromTheMenu) {
  const int16_t file = tbxtest::open_resource_file_copy("workspace-resources-", "workspaces.rsr", BRISAL_WORKSPACE_FIXTURE, 1);
  ASSERT_GE(file, 0);
  CWorkspaceManager* manager = manager_in({"A"}, "A");
  attach_menu(manager);
  // The name field holds system text: "\xC9tude" is the artist's "\u00C9tude".
  const std::string etude = "\xC3\x89tude";
  tbxtest_push_text_answer(3, "\xC9tude");
  tbxtest_push_answer(1);
  new_workspace_command(nullptr);
  EXPECT_TRUE(manager->NameIsTaken(etude));
  EXPECT_EQ(manager->ListWorkspaces().size(), 2u);
  EXPECT_EQ(manager->GetCurrentName().Bytes(), etude);
  EXPECT_EQ(tbxtest::read_file(folder_ + "/Workspace.name"), etude + "\r");
  EXPECT_EQ(checked_name(manager), "\xC9tude");
  // Back to A, and to the new one again through its item.
  ASSERT_TRUE(manager->SwitchWorkspace(TQZStringUTF8("A"), false));
  int16_t found = 0;
  for (int16_t item = manager->FixedItemCount() + 1; item <= tbx_count_menu_items(manager->WorkspaceMenu()); ++item) {
    unsigned char text[256] = {};
    tbx_get_menu_item_text(manager->WorkspaceMenu(), item, text);
    if (tbxtest::text_of(text) == "\xC9tude") found = item;
  }
  ASSERT_NE(found, 0);
  CommandInvocation chosen = performed_invocation(0, found);
  switch_workspace_from_menu(&chosen);
  EXPECT_EQ(manager->GetCurrentName().Bytes(), etude);
  // 140 accented letters fit the field but not a folder name: OK stays dimmed until Cancel.
  tbxtest_push_text_answer(3, std::string(140, '\xE9').c_str());
  tbxtest_push_answer(1);
  tbxtest_push_answer(2);
  new_workspace_command(nullptr);
  EXPECT_TRUE(manager->NameIsTaken(etude));
  EXPECT_EQ(manager->ListWorkspaces().size(), 2u);
  EXPECT_EQ(manager->GetCurrentName().Bytes(), etude);
  tbx_close_resource_file(file);
}

// A workspace whose folder cannot be made (here a file stands where the workspaces folder would
// be) is not gone to: the artist is told and stays in the workspace they were in.
TEST_F(Workspaces, AWorkspaceWhoseFolderCannotBeMadeIsToldAndNotSwitchedTo) {
  const int16_t file = tbxtest::open_resource_file_copy("workspace-resources-", "workspaces.rsr", BRISAL_WORKSPACE_FIXTURE, 1);
  ASSERT_GE(file, 0);
  CWorkspaceManager* manager = manager_in({"A"}, "A");
  attach_menu(manager);
  EXPECT_TRUE(manager->CreateWorkspace(TQZStringUTF8("B"), TQZStringUTF8()));
  const std::string blocked = folder_ + "/A/in-the-way";
  tbxtest::write_file(blocked, "a file");
  manager->SetWorkspacesFolder(blocked);
  EXPECT_FALSE(manager->CreateWorkspace(TQZStringUTF8("C"), TQZStringUTF8()));
  const std::string before = manager->GetCurrentName().Bytes();
  const auto told = [] {
    int n = 0;
    for (const plat::MessageBoxRecord& box : plat::message_box_answers().shown())
      n += box.text.find(L"Workspace folder could not be made") != std::wstring::npos;
    return n;
  };
  tbxtest_push_text_answer(3, "Fresh");
  tbxtest_push_answer(1);
  new_workspace_command(nullptr);
  EXPECT_EQ(told(), 1);
  EXPECT_EQ(manager->GetCurrentName().Bytes(), before);
  tbx_close_resource_file(file);
  manager->SetWorkspacesFolder(folder_);
}

TEST_F(Workspaces, TheNewWorkspaceNameMustBeAFreshFolderNameAndTheDefaultsEntryMeansNoBase) {
  manager_in({"A", "B"}, "A");
  NewWorkspaceNames names(TQZStringUTF8("A"));
  EXPECT_EQ(names.BaseWorkspace().Bytes(), "A");
  EXPECT_TRUE(names.AcceptsName(TQZStringUTF8("C")));
  // A file beside the workspaces holds its name as a folder does.
  tbxtest::write_file(folder_ + "/Notes", "not a workspace");
  for (const char* refused : {"A", "B", "", "x/y", "..", "Notes"})
    EXPECT_FALSE(names.AcceptsName(TQZStringUTF8(refused))) << refused;
  EXPECT_FALSE(names.AcceptsName(default_workspace_entry()));
  names.SetBase(default_workspace_entry());
  EXPECT_EQ(names.BaseWorkspace().Bytes(), "");
}

}  // namespace
