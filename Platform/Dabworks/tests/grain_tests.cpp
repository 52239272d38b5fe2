// Reading the installed paper: its offsets, its tiling, the paint target's place in the canvas,
// the host's row reader, and the spread of the texels over the paper's range.
#include "grain/paper_grain.h"
#include "host_harness.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

using dabworks::GrainForm;
using dabworks::GrainResponse;
using dabworks::GrainSetting;
using dabworks::PaperGrain;
using dabworks::grain_response;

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

// The dab applies a response over the paper's own texels (the spread folded into it) to the
// unspread texels, read straight from the texture where the run does not wrap: the same shares
// as the response over the spread row.
TEST_F(Paper, AResponseThroughTheSpreadOverTheRawTexelsIsTheResponseOverTheSpreadRow) {
  PaperGrain g;
  g.take(host_->context, host_->functions, 20, 10, 0, 0);
  ASSERT_TRUE(g.present());
  dabworks::GrainSetting setting;
  setting.form = dabworks::GrainForm::kGrain;
  setting.level = 0.6;
  const dabworks::GrainResponse response = dabworks::grain_response(setting);
  const dabworks::GrainResponse through = g.through_spread(response);
  for (const auto& [row, column, count] : {std::tuple{3, 5, 30}, std::tuple{-7, 60, 95}, std::tuple{1, -30, 250}}) {
    std::vector<uint8_t> scratch(static_cast<size_t>(count));
    const uint8_t* raw = g.raw_row(row, column, count, scratch.data());
    const auto spread = read(g, row, column, count);
    for (int32_t i = 0; i < count; ++i) ASSERT_EQ(through[raw[i]], response[spread[static_cast<size_t>(i)]]) << i;
  }
}

// The grain's apply in every form the processor has, against one pixel after another: every
// weight and share at the ends of their ranges and between, runs of every length up to past two
// of the widest steps.
// The pen form at a middle touch lays the brush's grain, so a middle grain leaves much of the
// tooth bare; a mouse presses fully and fills more of it, a light touch less.
TEST(GrainResponses, ThePenFormLaysTheBrushsGrainAtAMiddleTouch) {
  const auto bare = [](const GrainResponse& r) {
    int32_t n = 0;
    for (uint16_t share : r) n += share < 32768;
    return n;
  };
  GrainSetting grain;
  grain.form = GrainForm::kGrain;
  grain.level = 0.6;
  GrainSetting pen = grain;
  pen.form = GrainForm::kPen;
  pen.pressure = 0.5;
  EXPECT_EQ(grain_response(pen), grain_response(grain));
  const int32_t middle = bare(grain_response(pen));
  EXPECT_GT(middle, 256 / 3);
  pen.pressure = 1.0;
  const int32_t full = bare(grain_response(pen));
  EXPECT_LT(full, middle);
  EXPECT_GT(full, 0) << "the deepest valleys show through a hard-pressed line";
  pen.pressure = 0.0;
  EXPECT_GT(bare(grain_response(pen)), middle);
  pen.level = 1.0;
  pen.pressure = 0.5;
  EXPECT_EQ(bare(grain_response(pen)), 0) << "full grain fills the tooth";
}

TEST(GrainApply, TheWideApplyIsThePlainOneBitForBit) {
  std::vector<uint16_t> weights(4096);
  std::vector<uint8_t> texels(weights.size());
  uint32_t n = 12345;
  auto next = [&n] { return n = n * 1664525u + 1013904223u; };
  for (size_t i = 0; i < weights.size(); ++i) {
    const uint32_t v = next() >> 8;
    weights[i] = i % 5 == 0 ? 65535 : i % 7 == 0 ? 0 : static_cast<uint16_t>(v);
    texels[i] = static_cast<uint8_t>(next() >> 24);
  }
  dabworks::GrainResponse ends, mixed;
  for (size_t v = 0; v < ends.size(); ++v) {
    ends[v] = v % 3 == 0 ? 0 : v % 3 == 1 ? 65535 : 1;
    mixed[v] = static_cast<uint16_t>(next() >> 16);
  }
  dabworks::GrainSetting setting;
  setting.form = dabworks::GrainForm::kGrain;
  using dabworks::RunForm;
  for (const dabworks::GrainResponse* response : {&ends, &mixed}) {
    std::vector<uint16_t> plain = weights;
    dabworks::apply_grain_as(RunForm::kPlain, plain.data(), texels.data(), static_cast<int32_t>(plain.size()), *response);
    for (size_t i = 0; i < weights.size(); ++i)
      ASSERT_EQ(plain[i], (weights[i] * uint32_t{(*response)[texels[i]]} + 32767) / 65535) << i;
    for (RunForm form : {RunForm::kWide8, RunForm::kWide16}) {
      if (!dabworks::run_form_usable(form)) continue;
      SCOPED_TRACE(static_cast<int>(form));
      for (int32_t count = 0; count <= 70; ++count) {
        std::vector<uint16_t> wide(weights.begin() + 100, weights.begin() + 100 + count);
        dabworks::apply_grain_as(form, wide.data(), texels.data() + 100, count, *response);
        ASSERT_TRUE(std::equal(wide.begin(), wide.end(), plain.begin() + 100)) << count;
      }
      std::vector<uint16_t> wide = weights;
      dabworks::apply_grain_as(form, wide.data(), texels.data(), static_cast<int32_t>(wide.size()), *response);
      EXPECT_EQ(wide, plain);
    }
  }
  // And the rounding itself: a full weight keeps the share, a share of 65535 keeps the weight.
  uint16_t full[16], some[16];
  const uint8_t zeros[16] = {};
  dabworks::GrainResponse half;
  half.fill(32768);
  std::fill(std::begin(full), std::end(full), uint16_t{65535});
  std::fill(std::begin(some), std::end(some), uint16_t{3});
  dabworks::apply_grain(full, zeros, 16, half, setting);
  dabworks::apply_grain(some, zeros, 16, half, setting);
  EXPECT_EQ(full[15], 32768);
  EXPECT_EQ(some[15], 2);  // (3 * 32768 + 32767) / 65535
}

}  // namespace
