/*
 * Checks the writer that turns rows of 32-bit pixels into big-endian planar bytes, with a new band
 * record wherever one band ends and another follows. The writer keeps its position in the global
 * pict_writer, so a test sets it up first and then each row written moves it on. The expected
 * bytes are compared with what reached the stream, and the record in memory is looked at again
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "document/imaging/pict_rows.h"

namespace {

std::vector<uint8_t> bytes_of(const std::ostringstream& s) {
  const std::string t = s.str();
  return std::vector<uint8_t>(t.begin(), t.end());
}

// Assigning a fresh state first drops the row position an earlier test left behind. The first band
// ends at row number band, counted from 0. The reserved value has four different bytes, so any
// swapping of it would show.
void start_writer(int32_t width, int32_t total, int32_t band) {
  pict_writer = PictWriterState{};
  pict_writer.width = width;
  pict_writer.total_rows = total;
  pict_writer.band_height = band;
  pict_writer.band_end_row = band;
  pict_writer.start.band.opcode = 0x009A;
  pict_writer.start.band.reserved = 0x11223344;
}

TEST(PictRecords, SwapConvertsFieldsToBigEndianExceptReserved) {
  PictStartBlock b{};
  b.picture_size = 0x0102;
  b.h_resolution = 0x00480000;
  b.band.opcode = 0x009A;
  b.band.reserved = 0xA1B2C3D4;
  b.band.transfer_mode = 0x0040;
  swap_pict_start_block(b);
  const auto* raw = reinterpret_cast<const uint8_t*>(&b);
  EXPECT_EQ(raw[0], 0x01);
  EXPECT_EQ(raw[1], 0x02);
  // The resolution 0x00480000 starts at offset 20 and reads 00 48 00 00 in big-endian order.
  EXPECT_EQ(raw[20], 0x00);
  EXPECT_EQ(raw[21], 0x48);
  EXPECT_EQ(raw[52], 0x00);
  EXPECT_EQ(raw[53], 0x9A);
  EXPECT_EQ(b.band.reserved, 0xA1B2C3D4u);
  EXPECT_EQ(raw[120], 0x00);
  EXPECT_EQ(raw[121], 0x40);
  // The swap is its own inverse, so a second call brings back host order.
  swap_pict_start_block(b);
  EXPECT_EQ(b.picture_size, 0x0102);
  EXPECT_EQ(b.band.transfer_mode, 0x0040);
}

TEST(PictRows, OnePixelRowIsWrittenPlanarAndUnpacked) {
  start_writer(1, 10, 10);
  std::ostringstream out;
  const uint32_t px = 0x80112233;
  EXPECT_EQ(write_pict_row(out, &px), 0);
  EXPECT_EQ(bytes_of(out), (std::vector<uint8_t>{0x80, 0x11, 0x22, 0x33}));
}

// The size of the length field follows the unpacked row, four bytes a pixel: 62 pixels make 248
// bytes and a one-byte length, 63 make 252 and a two-byte one.
struct LengthCase {
  int32_t width;
  size_t length_bytes;
};
class PictLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(PictLengthTest, LengthFieldGrowsToAWordFrom251Bytes) {
  const int32_t w = GetParam().width;
  start_writer(w, 10, 10);
  std::vector<uint32_t> row(static_cast<size_t>(w), 0x00FF0000);
  std::ostringstream out;
  write_pict_row(out, row.data());
  const std::vector<uint8_t> b = bytes_of(out);
  // The length is stored high byte first and does not count its own bytes.
  const size_t length = GetParam().length_bytes == 1 ? b[0] : (size_t{b[0]} << 8 | b[1]);
  EXPECT_EQ(length + GetParam().length_bytes, b.size());
  // Four planes: transparency 0, red 0xFF, green and blue 0, each packed as runs in pieces of
  // at most 127 source bytes.
  EXPECT_EQ(b[GetParam().length_bytes], static_cast<uint8_t>(1 - std::min(w, 127)));
}

INSTANTIATE_TEST_SUITE_P(Widths, PictLengthTest,
                         ::testing::Values(LengthCase{62, 1}, LengthCase{63, 2}));

TEST(PictRows, BandEndPadsToEvenAndWritesAShorterLastBand) {
  // Three rows in bands of two leave one row for the last band. After the odd byte and two rows of
  // 4 bytes the stream holds 9 bytes, so one pad byte precedes the 70-byte record.
  start_writer(1, 3, 2);
  std::ostringstream out;
  out.put('x');  // an odd start
  const uint32_t px = 0;
  write_pict_row(out, &px);
  write_pict_row(out, &px);
  const std::vector<uint8_t> b = bytes_of(out);
  ASSERT_EQ(b.size(), 1u + 8u + 1u + 70u);
  EXPECT_EQ(b[9], 0);  // the pad
  const uint8_t* band = b.data() + 10;
  EXPECT_EQ(band[0], 0x00);
  EXPECT_EQ(band[1], 0x9A);
  // bounds bottom (offset 12) is the last band's height 1; destination top 2, bottom 3.
  EXPECT_EQ(band[12] << 8 | band[13], 1);
  EXPECT_EQ(band[60] << 8 | band[61], 2);
  EXPECT_EQ(band[64] << 8 | band[65], 3);
  uint32_t reserved;
  std::memcpy(&reserved, band + 48, 4);
  EXPECT_EQ(reserved, 0x11223344u);
  // The record in memory is back in host order.
  EXPECT_EQ(pict_writer.start.band.opcode, 0x009A);
  // The next band would end at row 4 but is cut to the total of 3.
  EXPECT_EQ(pict_writer.band_end_row, 3);
  write_pict_row(out, &px);
  EXPECT_EQ(bytes_of(out).size(), 84u);  // the last row ends the picture without a record
}

}  // namespace
