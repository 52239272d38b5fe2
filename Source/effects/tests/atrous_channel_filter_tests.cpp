// The smoothing filter of the focus commands and the woodcut, over real tile-engine planes: its
// line access at the picture's edges, the kernel of each family on known lines, the fractional
// blend, and what blur, high pass and unsharp mask make of known pictures.
#include <gtest/gtest.h>

#include <vector>

#include "color/numeric_rounding.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "effects/atrous/atrous_channel_filter.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tile_engine_run.h"

namespace {

class AtrousFilter : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tiles_.start("atrous_filter", 0, 20)); }
  void TearDown() override {
    for (canvas* c : made_) c->release();
    tiles_.stop();
  }
  canvas* picture_of(int16_t height, int16_t width) {
    canvas* c = create_canvas(height, width, "/tmp/atrous.rif", 0x00FFFFFF, false);
    if (c) made_.push_back(c);
    return c;
  }
  static picture_database plane_like(picture* p, bool mask = false) {
    picture_database plane;
    IPictureDatabase* db = IRIP::CreatePictureDatabase(static_cast<int16_t>(mask ? (p->width + 3) / 4 : p->width),
                                                       p->height, mask ? 0u : 0xFF000000u, tdt_pixel32, 0.0, 0.0);
    if (db) plane.adopt(db, p);
    return plane;
  }
  static void put_row(picture* p, int16_t y, const std::vector<uint32_t>& v) {
    p->plane_database(plane_colour)->pb_put(y, 0, static_cast<int16_t>(v.size()), v.data());
  }
  static std::vector<uint32_t> row_of(picture* p, int16_t y) {
    std::vector<uint32_t> v(static_cast<size_t>(p->width));
    p->plane_database(plane_colour)->pb_get(y, 0, p->width, v.data());
    return v;
  }
  static std::vector<uint32_t> all_of(picture* p) {
    std::vector<uint32_t> v;
    for (int16_t y = 0; y < p->height; ++y) {
      const std::vector<uint32_t> r = row_of(p, y);
      v.insert(v.end(), r.begin(), r.end());
    }
    return v;
  }
  static void fill(picture* p, uint32_t (*value)(int16_t x, int16_t y)) {
    for (int16_t y = 0; y < p->height; ++y) {
      std::vector<uint32_t> r(static_cast<size_t>(p->width));
      for (int16_t x = 0; x < p->width; ++x) r[static_cast<size_t>(x)] = value(x, y);
      put_row(p, y, r);
    }
  }
  static std::vector<uint32_t> tops(const std::vector<uint32_t>& v) {
    std::vector<uint32_t> t;
    for (uint32_t x : v) t.push_back(x >> 24);
    return t;
  }
  riptest::TileEngineRun tiles_;
  std::vector<canvas*> made_;
};

TEST_F(AtrousFilter, RunsBeyondThePictureRepeatTheirEndsOrWrapRound) {
  canvas* p = picture_of(5, 4);
  ASSERT_NE(p, nullptr);
  fill(p, [](int16_t x, int16_t y) { return static_cast<uint32_t>(y * 10 + x); });
  AtrousChannelFilter f;
  std::vector<uint32_t> buffer(10);
  f.get_pixel_column(p, p->planes[plane_colour], -2, 1, 10, buffer.data());
  EXPECT_EQ(buffer, (std::vector<uint32_t>{1, 1, 1, 11, 21, 31, 41, 41, 41, 41}));
  p->wrap_around = 1;
  f.get_pixel_column(p, p->planes[plane_colour], -2, 1, 10, buffer.data());
  EXPECT_EQ(buffer, (std::vector<uint32_t>{31, 41, 1, 11, 21, 31, 41, 1, 11, 21}));
  // A line index beyond the picture moves one period with the wrap, else to the nearest line.
  f.get_pixel_column(p, p->planes[plane_colour], 0, -1, 1, buffer.data());
  EXPECT_EQ(buffer[0], 3u);
  p->wrap_around = 0;
  f.get_pixel_column(p, p->planes[plane_colour], 0, -1, 1, buffer.data());
  EXPECT_EQ(buffer[0], 0u);
  f.get_pixel_row(p, p->planes[plane_colour], 5, 3, 1, buffer.data());
  EXPECT_EQ(buffer[0], 43u);

  // Writes are clipped: outside columns write nothing, a run from above skips its head.
  const std::vector<uint32_t> before = all_of(p);
  const std::vector<uint32_t> sevens(10, 7);
  f.put_pixel_column(p, p->planes[plane_colour], 0, 4, 5, sevens.data());
  f.put_pixel_column(p, p->planes[plane_colour], 0, -1, 5, sevens.data());
  EXPECT_EQ(all_of(p), before);
  const std::vector<uint32_t> counted{100, 101, 102, 103, 104, 105, 106, 107};
  f.put_pixel_column(p, p->planes[plane_colour], -3, 2, 5, counted.data());
  EXPECT_EQ(row_of(p, 0)[2], 103u);
  EXPECT_EQ(row_of(p, 1)[2], 104u);
  EXPECT_EQ(row_of(p, 2)[2], 22u);

  // Mask runs carry the mask byte in byte 0 and leave the other bytes of the buffer alone.
  picture_database mask = plane_like(p, true);
  const std::vector<uint32_t> levels{9, 8, 7, 6};
  mask.database()->pb_put_mask(1, 0, 4, levels.data(), 0, false);
  std::vector<uint32_t> read(6, 0xABCDEF00u);
  f.get_mask_row(p, mask, 1, -1, 6, read.data());
  EXPECT_EQ(read, (std::vector<uint32_t>{0xABCDEF09u, 0xABCDEF09u, 0xABCDEF08u, 0xABCDEF07u, 0xABCDEF06u, 0xABCDEF06u}));
}

