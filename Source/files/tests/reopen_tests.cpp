// The last step of start-up: the documents open at the last quit open again only when a layout
// turned the reopen switch on, and only once.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/dialogs/alerts.h"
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

// A stored path with a letter lost to the code page ("?") is refused by the file layer, even with
// a file of that very name beside it. The entry leaves the list like any file that cannot be
// opened; File > Open Recent says so with the path, the reopening at start-up stays quiet.
class RefusedRecentPath : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = tbxtest::test_folder("recent-refused-");
    std::ofstream(folder_ + "/?.rif") << "not a document";
    path_ = folder_ + "/?.rif";
    RecentFilesList& list = recent_files_list();
    list = RecentFilesList{};
    list.base_item = 0;
    list.entries[0] = RecentFileEntry{utf8_to_w(path_), L"?.rif", true, ""};
    list.count = 1;
    alert_log_path = TQZStringUTF8(folder_ + "/alerts.txt");
    set_alerts_logged(1);
  }
  void TearDown() override {
    set_alerts_logged(0);
    recent_files_list() = RecentFilesList{};
    reopenDocumentsSwitch = false;
  }
  std::string alerts() const {
    std::ifstream in(folder_ + "/alerts.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string folder_;
  std::string path_;
};

TEST_F(RefusedRecentPath, OpenRecentTellsTheFileCouldNotBeOpenedAndDropsTheEntry) {
  open_recent_file(1, true);
  const std::string shown = alerts();
  EXPECT_NE(shown.find("could not be opened"), std::string::npos) << shown;
  EXPECT_NE(shown.find(path_), std::string::npos) << shown;
  EXPECT_EQ(recent_files_list().count, 0);
  EXPECT_EQ(recent_files_list().opening_index, -1);
}

TEST_F(RefusedRecentPath, ReopeningAtStartUpDropsTheEntryQuietly) {
  reopenDocumentsSwitch = true;
  reopen_documents();
  EXPECT_TRUE(alerts().empty()) << alerts();
  EXPECT_EQ(recent_files_list().count, 0);
}

}  // namespace
