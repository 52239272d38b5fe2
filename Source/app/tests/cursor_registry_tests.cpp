#include <gtest/gtest.h>

#include <string>

#include "app/graphics/cursor_registry.h"
#include "desktop.h"
#include "scoped_tool.h"
#include "tbx_cursor.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "win32_user.h"

namespace {

// How often the current tool was told that the pointer leaves before a cursor change.
int leave_notices(const testkit::RecordingTool& tool) {
  int n = 0;
  for (const std::string& call : tool.calls) n += call == "hide leaving";
  return n;
}

// A resource file of cursors, current while the test runs; the registry starts empty.
class CursorRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    ASSERT_GT(tbxtest::open_new_resource_file(tbxtest::test_folder("cursors-"), "c.rsr", 4), 0);
    release_cursors();
    CursorRegistry& reg = cursor_registry();
    reg.cursors_locked = 0;
    reg.default_cursor = tbx::arrow_cursor();
  }
  void TearDown() override {
    release_cursors();
    tbx_close_all_resource_files();
  }
  // A cursor whose first image row is `row`, handed to the layer in memory order; the colour
  // form carries its 16 x 16 pixels after the record.
  static void add_cursor(int16_t id, uint16_t row, bool colour) {
    TbxCursor record;
    record.image[0] = row;
    std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
    if (colour) bytes += std::string(1024, '\x22');
    TbxHandle h = nullptr;
    tbx_ptr_to_handle(bytes.data(), &h, static_cast<int32_t>(bytes.size()));
    tbx_add_resource_to_file(h, colour ? kTbxColorCursorType : kTbxCursorType, id, nullptr);
    ASSERT_EQ(tbx_last_resource_result(), kTbxNoErr);
  }
  plat::test::Desktop desktop;
  testkit::ScopedTool<testkit::RecordingTool> tool;
};

TEST_F(CursorRegistryTest, BlackAndWhiteCursorsLoadOnceAndMissingOnesStayTheArrow) {
  add_cursor(300, 0x1234, false);
  const TbxCursor* found = get_bw_cursor(300);
  EXPECT_EQ(found->image[0], 0x1234);
  EXPECT_EQ(get_bw_cursor(300), found);
  EXPECT_EQ(get_bw_cursor(kDefaultCursorId), &cursor_registry().default_cursor);
  EXPECT_TRUE(cursor_registry().bw_cursors.empty() == false);
  EXPECT_EQ(cursor_registry().bw_cursors.count(kDefaultCursorId), 0u);

  EXPECT_EQ(get_bw_cursor(301), &cursor_registry().default_cursor);
  // The miss is remembered: a resource that turns up later is not looked for again.
  add_cursor(301, 0x5555, false);
  EXPECT_EQ(get_bw_cursor(301), &cursor_registry().default_cursor);
}

// A cursor found in a file that is closed later (a library, a plug-in's file) is still the
// registry's: its record stays whole and setting it again reads no freed memory.
TEST_F(CursorRegistryTest, CursorsOutliveTheFileTheyCameFrom) {
  const int16_t library = tbxtest::open_new_resource_file(tbxtest::test_folder("cursors-library-"), "library.rsr", 4);
  ASSERT_GT(library, 0);
  add_cursor(340, 0x1357, false);
  add_cursor(341, 0x2468, true);
  const TbxCursor* bw = get_bw_cursor(340);
  TbxHandle colour = get_color_cursor(341);
  ASSERT_NE(colour, nullptr);
  tbx_close_resource_file(library);
  EXPECT_EQ(bw->image[0], 0x1357);
  EXPECT_EQ(bw->image[1], 0);
  EXPECT_EQ(reinterpret_cast<const TbxCursor*>(*colour)->image[0], 0x2468);
  EXPECT_EQ(tbx_get_handle_size(colour), static_cast<int32_t>(sizeof(TbxCursor)) + 1024);
  set_cursor_by_id(340, 0);
  set_cursor_by_id(341, 1);
  EXPECT_EQ(get_bw_cursor(340), bw);
  EXPECT_EQ(get_color_cursor(341), colour);
}

// The run's end frees the loaded cursors' handles, black-and-white ones included (the registry
// hands out only their records); a request after it loads the cursor again.
TEST_F(CursorRegistryTest, ReleasingTheCursorsFreesTheirHandlesAndLaterRequestsLoadAgain) {
  add_cursor(350, 0x0F0F, false);
  add_cursor(351, 0x3333, true);
  const TbxCursor* bw = get_bw_cursor(350);
  TbxHandle colour = get_color_cursor(351);
  ASSERT_EQ(cursor_registry().bw_handles.count(350), 1u);
  TbxHandle bw_handle = cursor_registry().bw_handles.at(350);
  EXPECT_EQ(reinterpret_cast<const TbxCursor*>(*bw_handle), bw);
  EXPECT_EQ(get_bw_cursor(352), &cursor_registry().default_cursor);
  EXPECT_EQ(cursor_registry().bw_handles.count(352), 0u);  // a miss has no handle to free
  set_cursor_by_id(350, 0);

  release_cursors();
  EXPECT_FALSE(tbx_is_handle(bw_handle));
  EXPECT_FALSE(tbx_is_handle(colour));
  EXPECT_TRUE(cursor_registry().bw_cursors.empty());
  EXPECT_TRUE(cursor_registry().color_cursors.empty());
  EXPECT_EQ(get_bw_cursor(350)->image[0], 0x0F0F);
  EXPECT_NE(get_color_cursor(351), nullptr);
}

TEST_F(CursorRegistryTest, MissingColourCursorsAreLookedForAgain) {
  EXPECT_EQ(get_color_cursor(310), nullptr);
  EXPECT_TRUE(cursor_registry().color_cursors.empty());
  add_cursor(310, 0, true);
  TbxHandle colour = get_color_cursor(310);
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(get_color_cursor(310), colour);
}

TEST_F(CursorRegistryTest, SettingPrefersColourOnlyWhenAskedAndFallsBackToBlackAndWhite) {
  add_cursor(320, 0x8000, false);
  add_cursor(320, 0x8000, true);
  set_cursor_by_id(320, 0);
  EXPECT_TRUE(cursor_registry().color_cursors.empty());
  HCURSOR bw = GetCursor();
  set_cursor_by_id(320, 1);
  EXPECT_EQ(cursor_registry().color_cursors.count(320), 1u);
  EXPECT_NE(GetCursor(), bw);

  add_cursor(321, 0x4000, false);  // no colour form
  set_cursor_by_id(321, 1);
  EXPECT_EQ(cursor_registry().bw_cursors.count(321), 1u);
  EXPECT_EQ(cursor_registry().color_cursors.count(321), 0u);
  EXPECT_EQ(leave_notices(*tool), 3);
}

TEST_F(CursorRegistryTest, LockedRequestsAndTheSilentIdLeaveTheToolAlone) {
  add_cursor(330, 0x0101, false);
  set_cursor_lock(1);
  HCURSOR before = GetCursor();
  set_cursor_by_id(330, 0);
  EXPECT_EQ(leave_notices(*tool), 0);
  EXPECT_EQ(GetCursor(), before);
  EXPECT_TRUE(cursor_registry().bw_cursors.empty());

  set_cursor_lock(0);
  set_cursor_by_id(kSilentCursorId, 0);
  EXPECT_EQ(leave_notices(*tool), 0);
  set_cursor_by_id(330, 0);
  EXPECT_EQ(leave_notices(*tool), 1);
}

}  // namespace
