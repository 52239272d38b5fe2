#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "files/saved_sf_state.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "TbxInitRecord.h"

namespace {

class SavedSFStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    release_saved_sf_state();
    int16_t volume = 0;
    uint32_t folder = 0;
    ASSERT_TRUE(tbxtest::folder_location(tbxtest::test_folder("svsf-"), &volume, &folder));
    tbx_create_resource_file(volume, folder, tbxtest::PStr("Prefs.rsr"), 0, 0, -1);
    file_ = tbx_open_resource_file(volume, folder, tbxtest::PStr("Prefs.rsr"), 4);
    ASSERT_NE(file_, -1);
    ASSERT_TRUE(tbxtest::folder_location(tbxtest::sandbox(), &content_volume_, &content_folder_));
  }
  void TearDown() override {
    release_saved_sf_state();
    tbx_close_all_resource_files();
  }
  int16_t file_ = -1;
  int16_t content_volume_ = 0;
  uint32_t content_folder_ = 0;
};

TEST_F(SavedSFStateTest, ResetStartsEverySlotInTheDocumentsFolderButTheContentSlot) {
  // A new account's documents folder: named by the slots, made only by a save.
  const std::string documents = tbxtest::test_folder("svsf-docs-") + "/Documents";
  setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  SavedSFState* state = SavedSFState::Instance();
  EXPECT_EQ(+state->Slot(0).folder_id, 0u);  // zero-filled until reset
  state->Reset(content_volume_, content_folder_);
  EXPECT_FALSE(std::filesystem::exists(documents));
  int16_t docs_volume = 0;
  uint32_t docs_folder = 0;
  ASSERT_EQ(tbx_locate_special_folder(kTbxUserDomain, kTbxDocumentsFolder, &docs_volume, &docs_folder), 0);
  unsetenv("XDG_DOCUMENTS_DIR");
  for (int i = 0; i < kSavedFolderSlotCount; ++i) {
    const SavedFolderSlot& slot = state->Slot(i);
    if (i == kContentFolderSlot) {
      EXPECT_EQ(+slot.folder_id, content_folder_);
      EXPECT_EQ(slot.volume, -content_volume_);
    } else {
      EXPECT_EQ(+slot.folder_id, docs_folder) << "slot " << i;
      EXPECT_EQ(slot.volume, -docs_volume);
    }
  }
  EXPECT_EQ(state->Folder(1), &state->Slot(19));
  EXPECT_EQ(state->Folder(10), &state->Slot(17));
  EXPECT_EQ(state->Folder(0), nullptr);
  EXPECT_EQ(state->Folder(11), nullptr);
}

TEST_F(SavedSFStateTest, TheWrittenStateComesBackAtTheNextStart) {
  init_saved_sf_state(content_volume_, content_folder_);
  EXPECT_EQ(+SavedSFState::Instance()->Remembered().folder_id, content_folder_);
  SavedSFState::Instance()->Slot(2) = SavedFolderSlot{4242, -3};
  ASSERT_TRUE(SavedSFState::Instance()->Write());
  ASSERT_TRUE(SavedSFState::Instance()->Write());  // written again in place
  TbxHandle stored = tbx_find_resource_in_current_file(kSavedSFResourceType, kSavedSFResourceId);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(tbx_resource_data_size(stored), kSavedSFRecordBytes);
  tbx_flush_resource_file(file_);
  release_saved_sf_state();

  init_saved_sf_state(content_volume_, content_folder_);
  EXPECT_EQ(+SavedSFState::Instance()->Slot(2).folder_id, 4242u);
  EXPECT_EQ(SavedSFState::Instance()->Slot(2).volume, -3);
}

TEST_F(SavedSFStateTest, AStoredRecordOfAnotherSizeIsNotTakenAndIsReplacedByTheNextWrite) {
  char junk[12] = {};
  TbxHandle h = nullptr;
  tbx_ptr_to_handle(junk, &h, sizeof junk);
  static const unsigned char kNoName[1] = {0};
  tbx_add_resource_to_file(h, kSavedSFResourceType, kSavedSFResourceId, kNoName);
  ASSERT_EQ(tbx_last_resource_result(), 0);
  SavedSFState* state = SavedSFState::Instance();
  state->Reset(content_volume_, content_folder_);
  SavedFolderSlot before = state->Slot(5);
  EXPECT_FALSE(state->Load());
  EXPECT_EQ(+state->Slot(5).folder_id, +before.folder_id);
  ASSERT_TRUE(state->Write());
  EXPECT_EQ(tbx_resource_data_size(
                tbx_find_resource_in_current_file(kSavedSFResourceType, kSavedSFResourceId)),
            kSavedSFRecordBytes);
}

}  // namespace
