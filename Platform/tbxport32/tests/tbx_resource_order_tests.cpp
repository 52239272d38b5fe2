/*
 * Checks that resources of several structured types are stored big-endian in the file and handed
 * out in the host's little-endian order. Each case pairs the two byte images of one resource. The
 * parameterised test adds the memory image, flushes, compares the file's bytes, then reopens the
 * file and compares the loaded handle. A last test starts from a file written directly in stored
 * order and reads the loaded template as a rectangle.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ShortRect.h"
#include "resource_file.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

using tbxtest::PStr;

// These helpers spell out byte order independently of the host: 300 (0x012C) is 01 2C from be16
// and 2C 01 from le16.
std::string be16(uint16_t v) { return {char(v >> 8), char(v & 0xFF)}; }
std::string le16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
std::string be32(uint32_t v) { return be16(uint16_t(v >> 16)) + be16(uint16_t(v)); }
std::string le32(uint32_t v) { return le16(uint16_t(v)) + le16(uint16_t(v >> 16)); }

// One of the layer's own types: its bytes as a file stores them and as a handle holds them.
struct OrderCase {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  uint32_t type;
  std::string stored;
  std::string memory;
};

// In each pair the 16-bit and 32-bit fields are reversed, while text, single bytes and flag bytes
// are the same on both sides. The item list's leading word is the count less one, so 1 stands for
// two items, and the converter has to step over the first item's two data bytes to find the
// second.
std::vector<OrderCase> order_cases() {
  // Item list of two items: a button (text data stays bytes) and an icon (16-bit id).
  std::string ditl_stored = be16(1) + be32(0) + be16(10) + be16(20) + be16(30) + be16(90) +
                            std::string{4, 2} + "OK" + be32(0) + be16(1) + be16(2) + be16(33) +
                            be16(34) + std::string{32, 2} + be16(300);
  std::string ditl_memory = le16(1) + le32(0) + le16(10) + le16(20) + le16(30) + le16(90) +
                            std::string{4, 2} + "OK" + le32(0) + le16(1) + le16(2) + le16(33) +
                            le16(34) + std::string{32, 2} + le16(300);
  // Shared by both images because it is all single bytes. The explicit length 9 covers two counted
  // strings, 1 + 4 and 1 + 3.
  std::string menu_tail = std::string("\4Edit\3Cut", 9) + std::string{0, 'X', 0, 0} + std::string(1, '\0');
  return {
      {"AlertBoundsItemsStages", fourcc("ALRT"),
       be16(40) + be16(60) + be16(140) + be16(360) + be16(310) + be16(0x5555),
       le16(40) + le16(60) + le16(140) + le16(360) + le16(310) + le16(0x5555)},
      {"DialogFieldsAndPosition", fourcc("DLOG"),
       be16(1) + be16(2) + be16(3) + be16(4) + be16(5) + std::string{1, 0, 1, 0} + be32(0x01020304) +
           be16(128) + std::string("\1T", 2) + be16(0x280A),
       le16(1) + le16(2) + le16(3) + le16(4) + le16(5) + std::string{1, 0, 1, 0} + le32(0x01020304) +
           le16(128) + std::string("\1T", 2) + le16(0x280A)},
      {"ItemListCountRectsAndIds", fourcc("DITL"), ditl_stored, ditl_memory},
      {"MenuHeaderAndFlags", fourcc("MENU"),
       be16(140) + be16(0) + be16(0) + be16(0) + be16(0) + be32(0xFFFFFFFB) + menu_tail,
       le16(140) + le16(0) + le16(0) + le16(0) + le16(0) + le32(0xFFFFFFFB) + menu_tail},
      {"StringListCount", fourcc("Str#"), be16(2) + std::string("\1a\2bc", 5),
       le16(2) + std::string("\1a\2bc", 5)},
      {"ColorCursorRecordAndPixels", fourcc("crsr"),
       std::string(64, '\x80') + be16(3) + be16(5) + be32(0x00112233),
       std::string(64, '\x80') + le16(3) + le16(5) + le32(0x00112233)},
  };
}

class LayerTypeOrder : public ::testing::TestWithParam<OrderCase> {
 protected:
  void SetUp() override {
    static TbxInitRecord record;  // no program flipper: the layer's own table alone
    tbxtest::install_hand_over(&record);
    dir_ = tbxtest::test_folder("order-");
    // Fills in the volume and folder that the tests need later to open the same file again by
    // name.
    ref_ = tbxtest::open_new_resource_file(dir_, "o.rsr", kTbxPermSharedReadWrite, &volume_, &folder_);
    ASSERT_GT(ref_, 0);
  }
  void TearDown() override { tbx_close_all_resource_files(); }
  // Reads the file from disk with the plain file reader instead of the resource calls, so the
  // bytes come back unconverted. A missing entry yields a marker text, which fails the comparison
  // instead of dereferencing null.
  std::string stored(uint32_t type, int16_t id) {
    auto file = plat::ResourceFile::open(dir_ + "/o.rsr");
    const plat::ResourceEntry* e = file ? file->find(type, id) : nullptr;
    return e ? std::string(e->data.begin(), e->data.end()) : "<none>";
  }
  static std::string data(TbxHandle h) {
    return h && *h ? std::string(*h, static_cast<size_t>(tbx_get_handle_size(h))) : "<null>";
  }
  std::string dir_;
  int16_t volume_ = 0;
  uint32_t folder_ = 0;
  int16_t ref_ = 0;
};

// Written from memory order, stored big-endian, read back in memory order.
TEST_P(LayerTypeOrder, StoredBigEndianHandedOutInMemoryOrder) {
  const OrderCase& c = GetParam();
  TbxHandle h = nullptr;
  tbx_ptr_to_handle(c.memory.data(), &h, static_cast<int32_t>(c.memory.size()));
  // No file is named here; the resource goes to the one SetUp opened.
  tbx_add_resource_to_file(h, c.type, 300, nullptr);
  ASSERT_EQ(tbx_last_resource_result(), kTbxNoErr);
  EXPECT_EQ(data(h), c.memory);  // the caller's handle keeps memory order
  // The entry must be on disk before stored() looks for it there.
  tbx_flush_resource_file(ref_);
  EXPECT_EQ(stored(c.type, 300), c.stored);
  // Closing and reopening makes the look-up load from the file rather than return the handle just
  // added.
  tbx_close_resource_file(ref_);
  ref_ = tbx_open_resource_file(volume_, folder_, PStr("o.rsr"), kTbxPermRead);
  ASSERT_GT(ref_, 0);
  EXPECT_EQ(data(tbx_find_resource(c.type, 300)), c.memory);
}

INSTANTIATE_TEST_SUITE_P(Types, LayerTypeOrder, ::testing::ValuesIn(order_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// What the program's alert code relies on: the loaded template's bounds read as a rectangle.
TEST_F(LayerTypeOrder, AlertBoundsReadAsANativeRectangle) {
  // SetUp leaves the file open through the resource layer; it is closed before the same file is
  // rewritten underneath. This test is a TEST_F and has no parameter, so it must not call
  // GetParam().
  tbx_close_all_resource_files();
  auto file = plat::ResourceFile::open(dir_ + "/o.rsr");
  ASSERT_TRUE(file);
  plat::ResourceEntry e;
  e.type = fourcc("ALRT");
  e.id = 6;
  // Stored order on purpose: 40 is the bytes 00 28, which would read as 10240 on a little-endian
  // host if loading did not convert them.
  std::string bytes = be16(40) + be16(60) + be16(140) + be16(360) + be16(6) + be16(0x5555);
  e.data.assign(bytes.begin(), bytes.end());
  ASSERT_TRUE(file->add(std::move(e)));
  ASSERT_TRUE(file->write(dir_ + "/o.rsr"));
  ASSERT_GT(tbx_open_resource_file(volume_, folder_, PStr("o.rsr"), kTbxPermRead), 0);
  TbxHandle t = tbx_find_resource(fourcc("ALRT"), 6);
  ASSERT_NE(t, nullptr);
  ShortRect bounds;
  // The first eight of the twelve bytes are the bounds, in the field order top, left, bottom,
  // right.
  std::memcpy(&bounds, *t, sizeof bounds);
  EXPECT_EQ(bounds.top, 40);
  EXPECT_EQ(bounds.left, 60);
  EXPECT_EQ(bounds.bottom, 140);
  EXPECT_EQ(bounds.right, 360);
  // Loaded once: a second look-up does not turn it back.
  EXPECT_EQ(tbx_find_resource(fourcc("ALRT"), 6), t);
  // The bytes are read afresh, since an equal handle alone would not show a second swap; that
  // would make top 10240 again.
  std::memcpy(&bounds, *t, sizeof bounds);
  EXPECT_EQ(bounds.top, 40);
}

}  // namespace
