// A switch of workspace as the brush library sees it: the category and variant lists are made
// again in the new workspace's order, with its hidden entries and names, the current brush stays
// chosen, and the names the old workspace gave do not follow into the new one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Framework/CStringSubstitution.h"
#include "app/files/preferences.h"
#include "app/frame/shutdown.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/category_keys.h"
#include "brushes/library/category_lookup.h"
#include "brushes/library/variant_choice.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/variant_lists.h"
#include "content/contents_manager.h"
#include "content/workspace/CWSMRootElement.h"
#include "content/workspace_manager.h"
#include "library_fixture.h"
#include "pascal_text.h"
#include "scripts/script_startup.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "user_answers.h"

namespace {

namespace fs = std::filesystem;
using brushtest::LibraryTest;

std::string text_of(const unsigned char* p) { return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : ""; }

std::vector<std::string> cells_of(const CDropDownListControl* selector) {
  std::vector<std::string> names;
  for (int32_t i = 0; selector && i < selector->cell_count; ++i) {
    std::string name = text_of(selector->GetCellName(i));
    if (const unsigned char* label = selector->GetCellLabel(i); label && text_of(label) != name)
      name += " as " + text_of(label);
    names.push_back(name);
  }
  return names;
}

// Workspace B lists the test library's categories the other way round with Pens renamed, and its
// pencils with HB first and 2B hidden.
constexpr const char* kWorkspaceB =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
    "<document key=\"Root\" visible=\"1\" name=\"\" version=\"Vantyr Brisal 11\">\n"
    "<brushes key=\"Brushes\" visible=\"1\" name=\"\">\n"
    "<brushlibrary key=\"Test Brushes\" visible=\"1\" name=\"\">\n"
    "<brushcategory key=\"Pens\" visible=\"1\" name=\"Inks\">\n"
    "<variant key=\"Ink Pen\" visible=\"1\" name=\"\"></variant>\n"
    "</brushcategory>\n"
    "<brushcategory key=\"Pencils\" visible=\"1\" name=\"\">\n"
    "<variant key=\"HB Pencil\" visible=\"1\" name=\"Hard\"></variant>\n"
    "<variant key=\"2B Pencil\" visible=\"0\" name=\"\"></variant>\n"
    "</brushcategory>\n"
    "</brushlibrary>\n"
    "</brushes>\n"
    "</document>\n";

class WorkspaceSwitch : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    delete_workspace_manager();
    folder_ = ContentsManager::Instance()->GetFolderPath(kVersionContentFolder).Bytes();
    ASSERT_FALSE(folder_.empty());
    fs::create_directories(folder_ + "/A");
    write(folder_ + "/Workspace.name", "A\r");
    // The library the user works with, as the preference record remembers it.
    std::snprintf(preference_record().brush_library_name, sizeof preference_record().brush_library_name, "%s",
                  "Test Brushes");
    manager_ = CWorkspaceManager::Instance();
    manager_->SetWorkspacesFolder(folder_);
    manager_->LoadWorkspaceFile();
    plat::message_box_answers().clear();
    for (int i = 0; i < 32; ++i) plat::message_box_answers().push(1);
  }
  // B is made from A as it stands (the New Workspace command's copy), with its own lists.
  void make_workspace_b() {
    save_user_state();
    manager_->CreateWorkspace(TQZStringUTF8("B"), TQZStringUTF8("A"));
    write(folder_ + "/B/Workspace.xml", kWorkspaceB);
  }
  void TearDown() override {
    plat::message_box_answers().clear();
    // A switch opens the workspace's script library, which ends here as at quit: left open, its
    // file number outlives the file once a later test closes every resource file, and the next
    // switch closes whatever file that number was given to since.
    end_script_sessions();
    delete_workspace_manager();
    CStringSubstitution::Instance()->ClearOverrides();
    LibraryTest::TearDown();
  }
  std::string folder_;
  CWorkspaceManager* manager_ = nullptr;
};

TEST_F(WorkspaceSwitch, TheBrushListsAreMadeAgainInTheNewWorkspacesOrderAndTheBrushStaysChosen) {
  use_test_library();
  ASSERT_TRUE(select_brush_category(tbxtest::PStr("Pencils").bytes, tbxtest::PStr("HB Pencil").bytes));
  const CBrushCategorySelector* old_categories = get_brush_category_selector();
  EXPECT_EQ(cells_of(old_categories), (std::vector<std::string>{"Pencils", "Pens"}));
  // Names given in A: a category's in the workspace dialog (the library's row opened, the
  // category renamed), a variant's among the renames.
  reload_brushes_workspace_element();  // the tree made after the test's library was laid out
  CWSMElement* library = manager_->GetRootElement()->Find("brushlibrary", "Test Brushes");
  ASSERT_NE(library, nullptr);
  library->CountChildren();
  CWSMElement* pencils = library->Find("brushcategory", make_brush_category_key("Test Brushes", "Pencils"));
  ASSERT_NE(pencils, nullptr);
  pencils->SetName("Leads");
  CStringSubstitution::Instance()->SetOverride("2B Pencil", "Soft");
  make_workspace_b();
  for (int i = 0; i < 32; ++i) plat::message_box_answers().push(1);

  ASSERT_TRUE(manager_->SwitchWorkspace(TQZStringUTF8("B"), true));

  EXPECT_FALSE(get_brush_category_lookup()->HasOverride("Pencils"));
  EXPECT_FALSE(CStringSubstitution::Instance()->HasOverride("2B Pencil"));
  EXPECT_EQ(cells_of(brush_category_selector_slot()), (std::vector<std::string>{"Pens as Inks", "Pencils"}));
  EXPECT_EQ(cells_of(variant_selector_slot()), (std::vector<std::string>{"HB Pencil as Hard"}));
  EXPECT_EQ(text_of(current_brush_library_name), "Test Brushes");
  EXPECT_EQ(text_of(current_category_name), "Pencils");
  EXPECT_EQ(text_of(current_variant_name), "HB Pencil");
  // A's names were saved with it, and come back with it; B's stay with B.
  ASSERT_TRUE(manager_->SwitchWorkspace(TQZStringUTF8("A"), true));
  EXPECT_EQ(cells_of(brush_category_selector_slot()), (std::vector<std::string>{"Pencils as Leads", "Pens"}));
  EXPECT_FALSE(get_brush_category_lookup()->HasOverride("Pens"));
  EXPECT_EQ(text_of(current_variant_name), "HB Pencil");
}

TEST_F(WorkspaceSwitch, ARecordingInProgressEndsBeforeTheWorkspaceChanges) {
  use_test_library();
  start_script_sessions();
  ASSERT_TRUE(toggle_script_recording());
  ASSERT_TRUE(script_recording_active());
  make_workspace_b();
  // Ending it asks for the recording's name, as quitting does.
  tbxtest_push_text_answer(1, "Before the switch");
  ASSERT_TRUE(manager_->SwitchWorkspace(TQZStringUTF8("B"), false));
  EXPECT_FALSE(script_recording_active());
}

}  // namespace
