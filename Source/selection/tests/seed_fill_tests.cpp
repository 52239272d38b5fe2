// The region a click picks: both region growers over the real tile engine, the pixel tests at
// their edges, the limit rectangle, and a segment block refused in the middle of a fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/tree/canvas.h"
#include "selection/seed_fill.h"
#include "selection/selection_faults.h"
#include "selection_fixture.h"

namespace {

constexpr uint32_t kBack = 0x102030;
constexpr uint32_t kShape = 0xFFFFFF;

using Grow = void (*)(int16_t, int16_t);

class RegionFill : public seltest::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    use(c);
    FillState& s = fill_state();
    s.FillTestKind = kFillTestExact;
    s.tolerance = 0;
    s.feather = 0;
    s.composite_over_white = 0;
    s.transparency_codes = 0;
    s.channel_target = 0;
    s.channel_entry = nullptr;
  }
  void TearDown() override {
    free_fill_bitmap();
    fill_state().fill_canvas = nullptr;
    fill_state().fill_target = nullptr;
    selection_faults() = default_selection_faults();
    SelectionTest::TearDown();
  }
  void use(canvas* target) {
    FillState& s = fill_state();
    s.fill_canvas = target;
    s.fill_target = target;
    s.fill_limit_rect = ShortRect{0, 0, target->height, target->width};
  }
  static void put(picture* p, int16_t h, int16_t v, uint32_t value) {
    p->plane_database(plane_colour)->pb_put_nomask(v, h, 1, &value);
  }
  // Rows of '#' (kShape) and '.' (kBack) drawn with their top-left corner at (h, v).
  void draw(const std::vector<std::string>& rows, int16_t h, int16_t v) {
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        put(c, static_cast<int16_t>(h + x), static_cast<int16_t>(v + y), rows[y][x] == '#' ? kShape : kBack);
  }
  static bool marked(int16_t h, int16_t v) { return bitmap_test_bit(fill_bitmap_row(v), h); }
  static int32_t marked_count(const picture* p) {
    int32_t n = 0;
    for (int16_t v = 0; v < p->height; ++v)
      for (int16_t h = 0; h < p->width; ++h) n += marked(h, v);
    return n;
  }
  static void expect_bounds(const ShortRect& r) {
    const ShortRect& b = fill_state().fill_bounds;
    EXPECT_EQ(b.top, r.top);
    EXPECT_EQ(b.left, r.left);
    EXPECT_EQ(b.bottom, r.bottom);
    EXPECT_EQ(b.right, r.right);
  }
};

struct Driver {
  const char* name;
  Grow grow;
};
const Driver kDrivers[] = {{"span_fill", span_fill}, {"seed_fill_by_color", seed_fill_by_color}};

TEST_F(RegionFill, ALonePixelAndACheckerboardSquareFillOnlyThemselves) {
  for (const Driver& d : kDrivers) {
    SCOPED_TRACE(d.name);
    draw({"#.#.#", ".#.#.", "#.#.#", ".#.#.", "#.#.#"}, 20, 30);
    put(c, 100, 80, 0x00FF00);
    ASSERT_TRUE(alloc_fill_bitmap());
    d.grow(100, 80);
    EXPECT_EQ(marked_count(c), 1);
    EXPECT_TRUE(marked(100, 80));
    expect_bounds(ShortRect{80, 100, 81, 101});
    ASSERT_TRUE(alloc_fill_bitmap());
    // Diagonal neighbours are not connected.
    d.grow(22, 32);
    EXPECT_EQ(marked_count(c), 1);
    expect_bounds(ShortRect{32, 22, 33, 23});
    free_fill_bitmap();
  }
}

