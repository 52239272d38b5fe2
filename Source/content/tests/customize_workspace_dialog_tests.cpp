// The Customize Workspace dialog as a person drives it: choosing a group in the tree, renaming
// and hiding its items in the list and finding that in the workspace's file after Done or
// Escape; making, deleting and switching workspaces from the dialog, with the delete button
// dimmed while only one workspace is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/legacy_popup.h"
#include "commands/menu_state.h"
#include "content/contents_manager.h"
#include "content/workspace/CWSMRootElement.h"
#include "content/workspace/customize_workspace_dialog.h"
#include "content/workspace/portfolio_elements.h"
#include "content/workspace/workspace_dialog_tree.h"
#include "content/workspace/workspace_dialog_widgets.h"
#include "content/workspace_commands.h"
#include "content/workspace_manager.h"
#include "Framework/DataSourceSerializer.h"
#include "scripts/script_startup.h"
#include "desktop.h"
#include "dialog_answer.h"
#include "program_alerts.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_list_view.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "user_answers.h"
#include "win32_user.h"

namespace fs = std::filesystem;

namespace {

constexpr int16_t kItems = 13;

class CustomizeWorkspace : public ::testing::Test {
 protected:
  void SetUp() override {
    tbxtest::sandbox();
    delete_workspace_manager();
    delete_contents_manager();
    folder_ = ContentsManager::Instance()->GetFolderPath(kVersionContentFolder).Bytes();
    ASSERT_FALSE(folder_.empty());
    delete_workspace_manager();
    // A preferences document an earlier test left open would be written into its workspace's
    // folder at the first switch, and be listed as one more workspace: it is written out now,
    // before the folder is emptied.
    Vantyr::Brisal::Framework::delete_data_source_serializers();
    remove_workspaces();
    file_ = tbxtest::open_resource_file_copy("customize-workspace-", "workspaces.rsr", BRISAL_WORKSPACE_FIXTURE, 1);
    ASSERT_GE(file_, 0);
    // A switch saves the user's settings, whose savers tell what they cannot write here.
    plat::message_box_answers().clear();
    for (int i = 0; i < 32; ++i) plat::message_box_answers().push(1);
    tbxtest_clear_answers();
    saved_tracker_ = popup_menu_tracker();
  }
  void TearDown() override {
    popup_menu_tracker() = saved_tracker_;
    tbxtest_clear_answers();
    plat::message_box_answers().clear();
    if (timer_) KillTimer(nullptr, timer_);
    if (file_ >= 0) tbx_close_resource_file(file_);
    // A switch opens the workspace's script library, which ends here as at quit: left open, its
    // file number outlives the file once a later test closes every resource file, and the next
    // switch closes whatever file that number was given to since.
    end_script_sessions();
    delete_workspace_manager();
    Vantyr::Brisal::Framework::delete_data_source_serializers();
    remove_workspaces();
  }
  // The folder is the user's own for the whole run: the tests leave it with no workspace chosen
  // or made, as they find it, so that the tests after them see the default workspace.
  void remove_workspaces() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder_, error))
      if (entry.is_directory() || entry.path().filename() == kWorkspaceNameFile) fs::remove_all(entry.path(), error);
  }
  CWorkspaceManager* manager_in(const std::vector<std::string>& folders, const std::string& current) {
    for (const std::string& f : folders) fs::create_directories(folder_ + "/" + f);
    tbxtest::write_file(folder_ + "/Workspace.name", current + "\r");
    CWorkspaceManager* manager = CWorkspaceManager::Instance();
    manager->GetRootElement();
    manager->SetWorkspacesFolder(folder_);
    return manager;
  }
  // The selection portfolio of the current tree, holding the items given.
  CWSMElement* selections_with(const std::vector<std::string>& keys) {
    CWSMElement* portfolio = CWorkspaceManager::Instance()->GetRootElement()->Find("selectionportfolio", "");
    portfolio->SetBuilt(true);
    for (const std::string& key : keys) portfolio->AddChild(new CWSMSelection(key, true));
    return portfolio;
  }
  // As a person opens the portfolios and chooses the selections row of the tree, once the
  // dialog is up: the tree's own click handling reaches the dialog through these calls.
  void choose_selections_row_when_shown() {
    timer_ = SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) {
      CWSMDialog* dialog = CWSMDialog::Current();
      if (!dialog || !dialog->Tree() || dialog->PreviewList()) return;
      TbxListRowId portfolios = 0, selections = 0;
      for (const auto& [id, node] : dialog->Nodes()) {
        if (node.element->GetTag() == "portfolios") portfolios = id;
        if (node.element->GetTag() == "selectionportfolio") selections = id;
      }
      tbx_open_list_container(dialog->Tree(), portfolios);
      tbx_set_list_selection(dialog->Tree(), 1, &selections, kTbxSelectionAssign);
    });
  }
  std::string workspace_file(const std::string& name) { return tbxtest::read_file(folder_ + "/" + name + "/Workspace.xml"); }

  plat::test::Desktop desktop_;
  std::string folder_;
  int16_t file_ = -1;
  UINT_PTR timer_ = 0;
  PopupMenuTracker saved_tracker_ = nullptr;
};

