#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/files/preference_fields.h"
#include "document/compositing/row_repeats.h"
#include "document/compositing/tile_rows.h"
#include "document/tree/canvas_creation.h"
#include "document_fixture.h"
#include "composite_methods.h"
#include "rip.h"
#include "tbx_fixed.h"

namespace {

// The user's averaged zoomed-out display preference, on or off.
void set_averaged_display(bool on) {
  uint8_t& bits = preference_record().level;
  bits = static_cast<uint8_t>(on ? bits | kAveragedZoomedOutBit : bits & ~kAveragedZoomedOutBit);
}

using doctest::DocumentTest;

struct ClipCase {
  const char* name;
  int32_t x, dx;  // 16.16, y fixed inside
  int32_t first, count;
};
class ClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipTest, RowEntersAndLeavesTheBoundsExactly) {
  const SourceBounds b{10 << 16, 20 << 16, 0, 240 << 16};
  const ClipCase& c = GetParam();
  const RowClip r = clip_row_to_source(100, 140, c.x, 5 << 16, c.dx, 0, b);
  EXPECT_EQ(r.count, c.count) << c.name;
  if (c.count) {
    EXPECT_EQ(r.first, c.first) << c.name;
    EXPECT_GE(r.x, b.xmin);
    EXPECT_LT(r.x, b.xmax);
    EXPECT_EQ(r.sampling_case, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClipTest,
    ::testing::Values(ClipCase{"inside", 12 << 16, 0x10000, 100, 8},
                      ClipCase{"enters", 0, 0x10000, 110, 10},
                      ClipCase{"half steps", 0, 0x8000, 120, 20},
                      ClipCase{"leftward enters", 30 << 16, -0x10000, 111, 10},
                      ClipCase{"left of it moving left", 5 << 16, -0x10000, 0, 0},
                      ClipCase{"right of it moving right", 25 << 16, 0x10000, 0, 0},
                      // Zoomed out, a point a 65536th short of a bound is still short of it.
                      ClipCase{"zoomed out, just short of the start", (10 << 16) - 1, 0x30003, 101, 3},
                      ClipCase{"zoomed out, last point just inside", (20 << 16) - 1 - 3 * 0x30003, 0x30003, 100, 4}));

TEST(TileRows, CheckerboardFollowsWindowCoordinates) {
  std::vector<uint32_t> buffer(16 * 16, 0x12345678);
  FixedAffine identity;
  TileCombineJob job;
  job.mode = combine_checkerboard;
  job.window_to_doc = &identity;
  job.window_rect = ShortRect{0, 0, 16, 16};
  job.band = job.window_rect;
  job.buffer = buffer.data();
  combine_tile_rows(job);
  EXPECT_EQ(buffer[0], 0x00CCCCCCu);      // (0, 0)
  EXPECT_EQ(buffer[8], 0x00FFFFFFu);      // (8, 0)
  EXPECT_EQ(buffer[8 * 16 + 8], 0x00CCCCCCu);
}

TEST(TileRows, SnapWidensToTheReductionStep) {
  set_averaged_display(true);
  ShortRect r{5, 6, 17, 18};
  snap_rect_to_zoom_step(r, 0x4000);  // 25 %: z = 4
  EXPECT_EQ(r.top, 4);
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.bottom, 20);
  EXPECT_EQ(r.right, 20);
  set_averaged_display(false);
  ShortRect same{5, 6, 17, 18};
  snap_rect_to_zoom_step(same, 0x4000);
  EXPECT_EQ(same.top, 5);
}

TEST(TileRows, TwoByTwoMeanWeighsByOpacity) {
  EXPECT_EQ(average_2x2_weighted(0x00FF0000, 0x000000FF, 0xFF00FF00, 0xFF00FF00, false),
            0x7F7F007Fu);
  EXPECT_EQ(average_2x2_weighted(0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030, false),
            0xFFFFFFFFu);
  // Opaque reductions count every pixel.
  EXPECT_EQ(average_2x2_weighted(0x00000000, 0x00000000, 0xFF0000FF, 0xFF0000FF, true) & 0xFF,
            0x7Fu);
}

struct StepCase {
  int32_t z;
  int16_t step;
};
class StepTest : public ::testing::TestWithParam<StepCase> {};
TEST_P(StepTest, BoxStepComesFromTheTable) {
  EXPECT_EQ(reduction_step(GetParam().z), GetParam().step);
}
INSTANTIATE_TEST_SUITE_P(Zooms, StepTest,
                         ::testing::Values(StepCase{0x10000, 0}, StepCase{0x20000, 2},
                                           StepCase{0x70000, 6}, StepCase{0x100000, 16},
                                           StepCase{0x140000, 16}));

class TileCombineTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    tile.assign(240 * 240, 0);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 240; ++x) tile[y * 240 + x] = static_cast<uint32_t>(y << 8 | x);
    mask.assign(960 * 240, 255);
    buffer.assign(64 * 64, 0x00808080);
    scratch.assign(512, 0);
  }
  void TearDown() override {
    set_averaged_display(false);
    release_scratch_tiles();
    DocumentTest::TearDown();
  }
  TileCombineJob job(int16_t mode, const FixedAffine* view) {
    TileCombineJob j;
    j.mode = mode;
    j.window_to_doc = view;
    j.window_rect = ShortRect{0, 0, 64, 64};
    j.band = j.window_rect;
    j.source = tile.data();
    j.piece = ShortRect{0, 0, 240, 240};
    j.buffer = buffer.data();
    j.scratch = scratch.data();
    return j;
  }
  std::vector<uint32_t> tile, buffer, scratch;
  std::vector<uint8_t> mask;
};

