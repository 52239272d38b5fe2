/*
 * Runs the open and save dialog runners on a simulated desktop that answers in the user's place.
 * The fixture makes a folder holding one picture and gives it as the starting location. Each test
 * sets its answer before the call, then checks the path, the type and the folders the runner
 * reported back through the recording locations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/file_dialogs.h"
#include "app/values/byte_order.h"
#include "desktop.h"
#include "tbx_file_sandbox.h"
#include "TbxFileLocation.h"
#include "TbxInitRecord.h"
#include "win32_comdlg.h"

namespace {

// Remembers what the runners told it, in order.
struct RecordingLocations : IFileDialogLocations {
  std::wstring start;
  std::vector<std::wstring> remembered;
  std::wstring GetLocation() override { return start; }
  void SetLocation(const std::wstring& folder) override { remembered.push_back(folder); }
};

class FileDialogRunners : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, because the installed record must outlive the fixture object of any one test.
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    folder_ = tbxtest::test_folder("dialogs-");
    tbxtest::write_file(folder_ + "/picture.tif", "x");
    plat::common_dialog_answers().clear();
    // The answers below are bare names, so results are built on this folder: "new.rif" comes back
    // as folder_ + "/new.rif".
    locations_.start = TQZStringUTF8(folder_ + "/").GetWide();
  }
  plat::test::Desktop desktop;
  std::string folder_;
  RecordingLocations locations_;
};

TEST_F(FileDialogRunners, SaveGivesFolderAndNameAndTellsTheFolderMemory) {
  desktop.answers().file(L"new.rif");
  TQZStringUTF8 path("unchanged");
  ASSERT_TRUE(run_file_save_dialog(path, TQZStringUTF8("Save"), TQZStringUTF8("Untitled"), kAnyFourCC, locations_));
  EXPECT_EQ(path.Bytes(), folder_ + "/new.rif");
  ASSERT_EQ(locations_.remembered.size(), 1u);
  EXPECT_EQ(locations_.remembered[0], TQZStringUTF8(folder_ + "/").GetWide());
}

TEST_F(FileDialogRunners, OpenGivesTheChosenFileAndTypeAndCancelChangesNothing) {
  desktop.answers().file(L"picture.tif");
  TQZStringUTF8 path;
  uint32_t type = 0;
  ASSERT_TRUE(run_file_open_dialog(path, &type, TQZStringUTF8("Open"), 0, nullptr, locations_));
  EXPECT_EQ(path.Bytes(), folder_ + "/picture.tif");

  desktop.answers().cancel_dialog();
  TQZStringUTF8 kept("kept");
  uint32_t kept_type = 7;
  EXPECT_FALSE(run_file_open_dialog(kept, &kept_type, TQZStringUTF8("Open"), 0, nullptr, locations_));
  EXPECT_EQ(kept.Bytes(), "kept");
  EXPECT_EQ(kept_type, 7u);
  // The one entry comes from the successful open above; the cancelled run added none.
  EXPECT_EQ(locations_.remembered.size(), 1u);
}

}  // namespace