// The list's rows are 35 pixels high; the visibility box is the right-hand 35 pixels of a row,
// whose width is the list's less its scroll bar.
constexpr int16_t kRowHeight = 35;
POINT row_point(int16_t row, bool in_box) {
  const ShortRect list = {60, 232, 376, 422};
  const int16_t width = static_cast<int16_t>(list.right - list.left - 15);
  return POINT{in_box ? width - kRowHeight / 2 : 20, row * kRowHeight + kRowHeight / 2};
}

TEST_F(CustomizeWorkspace, ARenameAndAHiddenItemReachTheWorkspaceFileAtDone) {
  manager_in({"A"}, "A");
  CWSMElement* portfolio = selections_with({"Dawn", "Dusk"});
  choose_selections_row_when_shown();
  testkit::DialogAnswer answer(desktop_, kItems);
  answer.answer({{kWorkspaceListItem, L"sunrise\t", row_point(0, false)},
                 {kWorkspaceListItem, L"", row_point(1, true)},
                 {kWorkspaceDoneItem, L""}});
  customize_workspace_command(nullptr);
  ASSERT_TRUE(answer.seen());
  EXPECT_EQ(portfolio->GetChild(0)->GetDisplayName(), "sunrise");
  EXPECT_FALSE(portfolio->GetChild(1)->IsVisible());
  const std::string file = workspace_file("A");
  EXPECT_NE(file.find("<selection key=\"Dawn\" visible=\"1\" name=\"sunrise\">"), std::string::npos) << file;
  EXPECT_NE(file.find("<selection key=\"Dusk\" visible=\"0\" name=\"\">"), std::string::npos) << file;
  EXPECT_FALSE(main_menus_disabled());
  EXPECT_EQ(CWSMDialog::Current(), nullptr);
  // What the file holds comes back after a restart.
  delete_workspace_manager();
  CWorkspaceManager* manager = manager_in({}, "A");
  portfolio = selections_with({"Dawn", "Dusk"});
  manager->LoadWorkspaceFile();
  EXPECT_EQ(portfolio->GetChild(0)->GetDisplayName(), "sunrise");
  EXPECT_FALSE(portfolio->GetChild(1)->IsVisible());
}

TEST_F(CustomizeWorkspace, EscapeClosesTheDialogAsDoneDoesAndTheFileIsWritten) {
  manager_in({"A"}, "A");
  ASSERT_FALSE(fs::exists(folder_ + "/A/Workspace.xml"));
  testkit::DialogAnswer answer(desktop_, kItems);
  answer.answer({{9, L"\x1b"}});
  customize_workspace_command(nullptr);
  ASSERT_TRUE(answer.seen());
  EXPECT_NE(workspace_file("A").find("<document key=\"Root\""), std::string::npos);
  EXPECT_FALSE(main_menus_disabled());
}

