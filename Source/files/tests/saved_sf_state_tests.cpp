/*
 * Exercises the folder slots of SavedSFState: how Reset fills them, how SaveFolders writes them as
 * length-prefixed paths into one 6404-byte resource, and how LoadFolders turns those paths back
 * into folder ids. One fixture opens a new resource file and locates the sandbox folder; the
 * fixture derived from it can give a slot a folder of its own. Round-trip tests save, release the
 * shared instance, then reset and load, so a slot's own folder can come back only from the
 * resource. Reset goes before LoadFolders because some slots keep what Reset gave them. Other
 * tests plant raw records without calling SaveFolders.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "files/saved_sf_state.h"
#include "kernel_files.h"
#include "kernel_paths.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "TbxInitRecord.h"

namespace {

class SavedSFStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the pointer handed over stays valid after SetUp returns.
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    // The instance is shared by the whole process, so slots left by an earlier test are dropped
    // before this one starts.
    release_saved_sf_state();
    file_ = tbxtest::open_new_resource_file(tbxtest::test_folder("svsf-"), "Prefs.rsr", 4);
    ASSERT_NE(file_, -1);
    ASSERT_TRUE(tbxtest::folder_location(tbxtest::sandbox(), &content_volume_, &content_folder_));
  }
  void TearDown() override {
    release_saved_sf_state();
    tbx_close_all_resource_files();
  }
  int16_t file_ = -1;
  // The sandbox folder, passed to Reset as the content folder. Slots hold the volume negated, so
  // volume 3 is expected as -3, and 0 marks an unset slot.
  int16_t content_volume_ = 0;
  uint32_t content_folder_ = 0;
};

TEST_F(SavedSFStateTest, ResetStartsEverySlotInTheDocumentsFolderButTheContentSlot) {
  // A new account has no documents folder yet: the reset makes it, so the slots name a folder
  // that is there.
  const std::string documents = tbxtest::test_folder("svsf-docs-") + "/Documents";
  setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  SavedSFState* state = SavedSFState::Instance();
  // The unary plus makes a temporary value, so the macro's reference parameter does not bind to
  // the field itself.
  EXPECT_EQ(+state->Slot(0).folder_id, 0u);  // zero-filled until reset
  state->Reset(content_volume_, content_folder_);
  EXPECT_TRUE(std::filesystem::is_directory(documents));
  int16_t docs_volume = 0;
  uint32_t docs_folder = 0;
  // The variable must still be set here, so that this lookup resolves to the same folder that
  // Reset used.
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
  // Folder takes numbers 1 to 10 and looks the slot up in an order of its own: 1 gives slot 19,
  // yet 10 gives slot 17. Numbers just outside that range give null.
  EXPECT_EQ(state->Folder(1), &state->Slot(19));
  EXPECT_EQ(state->Folder(10), &state->Slot(17));
  EXPECT_EQ(state->Folder(0), nullptr);
  EXPECT_EQ(state->Folder(11), nullptr);
}

TEST_F(SavedSFStateTest, ADocumentsFolderThatCannotBeMadeLeavesEverySlotOnTheContentFolder) {
  // A directory cannot be created under /proc, so making the documents folder fails and Reset has
  // to fall back to the content folder.
  setenv("XDG_DOCUMENTS_DIR", "/proc/no-documents-here", 1);
  SavedSFState* state = SavedSFState::Instance();
  state->Reset(content_volume_, content_folder_);
  unsetenv("XDG_DOCUMENTS_DIR");
  for (int i = 0; i < kSavedFolderSlotCount; ++i) {
    EXPECT_EQ(+state->Slot(i).folder_id, content_folder_) << "slot " << i;
    EXPECT_EQ(state->Slot(i).volume, -content_volume_) << "slot " << i;
  }
}

// Where the record keeps each slot's path, as files of earlier runs have it.
struct StoredAt {
  int slot;
  size_t offset;
};
// Each field takes 256 bytes: a length byte, then up to 255 characters. Fields start after the
// four marker bytes and do not follow slot order; slot 5 is at 772 but slot 3 at 1540. The last
// starts at 6148, and 6148 + 256 = 6404, the record size. Bytes 516 to 771 and 2052 to 3587 belong
// to no listed slot and have to be zero.
constexpr StoredAt kStoredAt[] = {
    {1, 4},     {2, 260},   {5, 772},   {6, 1028},  {7, 1284},  {3, 1540},  {4, 1796},  {8, 3588},  {9, 3844},
    {10, 4100}, {11, 4356}, {16, 4612}, {17, 4868}, {18, 5124}, {19, 5380}, {20, 5636}, {21, 5892}, {22, 6148},
};

std::string stored_path(const unsigned char* record, size_t offset) {
  return std::string(reinterpret_cast<const char*>(record + offset + 1), record[offset]);
}

// Gives null when the current resource file has no such record, which the damaged-record test
// relies on. The result is a handle, so callers reach the bytes through *h.
TbxHandle stored_record() {
  TbxHandle h = tbx_find_resource_in_current_file(kSavedSFResourceType, kSavedSFResourceId);
  if (h) tbx_load_resource_data(h);
  return h;
}

void add_stored_record(const std::vector<unsigned char>& bytes) {
  TbxHandle h = nullptr;
  tbx_ptr_to_handle(bytes.data(), &h, static_cast<int32_t>(bytes.size()));
  static const unsigned char kNoName[1] = {0};
  tbx_add_resource_to_file(h, kSavedSFResourceType, kSavedSFResourceId, kNoName);
  ASSERT_EQ(tbx_last_resource_result(), 0);
}

class SavedFoldersTest : public SavedSFStateTest {
 protected:
  // A folder of its own for each slot; the slot set to it.
  std::string give_folder(int slot, const std::string& name) {
    const std::string path = tbxtest::test_folder("svsf-" + name + "-");
    int16_t volume = 0;
    uint32_t folder = 0;
    EXPECT_TRUE(tbxtest::folder_location(path, &volume, &folder));
    // Writes through the reference that Slot returns, negating the volume as Reset does.
    SavedSFState::Instance()->Slot(slot) = SavedFolderSlot{folder, static_cast<int16_t>(-volume)};
    return path;
  }
};

TEST_F(SavedFoldersTest, EverySlotIsStoredAsItsPathAtItsPlaceAndComesBack) {
  SavedSFState* state = SavedSFState::Instance();
  std::string paths[kSavedFolderSlotCount];
  // A different folder for each slot makes two swapped offsets show up as a wrong path.
  for (const StoredAt& at : kStoredAt) paths[at.slot] = give_folder(at.slot, "slot" + std::to_string(at.slot));
  // Not kept in the record: these stay as the next run makes them.
  for (int slot : {0, 12, 13, 14, 15}) state->Slot(slot) = SavedFolderSlot{};
  ASSERT_TRUE(state->SaveFolders());
  TbxHandle h = stored_record();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(tbx_resource_data_size(h), 6404);
  const auto* bytes = reinterpret_cast<const unsigned char*>(*h);
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4), (std::vector<unsigned char>{0x57, 0x57, 0x57, 0x57}));
  std::vector<bool> path_byte(6404, false);
  for (const StoredAt& at : kStoredAt) {
    EXPECT_EQ(stored_path(bytes, at.offset), paths[at.slot] + "/") << "slot " << at.slot;
    // Marks the length byte and the characters, hence the <=: a length of 20 at offset 260 covers
    // 260 to 280. The loop below then requires zeros everywhere else after the marker, including
    // the unused tail of each field.
    for (size_t i = at.offset; i <= at.offset + bytes[at.offset]; ++i) path_byte[i] = true;
  }
  for (size_t i = 4; i < 6404; ++i) {
    if (!path_byte[i]) {
      ASSERT_EQ(+bytes[i], 0) << "byte " << i;
    }
  }
  tbx_flush_resource_file(file_);
  release_saved_sf_state();

  state = SavedSFState::Instance();
  state->Reset(content_volume_, content_folder_);
  // Slot 12 has no field in the record, so loading must leave it as Reset set it.
  const SavedFolderSlot reset_slot = state->Slot(12);
  state->LoadFolders();
  for (const StoredAt& at : kStoredAt) {
    int16_t volume = 0;
    uint32_t folder = 0;
    ASSERT_TRUE(tbxtest::folder_location(paths[at.slot], &volume, &folder));
    EXPECT_EQ(+state->Slot(at.slot).folder_id, folder) << "slot " << at.slot;
    EXPECT_EQ(state->Slot(at.slot).volume, -volume) << "slot " << at.slot;
  }
  EXPECT_EQ(+state->Slot(12).folder_id, +reset_slot.folder_id);
  EXPECT_EQ(state->Slot(12).volume, reset_slot.volume);
}

TEST_F(SavedFoldersTest, ANewAccountStoresItsDocumentsFolderInTheSlotsItStartsThem) {
  const std::string documents = tbxtest::test_folder("svsf-new-") + "/Documents";
  setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  SavedSFState* state = SavedSFState::Instance();
  state->Reset(content_volume_, content_folder_);
  unsetenv("XDG_DOCUMENTS_DIR");
  ASSERT_TRUE(state->SaveFolders());
  TbxHandle h = stored_record();
  ASSERT_NE(h, nullptr);
  const auto* bytes = reinterpret_cast<const unsigned char*>(*h);
  for (const StoredAt& at : kStoredAt) {
    const std::string path = stored_path(bytes, at.offset);
    if (at.slot == kContentFolderSlot) continue;
    // Compared as paths rather than strings, so a doubled separator makes no difference.
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(documents + "/")) << "slot " << at.slot;
  }
}

TEST_F(SavedFoldersTest, UnsetSlotsAreStoredZeroAndComeBackUnsetOrOnTheDefaultFolder) {
  SavedSFState* state = SavedSFState::Instance();
  state->Reset(content_volume_, content_folder_);
  const SavedFolderSlot fallback = state->Slot(0);
  const SavedFolderSlot content = state->Slot(8);
  for (int slot = 1; slot < kSavedFolderSlotCount; ++slot) state->Slot(slot) = SavedFolderSlot{};
  // An earlier, longer record: cut to size, with the marker and every field zero.
  add_stored_record(std::vector<unsigned char>(7000, 0xEE));
  ASSERT_TRUE(state->SaveFolders());
  TbxHandle h = stored_record();
  ASSERT_EQ(tbx_resource_data_size(h), 6404);
  const auto* bytes = reinterpret_cast<const unsigned char*>(*h);
  for (const StoredAt& at : kStoredAt)
    for (size_t i = 0; i < 256; ++i) ASSERT_EQ(+bytes[at.offset + i], 0) << "slot " << at.slot;
  release_saved_sf_state();

  state = SavedSFState::Instance();
  state->Reset(content_volume_, content_folder_);
  state->Slot(8) = content;
  state->LoadFolders();
  // An empty field has no single meaning. Slots 1, 2 and 9 become unset even though Reset had just
  // filled them, slot 8 keeps its value, and slots 5 and 10 end on the folder that Reset gave slot
  // 0.
  EXPECT_EQ(state->Slot(1).volume, 0);
  EXPECT_EQ(state->Slot(2).volume, 0);
  EXPECT_EQ(state->Slot(9).volume, 0);
  EXPECT_EQ(+state->Slot(8).folder_id, +content.folder_id);  // an empty first list field leaves it
  for (int slot : {5, 10}) {
    EXPECT_EQ(+state->Slot(slot).folder_id, +fallback.folder_id) << "slot " << slot;
    EXPECT_EQ(state->Slot(slot).volume, fallback.volume) << "slot " << slot;
  }
}

TEST_F(SavedFoldersTest, AFolderThatIsGoneComesBackAsTheNearestFolderAboveIt) {
  SavedSFState* state = SavedSFState::Instance();
  state->Reset(content_volume_, content_folder_);
  const std::string kept = give_folder(2, "kept");
  // The open dialog's folder two levels below one that stays; both levels go.
  const std::string parent = tbxtest::test_folder("svsf-parent-");
  const std::string gone = parent + "/gone";
  std::filesystem::create_directories(gone + "/deeper");
  int16_t volume = 0;
  uint32_t folder = 0;
  ASSERT_TRUE(tbxtest::folder_location(gone + "/deeper", &volume, &folder));
  state->Slot(1) = SavedFolderSlot{folder, static_cast<int16_t>(-volume)};
  const std::string slot5 = give_folder(5, "five");
  ASSERT_TRUE(state->SaveFolders());
  // Removed only after the save, since the slots hold ids and the folders must exist for their
  // paths to be found.
  std::filesystem::remove_all(gone);
  std::filesystem::remove_all(slot5);
  release_saved_sf_state();

  state = SavedSFState::Instance();
  state->Reset(content_volume_, content_folder_);
  state->LoadFolders();
  // The stored path ends in gone/deeper; with both levels missing, the load has to climb twice to
  // reach the parent.
  ASSERT_TRUE(tbxtest::folder_location(parent, &volume, &folder));
  EXPECT_EQ(+state->Slot(1).folder_id, folder);
  EXPECT_EQ(state->Slot(1).volume, -volume);
  ASSERT_TRUE(tbxtest::folder_location(kept, &volume, &folder));
  EXPECT_EQ(+state->Slot(2).folder_id, folder);
  // Slot 5 is taken from the folder above it too, as it is stored like the others.
  ASSERT_TRUE(tbxtest::folder_location(std::filesystem::path(slot5).parent_path().string(), &volume, &folder));
  EXPECT_EQ(+state->Slot(5).folder_id, folder);
}

TEST_F(SavedFoldersTest, AFolderOnADriveThatMayBeGoneIsNotRestored) {
  const std::string native = tbxtest::test_folder("svsf-drive-");
  std::string windows = "C:" + native + "/";
  for (char& c : windows)
    if (c == '/') c = '\\';
  std::vector<unsigned char> record(6404, 0);
  std::memset(record.data(), 0x57, 4);
  // Offset 4 is the length byte of slot 1's field, and its characters start at 5.
  record[4] = static_cast<unsigned char>(windows.size());
  std::memcpy(&record[5], windows.data(), windows.size());
  int16_t volume = 0;
  uint32_t folder = 0;
  ASSERT_TRUE(tbxtest::folder_location(native, &volume, &folder));
  struct Drive {
    UINT type;
    bool restored;
  };
  for (const Drive& d : {Drive{DRIVE_FIXED, true}, Drive{DRIVE_REMOTE, true}, Drive{DRIVE_CDROM, false},
                         Drive{DRIVE_REMOVABLE, false}}) {
    SCOPED_TRACE(d.type);
    // The override has to cover LoadFolders, where the drive type matters, and is cleared right
    // after it.
    plat::set_drive_type_override("C:\\", d.type);
    add_stored_record(record);
    SavedSFState* state = SavedSFState::Instance();
    state->Reset(content_volume_, content_folder_);
    state->LoadFolders();
    plat::clear_drive_type_overrides();
    // A refused folder leaves the slot zeroed, not on the folder Reset had put there.
    EXPECT_EQ(+state->Slot(1).folder_id, d.restored ? folder : 0u);
    EXPECT_EQ(state->Slot(1).volume, d.restored ? -volume : 0);
    TbxHandle h = stored_record();
    // Each pass plants its own record, so this one is disposed of first. Detaching comes before
    // freeing because it needs a live handle.
    tbx_detach_resource(h);
    tbx_free_handle(h);
    release_saved_sf_state();
  }
}

TEST_F(SavedFoldersTest, ADamagedRecordChangesNoSlot) {
  struct Damaged {
    const char* what;
    std::vector<unsigned char> bytes;
    // Whether LoadFolders is expected to take the record out of the file, not just ignore it.
    bool removed;
  };
  std::vector<unsigned char> unmarked(6404, 0);
  // A well-formed four-character path in slot 1's field, so the absent marker is the only reason
  // to reject this record.
  unmarked[4] = 4;
  std::memcpy(&unmarked[5], "/tmp", 4);
  // 0x57 is 87, so slot 1's field alone would fit within the 600 bytes. The slot must stay
  // unchanged even so.
  std::vector<unsigned char> short_one(600, 0x57);  // marked, but the paths would run past its end
  const Damaged cases[] = {
      {"raw folder ids of an earlier version", unmarked, true},
      {"cut short", short_one, false},
      {"three bytes", {0x57, 0x57, 0x57}, false},
  };
  for (const Damaged& c : cases) {
    SCOPED_TRACE(c.what);
    add_stored_record(c.bytes);
    SavedSFState* state = SavedSFState::Instance();
    state->Reset(content_volume_, content_folder_);
    const std::string open = give_folder(1, "open");
    // Copied after slot 1 got its own folder, so a load that put back defaults would be noticed as
    // well.
    SavedSFRecord before{};
    for (int i = 0; i < kSavedFolderSlotCount; ++i) before.slots[i] = state->Slot(i);
    state->LoadFolders();
    for (int i = 0; i < kSavedFolderSlotCount; ++i) {
      EXPECT_EQ(+state->Slot(i).folder_id, +before.slots[i].folder_id) << "slot " << i;
      EXPECT_EQ(state->Slot(i).volume, before.slots[i].volume) << "slot " << i;
    }
    EXPECT_EQ(stored_record() == nullptr, c.removed);
    // The quit stores a whole record in its place.
    ASSERT_TRUE(state->SaveFolders());
    TbxHandle h = stored_record();
    ASSERT_EQ(tbx_resource_data_size(h), 6404);
    EXPECT_EQ(stored_path(reinterpret_cast<const unsigned char*>(*h), 4), open + "/");
    tbx_detach_resource(h);
    tbx_free_handle(h);
    release_saved_sf_state();
  }
}

TEST_F(SavedFoldersTest, StartUpTakesTheStoredFoldersOverTheResetOnes) {
  // No record exists yet, so this first start shows the reset values.
  init_saved_sf_state(content_volume_, content_folder_);
  EXPECT_EQ(+SavedSFState::Instance()->Remembered().folder_id, content_folder_);
  const std::string save = give_folder(2, "save");
  ASSERT_TRUE(SavedSFState::Instance()->SaveFolders());
  ASSERT_TRUE(SavedSFState::Instance()->SaveFolders());  // written again in place
  tbx_flush_resource_file(file_);
  release_saved_sf_state();

  // No separate LoadFolders call follows: start-up itself must reset and then load, or slot 2
  // would hold the default folder.
  init_saved_sf_state(content_volume_, content_folder_);
  int16_t volume = 0;
  uint32_t folder = 0;
  ASSERT_TRUE(tbxtest::folder_location(save, &volume, &folder));
  EXPECT_EQ(+SavedSFState::Instance()->Slot(2).folder_id, folder);
  EXPECT_EQ(SavedSFState::Instance()->Slot(2).volume, -volume);
}

}  // namespace