TEST_F(AtrousFilter, EachFamilysKernelOnKnownLines) {
  canvas* p = picture_of(1, 4);
  ASSERT_NE(p, nullptr);
  const ShortRect line{0, 0, 1, 4};
  AtrousChannelFilter f;
  // Top byte: 0, 0, 255, 255 becomes 0, 64, 191, 255, the colour bytes untouched.
  put_row(p, 0, {0x00000011u, 0x00000022u, 0xFF000033u, 0xFF000044u});
  ASSERT_TRUE(f.bind(p, p->planes[plane_colour], plane_like(p), &line));
  f.smooth_top_pass(1, nullptr);
  EXPECT_EQ(row_of(p, 0), (std::vector<uint32_t>{0x00000011u, 0x40000022u, 0xBF000033u, 0xFF000044u}));

  // Mask plane: the same on the mask byte.
  picture_database mask = plane_like(p, true);
  const std::vector<uint32_t> levels{0, 0, 255, 255};
  mask.database()->pb_put_mask(0, 0, 4, levels.data(), 0, false);
  ASSERT_TRUE(f.bind(p, mask, plane_like(p, true), &line));
  f.smooth_mask_pass(1, nullptr);
  std::vector<uint32_t> got(4, 0);
  mask.database()->pb_get_mask(0, 0, 4, got.data(), 0, false);
  EXPECT_EQ(got, (std::vector<uint32_t>{0, 64, 191, 255}));

}

TEST_F(AtrousFilter, TheCoverageWeightedKernelTakesWhatLiesBeyondALineForEmpty) {
  // Three equal rows, so that the middle row's vertical stage keeps it as it is.
  canvas* p = picture_of(3, 4);
  ASSERT_NE(p, nullptr);
  const ShortRect all{0, 0, 3, 4};
  AtrousChannelFilter f;
  // Opaque pixels take the plain kernel inside, while the emptiness beyond the ends makes the
  // border partly transparent and weights the colours 2:1.
  for (int16_t y = 0; y < 3; ++y) put_row(p, y, {0x00000030u, 0x00000060u, 0x00000090u, 0x000000C0u});
  ASSERT_TRUE(f.bind(p, p->planes[plane_colour], plane_like(p), &all));
  f.smooth_covered_pass(1, nullptr);
  EXPECT_EQ(row_of(p, 1), (std::vector<uint32_t>{0x40000040u, 0x00000060u, 0x00000090u, 0x400000B0u}));
  // Empty pixels give the empty value, whatever their colour bytes held.
  for (int16_t y = 0; y < 3; ++y) put_row(p, y, std::vector<uint32_t>(4, 0xFF123456u));
  f.smooth_covered_pass(1, nullptr);
  EXPECT_EQ(row_of(p, 1), std::vector<uint32_t>(4, 0xFF000000u));
}

TEST_F(AtrousFilter, TheFractionalPassBlendsByItsWeight) {
  canvas* p = picture_of(1, 3);
  ASSERT_NE(p, nullptr);
  const ShortRect line{0, 0, 1, 3};
  AtrousChannelFilter f;
  const std::vector<uint32_t> start{0x00000000u, 0x00000000u, 0x04000000u};
  struct Case {
    float fraction;
    std::vector<uint32_t> tops;
  };
  // The full pass gives 0, 1, 3; half of it rounds the half-way values up.
  for (const Case& c : {Case{1.0f, {0, 1, 3}}, Case{0.0f, {0, 0, 4}}, Case{0.5f, {0, 1, 4}}}) {
    put_row(p, 0, start);
    ASSERT_TRUE(f.bind(p, p->planes[plane_colour], plane_like(p), &line));
    f.smooth_top_fraction(1, c.fraction, nullptr);
    EXPECT_EQ(tops(row_of(p, 0)), c.tops) << c.fraction;
  }
}