TEST_F(CustomizeWorkspace, NewAndDeleteChangeTheWorkspacesAndDimDeleteWhileOneIsLeft) {
  CWorkspaceManager* manager = manager_in({"A"}, "A");
  // The first item the dialog gets is New; the New Workspace dialog and the delete question
  // take the answers after it.
  tbxtest_push_answer(kWorkspaceNewItem);
  tbxtest_push_text_answer(3, "Studio");
  tbxtest_push_answer(1);
  tbxtest_push_answer(1);
  testkit::DialogAnswer answer(desktop_, kItems);
  // Studio is current and named in the pop-up: it goes, A is loaded first; a second delete
  // with one workspace left asks nothing.
  answer.clicks({kWorkspaceDeleteItem, kWorkspaceDeleteItem, kWorkspaceDoneItem});
  customize_workspace_command(nullptr);
  ASSERT_TRUE(answer.seen());
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_EQ(manager->ListWorkspaces(), std::vector<std::string>{"A"});
  EXPECT_EQ(manager->GetCurrentName().Bytes(), "A");
  EXPECT_FALSE(delete_workspace_button()->Enabled());
}

// A new workspace whose folder cannot be made (a file stands where the workspaces folder would
// be) is told of and not loaded: the dialog stays on the workspace it showed.
TEST_F(CustomizeWorkspace, ANewWorkspaceWhoseFolderCannotBeMadeIsToldAndNotLoaded) {
  CWorkspaceManager* manager = manager_in({"A"}, "A");
  const std::string blocked = folder_ + "/A/in-the-way";
  tbxtest::write_file(blocked, "a file");
  manager->SetWorkspacesFolder(blocked);
  const std::string before = manager->GetCurrentName().Bytes();
  tbxtest_push_answer(kWorkspaceNewItem);
  tbxtest_push_text_answer(3, "Studio");
  tbxtest_push_answer(1);
  testkit::DialogAnswer answer(desktop_, kItems);
  answer.clicks({kWorkspaceDoneItem});
  customize_workspace_command(nullptr);
  ASSERT_TRUE(answer.seen());
  int told = 0;
  for (const plat::MessageBoxRecord& box : plat::message_box_answers().shown())
    told += box.text.find(L"Workspace folder could not be made") != std::wstring::npos;
  EXPECT_EQ(told, 1);
  EXPECT_EQ(manager->GetCurrentName().Bytes(), before);
  manager->SetWorkspacesFolder(folder_);
}

TEST_F(CustomizeWorkspace, ThePopUpMakesTheChosenWorkspaceCurrentAtOnce) {
  CWorkspaceManager* manager = manager_in({"A", "B"}, "A");
  std::vector<std::string> names = manager->ListWorkspaces();
  const auto b = static_cast<int16_t>(std::find(names.begin(), names.end(), "B") - names.begin() + 1);
  static int16_t chosen = 0;
  chosen = b;
  popup_menu_tracker() = [](TbxMenuHandle, int16_t, int16_t, int16_t) -> int32_t {
    return (static_cast<int32_t>(kCustomizeWorkspacePopupMenu) << 16) | chosen;
  };
  testkit::DialogAnswer answer(desktop_, kItems);
  answer.clicks({kWorkspacePopupItem, kWorkspaceDoneItem});
  customize_workspace_command(nullptr);
  ASSERT_TRUE(answer.seen());
  EXPECT_EQ(manager->GetCurrentName().Bytes(), "B");
  EXPECT_TRUE(delete_workspace_button()->Enabled());
  // The one left was saved on the way out, the new one at Done.
  EXPECT_TRUE(fs::exists(folder_ + "/A/Workspace.xml"));
  EXPECT_TRUE(fs::exists(folder_ + "/B/Workspace.xml"));
}

}  // namespace

