// The workspace's element tree and its file: what a file applies to the tree the program built,
// what it leaves as stubs, and how the selection portfolio takes its items over in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/contents_manager.h"
#include "content/workspace/CWSMRootElement.h"
#include "content/workspace/portfolio_elements.h"
#include "content/workspace_manager.h"
#include "tbx_file_sandbox.h"

namespace {

std::vector<std::string> keys_of(const CWSMElement* e) {
  std::vector<std::string> keys;
  for (uint32_t i = 0; i < e->GetChildCountRaw(); ++i) keys.push_back(e->GetChildRaw(i)->GetKey());
  return keys;
}

class WorkspaceTree : public ::testing::Test {
 protected:
  void SetUp() override {
    delete_workspace_manager();
    folder_ = tbxtest::test_folder("workspace-tree-");
  }
  void TearDown() override {
    delete_workspace_manager();
    delete_contents_manager();
  }
  // Workspace.xml of the default workspace, its text given.
  CWorkspaceManager* with_file(const std::string& text) {
    CWorkspaceManager* manager = CWorkspaceManager::Instance();
    // The tree lists the brush libraries first, which looks up the content folders; that points
    // the workspaces at the user's own folder, so the test's folder is set after it.
    manager->GetRootElement();
    manager->SetWorkspacesFolder(folder_);
    const std::string workspace = folder_ + "/" + manager->GetCurrentName().Bytes();
    std::filesystem::create_directories(workspace);
    tbxtest::write_file(workspace + "/" + kWorkspaceFile, text);
    return manager;
  }
  CWSMElement* portfolio() { return CWorkspaceManager::Instance()->GetRootElement()->Find("selectionportfolio", ""); }
  std::string folder_;
};

constexpr const char* kFile =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
    "<document key=\"Root\" visible=\"1\" name=\"\" version=\"Vantyr Brisal 10\">\n"
    "\t<portfolios key=\"Portfolios\" visible=\"1\" name=\"\">\n"
    "\t\t<selectionportfolio key=\"Selections\" visible=\"1\" name=\"\">\n"
    "\t\t\t<selection key=\"C\" visible=\"1\" name=\"\">\n\t\t\t</selection>\n"
    "\t\t\t<selection key=\"A&amp;B\" visible=\"0\" name=\"\">\n\t\t\t</selection>\n"
    "\t\t\t<selection key=\"B\" name=\"Bee\">\n\t\t\t</selection>\n"
    "\t\t</selectionportfolio>\n"
    "\t</portfolios>\n"
    "</document>\n";

TEST_F(WorkspaceTree, TheRootHoldsTheBrushesTheLibrariesAndThePortfoliosAndFindMatchesByTagAndKey) {
  CWSMRootElement* root = CWorkspaceManager::Instance()->GetRootElement();
  EXPECT_EQ(root->GetKey(), "Root");
  EXPECT_EQ(keys_of(root), (std::vector<std::string>{"Brushes", "Libraries", "Portfolios"}));
  std::vector<std::string> groups;
  CWSMElement* libraries = root->Find("libraries", "");
  ASSERT_NE(libraries, nullptr);
  for (uint32_t i = 0; i < libraries->GetChildCountRaw(); ++i) groups.push_back(libraries->GetChildRaw(i)->GetTagName());
  EXPECT_EQ(groups, (std::vector<std::string>{"papers", "patterns", "gradients", "weaves", "looks", "nozzles"}));
  EXPECT_TRUE(libraries->HasGroupChildren());
  EXPECT_FALSE(libraries->GetChildRaw(0)->Built());
  CWSMElement* selections = root->Find("selectionportfolio", "");
  ASSERT_NE(selections, nullptr);
  EXPECT_EQ(root->Find("selectionportfolio", "Selections"), selections);
  EXPECT_EQ(root->Find("selectionportfolio", "Images"), nullptr);
  // Containers stay shown whatever they are told.
  selections->SetVisible(false);
  EXPECT_TRUE(selections->IsVisible());
  EXPECT_FALSE(selections->Built());
}

TEST_F(WorkspaceTree, AFileReadBeforeTheItemsExistLeavesStubsInItsOrderAndTheItemsTakeThemOver) {
  CWorkspaceManager* manager = with_file(kFile);
  EXPECT_TRUE(manager->LoadWorkspaceFile());
  EXPECT_EQ(manager->GetRootElement()->Version(), "Vantyr Brisal 10");
  CWSMElement* p = portfolio();
  ASSERT_NE(p, nullptr);
  // Stubs in the file's order; an absent visible attribute hides; the entity is read back.
  EXPECT_EQ(keys_of(p), (std::vector<std::string>{"C", "A&B", "B"}));
  EXPECT_TRUE(p->GetChildRaw(0)->IsStub());
  EXPECT_FALSE(p->GetChildRaw(1)->IsVisible());
  EXPECT_FALSE(p->GetChildRaw(2)->IsVisible());
  EXPECT_EQ(p->GetChildRaw(2)->GetDisplayName(), "Bee");
  EXPECT_EQ(p->GetRealChildCount(), 0u);  // the open library (none here) has no paths

  // The library's items replace their stubs in place and keep what the file said; new items go
  // last.
  for (const char* key : {"B", "D", "C"}) p->AddChild(new CWSMSelection(key, true));
  EXPECT_EQ(keys_of(p), (std::vector<std::string>{"C", "A&B", "B", "D"}));
  EXPECT_FALSE(p->GetChildRaw(0)->IsStub());
  EXPECT_TRUE(p->GetChildRaw(1)->IsStub());
  EXPECT_FALSE(p->GetChildRaw(2)->IsVisible());
  EXPECT_EQ(p->GetChildRaw(2)->GetDisplayName(), "Bee");
  EXPECT_TRUE(p->GetChildRaw(3)->IsVisible());
  EXPECT_EQ(p->GetRealChildCount(), 3u);

  // Reading the same file again changes nothing more.
  EXPECT_TRUE(manager->LoadWorkspaceFile());
  EXPECT_EQ(keys_of(p), (std::vector<std::string>{"C", "A&B", "B", "D"}));
}

TEST_F(WorkspaceTree, ItemsThatExistBeforeTheFileKeepTheirOrder) {
  CWorkspaceManager* manager = with_file(kFile);
  CWSMElement* p = portfolio();
  for (const char* key : {"A&B", "B", "C"}) p->AddChild(new CWSMSelection(key, true));
  EXPECT_TRUE(manager->LoadWorkspaceFile());
  EXPECT_EQ(keys_of(p), (std::vector<std::string>{"A&B", "B", "C"}));
  EXPECT_FALSE(p->GetChildRaw(0)->IsVisible());
  EXPECT_TRUE(p->GetChildRaw(2)->IsVisible());
}

TEST_F(WorkspaceTree, AMissingEmptyOrForeignFileChangesNothing) {
  CWorkspaceManager* manager = CWorkspaceManager::Instance();
  EXPECT_EQ(manager->GetWorkspaceFilePath(), "");  // no workspaces folder yet
  EXPECT_FALSE(manager->LoadWorkspaceFile());
  manager->SetWorkspacesFolder(folder_);
  EXPECT_FALSE(manager->LoadWorkspaceFile());  // no file
  EXPECT_EQ(manager->GetRootElement()->Version(), CWSMRootElement::GetCurrentVersion());
  struct Case {
    const char* text;
    const char* version;  // what the root keeps
  };
  for (const Case& c : {Case{"", "Vantyr Brisal 11"},
                        Case{"<document key=\"Other\" version=\"9\"><portfolios key=\"Portfolios\"/></document>", ""},
                        Case{"<workspace key=\"Root\" version=\"9\"/>", ""}}) {
    SCOPED_TRACE(c.text);
    delete_workspace_manager();
    manager = with_file(c.text);
    EXPECT_FALSE(manager->LoadWorkspaceFile());
    EXPECT_EQ(manager->GetRootElement()->Version(), c.version);
    EXPECT_EQ(portfolio()->GetChildCountRaw(), 0u);
  }
  // A file damaged after its first items still gives those.
  delete_workspace_manager();
  manager = with_file(std::string(kFile).substr(0, std::string(kFile).find("<selection key=\"B\"")));
  manager->LoadWorkspaceFile();
  EXPECT_EQ(keys_of(portfolio()), (std::vector<std::string>{"C", "A&B"}));
}

}  // namespace

