// The fill record's stream form: a colour in 5 bytes, a pixel rectangle with its bounds and
// pixels, an empty rectangle, reading into a used record, and a stream that ends too soon.
#include <gtest/gtest.h>

#include <vector>

#include "effects/fill_record.h"

namespace {

TEST(FillRecordStream, AColourIsFiveBytesMostSignificantFirst) {
  FillRecord r;
  r.color = 0x80112233;
  std::vector<uint8_t> bytes(static_cast<size_t>(r.StreamSize()));
  ASSERT_EQ(bytes.size(), 5u);
  uint8_t* out = bytes.data();
  r.Write(out);
  EXPECT_EQ(out, bytes.data() + 5);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0x80, 0x11, 0x22, 0x33}));
  FillRecord back;
  back.kind = 4;
  const uint8_t* in = bytes.data();
  ASSERT_TRUE(back.Read(in, bytes.data() + bytes.size()));
  EXPECT_EQ(in, bytes.data() + 5);
  EXPECT_EQ(back.kind, 0);
  EXPECT_EQ(back.color, 0x80112233u);
}

TEST(FillRecordStream, APixelRectangleCarriesItsBoundsAndPixelsAndReplacesTheOldBlock) {
  FillRecord r;
  r.kind = 1;
  r.bounds = ShortRect{10, 20, 12, 23};
  std::vector<uint32_t> px = {1, 2, 3, 4, 5, 0xAABBCCDD};
  r.pixels = px.data();
  std::vector<uint8_t> bytes(static_cast<size_t>(r.StreamSize()));
  ASSERT_EQ(bytes.size(), 33u);
  uint8_t* out = bytes.data();
  r.Write(out);
  r.Clear();  // the pixels are the test's own
  EXPECT_EQ(r.pixels, nullptr);
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9)),
            (std::vector<uint8_t>{0x01, 0x00, 10, 0x00, 20, 0x00, 12, 0x00, 23}));
  EXPECT_EQ((std::vector<uint8_t>(bytes.end() - 4, bytes.end())), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC, 0xDD}));
  FillRecord back;
  const uint8_t* in = bytes.data();
  ASSERT_TRUE(back.Read(in, bytes.data() + bytes.size()));
  ASSERT_NE(back.pixels, nullptr);
  EXPECT_EQ(back.pixels[5], 0xAABBCCDDu);
  EXPECT_EQ(back.bounds.right, 23);
  // A second record read into the same object frees the first block.
  FillRecord empty;
  empty.kind = 2;
  empty.bounds = ShortRect{5, 5, 5, 9};
  std::vector<uint8_t> none(static_cast<size_t>(empty.StreamSize()));
  ASSERT_EQ(none.size(), 9u);
  uint8_t* o = none.data();
  empty.Write(o);
  in = none.data();
  ASSERT_TRUE(back.Read(in, none.data() + none.size()));
  EXPECT_EQ(in, none.data() + 9);
  EXPECT_EQ(back.kind, 2);
  EXPECT_EQ(back.StreamSize(), 9);
}

TEST(FillRecordStream, AStreamEndingInsideARecordIsRefusedAndNothingChanges) {
  const std::vector<uint8_t> cut = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0xFF};
  FillRecord r;
  r.color = 7;
  const uint8_t* in = cut.data();
  EXPECT_FALSE(r.Read(in, cut.data() + cut.size()));
  EXPECT_EQ(in, cut.data());
  EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(r.color, 7u);
  const std::vector<uint8_t> colour = {0x00, 0x01};
  in = colour.data();
  EXPECT_FALSE(r.Read(in, colour.data() + colour.size()));
}

}  // namespace