TEST_F(TileCombineTest, ZoomedOutCopyAveragesOnlyWhenAsked) {
  FixedAffine half;
  half.xx = half.yy = 0x20000;
  TileCombineJob j = job(combine_copy, &half);
  j.zoom = 0x8000;
  combine_tile_rows(j);
  EXPECT_EQ(buffer[3 * 64 + 5], static_cast<uint32_t>(6 << 8 | 10));  // nearest neighbour
  set_averaged_display(true);
  combine_tile_rows(j);
  // The 2 x 2 block at (6, 10): rows 6 and 7, columns 10 and 11.
  const uint32_t want = average_2x2_weighted(tile[6 * 240 + 10], tile[6 * 240 + 11],
                                             tile[7 * 240 + 10], tile[7 * 240 + 11], true);
  EXPECT_EQ(buffer[3 * 64 + 5], want);
}

// Zoomed out to about 50 % and 33 %, every window pixel shows the source pixel its own point lies
// in, whether the row's points land whole steps apart, drift by a pixel once along the row (a
// step a little off the whole one, from any fraction of a pixel) or more often than that.
TEST_F(TileCombineTest, RowsAWholeStepApartOrDriftingShowThePixelsTheirPointsLieIn) {
  for (const int32_t whole : {0x20000, 0x30000})
    for (const int32_t off : {0, 6, 100, 273, -6, -100, -273, 0x800, -0x800})
      for (const int32_t fraction : {0, 1, 0x8000, 0xFFFF}) {
        SCOPED_TRACE(testing::Message() << "step " << std::hex << whole + off << ", fraction " << fraction);
        FixedAffine view;
        view.xx = view.yy = whole + off;
        TileCombineJob j = job(combine_copy, &view);
        j.zoom = tbx_fixed_div(0x10000, whole + off);
        j.start = FixedPoint{(5 << 16) + fraction, (7 << 16) + fraction};
        buffer.assign(64 * 64, 0x00808080);
        combine_tile_rows(j);
        int wrong = 0;
        for (int32_t y = 0; y < 64; ++y)
          for (int32_t x = 0; x < 64; ++x) {
            const int32_t sx = (j.start.x + x * view.xx) >> 16, sy = (j.start.y + y * view.yy) >> 16;
            wrong += buffer[static_cast<size_t>(y * 64 + x)] != tile[static_cast<size_t>(sy * 240 + sx)];
          }
        EXPECT_EQ(wrong, 0);
      }
}