// Shapes the fill must turn back around: the reverse pushes reach the arms that the first
// direction passes by.
TEST_F(RegionFill, UAndSShapesAreFilledWholeFromEitherEnd) {
  const std::vector<std::string> shapes[] = {
      {"#....#", "#....#", "#....#", "######"},                               // U, seeded in an arm
      {"######", "#.....", "######", ".....#", "######", "#.....", "######"},  // S
      {"######", "#....#", "#.##.#", "#..#.#", "####.#"},                      // a spiral
  };
  for (const auto& shape : shapes) {
    int32_t cells = 0;
    for (const std::string& row : shape) cells += static_cast<int32_t>(std::count(row.begin(), row.end(), '#'));
    for (const Driver& d : kDrivers) {
      for (const bool from_end : {false, true}) {
        SCOPED_TRACE(std::string(d.name) + (from_end ? " from the end" : " from the start") + " " + shape[0]);
        // Put the shape on a field of its own so nothing outside touches it.
        draw(std::vector<std::string>(shape.size() + 2, std::string(shape[0].size() + 2, '.')), 49, 49);
        draw(shape, 50, 50);
        ASSERT_TRUE(alloc_fill_bitmap());
        const int16_t sv = static_cast<int16_t>(from_end ? 50 + shape.size() - 1 : 50);
        const std::string& seed_row = shape[static_cast<size_t>(sv - 50)];
        const int16_t sh = static_cast<int16_t>(50 + (from_end ? seed_row.rfind('#') : seed_row.find('#')));
        d.grow(sh, sv);
        EXPECT_EQ(marked_count(c), cells);
        for (size_t y = 0; y < shape.size(); ++y)
          for (size_t x = 0; x < shape[y].size(); ++x)
            EXPECT_EQ(marked(static_cast<int16_t>(50 + x), static_cast<int16_t>(50 + y)), shape[y][x] == '#') << x << "," << y;
        expect_bounds(ShortRect{50, 50, static_cast<int16_t>(50 + shape.size()), static_cast<int16_t>(50 + shape[0].size())});
        free_fill_bitmap();
      }
    }
  }
}

TEST_F(RegionFill, ToleranceIsTheAverageChannelDistanceInclusive) {
  FillState& s = fill_state();
  s.FillTestKind = kFillTestTolerance;
  s.tolerance = 32;
  put(c, 10, 10, 0x404040);
  put(c, 11, 10, 0x5E5E64);  // 30, 30, 36: average 32
  put(c, 12, 10, 0x404040);
  put(c, 10, 11, 0x5E5E67);  // 30, 30, 39: average 33
  for (const Driver& d : kDrivers) {
    SCOPED_TRACE(d.name);
    ASSERT_TRUE(alloc_fill_bitmap());
    d.grow(10, 10);
    EXPECT_EQ(s.fill_threshold, 32);
    EXPECT_TRUE(marked(11, 10));
    EXPECT_TRUE(marked(12, 10));
    EXPECT_FALSE(marked(10, 11));
    free_fill_bitmap();
  }
  EXPECT_EQ(color_distance(0x404040, 0x5E5E64), 32);
  EXPECT_EQ(color_distance(0x404040, 0x5E5E67), 33);
}

TEST_F(RegionFill, TheLimitRectangleStopsTheRegionAndAnOversizedOneIsTheWholePicture) {
  FillState& s = fill_state();
  // The whole canvas is one colour: the region is whatever the limit lets in.
  for (const Driver& d : kDrivers) {
    SCOPED_TRACE(d.name);
    s.fill_limit_rect = ShortRect{10, 20, 40, 60};
    ASSERT_TRUE(alloc_fill_bitmap());
    d.grow(30, 25);
    EXPECT_EQ(marked_count(c), 30 * 40);
    expect_bounds(ShortRect{10, 20, 40, 60});
    s.fill_limit_rect = ShortRect{-500, -500, 5000, 5000};
    ASSERT_TRUE(alloc_fill_bitmap());
    d.grow(0, 0);
    EXPECT_EQ(marked_count(c), kWidth * kHeight);
    expect_bounds(ShortRect{0, 0, kHeight, kWidth});
    free_fill_bitmap();
  }
  // The generic fill tests the seed against the limit too.
  s.fill_limit_rect = ShortRect{10, 20, 40, 60};
  ASSERT_TRUE(alloc_fill_bitmap());
  seed_fill_by_color(100, 100);
  EXPECT_EQ(marked_count(c), 0);
}

