#include "engine_fixture.h"

namespace {

using ripfix::EngineTest;

class Mask : public EngineTest {
 protected:
  IPictureDatabase* plane(int32_t byte_columns, int32_t rows, uint32_t constant) {
    return make_db(static_cast<int16_t>((byte_columns + 3) / 4), static_cast<int16_t>(rows), constant);
  }
};

TEST_F(Mask, ByteIndexReadsIntoOneByteOfEachElement) {
  IPictureDatabase* db = plane(960, 240, 0x000000C8);
  std::vector<uint32_t> buf(4, 0x11223344);
  db->pb_get_mask(0, 0, 4, buf.data(), 3, false);
  for (uint32_t v : buf) EXPECT_EQ(v, 0xC8223344u);
  std::fill(buf.begin(), buf.end(), 0x11223344u);
  db->pb_get_mask(0, 0, 4, buf.data(), 3, true);
  for (uint32_t v : buf) EXPECT_EQ(v, 0x37223344u);
  db->dispose_database();
}

TEST_F(Mask, InvertedWritesReadBackInvertedAsGiven) {
  IPictureDatabase* db = plane(2 * 960, 240, 0);
  std::vector<uint32_t> src(1000), back(1000, 0);
  for (int i = 0; i < 1000; ++i) src[i] = static_cast<uint32_t>(i * 37) & 0xFF;
  db->pb_put_mask(9, 900, 1000, src.data(), 0, true);
  std::vector<uint8_t> raw(1000);
  db->pb_get_mask_packed(9, 900, 1000, raw.data(), false);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(raw[i], 255 - (src[i] & 0xFF));
  db->pb_get_mask(9, 900, 1000, back.data(), 0, true);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(back[i] & 0xFF, src[i] & 0xFF);
  db->dispose_database();
}

TEST_F(Mask, PackedRunsCrossTileColumnsEvery960Bytes) {
  IPictureDatabase* db = plane(2 * 960, 240, 0);
  std::vector<uint8_t> in(100), out(100, 0);
  for (int i = 0; i < 100; ++i) in[i] = static_cast<uint8_t>(i + 1);
  db->pb_put_mask_packed(3, 950, 100, in.data());
  db->pb_get_mask_packed(3, 950, 100, out.data(), false);
  EXPECT_EQ(in, out);
  ITile* second = db->GetTileControl(1)->GetTile();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetData()[3 * 960 + 0], 11);  // byte-column 960 is the first of tile 1
  db->dispose_database();
}

TEST_F(Mask, ColumnsMoveOneBytePerRow) {
  IPictureDatabase* db = plane(960, 480, 0);
  std::vector<uint32_t> in(300), out(300, 0xFFFFFF00);
  for (int i = 0; i < 300; ++i) in[i] = static_cast<uint32_t>(i) << 8;
  db->pb_put_mask_column(100, 5, 300, in.data(), 1);
  db->pb_get_mask_column(100, 5, 300, out.data(), 0);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(out[i], 0xFFFFFF00u | (i & 0xFF));
  db->dispose_database();
}

TEST_F(Mask, GetMaskPixelPicksTheConstantsByteByColumn) {
  IPictureDatabase* db = plane(960, 240, 0x11223344);
  EXPECT_EQ(db->GetMaskPixel(0, 0), 0x11000000u);
  EXPECT_EQ(db->GetMaskPixel(0, 1), 0x22000000u);
  EXPECT_EQ(db->GetMaskPixel(0, 2), 0x33000000u);
  EXPECT_EQ(db->GetMaskPixel(0, 3), 0x44000000u);
  std::vector<uint32_t> buf(4, 0);
  db->pb_get_mask(0, 0, 4, buf.data(), 0, false);
  for (uint32_t v : buf) EXPECT_EQ(v, 0x44u);
  uint8_t b = 0x9A;
  db->pb_put_mask_packed(1, 2, 1, &b);
  EXPECT_EQ(db->GetMaskPixel(1, 2), 0x9A000000u);
  db->dispose_database();
}

TEST_F(Mask, InvertingComplementsOnlyTheGivenArea) {
  IPictureDatabase* db = plane(960, 240, 0);
  db->invert_mask_database(0, 5);
  EXPECT_TRUE(db->GetTileControl(0)->IsConstant());
  db->invert_mask_database(1, 5);
  EXPECT_FALSE(db->GetTileControl(0)->IsConstant());
  std::vector<uint8_t> row(8);
  db->pb_get_mask_packed(0, 0, 8, row.data(), false);
  EXPECT_EQ(row, (std::vector<uint8_t>{255, 255, 255, 255, 255, 0, 0, 0}));
  db->pb_get_mask_packed(1, 0, 8, row.data(), false);
  EXPECT_EQ(row[0], 0);
  db->dispose_database();
}

}  // namespace