// A thread's share of a piece reduces only the rows it reads: whatever its room held before,
// every share gives the pixels of the whole piece reduced through the scratch tiles, at the 5:4,
// 3:2 and box steps, straight and turned.
TEST_F(TileCombineTest, ASharesReductionMakesEveryRowItReads) {
  set_averaged_display(true);
  struct Case {
    int32_t step;  // source pixels a window pixel, 16.16
    double angle;
  };
  constexpr size_t kWords = 240 * 240;
  for (const Case& c : {Case{0x14000, 0.0}, Case{0x18000, 0.0}, Case{0x30000, 0.0}, Case{0x60000, 0.0},
                        Case{0x30000, 0.6}, Case{0x18000, 2.5}}) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << ", angle " << c.angle);
    FixedAffine view;
    view.xx = view.yy = static_cast<int32_t>(std::lround(std::cos(c.angle) * c.step));
    view.yx = static_cast<int32_t>(std::lround(std::sin(c.angle) * c.step));
    view.xy = -view.yx;
    TileCombineJob j = job(combine_copy, &view);
    j.zoom = tbx_fixed_div(0x10000, c.step);
    j.start = FixedPoint{100 << 16, 70 << 16};
    buffer.assign(64 * 64, 0x00808080);
    combine_tile_rows(j);
    const std::vector<uint32_t> whole = buffer;
    for (const uint32_t stale : {0xAAAAAAAAu, 0x55555555u}) {
      ReductionRoom room;
      room.pixels.reset(new uint32_t[kWords]);
      room.mask.reset(new uint32_t[kWords]);
      std::fill_n(room.pixels.get(), kWords, stale);
      std::fill_n(room.mask.get(), kWords, stale);
      buffer.assign(64 * 64, 0x00808080);
      for (const auto& [from, to] : {std::array{0, 5}, std::array{5, 23}, std::array{23, 24}, std::array{24, 64}}) {
        TileCombineJob share = j;
        share.rows_from = static_cast<int16_t>(from);
        share.rows_to = static_cast<int16_t>(to);
        share.reduction_room = &room;
        combine_tile_rows(share);
      }
      EXPECT_EQ(buffer, whole) << std::hex << stale;
    }
  }
}

// A thin slanted pencil line seen at 16%: with the averaged display (the preference a new
// record holds) every screen column it crosses shows it; sampling single pixels would show dashes.
TEST_F(TileCombineTest, AThinLineStaysWholeAtSixteenPercentWithTheAveragedDisplay) {
  tile.assign(240 * 240, 0x00FFFFFF);
  for (int x = 0; x < 240; ++x) tile[(x / 3) * 240 + x] = 0;
  FixedAffine sixteenth;
  sixteenth.xx = sixteenth.yy = 409600;  // 6.25 document pixels a screen pixel
  TileCombineJob j = job(combine_copy, &sixteenth);
  j.zoom = 10486;
  auto columns_showing_the_line = [&] {
    buffer.assign(64 * 64, 0x00FFFFFF);
    combine_tile_rows(j);
    int shown = 0;
    for (int c = 0; c < 38; ++c) {
      bool dark = false;
      for (int r = 0; r < 64; ++r) dark = dark || (buffer[r * 64 + c] & 0xFF) < 0xF0;
      shown += dark;
    }
    return shown;
  };
  set_averaged_display(false);
  EXPECT_LT(columns_showing_the_line(), 38);
  set_averaged_display(true);
  EXPECT_EQ(columns_showing_the_line(), 38);
}

