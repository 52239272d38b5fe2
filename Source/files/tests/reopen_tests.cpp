// The last step of start-up: the documents open at the last quit open again only when a layout
// turned the reopen switch on, and only once.
#include <gtest/gtest.h>

#include "files/file_commands.h"
#include "Framework/SwitchElements.h"
#include "prefs/recent_files.h"
#include "tbx_file_sandbox.h"

namespace {

using Vantyr::Brisal::Framework::reopenDocumentsSwitch;

class Reopen : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string folder = tbxtest::test_folder("reopen-");
    recent_files().clear();
    // A document that was open at the last quit and is gone since, and one that was closed.
    recent_files().push_back(RecentFile{folder + "/gone.rif", "gone.rif", "", 1});
    recent_files().push_back(RecentFile{folder + "/closed.rif", "closed.rif", "", 0});
  }
  void TearDown() override {
    recent_files().clear();
    reopenDocumentsSwitch = false;
  }
};

TEST_F(Reopen, WithoutTheSwitchNothingIsTried) {
  reopenDocumentsSwitch = false;
  reopen_documents_at_startup();
  EXPECT_EQ(recent_files().size(), 2u);
}

TEST_F(Reopen, TheSwitchReopensMarkedEntriesOnceAndAFailedOneLeavesTheList) {
  reopenDocumentsSwitch = true;
  reopen_documents_at_startup();
  EXPECT_FALSE(reopenDocumentsSwitch);
  ASSERT_EQ(recent_files().size(), 1u);
  EXPECT_EQ(recent_files()[0].name, "closed.rif");
}

}  // namespace