namespace {

TEST_F(WorkspaceTree, SwappedChildrenExchangePlacesOnlyWhenBothAreChildren) {
  CWSMElement* p = portfolio();
  for (const char* key : {"A", "B", "C"}) p->AddChild(new CWSMSelection(key, true));
  p->SwapChildren(p->GetChildRaw(0), p->GetChildRaw(2));
  EXPECT_EQ(keys_of(p), (std::vector<std::string>{"C", "B", "A"}));
  CWSMSelection stranger("X", true);
  p->SwapChildren(p->GetChildRaw(1), &stranger);
  p->SwapChildren(nullptr, p->GetChildRaw(0));
  EXPECT_EQ(keys_of(p), (std::vector<std::string>{"C", "B", "A"}));
  // The file keeps the order the swaps made.
  CWorkspaceManager* manager = CWorkspaceManager::Instance();
  manager->SetWorkspacesFolder(folder_);
  std::filesystem::create_directories(folder_ + "/" + manager->GetCurrentName().Bytes());
  ASSERT_TRUE(manager->SaveWorkspaceFile());
  delete_workspace_manager();
  CWorkspaceManager::Instance()->SetWorkspacesFolder(folder_);
  ASSERT_TRUE(CWorkspaceManager::Instance()->LoadWorkspaceFile());
  for (const char* key : {"A", "B", "C"}) portfolio()->AddChild(new CWSMSelection(key, true));
  EXPECT_EQ(keys_of(portfolio()), (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(WorkspaceTree, ThePreviewModeCyclesThroughThreeValues) {
  CWSMSelection item("A", true);
  EXPECT_EQ(item.PreviewMode(), 0u);
  std::vector<uint32_t> seen;
  for (int i = 0; i < 4; ++i) {
    item.CyclePreviewMode();
    seen.push_back(item.PreviewMode());
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 0, 1}));
}

}  // namespace