// Each output of a block is the 2 x 2 mean at its own offset in the block, the mask bytes the
// plain mean of the same four; the stride and the source-space values shrink by the factor.
TEST_F(TileCombineTest, FractionalReductionsAverageTheTwoByTwoAtEachOutputsOffset) {
  struct Case {
    int32_t block, outputs, stride, factor;
    bool (*reduce)(ReductionState&, bool);
  };
  for (const Case& c : {Case{3, 2, 160, 0x18000, &reduce_tile_3_to_2}, Case{5, 4, 192, 0x14000, &reduce_tile_5_to_4}}) {
    SCOPED_TRACE(c.block);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 240; ++x) mask[y * 960 + x] = static_cast<uint8_t>((x * 7 + y * 3) & 0xFF);
    ReductionState s;
    s.source = tile.data();
    s.mask = mask.data();
    s.mask_stride = 960;
    s.steps[0] = 0x30000;
    s.start = FixedPoint{0x60000, 0x90000};
    s.bounds = SourceBounds{0, 0xF00000, 0, 0xF00000};
    ASSERT_TRUE(c.reduce(s, false));
    EXPECT_EQ(s.stride, c.stride);
    EXPECT_EQ(s.steps[0], tbx_fixed_div(0x30000, c.factor));
    EXPECT_EQ(s.bounds.xmax, tbx_fixed_div(0xF00000, c.factor));
    for (const auto& [a, b, i, j] : {std::array{0, 0, 0, 0}, std::array{1, 2, 1, 0}, std::array{7, 3, c.outputs - 1, c.outputs - 1}}) {
      const int sy = c.block * a + i, sx = c.block * b + j;
      const int oy = c.outputs * a + i, ox = c.outputs * b + j;
      EXPECT_EQ(s.source[oy * s.stride + ox],
                average_2x2_weighted(tile[sy * 240 + sx], tile[sy * 240 + sx + 1], tile[(sy + 1) * 240 + sx],
                                     tile[(sy + 1) * 240 + sx + 1], false));
      const int sum = mask[sy * 960 + sx] + mask[sy * 960 + sx + 1] + mask[(sy + 1) * 960 + sx] + mask[(sy + 1) * 960 + sx + 1];
      EXPECT_EQ(s.mask[oy * s.mask_stride + ox], sum >> 2);
    }
  }
  ReductionState none;
  EXPECT_FALSE(reduce_tile_3_to_2(none, true));
}

TEST_F(TileCombineTest, MaskedCombineGoesThroughTheEngineProcedure) {
  static std::vector<uint32_t> seen;
  static int32_t calls;
  seen.clear();
  calls = 0;
  const FloatCombineProc previous = IRIP::GetFloatCombineProc();
  IRIP::SetFloatCombineProc([](uint32_t* dst, const uint32_t* src, int16_t count) {
    ++calls;
    seen.assign(src, src + count);
    for (int16_t i = 0; i < count; ++i) dst[i] = src[i] ^ 0x00FFFFFF;
  });
  mask[0] = 0;  // row 0, column 0 unselected
  FixedAffine identity;
  TileCombineJob j = job(combine_masked, &identity);
  j.mask = mask.data();
  combine_tile_rows(j);
  IRIP::SetFloatCombineProc(previous);
  EXPECT_EQ(calls, 64);  // once per window row
  // The last row's values: mask 255 on an opaque pixel gives transparency 1.
  EXPECT_EQ(seen[2] >> 24, 1u);
  EXPECT_EQ(buffer[63 * 64 + 2], (tile[63 * 240 + 2] | 0x01000000) ^ 0x00FFFFFF);
}

TEST_F(TileCombineTest, MaskedRowsMatchTheEngineProcedureAppliedByHand) {
  mask[0] = 0;
  IRIP::float_combine_setup(0x10000 >> 1, false, 0, false, false, false, false, false);
  const FloatCombineProc proc = IRIP::GetFloatCombineProc();
  ASSERT_NE(proc, nullptr);
  FixedAffine identity;
  TileCombineJob j = job(combine_masked, &identity);
  j.window_rect = ShortRect{0, 0, 1, 4};
  j.mask = mask.data();
  std::vector<uint32_t> expected = buffer;
  uint32_t src[4] = {tile[0] | 0xFF000000, tile[1] | 0x01000000, tile[2] | 0x01000000,
                     tile[3] | 0x01000000};
  proc(expected.data(), src, 4);
  combine_tile_rows(j);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(buffer[i], expected[i]) << i;
}