TEST_F(RegionFill, AMaskRegionSeedThatFailsStillLetsItsColumnAboveAndBelowIn) {
  FillState& s = fill_state();
  s.FillTestKind = kFillTestMaskThreshold;
  s.mask_threshold = 128;
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 0);
  set_mask(c, ShortRect{20, 40, 30, 50}, 200);  // rows 20..29
  set_mask(c, ShortRect{30, 45, 31, 46}, 0);    // the seed, just below the block
  set_mask(c, ShortRect{31, 45, 35, 46}, 200);  // and a tail below it
  ASSERT_TRUE(alloc_fill_bitmap());
  span_fill(45, 30);
  EXPECT_FALSE(marked(45, 30));
  EXPECT_TRUE(marked(40, 20));
  EXPECT_TRUE(marked(45, 34));
  EXPECT_EQ(marked_count(c), 100 + 4);
}

TEST_F(RegionFill, LayerPixelsAreSeenOverWhiteOrByTheirTransparencyCode) {
  FillState& s = fill_state();
  s.composite_over_white = 1;
  EXPECT_EQ(fill_layer_sample(0xFF123456) & 0x00FFFFFF, 0xFFFFFFu);
  EXPECT_EQ(fill_layer_sample(0x00123456), 0x00123456u);
  s.composite_over_white = 0;
  s.transparency_codes = 1;
  EXPECT_EQ(fill_layer_sample(0xFF123456), 0u);
  EXPECT_EQ(fill_layer_sample(0x00123456), 0x808080u);
  EXPECT_EQ(fill_layer_sample(0x10123456), 255u - 0x10);
}

// A comb: one bar and 1200 teeth, whose runs overflow the first segment block at once.
TEST_F(RegionFill, ARefusedSegmentBlockEndsTheFillWithWhatItReachedAndLeaksNothing) {
  canvas* comb = create_canvas(12, 2400, "comb", 0xFF000000 | kBack, false);
  ASSERT_NE(comb, nullptr);
  for (int16_t v = 1; v < 12; ++v)
    for (int16_t h = 0; h < 2400; h += 2) put(comb, h, v, kShape);
  std::vector<uint32_t> bar(2400, kShape);
  comb->plane_database(plane_colour)->pb_put_nomask(0, 0, 2400, bar.data());
  use(comb);
  static int32_t live, allowed;
  live = 0;
  allowed = 2;  // the bitmap and the first block
  selection_faults().alloc_fill_block = [](int32_t bytes) -> void* {
    if (allowed-- <= 0) return nullptr;
    ++live;
    return default_selection_faults().alloc_fill_block(bytes);
  };
  selection_faults().free_fill_block = [](void* block) {
    --live;
    default_selection_faults().free_fill_block(block);
  };
  ASSERT_TRUE(alloc_fill_bitmap());
  span_fill(0, 0);
  EXPECT_EQ(fill_state().out_of_memory, 1);
  const int32_t reached = marked_count(comb);
  EXPECT_GT(reached, 2400);
  EXPECT_LT(reached, 2400 + 1200 * 11);
  free_fill_bitmap();
  EXPECT_EQ(live, 0);
  // With memory to spare the same fill reaches every tooth and frees its extra blocks as it goes.
  live = 0;
  allowed = 1000;
  ASSERT_TRUE(alloc_fill_bitmap());
  span_fill(0, 0);
  EXPECT_EQ(fill_state().out_of_memory, 0);
  EXPECT_EQ(marked_count(comb), 2400 + 1200 * 11);
  EXPECT_EQ(live, 2);
  free_fill_bitmap();
  EXPECT_EQ(live, 0);
  // A bitmap or first block refused: nothing stays.
  allowed = 1;
  EXPECT_FALSE(alloc_fill_bitmap());
  EXPECT_EQ(live, 0);
  EXPECT_EQ(fill_state().fill_bitmap, nullptr);
  selection_faults() = default_selection_faults();
  use(c);
  current_canvas = c;
  release_cruiser(comb);
}

}  // namespace
