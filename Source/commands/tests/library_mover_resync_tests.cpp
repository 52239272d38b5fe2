// After a library mover changed a library, the workspace's element of that library is made again
// from the program's content and the workspace file is read over it; a mover that changed nothing
// leaves the workspace's tree as it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "commands/actions/command_actions.h"
#include "commands/command_table.h"
#include "content/current_paper.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_selector.h"
#include "content/workspace/CWSMElement.h"
#include "content/workspace/CWSMRootElement.h"
#include "content/workspace_manager.h"
#include "desktop.h"
#include "files/foreign_format_commands.h"
#include "main_resources.h"
#include "pascal_text.h"
#include "program_flipper.h"
#include "tbx_file.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"

namespace {

// A file that keeps a group the program does not have: read again, it comes back as a stub.
constexpr const char* kWorkspaceFile =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
    "<document key=\"Root\" visible=\"1\" name=\"\" version=\"Vantyr Brisal 11\">\n"
    "<keptgroup key=\"Kept\" visible=\"1\" name=\"\"></keptgroup>\n"
    "</document>\n";

bool holds(CWSMElement* element, const std::string& tag) {
  for (uint32_t n = 0; n < element->GetChildCountRaw(); ++n)
    if (element->GetChildRaw(n)->GetTagName() == tag) return true;
  return false;
}

class LibraryMoverResync : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(resources.ref(), 0);
    tbxtest_clear_answers();
    delete_workspace_manager();
    workspace = CWorkspaceManager::Instance();
    // Listing the brush libraries points the workspaces at the user's folder: the tree is made
    // before the test's folder is set.
    workspace->GetRootElement();
    const std::string folder = tbxtest::test_folder("mover-resync-workspace");
    workspace->SetWorkspacesFolder(folder);
    std::filesystem::create_directories(folder + "/" + workspace->GetCurrentName().Bytes());
    tbxtest::write_file(workspace->GetWorkspaceFilePath(), kWorkspaceFile);
  }
  void TearDown() override {
    tbxtest_clear_answers();
    delete_workspace_manager();
  }
  // Something the program's content does not make: it lasts only until its element is rebuilt.
  void mark(CWSMElement* element) { element->AppendChild(new CWSMElementStub("marker", "", "M", -1, -1)); }

  plat::test::Desktop desktop;
  MainResources resources;
  CWorkspaceManager* workspace = nullptr;
};

// A changed library's group is rebuilt, and only that, and the file is read over the tree again;
// the same for the selection portfolio's element.
TEST_F(LibraryMoverResync, AChangedLibraryRebuildsItsWorkspaceElementAndReadsTheFileAgain) {
  CWSMRootElement* root = workspace->GetRootElement();
  CWSMElement* gradients = root->Find("gradients", "");
  ASSERT_NE(gradients, nullptr);
  mark(root);
  mark(gradients);
  ASSERT_FALSE(holds(root, "keptgroup"));
  refresh_kind_selector(kGradientMover);
  gradients = root->Find("gradients", "");
  ASSERT_NE(gradients, nullptr);
  EXPECT_FALSE(holds(gradients, "marker"));
  EXPECT_TRUE(holds(root, "keptgroup")) << "the workspace file is read over the rebuilt tree";
  EXPECT_TRUE(holds(root, "brushes"));
  EXPECT_TRUE(holds(root, "portfolios"));

  CWSMElement* portfolio = root->Find("selectionportfolio", "");
  ASSERT_NE(portfolio, nullptr);
  mark(root);
  mark(portfolio);
  refresh_kind_selector(kSelectionMover);
  portfolio = root->Find("selectionportfolio", "");
  ASSERT_NE(portfolio, nullptr);
  EXPECT_FALSE(holds(portfolio, "marker"));
  EXPECT_TRUE(holds(root, "marker")) << "the rest of the tree stays as it was";
}

// The Done answer ends a mover that moved nothing: the tree keeps what it had.
TEST_F(LibraryMoverResync, AMoverThatChangedNothingLeavesTheWorkspaceAlone) {
  CWSMRootElement* root = workspace->GetRootElement();
  mark(root);
  for (const char* name : {"MenuGradientsPal|Gradient_Mover", "MenuPapersPal|Paper_Mover", "MenuWeavePal|Weave_Mover"}) {
    SCOPED_TRACE(name);
    const CommandTableRow* row = nullptr;
    for (const CommandTableRow& r : command_table)
      if (std::string(name) == r.name) row = &r;
    ASSERT_NE(row, nullptr);
    tbxtest_push_answer(1);
    CommandInvocation invocation = performed_invocation(0, 1, 0);
    row->action(&invocation);
    EXPECT_TRUE(holds(root, "marker"));
    EXPECT_FALSE(holds(root, "keptgroup"));
  }
}

// Papers moved in or out of the open library: the catalogue lists them again without making the
// main list's paper at its place current, and the user's paper stays with its grain settings.
TEST_F(LibraryMoverResync, ThePaperMoverKeepsTheCurrentPaperAndItsGrainSettings) {
  testkit::install_program_flipper();
  FileLocation location;
  ASSERT_EQ(tbx_path_to_file_location(BRISAL_SHIPPED_PAPERS, &location, nullptr), kTbxNoErr);
  ASSERT_TRUE(open_paper_library_file(location.name, location.volume, location.parentId));
  destroy_paper_selectors();
  refresh_paper_selector();
  paper_catalog_selector();  // made at start-up, its selection on the first paper
  select_paper_cell_by_name(testkit::PascalText("Coarse Cotton"));
  set_paper_scale(0x28000);
  refresh_kind_selector(kPaperMover);
  EXPECT_EQ(current_paper_name(), "Coarse Cotton");
  EXPECT_EQ(current_grain_settings().scale, 0x28000);
  EXPECT_NE(workspace->GetRootElement()->Find("papers", ""), nullptr);
  destroy_paper_selectors();
  close_paper_library();
  release_paper_grain();
  set_current_paper(kDefaultPaperName);
}

}  // namespace
