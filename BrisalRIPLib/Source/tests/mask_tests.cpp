/*
 * Exercises byte-wide mask access to a picture database: runs along a row or down a column, in
 * packed bytes or inside 32-bit words, plain or inverted, and single pixels. Tests on the Mask
 * fixture build and dispose of their own plane, whereas MaskOffGrid prepares one filled plane in
 * SetUp. Its run tests share a table of runs that cross or miss the grid, and compare each value
 * with a plain coordinate check.
 */
#include "engine_fixture.h"

namespace {

using ripfix::EngineTest;

class Mask : public EngineTest {
 protected:
  // Sizes come in mask bytes, but make_db takes its width in four-byte elements, so the division
  // rounds up: 960 gives 963 / 4 = 240.
  IPictureDatabase* plane(int32_t byte_columns, int32_t rows, uint32_t constant) {
    return make_db(static_cast<int16_t>((byte_columns + 3) / 4), static_cast<int16_t>(rows), constant);
  }
};

TEST_F(Mask, ByteIndexReadsIntoOneByteOfEachElement) {
  IPictureDatabase* db = plane(960, 240, 0x000000C8);
  std::vector<uint32_t> buf(4, 0x11223344);
  // Index 3 is the top byte of each word, so 0x11 is replaced and 0x223344 stays. The plane holds
  // nothing but its constant, whose low byte 0xC8 is what all four columns read.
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
  // Columns 900 to 1899 cross byte-column 960, so the run spans two tiles. The inverted write
  // stores 255 - src: for i = 1 the source is 37 and the stored byte 218, which the inverted read
  // below turns back into 37.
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
  // The run splits at byte-column 960: in[0] to in[9] fill columns 950 to 959 of the first tile,
  // and in[10], which is 11, opens the second.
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
  // Takes byte 1 of each word for rows 100 to 399 of column 5. Higher bits are ignored: i = 299
  // gives 0x12B00, whose byte 1 is 0x2B, the same as 299 & 0xFF.
  db->pb_put_mask_column(100, 5, 300, in.data(), 1);
  db->pb_get_mask_column(100, 5, 300, out.data(), 0);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(out[i], 0xFFFFFF00u | (i & 0xFF));
  db->dispose_database();
}

TEST_F(Mask, GetMaskPixelPicksTheConstantsByteByColumn) {
  IPictureDatabase* db = plane(960, 240, 0x11223344);
  // The byte comes back in bits 24 to 31. Across columns 0 to 3 the constant is walked from its
  // high byte to its low one.
  EXPECT_EQ(db->GetMaskPixel(0, 0), 0x11000000u);
  EXPECT_EQ(db->GetMaskPixel(0, 1), 0x22000000u);
  EXPECT_EQ(db->GetMaskPixel(0, 2), 0x33000000u);
  EXPECT_EQ(db->GetMaskPixel(0, 3), 0x44000000u);
  std::vector<uint32_t> buf(4, 0);
  // A run read of the same untouched plane takes the constant's low byte for every column, so
  // column 0 gives 0x44 here but 0x11 above.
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
  // The arguments are rows, then columns. One row by five columns no longer fits a single value,
  // so the tile stops being constant; the call with zero rows covered nothing and left it
  // constant.
  db->invert_mask_database(1, 5);
  EXPECT_FALSE(db->GetTileControl(0)->IsConstant());
  std::vector<uint8_t> row(8);
  db->pb_get_mask_packed(0, 0, 8, row.data(), false);
  EXPECT_EQ(row, (std::vector<uint8_t>{255, 255, 255, 255, 255, 0, 0, 0}));
  db->pb_get_mask_packed(1, 0, 8, row.data(), false);
  EXPECT_EQ(row[0], 0);
  db->dispose_database();
}

// Runs that leave the grid: before it, past its last row or byte-column, at the far ends of
// 16-bit coordinates; rows and columns.
struct OffGridRun {
  const char* what;
  bool column_run;
  int16_t row, column, count;
};
constexpr int32_t kGridColumns = 2 * 960, kGridRows = 2 * 240;
constexpr OffGridRun kOffGridRuns[] = {
  {"a row run from column -1", false, 0, -1, 3},
  {"a row run from column -1 below the first row", false, 1, -1, 3},
  {"a row run past the last column", false, 7, kGridColumns - 2, 4},
  {"a row run over the whole row and beyond both ends", false, 239, -2, kGridColumns + 4},
  {"a row run on row -1", false, -1, 0, 3},
  {"a row run on the row past the last", false, kGridRows, 10, 3},
  {"a row run far to the left", false, 0, -32768, 3},
  {"a row run at the far right", false, 0, 32765, 3},
  {"a row run on the last 16-bit row", false, 32767, 0, 3},
  {"a column run from row -1", true, -1, 0, 3},
  {"a column run past the last row", true, kGridRows - 2, 961, 4},
  {"a column run over the whole column and beyond both ends", true, -3, 5, kGridRows + 6},
  {"a column run on column -1", true, 0, -1, 3},
  {"a column run on the column past the last", true, 0, kGridColumns, 3},
  {"a column run far above", true, -32768, 0, 3},
  {"a column run on the last 16-bit column", true, 0, 32767, 3},
};

// Reads at positions off the grid (before it, past its last row or byte-column, at the far ends
// of 16-bit coordinates) give the database's constant there, as a read past the grid's far end
// always did, and never touch memory beside the tiles.
class MaskOffGrid : public Mask {
 protected:
  static constexpr int32_t kColumns = kGridColumns, kRows = kGridRows;
  static constexpr uint8_t kInside = 0x5A, kOutside = 0xFF;
  void SetUp() override {
    Mask::SetUp();
    // All four bytes of the constant are 0xFF, so the value outside is the same whichever byte a
    // read picks for its column.
    db = plane(kColumns, kRows, 0xFFFFFFFF);
    std::vector<uint8_t> row(kColumns, kInside);
    for (int16_t v = 0; v < kRows; ++v) db->pb_put_mask_packed(v, 0, kColumns, row.data());
  }
  void TearDown() override {
    db->dispose_database();
    Mask::TearDown();
  }
  static bool inside(int32_t row, int32_t column) {
    return row >= 0 && row < kRows && column >= 0 && column < kColumns;
  }
  static uint8_t expected(int32_t row, int32_t column) { return inside(row, column) ? kInside : kOutside; }
  IPictureDatabase* db = nullptr;
};

TEST_F(MaskOffGrid, OnePixelOffTheGridReadsTheConstantsByte) {
  // The last two points are the grid's first and last byte, so a read that gave the constant
  // everywhere would fail too.
  const struct {
    int16_t row, column;
  } points[] = {{-1, 0},    {0, -1},     {-1, -1},    {kRows, 0},   {0, kColumns}, {kRows - 1, kColumns},
                {kRows, kColumns - 1},   {32767, 0},  {0, 32767},   {-32768, 5},   {5, -32768},
                {0, 0},     {kRows - 1, kColumns - 1}};
  for (const auto& p : points) {
    SCOPED_TRACE(::testing::Message() << "row " << p.row << ", column " << p.column);
    EXPECT_EQ(db->GetMaskPixel(p.row, p.column), uint32_t{expected(p.row, p.column)} << 24);
  }
}

TEST_F(MaskOffGrid, RunsReadTheConstantWhereTheyLeaveTheGrid) {
  for (const OffGridRun& r : kOffGridRuns) {
    SCOPED_TRACE(r.what);
    // Only byte 3 may change. For the run from column -1, the first word becomes 0xFF112233 and
    // the next two 0x5A112233.
    std::vector<uint32_t> words(r.count, 0x00112233u);
    if (r.column_run) db->pb_get_mask_column(r.row, r.column, r.count, words.data(), 3);
    else db->pb_get_mask(r.row, r.column, r.count, words.data(), 3, false);
    // Zero is neither the inside nor the outside value, so a byte that the read skips is noticed.
    std::vector<uint8_t> packed(r.count, 0);
    if (!r.column_run) db->pb_get_mask_packed(r.row, r.column, r.count, packed.data(), false);
    for (int32_t j = 0; j < r.count; ++j) {
      const int32_t row = r.column_run ? r.row + j : r.row, column = r.column_run ? r.column : r.column + j;
      ASSERT_EQ(words[j], (uint32_t{expected(row, column)} << 24) | 0x00112233u) << "value " << j;
      if (!r.column_run) {
        ASSERT_EQ(packed[j], expected(row, column)) << "byte " << j;
      }
    }
  }
}

}  // namespace

