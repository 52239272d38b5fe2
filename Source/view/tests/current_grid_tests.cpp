/*
 * Checks that the current grid settings survive a restart as a named resource in the preference
 * file, and that a missing or wrong-sized resource leaves the values in memory alone. Each test
 * begins with the stored preferences removed and the shared grid record back at its defaults.
 * Tests that need storage call start_contents() before they load or save.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "content/contents_manager.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "TbxInitRecord.h"
#include "view/current_grid.h"

namespace {

class CurrentGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    tbxtest::remove_tree(preference_file_path());
    current_grid() = GridSettings{};
  }
  void TearDown() override {
    delete_contents_manager();
    current_grid() = GridSettings{};
    tbx_close_all_resource_files();
  }
  // ASSERT_EQ needs a function returning void, and a failure leaves only this helper, not the test
  // that called it.
  static void start_contents() { ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0); }
  // Gives -1 when no grid is stored, and reselects the file that was current before the lookup.
  static int32_t stored_grid_size() {
    int16_t previous = tbx_selected_resource_file();
    tbx_select_resource_file(preference_resource_file());
    TbxHandle h =
        tbx_find_named_resource_in_current_file(kGridResourceType, tbxtest::PStr(kCurrentGridName));
    int32_t size = h ? tbx_resource_data_size(h) : -1;
    tbx_select_resource_file(previous);
    return size;
  }
};

TEST_F(CurrentGridTest, TheRecordStartsWithTheBuiltInValues) {
  const GridSettings& g = current_grid();
  EXPECT_EQ(g.spacing_x, 12.0f);
  EXPECT_EQ(g.kind, 1);
  EXPECT_EQ(g.line_colour, 0x8080FFu);
  EXPECT_EQ(g.perspective_geometry[1], 400);
  EXPECT_EQ(g.vertical_line_colour, 0x8000FFu);
  EXPECT_EQ(g.perspective_state[0], 0x06);
  EXPECT_EQ(g.perspective_state[1], 0xFF);
  EXPECT_EQ(grid_flags().visible, 0);
  EXPECT_EQ(grid_flags().snap, 1);
}

TEST_F(CurrentGridTest, TheSavedGridComesBackAfterARestart) {
  start_contents();
  load_current_grid();  // nothing stored: the built-in values stay
  EXPECT_EQ(current_grid().spacing_y, 12.0f);
  current_grid().spacing_x = 30.5f;
  current_grid().kind = 4;
  current_grid().perspective_spacing = 150;
  save_current_grid();
  EXPECT_EQ(stored_grid_size(), 68);
  save_current_grid();  // saving again replaces, not adds
  delete_contents_manager();

  // With the record back at its defaults, 30.5, 4 and 150 can only come from the file.
  current_grid() = GridSettings{};
  start_contents();
  load_current_grid();
  EXPECT_EQ(current_grid().spacing_x, 30.5f);
  EXPECT_EQ(current_grid().kind, 4);
  EXPECT_EQ(current_grid().perspective_spacing, 150);
}

TEST_F(CurrentGridTest, AStoredRecordOfAnotherSizeIsIgnoredAndReplacedBySaving) {
  start_contents();
  tbx_select_resource_file(preference_resource_file());
  // Ten bytes against the 68 of a full record, so loading must keep spacing_x at 12.
  char junk[10] = {};
  TbxHandle h = nullptr;
  tbx_ptr_to_handle(junk, &h, sizeof junk);
  tbx_add_resource_to_file(h, kGridResourceType, 128, tbxtest::PStr(kCurrentGridName));
  ASSERT_EQ(tbx_last_resource_result(), 0);
  load_current_grid();
  EXPECT_EQ(current_grid().spacing_x, 12.0f);
  save_current_grid();
  EXPECT_EQ(stored_grid_size(), 68);
}

TEST_F(CurrentGridTest, WithoutThePreferenceFileNothingIsReadOrStored) {
  // Kind 3 differs from the built-in 1, so a load that reset the record would show.
  current_grid().kind = 3;
  save_current_grid();
  load_current_grid();
  EXPECT_EQ(current_grid().kind, 3);
}

}  // namespace
