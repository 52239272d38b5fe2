// Reading the installed paper: its offsets, its tiling, the paint target's place in the canvas,
// the host's row reader, and the spread of the texels over the paper's range.
#include "grain/paper_grain.h"
#include "host_harness.h"

namespace {

using dabworks::PaperGrain;

class Paper : public harness::EngineHarness {
 protected:
  void SetUp() override {
    EngineHarness::SetUp();
    // 100 x 80 texels whose value names their place: 10 + column % 50 + 100 * (row % 2).
    host_->install_paper(80, 100, [](int32_t y, int32_t x) { return static_cast<uint8_t>(10 + x % 50 + 100 * (y % 2)); });
  }
  std::vector<uint8_t> read(PaperGrain& g, int32_t row, int32_t column, int32_t count) {
    std::vector<uint8_t> out(static_cast<size_t>(count));
    g.row(row, column, count, out.data());
    return out;
  }
};

TEST_F(Paper, RowsWrapAroundThePaperAndFollowItsOffsetAndTheTargetsPlace) {
  PaperGrain g;
  g.take(host_->context, host_->functions, 0, 0, 0, 0);
  ASSERT_TRUE(g.present());
  // Texels run from 10 to 159: 10 reads 0 and 159 reads 255.
  const auto run = read(g, 1, 95, 10);
  EXPECT_EQ(run[0], (10 + 45 + 100 - 10) * 255 / 149);   // column 95 of row 1
  EXPECT_EQ(run[5], (10 + 0 + 100 - 10) * 255 / 149);    // wrapped to column 0
  EXPECT_EQ(read(g, 0, 0, 1)[0], 0);
  EXPECT_EQ(read(g, -1, 149, 1)[0], 255);                // row 79, column 49
  // A row offset of 3 makes canvas row 3 read paper row 0; a target at (20, 10) in the canvas
  // reads the paper under its own place.
  host_->grain_row_offset = 3;
  g.take(host_->context, host_->functions, 20, 10, 0, 0);
  EXPECT_EQ(read(g, -10 + 3, -20, 1)[0], 0);
  EXPECT_EQ(read(g, -10 + 4, -20, 1)[0], (100) * 255 / 149);
}

TEST_F(Paper, WithoutTheTexelsTheHostsRowReaderServes) {
  static std::vector<std::pair<int16_t, int16_t>> asked;
  asked.clear();
  host_->grain_handle = nullptr;
  host_->functions.read_paper_grain_row = [](int16_t row, int16_t column, int16_t count, uint8_t* out) {
    asked.emplace_back(row, column);
    for (int16_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(10 + ((column + i) % 150));
  };
  PaperGrain g;
  g.take(host_->context, host_->functions, 20, 10, 5, 7);
  ASSERT_TRUE(g.present());
  const auto run = read(g, 3, 4, 2);
  ASSERT_EQ(asked.size(), 1u);
  // The reader takes target positions (it adds the target's place itself), moved by the shift.
  EXPECT_EQ(asked[0], std::make_pair(int16_t{10}, int16_t{9}));
  EXPECT_EQ(run[0], (10 + 9 - 10) * 255 / 149);
  host_->functions.read_paper_grain_row = nullptr;
  g.take(host_->context, host_->functions, 0, 0, 0, 0);
  EXPECT_FALSE(g.present());
}

}  // namespace
