#include <string>

#include "desktop.h"
#include "resource_file.h"
#include "tbx_cursor.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_resource.h"
#include "win32_user.h"

namespace {

using tbxtest::PStr;

// Cursor and menu resources are the layer's own, stored big-endian.
class LayerResources : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    dir_ = tbxtest::test_folder("cur-");
    ASSERT_GT(tbxtest::open_new_resource_file(dir_, "c.rsr", 4, &volume_, &folder_), 0);
  }
  void TearDown() override { tbx_close_all_resource_files(); }
  // Puts the bytes into the file exactly as stored, then reopens it, so that what the layer
  // hands out is what it made of the stored form.
  void add(uint32_t type, int16_t id, const std::string& stored) {
    tbx_close_all_resource_files();
    auto file = plat::ResourceFile::open(dir_ + "/c.rsr");
    ASSERT_TRUE(file);
    plat::ResourceEntry e;
    e.type = type;
    e.id = id;
    e.data.assign(stored.begin(), stored.end());
    ASSERT_TRUE(file->add(std::move(e)));
    ASSERT_TRUE(file->write(dir_ + "/c.rsr"));
    ASSERT_GT(tbx_open_resource_file(volume_, folder_, PStr("c.rsr"), 4), 0);
  }
  static std::string be16(uint16_t v) { return std::string{char(v >> 8), char(v & 0xFF)}; }
  plat::test::Desktop desktop;
  std::string dir_;
  int16_t volume_ = 0;
  uint32_t folder_ = 0;
};

TEST_F(LayerResources, CursorRecordsAreHandedOutInMemoryOrderOnce) {
  std::string bytes;
  for (int i = 0; i < 16; ++i) bytes += be16(static_cast<uint16_t>(0x8000 >> i));  // image
  for (int i = 0; i < 16; ++i) bytes += be16(0xFFFF);                              // mask
  bytes += be16(3) + be16(5);                                                      // v, h
  add(kTbxCursorType, 300, bytes);
  TbxHandle h = tbx_get_cursor(300);
  ASSERT_NE(h, nullptr);
  auto* c = reinterpret_cast<TbxCursor*>(*h);
  EXPECT_EQ(c->image[1], 0x4000);
  EXPECT_EQ(c->hotSpot.v, 3);
  EXPECT_EQ(c->hotSpot.h, 5);
  // Asked again: the same record, not flipped back.
  EXPECT_EQ(tbx_get_cursor(300), h);
  EXPECT_EQ(c->image[1], 0x4000);
  EXPECT_EQ(tbx_get_cursor(301), nullptr);
  EXPECT_EQ(tbx_get_color_cursor(300), nullptr);

  tbx_set_cursor(c);
  HCURSOR made = GetCursor();
  ASSERT_NE(made, nullptr);
  tbx_show_arrow_cursor();
  EXPECT_NE(GetCursor(), made);
  tbx_set_cursor(c);
  EXPECT_EQ(GetCursor(), made);  // one native cursor per record
}

TEST_F(LayerResources, ColorCursorsNeedTheirPixels) {
  std::string bytes(68, '\0');
  add(kTbxColorCursorType, 5, bytes);  // the record alone: not a colour cursor
  EXPECT_EQ(tbx_get_color_cursor(5), nullptr);
  std::string full(68 + 1024, '\x11');
  add(kTbxColorCursorType, 6, full);
  TbxHandle h = tbx_get_color_cursor(6);
  ASSERT_NE(h, nullptr);
  tbx_set_color_cursor(h);
  EXPECT_NE(GetCursor(), nullptr);
}

TEST_F(LayerResources, MenusLoadWithTheirItemsAndEnableFlags) {
  // Stored: id, width, height, definition id, filler, enable flags, title, items.
  std::string bytes = be16(140) + be16(0) + be16(0) + be16(0) + be16(0);
  bytes += std::string{'\xFF', '\xFF', '\xFF', char(0xFB)};  // item 2 disabled
  bytes += "\x04" "Edit";
  for (auto [text, key] : {std::pair<std::string, char>{"Undo", 'Z'}, {"Cut", 'X'}, {"-", 0}})
    bytes += std::string(1, char(text.size())) + text + std::string{'\0', key, '\0', '\0'};
  bytes += '\0';
  add(fourcc("MENU"), 140, bytes);
  TbxMenuHandle m = tbx_load_menu(140);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(reinterpret_cast<TbxMenuRecord*>(*m)->menuID, 140);
  ASSERT_EQ(tbx_count_menu_items(m), 3);
  unsigned char text[256];
  tbx_get_menu_item_text(m, 2, text);
  EXPECT_EQ(tbxtest::text_of(text), "Cut");
  EXPECT_EQ(tbx_get_menu_item_command(m, 1), 'Z');
  EXPECT_TRUE(tbx_menu_item_enabled(m, 1));
  EXPECT_FALSE(tbx_menu_item_enabled(m, 2));
  EXPECT_FALSE(tbx_menu_item_enabled(m, 3));
  EXPECT_EQ(tbx_find_menu(140), nullptr);  // loaded, not installed
  tbx_free_menu(m);
  EXPECT_EQ(tbx_load_menu(141), nullptr);
}

}  // namespace