// Zoomed in, rows that read one source row share their result; drawn a row at a time (no row
// below to share with) is the reference. The buffer below holds pairs of equal rows, rows that
// differ from the one above and partly transparent paint, so that a row copied down where the
// buffer differed would show.
struct ZoomCase {
  const char* name;
  int16_t mode;
  int16_t method;  // -1: copy, no combine set up
  bool masked;
  int32_t step;   // window pixel to document, 16.16
  int32_t start;  // document point of the first pixel, 16.16
};
class ZoomedRowsTest : public TileCombineTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomedRowsTest, RowsSharingASourceRowMatchRowsDrawnAlone) {
  const ZoomCase& c = GetParam();
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (uint32_t& v : tile) v = next();
  for (int y = 0; y < 64; ++y) {
    const int from = y < 32 ? y / 2 * 2 : y;  // equal pairs above, all different below
    for (int x = 0; x < 64; ++x) buffer[y * 64 + x] = static_cast<uint32_t>(from * 977 + x * 131) & 0x00FFFFFF;
  }
  buffer[10 * 64 + 40] ^= 1;  // one pair that differs by a single pixel
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<uint8_t>(next() >> 24);
  if (c.method >= 0) IRIP::float_combine_setup(0xC000, false, c.method, false, false, false, false, false);
  FixedAffine zoomed;
  zoomed.xx = zoomed.yy = c.step;
  TileCombineJob j = job(c.mode, &zoomed);
  j.start = FixedPoint{c.start, c.start};
  j.zoom = tbx_fixed_div(0x10000, c.step);
  if (c.masked) j.mask = mask.data();
  std::vector<uint32_t> alone = buffer;
  std::vector<uint32_t> row_scratch(512);
  for (int16_t y = 0; y < 64; ++y) {
    TileCombineJob one = j;
    one.buffer = alone.data();
    one.scratch = row_scratch.data();
    one.rows_from = y;
    one.rows_to = static_cast<int16_t>(y + 1);
    combine_tile_rows(one);
  }
  combine_tile_rows(j);
  int differing = 0;
  for (size_t i = 0; i < buffer.size(); ++i) differing += buffer[i] != alone[i];
  EXPECT_EQ(differing, 0) << c.name;
  EXPECT_NE(buffer, std::vector<uint32_t>(buffer.size(), buffer[0])) << c.name;
  if (c.mode != combine_copy) return;
  // A copy is the nearest source pixel of every window pixel.
  int wrong = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      wrong += buffer[y * 64 + x] != tile[((c.start + y * c.step) >> 16) * 240 + ((c.start + x * c.step) >> 16)];
  EXPECT_EQ(wrong, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, ZoomedRowsTest,
    ::testing::Values(ZoomCase{"copy 200%", combine_copy, -1, false, 0x8000, 0},
                      ZoomCase{"copy 200% from a half pixel", combine_copy, -1, false, 0x8000, 0x18000},
                      ZoomCase{"copy 300%", combine_copy, -1, false, 0x5555, 0x4000},
                      ZoomCase{"normal 200%", combine_masked, kCompositeNormal, false, 0x8000, 0x18000},
                      ZoomCase{"normal 150%", combine_masked, kCompositeNormal, false, 0xAAAB, 0},
                      ZoomCase{"multiply 400% through a mask", combine_masked, kCompositeMultiply, true, 0x4000, 0x2000},
                      ZoomCase{"dissolve 200% (window coordinates)", combine_masked, kCompositeDissolve, false, 0x8000, 0}),
    [](const ::testing::TestParamInfo<ZoomCase>& info) { return std::to_string(info.index); });

// Rows copied down are known to repeat the row above over the copied columns; a row written any
// other way, and the row after it, no longer are there (one run of columns a row, the wider kept).
TEST(RepeatedRows, WhatIsKnownFollowsEveryRowWritten) {
  RowRepeats r;
  r.start(10, 20);
  r.drawn(10, 0, 100, 3);
  EXPECT_FALSE(r.repeats(10, 0, 100));  // the first row has no row above it here
  EXPECT_TRUE(r.repeats(11, 0, 100));
  EXPECT_TRUE(r.repeats(13, 5, 50));
  EXPECT_FALSE(r.repeats(13, 50, 101));
  EXPECT_FALSE(r.repeats(14, 0, 1));
  r.drawn(12, 40, 60, 0);  // row 12 changed in the middle: it and row 13 keep their left part
  EXPECT_TRUE(r.repeats(12, 0, 40));
  EXPECT_FALSE(r.repeats(12, 39, 41));
  EXPECT_FALSE(r.repeats(12, 60, 100));
  EXPECT_TRUE(r.repeats(13, 0, 40));
  EXPECT_FALSE(r.repeats(13, 40, 100));
  EXPECT_TRUE(r.repeats(11, 0, 100));
  r.drawn(11, 30, 100, 2);  // copied again: what was known and what was copied join
  EXPECT_FALSE(r.repeats(11, 30, 31));
  EXPECT_TRUE(r.repeats(11, 0, 30));
  EXPECT_TRUE(r.repeats(12, 0, 100));
  EXPECT_TRUE(r.repeats(13, 0, 100));
  r.drawn(15, 0, 10, 1);
  r.drawn(15, 50, 80, 1);  // apart from what was known: the wider run stays
  EXPECT_FALSE(r.repeats(16, 0, 10));
  EXPECT_TRUE(r.repeats(16, 50, 80));
  r.drawn(15, 80, 90, 1);  // touching it: they join
  EXPECT_TRUE(r.repeats(16, 50, 90));
  r.drawn(16, 0, 200, 0);
  EXPECT_FALSE(r.repeats(16, 50, 51));
  EXPECT_FALSE(r.repeats(17, 50, 51));
  r.drawn(18, 0, 100, 5);  // copies past the rows tracked are passed over
  EXPECT_TRUE(r.repeats(19, 0, 100));
  EXPECT_FALSE(r.repeats(20, 0, 100));
  EXPECT_FALSE(r.repeats(19, 0, 0));
  r.forget();
  EXPECT_FALSE(r.repeats(12, 0, 1));
  EXPECT_FALSE(r.repeats(19, 0, 100));
}

// Zoomed in, a layer combined over rows the canvas was copied down into copies its rows down where
// they are known to repeat, and draws them where a later piece, a checkerboard or a one-row piece,
// wrote one of a pair or a pair across two: the pixels are those drawn comparing every row.
TEST_F(TileCombineTest, ZoomedInRowsKnownToRepeatAreCopiedDownOnlyWhereTheyStillDo) {
  uint32_t seed = 4242;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (uint32_t& v : tile) v = next();
  for (uint32_t& v : buffer) v = next() & 0x00FFFFFF;
  IRIP::float_combine_setup(0xC000, false, kCompositeNormal, false, false, false, false, false);
  FixedAffine zoomed;
  zoomed.xx = zoomed.yy = 0x8000;
  std::vector<uint32_t> compared = buffer;
  RowRepeats repeats;
  repeats.start(0, 64);
  auto both = [&](TileCombineJob j) {
    TileCombineJob plain = j;
    plain.buffer = compared.data();
    combine_tile_rows(plain);
    j.repeats = &repeats;
    combine_tile_rows(j);
  };
  both(job(combine_copy, &zoomed));
  TileCombineJob one_row = job(combine_copy, &zoomed);
  one_row.window_rect = ShortRect{21, 8, 22, 40};
  one_row.start = FixedPoint{3 << 16, 100 << 16};
  both(one_row);
  // A pair of rows across two of the canvas's pairs: the row after it no longer repeats it.
  TileCombineJob across = one_row;
  across.window_rect = ShortRect{33, 8, 35, 40};
  both(across);
  TileCombineJob checks = job(combine_checkerboard, &zoomed);
  checks.window_rect = ShortRect{41, 0, 42, 64};
  both(checks);
  TileCombineJob layer = job(combine_masked, &zoomed);
  layer.start = FixedPoint{7 << 16, 50 << 16};
  both(layer);
  int differing = 0;
  for (size_t i = 0; i < buffer.size(); ++i) differing += buffer[i] != compared[i];
  EXPECT_EQ(differing, 0);
  EXPECT_NE(buffer[20 * 64 + 10], buffer[21 * 64 + 10]);
  EXPECT_NE(buffer[40 * 64 + 10], buffer[41 * 64 + 10]);
  EXPECT_NE(buffer[34 * 64 + 10], buffer[35 * 64 + 10]);
  EXPECT_EQ(buffer[30 * 64 + 10], buffer[31 * 64 + 10]);
}

}  // namespace