namespace {

// A damaged file gives what it held before the damage, is kept aside whole, and the user is
// told where; the next save writes a sound file in its place.
TEST_F(CustomizeWorkspace, ADamagedWorkspaceFileIsKeptAsideAndWhatItHeldBeforeTheDamageApplies) {
  CWorkspaceManager* manager = manager_in({"A"}, "A");
  CWSMElement* portfolio = selections_with({"Dawn", "Dusk"});
  const std::string damaged =
      "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
      "<document key=\"Root\" visible=\"1\" name=\"\" version=\"Vantyr Brisal 11\">\n"
      "\t<portfolios key=\"Portfolios\" visible=\"1\" name=\"\">\n"
      "\t\t<selectionportfolio key=\"Selections\" visible=\"1\" name=\"\">\n"
      "\t\t\t<selection key=\"Dawn\" visible=\"0\" name=\"Morning\">\n\t\t\t</selection>\n"
      "\t\t\t<selection key=\"Dusk\" visible=\"0\" name=\"Eve";
  tbxtest::write_file(folder_ + "/A/Workspace.xml", damaged);
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  manager->LoadWorkspaceFile();
  EXPECT_FALSE(portfolio->GetChild(0)->IsVisible());
  EXPECT_EQ(portfolio->GetChild(0)->GetDisplayName(), "Morning");
  EXPECT_TRUE(portfolio->GetChild(1)->IsVisible()) << "after the damage: as it was";
  EXPECT_EQ(tbxtest::read_file(folder_ + "/A/Workspace.xml.bad"), damaged);
  EXPECT_FALSE(fs::exists(folder_ + "/A/Workspace.xml"));
  const std::vector<std::string> told = alerts.message_texts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("damaged"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("Workspace.xml.bad"), std::string::npos) << told[0];
  // A sound file, even one that the tree does not take entirely, is no damage.
  alerts.clear();
  ASSERT_TRUE(manager->SaveWorkspaceFile());
  tbxtest::write_file(folder_ + "/A/Workspace.xml", "<document key=\"Other\"/>");
  EXPECT_FALSE(manager->LoadWorkspaceFile());
  EXPECT_FALSE(manager->GetRootElement()->LastFileDamaged());
  EXPECT_TRUE(alerts.message_texts().empty());
  EXPECT_FALSE(fs::exists(folder_ + "/A/Workspace.xml.bad.2"));
}

// Keys and names keep their bytes through a save and a read, whatever their code, and the
// specials come back as the characters they were.
TEST_F(CustomizeWorkspace, KeysAndNamesComeBackByteForByte) {
  CWorkspaceManager* manager = manager_in({"A"}, "A");
  const std::vector<std::string> keys = {"Caf\xc3\xa9", "Caf\xe9", "A&B <\"q\">'s"};
  CWSMElement* portfolio = selections_with(keys);
  portfolio->GetChild(0)->SetDisplayName("Sea &lt;1&gt; \xe2\x82\xac");
  for (uint32_t i = 0; i < 3; ++i) portfolio->GetChild(i)->SetVisible(i == 0);
  ASSERT_TRUE(manager->SaveWorkspaceFile());
  delete_workspace_manager();
  manager = manager_in({}, "A");
  portfolio = selections_with(keys);
  EXPECT_TRUE(manager->LoadWorkspaceFile());
  ASSERT_EQ(portfolio->GetChildCount(), 3u) << "every key matched its element: no stubs";
  EXPECT_EQ(portfolio->GetChild(0)->GetDisplayName(), "Sea &lt;1&gt; \xe2\x82\xac");
  EXPECT_TRUE(portfolio->GetChild(0)->IsVisible());
  EXPECT_FALSE(portfolio->GetChild(1)->IsVisible());
  EXPECT_FALSE(portfolio->GetChild(2)->IsVisible());
}

}  // namespace
