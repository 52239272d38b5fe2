/*
 * Checks how a file type is guessed from a name's extension and how a folder reference is made
 * from a path and turned back into one. The paths are Pascal strings, with the length in the first
 * byte. The folder tests need the init record installed and a real folder, because the expected
 * volume and id are looked up there.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/files/folder_refs.h"
#include "app/values/byte_order.h"
#include "kernel_files.h"
#include "tbx_file_sandbox.h"
#include "TbxFileLocation.h"
#include "TbxInitRecord.h"

namespace {

struct GuessCase {
  const char* name;
  uint32_t given;
  uint32_t expected;
};

class FileTypeGuess : public ::testing::TestWithParam<GuessCase> {};

TEST_P(FileTypeGuess, FromTheLastExtensionWhenTheTypeIsUnknown) {
  uint32_t type = GetParam().given;
  file_type_from_extension(TQZStringUTF8(GetParam().name), &type);
  EXPECT_EQ(type, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileTypeGuess,
    ::testing::Values(GuessCase{"scene.rif", fourcc("????"), fourcc("RIFF")},
                      GuessCase{"archive.old.Tif", 0, fourcc("TIFF")}, GuessCase{".tif", 0, fourcc("TIFF")},
                      GuessCase{"x.jpg", fourcc("TIFF"), fourcc("TIFF")}, GuessCase{"ab", 0, 0},
                      GuessCase{"ab.c", 0, 0}, GuessCase{"scene.", 0, 0}, GuessCase{"noextension", 7, 7}));

TEST(FileTypeExtension, NamesTheTablesEntry) {
  const uint32_t riff = fourcc("RIFF");
  ASSERT_NE(file_type_extension(&riff, 0), nullptr);
  // The index picks among the extensions of one type; a type outside the table gives null.
  EXPECT_STREQ(file_type_extension(&riff, 0), "RIF");
  EXPECT_STREQ(file_type_extension(&riff, 1), "RIFF");
  const uint32_t unknown = fourcc("zzzz");
  EXPECT_EQ(file_type_extension(&unknown, 0), nullptr);
}

class FolderRefs : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    folder_ = tbxtest::test_folder("folders-");
  }
  std::string folder_;
};

TEST_F(FolderRefs, PathsAndRememberedFoldersGoBothWays) {
  FolderRef folder;
  const std::string path = folder_;
  unsigned char ppath[256];
  // One byte holds the length, so the test folder's path must not exceed 255 bytes.
  ppath[0] = static_cast<unsigned char>(path.size());
  path.copy(reinterpret_cast<char*>(ppath + 1), path.size());
  ASSERT_EQ(folder_ref_from_path(&folder, ppath), 0);
  int16_t volume = 0;
  uint32_t folder_id = 0;
  ASSERT_TRUE(tbxtest::folder_location(folder_, &volume, &folder_id));
  EXPECT_EQ(folder.volume, -volume);  // stored negated
  EXPECT_EQ(+folder.folderId, folder_id);
  unsigned char back[256];
  folder_path_from_ref(&folder, back);
  // The path comes back with a closing slash that the input did not have.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 1), back[0]), folder_ + "/");
}

TEST_F(FolderRefs, NothingRememberedOrNothingFoundGivesEmptyResults) {
  FolderRef none;
  unsigned char out[256];
  out[0] = 9;
  folder_path_from_ref(&none, out);
  EXPECT_EQ(out[0], 0);
  // Starts with nonzero fields, so the zeros below must have been written. An empty path succeeds
  // and a missing folder fails, but both clear the reference, so no old folder survives a failed
  // call.
  FolderRef folder{5, -3};
  EXPECT_EQ(folder_ref_from_path(&folder, tbxtest::PStr("")), 0);
  EXPECT_EQ(folder.volume, 0);
  folder = {5, -3};
  EXPECT_NE(folder_ref_from_path(&folder, tbxtest::PStr(folder_ + "/missing")), 0);
  EXPECT_EQ(folder.volume, 0);
  EXPECT_EQ(+folder.folderId, 0u);
}

}  // namespace