TEST_F(AtrousFilter, BlurHighPassAndUnsharpFollowTheRadius) {
  canvas* p = picture_of(16, 16);
  ASSERT_NE(p, nullptr);
  const ShortRect all{0, 0, 16, 16};
  const auto pattern = [](int16_t x, int16_t y) {
    return static_cast<uint32_t>((x * 13 + y * 7) & 0xFF) * 0x010101u | static_cast<uint32_t>(x * 9) << 24;
  };
  fill(p, pattern);
  const std::vector<uint32_t> before = all_of(p);
  int calls = 0;
  static int* counter = nullptr;
  counter = &calls;
  const FilterProgressFn count = [](float) { ++*counter; };
  {
    AtrousChannelFilter f;  // radius 0: nothing changes and nothing is reported
    f.blur_color(p, p->planes[plane_colour], plane_like(p), &all, 0.0f, count, 0);
    f.unsharp_color(p, p->planes[plane_colour], plane_like(p), plane_like(p), &all, 0.0f, 1.0f, 1.0f, 1, 1, 1, count, 0);
  }
  EXPECT_EQ(all_of(p), before);
  EXPECT_EQ(calls, 0);
  {
    AtrousChannelFilter f;  // radius 1: one pass of weight 0, so the smoothing is the picture
    f.blur_color(p, p->planes[plane_colour], plane_like(p), &all, 1.0f, count, 0);
    EXPECT_EQ(all_of(p), before);
    f.high_pass_color(p, p->planes[plane_colour], plane_like(p), plane_like(p), &all, 1.0f, nullptr, 0);
    for (uint32_t v : all_of(p)) ASSERT_EQ(v & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(tops(all_of(p)), tops(before));  // byte 3 comes back from the saved copy
  }
  EXPECT_GT(calls, 0);

  // Radius 2 is one full [1 2 1] pass each way: the same as calling that pass directly.
  fill(p, pattern);
  {
    AtrousChannelFilter f;
    f.blur_top(p, p->planes[plane_colour], plane_like(p), &all, 2.0f, nullptr);
  }
  const std::vector<uint32_t> by_radius = all_of(p);
  fill(p, pattern);
  {
    AtrousChannelFilter f;
    ASSERT_TRUE(f.bind(p, p->planes[plane_colour], plane_like(p), &all));
    f.smooth_top_pass(1, nullptr);
  }
  EXPECT_EQ(by_radius, all_of(p));
  EXPECT_NE(by_radius, before);

  // Unsharp with both gains 0 changes nothing; with only green, red, blue and byte 3 end as
  // they were although the passes smoothed them.
  fill(p, pattern);
  {
    AtrousChannelFilter f;
    f.unsharp_color(p, p->planes[plane_colour], plane_like(p), plane_like(p), &all, 4.0f, 0.0f, 0.0f, 1, 1, 1,
                    nullptr, 1);
    EXPECT_EQ(all_of(p), before);
    f.unsharp_color(p, p->planes[plane_colour], plane_like(p), plane_like(p), &all, 4.0f, 1.0f, 1.0f, 0, 1, 0,
                    nullptr, 0);
  }
  const std::vector<uint32_t> sharpened = all_of(p);
  bool green_moved = false;
  for (size_t i = 0; i < sharpened.size(); ++i) {
    ASSERT_EQ(sharpened[i] & 0xFFFF00FFu, before[i] & 0xFFFF00FFu) << i;
    green_moved = green_moved || (sharpened[i] & 0xFF00) != (before[i] & 0xFF00);
  }
  EXPECT_TRUE(green_moved);
}

TEST_F(AtrousFilter, AColourBlurAtTheEdgeOfATilingPictureReachesAcrossTheSeam) {
  canvas* p = picture_of(8, 8);
  ASSERT_NE(p, nullptr);
  const ShortRect top_half{0, 0, 4, 8};
  const auto bright_last_row = [](int16_t, int16_t y) { return y == 7 ? 0x00FFFFFFu : 0u; };
  for (const uint8_t wrap : {0, 1}) {
    fill(p, bright_last_row);
    p->wrap_around = wrap;
    AtrousChannelFilter f;
    f.blur_color(p, p->planes[plane_colour], plane_like(p), &top_half, 2.0f, nullptr, 0);
    EXPECT_EQ((row_of(p, 0)[3] & 0xFF) != 0, wrap == 1) << int(wrap);
    EXPECT_EQ(row_of(p, 7)[3], 0x00FFFFFFu);  // outside the rectangle
  }
}

TEST(AtrousMargins, GrowWithTheRadiusAndFloorsRoundAsTheProgramDoes) {
  for (auto [radius, margin] : {std::pair{0.0f, 0}, std::pair{1.0f, 2}, std::pair{2.0f, 3}, std::pair{100.0f, 126}})
    EXPECT_EQ(smoothing_margin(radius), margin) << radius;
  for (auto [x, floor] : {std::pair{0.9f, 0}, std::pair{-0.5f, -1}, std::pair{1.0f, 1}, std::pair{2.99999995f, 3}})
    EXPECT_EQ(floor_to_short(x), floor) << x;
}

}  // namespace
