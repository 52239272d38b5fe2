#include <gtest/gtest.h>

#include <string>

#include "app/text/string_lists.h"
#include "files/saved_sf_state.h"
#include "files/tests/files_fixture.h"
#include "files/twain_strips.h"
#include "files/twain_transfer.h"
#include "QZCharset.h"
#include "TbxInitRecord.h"

namespace {

class TwainPicture : public filestest::DocumentFilesTest {
 protected:
  void SetUp() override {
    DocumentFilesTest::SetUp();
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
  }
  void TearDown() override {
    twain_end_picture(0, false);
    set_standard_dialog_folder(0, 0);
    DocumentFilesTest::TearDown();
  }
};

// An acquired picture is a new, unsaved document: it is named as such in the folder the file
// dialogs are in, where its first save will be offered, and never in the program's own folder.
TEST_F(TwainPicture, TheNewDocumentBelongsToTheFileDialogsFolder) {
  int16_t volume = 0;
  uint32_t folder_id = 0;
  ASSERT_TRUE(tbxtest::folder_location(folder, &volume, &folder_id));
  set_standard_dialog_folder(static_cast<int16_t>(-volume), folder_id);
  ASSERT_TRUE(twain_begin_picture(4, 3, 150 << 16));
  canvas* c = twain_strip_state().target;
  ASSERT_NE(c, nullptr);
  std::wstring name;
  get_indexed_wstring(name, kTwainDocumentNameList, kTwainDocumentNameItem);
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(c->folder_path(), folder + "/");
  EXPECT_EQ(c->file_name, w_to_utf8(name));
  EXPECT_FALSE(c->has_file);
  EXPECT_FLOAT_EQ(c->resolution, 150.0f);

  const uint8_t rgb[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
  twain_put_rgb_strip(2, 1, 1, 2, 6, rgb);
  uint32_t row[4] = {};
  c->plane_database(plane_colour)->pb_get(2, 0, 4, row);
  EXPECT_EQ(row[1], 0xFF102030u);
  EXPECT_EQ(row[2], 0xFF405060u);
}

}  // namespace