// Writes that leave the grid keep the part inside it and drop the rest: nothing beside the
// run's own bytes inside the grid changes, and no memory in front of or behind a tile is touched.
TEST_F(MaskOffGrid, WritesKeepOnlyWhatLiesOnTheGrid) {
  enum Writer { kWords, kPacked, kColumn };
  constexpr uint8_t kWritten = 0x11;
  struct Write {
    OffGridRun run;
    Writer writer;
  };
  std::vector<Write> writes;
  for (const OffGridRun& r : kOffGridRuns) {
    if (r.column_run) writes.push_back({r, kColumn});
    else writes.insert(writes.end(), {{r, kWords}, {r, kPacked}});
  }
  for (const auto& [r, writer] : writes) {
    SCOPED_TRACE(::testing::Message() << r.what << (writer == kPacked ? ", packed" : ""));
    // Refills the whole grid before each write, so bytes left by the previous run can't pass for
    // this one's.
    std::vector<uint8_t> full(kColumns, kInside);
    for (int16_t v = 0; v < kRows; ++v) db->pb_put_mask_packed(v, 0, kColumns, full.data());
    std::vector<uint32_t> words(r.count, kWritten);
    std::vector<uint8_t> bytes(r.count, kWritten);
    if (writer == kWords) db->pb_put_mask(r.row, r.column, r.count, words.data(), 0, false);
    else if (writer == kPacked) db->pb_put_mask_packed(r.row, r.column, r.count, bytes.data());
    else db->pb_put_mask_column(r.row, r.column, r.count, words.data(), 0);
    const bool vertical = r.column_run;
    std::vector<uint8_t> row(kColumns);
    for (int16_t v = 0; v < kRows; ++v) {
      db->pb_get_mask_packed(v, 0, kColumns, row.data(), false);
      for (int32_t c = 0; c < kColumns; ++c) {
        // j is this byte's place within the run. For the run at row 7, column 1918, count 4,
        // columns 1918 and 1919 have j = 0 and 1 and must hold 0x11, while j = 2 and 3 lie off the
        // grid. A run wholly off the grid covers no byte, so the plane must stay 0x5A.
        const int32_t j = vertical ? v - r.row : c - r.column;
        const bool covered = (vertical ? c == r.column : v == r.row) && j >= 0 && j < r.count;
        ASSERT_EQ(row[c], covered ? kWritten : kInside) << "row " << v << ", column " << c;
      }
    }
  }
}
