#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/files/file_references.h"
#include "app/files/volumes.h"
#include "document/tree/canvas.h"
#include "tbx_file.h"
#include "tbx_file_sandbox.h"
#include "TbxInitRecord.h"

namespace {

// A private folder with one file, and the location the layer gives that folder.
class VolumesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    folder_ = tbxtest::test_folder("volumes-");
    tbxtest::write_file(folder_ + "/picture.rif", "data");
    ASSERT_TRUE(tbxtest::folder_location(folder_, &volume_, &folder_id_));
  }
  std::string folder_;
  int16_t volume_ = 0;
  uint32_t folder_id_ = 0;
};

TEST_F(VolumesTest, AVolumeOfTheSystemIsWritableAndHasRoom) {
  EXPECT_FALSE(volume_is_locked(volume_));
  EXPECT_GT(volume_bytes_first(volume_), 0u);
  EXPECT_GT(volume_free_bytes(volume_), 0u);
  EXPECT_EQ(flush_volume(volume_), 0);
}

TEST_F(VolumesTest, VolumeZeroIsNotFlushedAndUnknownVolumesReport) {
  EXPECT_EQ(flush_volume(0), 0);
  EXPECT_EQ(flush_volume(12), kTbxNoSuchVolumeErr);
  EXPECT_EQ(volume_bytes_first(12), 0u);  // no room on a volume that does not exist
}

TEST_F(VolumesTest, DocumentFoldersComeFromLocationsAndGoBackToReferences) {
  canvas document;
  ASSERT_EQ(set_document_folder_from_location(&document, volume_, folder_id_), 0);
  EXPECT_EQ(document.folder_path(), folder_ + "/");
  TQZStringUTF8 path;
  EXPECT_EQ(folder_path_from_location(path, volume_, folder_id_), 0);
  EXPECT_EQ(path.Bytes().rfind(folder_, 0), 0u);

  FileRef ref;
  ASSERT_EQ(document_folder_ref(&document, &ref), 0);
  int16_t volume = 0;
  EXPECT_EQ(fsref_get_volume(&ref, &volume), 0);
  EXPECT_EQ(volume, volume_);

  document.set_file_name("picture.rif");
  FileLocation file_location;
  ASSERT_EQ(document_file_spec(&document, &file_location), 0);
  EXPECT_EQ(+file_location.parentId, folder_id_);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file_location.name + 1), file_location.name[0]), "picture.rif");
  flush_document_volume(&document);
  flush_document_volume(nullptr);

  VolumeFolder location{volume_, folder_id_};
  canvas other;
  EXPECT_EQ(set_document_folder_from_spec(&other, &location), 0);
  EXPECT_EQ(other.folder_path(), document.folder_path());
}

TEST_F(VolumesTest, MissingArgumentsAndUnknownLocationsChangeNothing) {
  canvas document;
  document.set_folder_path(folder_);
  FileRef ref;
  FileLocation file_location;
  VolumeFolder location{volume_, folder_id_};
  EXPECT_EQ(set_document_folder_from_location(nullptr, volume_, folder_id_), kMissingArgumentErr);
  EXPECT_EQ(set_document_folder_from_spec(&document, nullptr), kMissingArgumentErr);
  EXPECT_EQ(set_document_folder_from_spec(nullptr, &location), kMissingArgumentErr);
  EXPECT_EQ(document_folder_ref(nullptr, &ref), kMissingArgumentErr);
  EXPECT_EQ(document_folder_ref(&document, nullptr), kMissingArgumentErr);
  EXPECT_EQ(document_file_spec(nullptr, &file_location), kMissingArgumentErr);
  EXPECT_EQ(document_file_spec(&document, nullptr), kMissingArgumentErr);
  EXPECT_NE(set_document_folder_from_location(&document, volume_, 0x7FFFFFF0u), 0);
  EXPECT_EQ(document.folder_path(), folder_ + "/");
}

}  // namespace

namespace {

// The mount point above a folder: the highest folder on the same device.
std::string mount_point_of(const std::string& folder) {
  std::filesystem::path at = std::filesystem::canonical(folder);
  struct stat here;
  ::stat(at.c_str(), &here);
  while (at.has_parent_path() && at != at.parent_path()) {
    struct stat above;
    if (::stat(at.parent_path().c_str(), &above) != 0 || above.st_dev != here.st_dev) break;
    at = at.parent_path();
  }
  return at.string();
}

}  // namespace

// A volume chosen in the memory preferences is a mount point, which the user may not write at
// its top: the temp file goes to a folder of the user's, the home scratch folder on its volume.
TEST_F(VolumesTest, AStoredVolumeGivesAFolderOfTheUsersOnThatVolume) {
  const std::string home = folder_ + "/cache/Brisal";  // not made yet, as at first start
  const std::string uid = std::to_string(::getuid());
  struct Case {
    std::string stored, expected;
  } cases[] = {
      {"", home + "/"},
      {mount_point_of(folder_), home + "/"},
      {home, home + "/"},
      {folder_ + "/", folder_ + "/"},  // a folder an earlier record kept stays itself
      {"/dev", "/dev/.Brisal-" + uid + "/"},  // another device than the home folder's
  };
  for (const Case& c : cases) EXPECT_EQ(scratch_folder_of_volume(c.stored, home), c.expected) << c.stored;
}

TEST(ScratchVolumes, TheVolumeHoldingAFolderIsTheDeepestMountAboveIt) {
  const std::vector<std::string> volumes = {"/", "/work", "/mnt/data"};
  EXPECT_EQ(volume_holding_folder(volumes, "/work/a/b/"), 1);
  EXPECT_EQ(volume_holding_folder(volumes, "/work"), 1);
  EXPECT_EQ(volume_holding_folder(volumes, "/workbench/x"), 0);
  EXPECT_EQ(volume_holding_folder(volumes, "/"), 0);
  EXPECT_EQ(volume_holding_folder(volumes, "/mnt/data/scratch/"), 2);
  EXPECT_EQ(volume_holding_folder(volumes, "relative/folder"), -1);
  EXPECT_EQ(volume_holding_folder({}, "/"), -1);
}

TEST_F(VolumesTest, AScratchFolderIsMadeForItsOwnerOrRefused) {
  const std::string made = folder_ + "/a/b/.Brisal-1/";
  ASSERT_TRUE(make_scratch_folder(made));
  struct stat st;
  ASSERT_EQ(::stat(made.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(make_scratch_folder(made));  // already there
  EXPECT_FALSE(make_scratch_folder(folder_ + "/picture.rif/scratch/"));  // under a file
  EXPECT_FALSE(make_scratch_folder(""));
}