namespace {

TEST(MaskRows, GreyAndOverlayModes) {
  std::vector<uint8_t> mask(960 * 240, 255);
  mask[0] = 0;
  mask[1] = 128;
  FixedAffine identity;
  std::vector<uint32_t> buffer(4, 0x00FFFFFF);
  MaskCombineJob job;
  job.window_to_doc = &identity;
  job.window_rect = ShortRect{0, 0, 1, 4};
  job.band = job.window_rect;
  job.mask = mask.data();
  job.piece = ShortRect{0, 0, 240, 240};
  job.buffer = buffer.data();
  job.mode = combine_mask_grey;
  combine_mask_rows(job);
  EXPECT_EQ(buffer[0], 0x00000000u);
  EXPECT_EQ(buffer[1], 0x00808080u);
  EXPECT_EQ(buffer[2], 0x00FFFFFFu);
  // The overlay tints unselected pixels with the colour at the opacity; selected ones stay.
  std::fill(buffer.begin(), buffer.end(), 0x00FFFFFF);
  job.mode = combine_mask_colour_overlay;
  job.colour = 0x00FF0000;
  job.opacity = 65535;
  combine_mask_rows(job);
  EXPECT_EQ(buffer[0] >> 16, 0xFFu);
  EXPECT_LE(buffer[0] & 0xFF, 1u);  // the weight stops just short of 1
  EXPECT_EQ(buffer[2], 0x00FFFFFFu);
  EXPECT_EQ(buffer[1] >> 16, 0xFFu);
  EXPECT_NEAR(static_cast<int>(buffer[1] & 0xFF), 128, 2);
}

// A thread's share of a mask piece's rows gives the pixels the whole piece gives there, straight,
// zoomed and turned (its points are stepped to its first row at once).
TEST(MaskRows, SharesOfThePieceMatchTheWhole) {
  std::vector<uint8_t> mask(960 * 240);
  uint32_t seed = 777;
  for (uint8_t& m : mask) m = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  for (const double angle : {0.0, 0.5, 2.4}) {
    for (const int32_t step : {0x10000, 0x8000, 0x28000}) {
      SCOPED_TRACE(testing::Message() << "angle " << angle << ", step " << step);
      FixedAffine view;
      view.xx = view.yy = static_cast<int32_t>(std::lround(std::cos(angle) * step));
      view.yx = static_cast<int32_t>(std::lround(std::sin(angle) * step));
      view.xy = -view.yx;
      std::vector<uint32_t> whole(64 * 64, 0x00FFFFFF);
      MaskCombineJob job;
      job.mode = combine_mask_grey;
      job.window_to_doc = &view;
      job.window_rect = ShortRect{0, 0, 64, 64};
      job.band = job.window_rect;
      job.start = FixedPoint{120 << 16, 110 << 16};
      job.mask = mask.data();
      job.piece = ShortRect{0, 0, 240, 240};
      job.buffer = whole.data();
      combine_mask_rows(job);
      EXPECT_NE(whole, std::vector<uint32_t>(whole.size(), 0x00FFFFFF));
      std::vector<uint32_t> shared(64 * 64, 0x00FFFFFF);
      for (const auto& [from, to] : {std::array{0, 5}, std::array{5, 23}, std::array{23, 24}, std::array{24, 64}}) {
        MaskCombineJob share = job;
        share.buffer = shared.data();
        share.rows_from = static_cast<int16_t>(from);
        share.rows_to = static_cast<int16_t>(to);
        combine_mask_rows(share);
      }
      EXPECT_EQ(shared, whole);
    }
  }
}

}  // namespace
