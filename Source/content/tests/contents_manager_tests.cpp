#include <gtest/gtest.h>

#include <string>

#include "color/current_colours.h"
#include "content/contents_manager.h"
#include "content/workspace_manager.h"
#include "document/undo/undo_pool.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "TbxInitRecord.h"

namespace {

std::string preference_file_path() {
  return std::string(std::getenv("XDG_CONFIG_HOME")) + "/" + kPreferenceFileName;
}

class ContentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    tbxtest::remove_tree(preference_file_path());
  }
  void TearDown() override {
    delete_workspace_manager();
    delete_contents_manager();
    workspace_services() = WorkspaceServices{};
    set_colour_preference_fields(nullptr, nullptr);
    tbx_close_all_resource_files();
  }
  static void store_in_preferences(uint32_t type, int16_t id, const void* data, int32_t size) {
    int16_t previous = tbx_selected_resource_file();
    tbx_select_resource_file(preference_resource_file());
    TbxHandle h = nullptr;
    tbx_ptr_to_handle(data, &h, size);
    tbx_add_resource_to_file(h, type, id, nullptr);
    ASSERT_EQ(tbx_last_resource_result(), 0);
    tbx_flush_resource_file(preference_resource_file());
    tbx_select_resource_file(previous);
  }
};

TEST_F(ContentsTest, StartupMakesThePreferenceFileInTheUsersFolderAndKeepsTheCurrentFile) {
  EXPECT_EQ(preference_resource_file(), -1);
  int16_t volume = 0;
  uint32_t folder = 0;
  ASSERT_TRUE(tbxtest::folder_location(tbxtest::test_folder("contents-"), &volume, &folder));
  tbx_create_resource_file(volume, folder, tbxtest::PStr("Program.rsr"), 0, 0, -1);
  int16_t before = tbx_open_resource_file(volume, folder, tbxtest::PStr("Program.rsr"), 1);
  ASSERT_NE(before, -1);
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  EXPECT_NE(preference_resource_file(), -1);
  EXPECT_EQ(tbx_selected_resource_file(), before);
  EXPECT_FALSE(tbxtest::read_file(preference_file_path()).empty());
  EXPECT_TRUE(delete_contents_manager());
  EXPECT_EQ(preference_resource_file(), -1);
  EXPECT_TRUE(delete_contents_manager());  // nothing left to delete is no failure
}

TEST_F(ContentsTest, StoredResourcesSurviveARestartUnlessTheDefaultsAreAskedFor) {
  const uint8_t levels = 12;
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  store_in_preferences(kUndoLevelsResourceType, kUndoLevelsResourceId, &levels, 1);
  delete_contents_manager();

  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  int16_t read = 0;
  ASSERT_TRUE(read_stored_undo_levels(&read));
  EXPECT_EQ(read, 12);
  delete_contents_manager();

  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, kRestoreDefaultsStartupMode), 0);
  EXPECT_FALSE(read_stored_undo_levels(&read));
}

int g_loaded_records = 0;
int g_loaded_shapes = 0;
int g_loaded_libraries = 0;

TEST_F(ContentsTest, TheWorkspaceLoadReadsThePreferencesUndoLevelsAndColours) {
  WorkspaceServices& s = workspace_services();
  g_loaded_records = g_loaded_shapes = g_loaded_libraries = 0;
  s.load_preference_record = [] { ++g_loaded_records; };
  s.load_shape_preferences = [] { ++g_loaded_shapes; };
  s.load_library_preference_record = [] { ++g_loaded_libraries; };
  uint32_t current = 0x2A2A2A, background = 0xFFFFFF;
  set_colour_preference_fields(&current, &background);
  reset_current_colours();

  // Without the preference file nothing is read.
  EXPECT_FALSE(init_workspace());
  EXPECT_FALSE(load_preferences_and_workspace());
  EXPECT_EQ(g_loaded_records + g_loaded_shapes + g_loaded_libraries, 0);

  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  EXPECT_TRUE(init_workspace());
  EXPECT_EQ(g_loaded_libraries, 1);
  // No stored levels: the full 32.
  EXPECT_TRUE(load_preferences_and_workspace());
  EXPECT_EQ(undo_levels, 32);
  EXPECT_EQ(g_loaded_records, 1);
  EXPECT_EQ(g_loaded_shapes, 1);
  EXPECT_EQ(current_colours().current, 0x2A2A2Au);
  EXPECT_EQ(current_colours().background, 0xFFFFFFu);

  const uint8_t levels = 7;
  store_in_preferences(kUndoLevelsResourceType, kUndoLevelsResourceId, &levels, 1);
  EXPECT_TRUE(load_preferences_and_workspace());
  EXPECT_EQ(undo_levels, 7);
}

TEST_F(ContentsTest, TheWorkspaceManagerCountsAsLoadedOnlyAfterItsStartupFinished) {
  EXPECT_FALSE(CWorkspaceManager::Instance()->IsLoaded());
  CWorkspaceManager::Instance()->FinishStartup();
  EXPECT_TRUE(CWorkspaceManager::Instance()->IsLoaded());
  delete_workspace_manager();
  EXPECT_FALSE(CWorkspaceManager::Instance()->IsLoaded());
}

}  // namespace
