/*
 * Checks how the tracing-view procedures sum up to five tiles into one output and which modes have
 * a procedure. TileBuffer owns the pixels behind an ITile, and TraceCase pairs a mode and its tile
 * fills with the sum expected in every output value. The parameterised test fetches its procedure
 * through IRIP::get_view_tracing, while the subsampling test calls view_tracing_2 directly.
 */
#include <ostream>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Tiles/tile.h"
#include "rip.h"

namespace {

// The tile holds a raw pointer into values, so the buffer must outlive every use of its tile.
// 57600 values make 240 rows of 240.
struct TileBuffer {
  std::vector<uint32_t> values = std::vector<uint32_t>(57600);
  ITile tile{};
  explicit TileBuffer(uint32_t v) {
    for (auto& x : values) x = v;
    tile.tile_pixels = values.data();
  }
};

TEST(ViewTracing, ModesOutsideTwoToFiveHaveNoProcedure) {
  for (int16_t mode : {0, 1, 6, -1}) EXPECT_EQ(IRIP::get_view_tracing(mode), nullptr);
  EXPECT_EQ(IRIP::get_view_tracing(2), &view_tracing_2);
  EXPECT_EQ(IRIP::get_view_tracing(5), &view_tracing_5);
}

struct TraceCase {
  int16_t mode;
  std::vector<uint32_t> tiles;
  uint32_t expected;
};
std::ostream& operator<<(std::ostream& os, const TraceCase& c) {
  return os << "mode" << c.mode << "_" << std::hex << c.expected;
}

class TracingSums : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TracingSums, HalveTheFirstTileAndAddTheRestWithCarries) {
  const TraceCase& c = GetParam();
  std::vector<TileBuffer> buffers;
  buffers.reserve(5);
  // Tiles the case does not supply hold 0xDEADBEEF, so a mode that added one tile too many would
  // miss the expected sum.
  for (int i = 0; i < 5; ++i) buffers.emplace_back(i < static_cast<int>(c.tiles.size()) ? c.tiles[i] : 0xDEADBEEF);
  std::vector<uint32_t> out(4, 0);
  Rect r{0, 0, 2, 2};
  IRIP::get_view_tracing(c.mode)(&buffers[0].tile, &buffers[1].tile, &buffers[2].tile,
                                 &buffers[3].tile, &buffers[4].tile, out.data(), 240, 2, 1, &r);
  for (uint32_t v : out) EXPECT_EQ(v, c.expected);
}

// In mode 3, half of 0x02 is 1, adding 0xFF gives 0x100, a carry into the second byte, and the
// last tile makes 0x101. Mode 5 gives 8 + 1 + 2 + 3 + 4 = 18, or 0x12.
INSTANTIATE_TEST_SUITE_P(
    Examples, TracingSums,
    ::testing::Values(TraceCase{2, {0xFFFFFFFF, 0xFFFFFFFF}, 0xFEFEFEFE},
                      TraceCase{2, {0x01010101, 0x03030303}, 0x01010101},
                      TraceCase{3, {0x00000002, 0x000000FF, 0x00000001}, 0x00000101},
                      TraceCase{5, {0x00000010, 1, 2, 3, 4}, 0x00000012}));

TEST(ViewTracing, SubsamplesEverySecondValueOfEverySecondRow) {
  std::vector<uint32_t> a(57600), b(57600, 0);
  for (int i = 0; i < 57600; ++i) a[i] = static_cast<uint32_t>(i) * 2;
  ITile t1{}, t2{};
  t1.tile_pixels = a.data();
  t2.tile_pixels = b.data();
  std::vector<uint32_t> out(120 * 120, 0xFFFFFFFF);
  Rect r{0, 0, 240, 240};
  view_tracing_2(&t1, &t2, nullptr, nullptr, nullptr, out.data(), 480, 120, 2, &r);
  auto half = [](uint32_t v) { return (v & 0xFEFEFEFEu) >> 1; };
  EXPECT_EQ(out[0], 0u);
  EXPECT_EQ(out[1], half(a[2]));         // every second value
  EXPECT_EQ(out[120], half(a[480]));     // every second row
  EXPECT_EQ(out[120 * 120 - 1], half(a[238 * 240 + 238]));
  // An extent of 1 at step 2 divides down to 0, so nothing is written.
  Rect shallow{0, 0, 1, 240};
  std::vector<uint32_t> untouched(10, 7);
  view_tracing_2(&t1, &t2, nullptr, nullptr, nullptr, untouched.data(), 480, 120, 2, &shallow);
  EXPECT_EQ(untouched[0], 7u);
}

}  // namespace
