// The last step of start-up: the documents open at the last quit open again only when a layout
// turned the reopen switch on, and only once.
#include <gtest/gtest.h>

#include "files/file_commands.h"
#include "Framework/SwitchElements.h"
#include "prefs/recent_files.h"
#include "QZCharset.h"
#include "tbx_file_sandbox.h"

namespace {

using Vantyr::Brisal::Framework::reopenDocumentsSwitch;

class Reopen : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring folder = utf8_to_w(tbxtest::test_folder("reopen-"));
    // A document that was open at the last quit and is gone since, and one that was closed.
    RecentFilesList& list = recent_files_list();
    list = RecentFilesList{};
    list.base_item = 0;
    list.entries[0] = RecentFileEntry{folder + L"/gone.rif", L"gone.rif", true, ""};
    list.entries[1] = RecentFileEntry{folder + L"/closed.rif", L"closed.rif", false, ""};
    list.count = 2;
  }
  void TearDown() override {
    recent_files_list() = RecentFilesList{};
    reopenDocumentsSwitch = false;
  }
};

TEST_F(Reopen, WithoutTheSwitchNothingIsTried) {
  reopenDocumentsSwitch = false;
  reopen_documents();
  EXPECT_EQ(recent_files_list().count, 2);
}

TEST_F(Reopen, TheSwitchReopensMarkedEntriesOnceAndAFailedOneLeavesTheList) {
  reopenDocumentsSwitch = true;
  reopen_documents();
  EXPECT_FALSE(reopenDocumentsSwitch);
  ASSERT_EQ(recent_files_list().count, 1);
  EXPECT_EQ(recent_files_list().entries[0].title, L"closed.rif");
}

}  // namespace
