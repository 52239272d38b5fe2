#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/file_dialogs.h"
#include "app/values/byte_order.h"
#include "desktop.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "TbxFileLocation.h"
#include "TbxInitRecord.h"

namespace {

using Vantyr::Brisal::Framework::CommonFileDialog;

// Remembers what the runners told it, in order.
struct RecordingLocations : IFileDialogLocations {
  std::wstring start;
  std::vector<std::wstring> remembered;
  void GetFolder(std::wstring& folder) override { folder = start; }
  void RememberFolder(const std::wstring& folder) override { remembered.push_back(folder); }
};

// A dialog whose platform answers are the test's: which type index it was asked to preselect.
struct ScriptedDialog : CommonFileDialog {
  bool confirm = true;
  int asked_index = 0;
  bool ShowLegacyDialog(HWND, int index) override { return ShowItemDialog(nullptr, index); }
  bool ShowItemDialog(HWND, int index) override {
    asked_index = index;
    return confirm;
  }
};

TEST(CommonFileDialogs, TheSelectedTypesPositionIsPreselectedOrTheFirst) {
  ScriptedDialog dialog;
  dialog.file_types = {fourcc("RIFF"), fourcc("TIFF")};
  dialog.selected_type = fourcc("TIFF");
  EXPECT_TRUE(dialog.Show(nullptr));
  EXPECT_EQ(dialog.asked_index, 2);
  dialog.selected_type = fourcc("GIFf");
  dialog.confirm = false;
  EXPECT_FALSE(dialog.Show(nullptr));
  EXPECT_EQ(dialog.asked_index, 1);
}

class FileDialogRunners : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    folder_ = tbxtest::test_folder("dialogs-");
    tbxtest::write_file(folder_ + "/picture.tif", "x");
    tbxtest_clear_answers();
    locations_.start = TQZStringUTF8(folder_ + "/").GetWide();
  }
  void TearDown() override { tbxtest_clear_answers(); }
  plat::test::Desktop desktop;
  std::string folder_;
  RecordingLocations locations_;
};

TEST_F(FileDialogRunners, SaveGivesFolderAndNameAndTellsTheFolderMemory) {
  tbxtest_push_file_answer(1, (folder_ + "/new.rif").c_str());
  TQZStringUTF8 path("unchanged");
  ASSERT_TRUE(run_file_save_dialog(path, TQZStringUTF8("Save"), TQZStringUTF8("Untitled"), kAnyFourCC, locations_));
  EXPECT_EQ(path.Bytes(), folder_ + "/new.rif");
  ASSERT_EQ(locations_.remembered.size(), 1u);
  EXPECT_EQ(locations_.remembered[0], TQZStringUTF8(folder_ + "/").GetWide());
}

TEST_F(FileDialogRunners, OpenGivesTheChosenFileAndTypeAndCancelChangesNothing) {
  tbxtest_push_file_answer(1, (folder_ + "/picture.tif").c_str());
  TQZStringUTF8 path;
  uint32_t type = 0;
  ASSERT_TRUE(run_file_open_dialog(path, &type, TQZStringUTF8("Open"), 0, nullptr, locations_));
  EXPECT_EQ(path.Bytes(), folder_ + "/picture.tif");

  tbxtest_push_answer(2);
  TQZStringUTF8 kept("kept");
  uint32_t kept_type = 7;
  EXPECT_FALSE(run_file_open_dialog(kept, &kept_type, TQZStringUTF8("Open"), 0, nullptr, locations_));
  EXPECT_EQ(kept.Bytes(), "kept");
  EXPECT_EQ(kept_type, 7u);
  EXPECT_EQ(locations_.remembered.size(), 1u);
}

}  // namespace
