// Smart strokes: the stored point set, the edge probe over the luminance plane, the disc blur
// against a brute-force average, and strokes traced and painted through a recording engine
// (their count, their lengths and their direction along the source's edges).
#include <gtest/gtest.h>

#include "document_window_test.h"
#include "exhausted_tiles.h"

#include <cmath>
#include <vector>

#include "brush_variant_record.h"
#include "brushes/auto_painting_run.h"
#include "brushes/auto_painting_settings.h"
#include "document/tree/document_globals.h"
#include "effects/smart_strokes/smart_strokes.h"
#include "exhausted_tiles.h"
#include "program_alerts.h"
#include "dabworks.h"
#include "paint/brush_host.h"
#include "paint/stroke_loop.h"
#include "rip.h"
#include "scoped_override.h"

namespace {

// Checks the smart stroke engine by putting recording functions in place of the brush engine's
// hooks, so a traced stroke becomes a list of points instead of paint. The hooks are plain
// functions without a context argument, so they and the tests meet in one record reached through
// recorded(), which SetUp clears. A fake key probe, also counted there, ends runs that would
// otherwise go on. Some tests fill the engine's luminance plane by hand and call one step of it;
// others let paint() build the plane from the clone source.
struct Recorded {
  std::vector<std::vector<BrushSavePnt>> strokes;
  // Goes up once for each finished stroke, so it should equal the number of strokes.
  int32_t ends = 0;
  int32_t key_checks = 0;
  // The number of probes answered "up" before the key reads as down. A negative value means the
  // key is never pressed.
  int32_t stop_after_checks = -1;
};
Recorded& recorded() {
  static Recorded r;
  return r;
}

// Starts a new stroke in the record. The offsets go onto a copy, so the engine's own point stays
// as it was and the record holds the position where paint would land.
void first_point(BrushSavePnt* s, StrokeParams& p, StructuredCloneParams&, bool) {
  BrushSavePnt at = *s;
  at.h += p.stroke_offset_h;
  at.v += p.stroke_offset_v;
  recorded().strokes.push_back({at});
}
// Adds to the stroke opened last, so first_point must have run before it; back() on an empty list
// would be undefined.
void next_point(BrushSavePnt* s, StrokeParams& p, StructuredCloneParams&, bool) {
  BrushSavePnt at = *s;
  at.h += p.stroke_offset_h;
  at.v += p.stroke_offset_v;
  recorded().strokes.back().push_back(at);
}
void draw_end() { ++recorded().ends; }
// Hands the colour back unchanged, so no brush colour logic takes part.
uint32_t well(BrushSavePnt*, uint32_t colour, bool, bool) { return colour; }
bool no() { return false; }
void nothing() {}

// Control+Break, probed once before every stroke, goes down after a number of probes.
int16_t keys(int key) {
  if (key != kAutoPaintingBreakKey) return 0;
  Recorded& r = recorded();
  ++r.key_checks;
  // With a limit of 96, probes 1 to 96 return 0 and probe 97 returns -1, which lets exactly 96
  // strokes through.
  return r.stop_after_checks >= 0 && r.key_checks > r.stop_after_checks ? -1 : 0;
}

constexpr int16_t kWidth = 60, kHeight = 40;

class SmartStrokes : public effectstest::DocumentWindowTest {
 protected:
  SmartStrokes() : SmartStrokes(kHeight, kWidth) {}
  // The resource flag is set in the constructor because it has to be in place before the base
  // class's SetUp runs.
  SmartStrokes(int16_t height, int16_t width) : DocumentWindowTest(height, width, 0x00FFFFFF) { flip_resources_ = true; }
  void SetUp() override {
    DocumentWindowTest::SetUp();
    // The brush variant is global and the tests change it, so it is copied before the known values
    // go in. With clone_sample at 0, strokes are painted without a clone source.
    kept_brush_ = current_brush_variant;
    current_brush_variant.radius = 4.0f;
    current_brush_variant.thinness = 1.0f;
    current_brush_variant.clone_sample = 0;
    current_brush_variant.stroke_type = 0;
    recorded() = Recorded{};
    auto_painting_settings().running = 0;
  }
  void TearDown() override {
    // The clone source may be the fixture's own canvas, so it is cleared before the base class
    // takes the document down.
    clone_source = nullptr;
    current_brush_variant = kept_brush_;
    DocumentWindowTest::TearDown();
  }
  // The engine's plane over the canvas size with the luminance of lum(row, column) and a
  // pattern in the lower 24 bits that every step must keep.
  template <typename Fn>
  void make_plane(SmartStrokeEngine& e, Fn lum) {
    e.width = kWidth;
    e.height = kHeight;
    // Lets go of any plane the engine already holds before it adopts the new one.
    e.luminance.release();
    ASSERT_TRUE(e.luminance.adopt(IRIP::CreatePictureDatabase(kWidth, kHeight, 0xFF000000u, tdt_pixel32, 0.0, 0.0), c));
    std::vector<uint32_t> row(static_cast<size_t>(kWidth));
    for (int16_t y = 0; y < kHeight; ++y) {
      // The luminance goes in the top byte. The pattern below it reaches at most 39 * 977 + 59 *
      // 31 = 39932, so it never spills into that byte.
      for (int16_t x = 0; x < kWidth; ++x) row[x] = static_cast<uint32_t>(lum(y, x)) << 24 | static_cast<uint32_t>(y * 977 + x * 31);
      e.luminance.database()->pb_put(y, 0, kWidth, row.data());
    }
  }
  // GetPixel takes the row first, and so does this helper.
  static uint32_t value(SmartStrokeEngine& e, int32_t y, int32_t x) {
    return e.luminance.database()->GetPixel(static_cast<int16_t>(y), static_cast<int16_t>(x));
  }
  BrushVariantRecord kept_brush_;
  testkit::ScopedOverride<void (*)(BrushSavePnt*, StrokeParams&, StructuredCloneParams&, bool)> first_{stroke_engine().first_point, first_point};
  testkit::ScopedOverride<void (*)(BrushSavePnt*, StrokeParams&, StructuredCloneParams&, bool)> next_{stroke_engine().next_point, next_point};
  testkit::ScopedOverride<void (*)()> end_{stroke_engine().draw_end, draw_end};
  testkit::ScopedOverride<uint32_t (*)(BrushSavePnt*, uint32_t, bool, bool)> well_{stroke_engine().well_init, well};
  testkit::ScopedOverride<bool (*)()> pixel_well_{stroke_engine().use_pixel_well, no};
  testkit::ScopedOverride<void (*)()> pen_{stroke_engine().set_pen_type, nothing};
  testkit::ScopedOverride<KeyStateProbe> keys_{stroke_key_state, keys};
};

TEST_F(SmartStrokes, ThePointSetComesFromTheProgramsResourcesInItsStoredOrder) {
  SmartStrokeEngine e;
  ASSERT_TRUE(e.loaded);
  // Asserted because the lines below index the points.
  ASSERT_EQ(e.point_count, 96);
  EXPECT_DOUBLE_EQ(e.points[0].x, 0.5);
  // Coordinates are stored as 32-bit fractions of 2^32: 0x55555555 is just under a third and
  // 0xAAAAAAAA, in the next point, just under two thirds.
  EXPECT_DOUBLE_EQ(e.points[0].y, 0x55555555 / 4294967296.0);
  EXPECT_DOUBLE_EQ(e.points[1].x, 0.25);
  EXPECT_DOUBLE_EQ(e.points[1].y, 0xAAAAAAAA / 4294967296.0);
  // One is excluded, so a coordinate times the plane's width or height stays inside the plane.
  for (int32_t i = 0; i < e.point_count; ++i) {
    EXPECT_GE(e.points[i].x, 0.0);
    EXPECT_LT(e.points[i].x, 1.0);
    EXPECT_GE(e.points[i].y, 0.0);
    EXPECT_LT(e.points[i].y, 1.0);
  }
  ASSERT_NE(e.samples, nullptr);
}

TEST_F(SmartStrokes, TheEdgeProbeReadsUpAndRightAndKeepsInsideThePlane) {
  SmartStrokeEngine e;
  // A step of 200 at column 15 and one of 100 above row 10.
  make_plane(e, [](int16_t y, int16_t x) { return (x >= 15 ? 200 : 0) + (y < 10 ? 50 : 0); });
  // dx is the pixel's own value minus the one to its right, and dy is the value above minus its
  // own. From column 13 a distance of 2 reaches column 15, giving 0 - 200 = -200; from row 12 a
  // distance of 3 reaches row 9, giving 50 - 0 = 50.
  struct Case {
    int32_t row, column;
    int16_t distance, threshold;
    bool edge;
    double dx, dy;
  } cases[] = {
      {20, 5, 2, 15, false, 0, 0},        // flat: no difference
      {20, 13, 2, 15, true, -200, 0},     // the step to the right
      {20, 13, 2, 250, false, -200, 0},   // below the threshold, the directions still written
      {12, 5, 3, 15, true, 0, 50},        // the step above
      {1, 5, 3, 15, false, 0, 0},         // above the first row counts as no difference
      {20, 59, 5, 15, false, 0, 0},       // past the last column: the last column itself
  };
  for (const Case& k : cases) {
    // Starting at 99 shows that both differences are written even when no edge is reported.
    double dx = 99, dy = 99;
    // Aims at the middle of the pixel, so rounding in the division cannot land on a neighbour:
    // column 13 becomes 13.5 / 60.
    const double x = (k.column + 0.5) / kWidth, y = (k.row + 0.5) / kHeight;
    EXPECT_EQ(e.sample_edge(x, y, &dx, &dy, k.distance, k.threshold), k.edge) << k.row << "," << k.column;
    EXPECT_EQ(dx, k.dx) << k.row << "," << k.column;
    EXPECT_EQ(dy, k.dy) << k.row << "," << k.column;
  }
  double dx = 0, dy = 0;
  // The differences are 0 and so is the threshold, yet no edge is reported: a difference has to
  // exceed the threshold, not just meet it.
  EXPECT_FALSE(e.sample_edge(1.0, 1.0, &dx, &dy, 2, 0)) << "x and y of 1 are the last column and row";
  EXPECT_EQ(dx, 0.0);
}

TEST_F(SmartStrokes, TheDiscBlurMatchesABruteForceAverageAndKeepsTheLowBytes) {
  for (const float radius : {0.0f, 1.0f, 2.5f}) {
    SmartStrokeEngine e;
    // A fixed seed gives the same noise in every run. The generator's top byte becomes the
    // luminance, as its high bits vary better than its low ones.
    uint32_t seed = 12345;
    make_plane(e, [&](int16_t, int16_t) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int32_t>(seed >> 24);
    });
    std::vector<int32_t> image(static_cast<size_t>(kWidth * kHeight));
    std::vector<uint32_t> low(image.size());
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        image[y * kWidth + x] = static_cast<int32_t>(value(e, y, x) >> 24);
        low[y * kWidth + x] = value(e, y, x) & 0x00FFFFFFu;
      }
    // Rows 5 to 29 and columns 7 to 49. The largest disc reaches 2 further, to rows 3 to 31 and
    // columns 5 to 51, so pixels outside the rectangle are read but must come back unchanged.
    const ShortRect rect{5, 7, 30, 50};
    const int32_t c = static_cast<int32_t>(std::floor(radius));
    // The blur is four passes, each over the finished result of the one before. Averages go into a
    // copy, so no pixel of a pass sees a value already averaged in that pass.
    for (int32_t pass = 0; pass < 4; ++pass) {
      std::vector<int32_t> next = image;
      for (int32_t y = rect.top; y < rect.bottom; ++y)
        for (int32_t x = rect.left; x < rect.right; ++x) {
          int32_t sum = 0, n = 0;
          for (int32_t dy = -c; dy <= c; ++dy) {
            const int32_t k = c - std::abs(dy);
            // Half the width of the disc's row dy. For radius 2.5, c is 2: the middle row gives 2,
            // the rows next to it floor(sqrt(1 * 4)) = 2, and the outer rows 0, so 5 + 5 + 5 + 1 +
            // 1 = 17 pixels. Radius 1 gives a cross of 5 pixels, and radius 0 the pixel alone.
            const int32_t m = k == c ? c : static_cast<int32_t>(std::floor(std::sqrt(k * (2.0 * radius - k))));
            for (int32_t dx = -m; dx <= m; ++dx) {
              const int32_t yy = std::clamp(y + dy, 0, kHeight - 1), xx = std::clamp(x + dx, 0, kWidth - 1);
              sum += image[yy * kWidth + xx];
              ++n;
            }
          }
          // Adding half the count rounds to nearest: a sum of 13 over 5 pixels gives 15 / 5 = 3,
          // where plain division would give 2.
          next[y * kWidth + x] = (sum + n / 2) / n;
        }
      image = next;
    }
    ASSERT_TRUE(e.blur_luminance(rect, radius));
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        ASSERT_EQ(static_cast<int32_t>(value(e, y, x) >> 24), image[y * kWidth + x]) << radius << " at " << y << "," << x;
        ASSERT_EQ(value(e, y, x) & 0x00FFFFFFu, low[y * kWidth + x]);
      }
  }
}

TEST_F(SmartStrokes, OnAFlatSourceOnePassRunsEveryStrokeDownwardsToItsLength) {
  SmartStrokeEngine e;
  make_plane(e, [](int16_t, int16_t) { return 128; });
  // Starts as true to show that the call clears it when nothing stops the run.
  bool cancelled = true;
  const int32_t n = e.trace_strokes(1, false, 15, 0.0, 4.0, 5.0, 2.0, 8.0, 0.25, 0.25, &cancelled);
  EXPECT_FALSE(cancelled);
  ASSERT_EQ(n, e.point_count);
  ASSERT_EQ(static_cast<int32_t>(recorded().strokes.size()), e.point_count);
  EXPECT_EQ(recorded().ends, e.point_count);
  EXPECT_EQ(e.sample_count, 0);
  for (int32_t i = 0; i < n; ++i) {
    const std::vector<BrushSavePnt>& s = recorded().strokes[static_cast<size_t>(i)];
    // Without jitter the stroke starts exactly at the stored position.
    EXPECT_EQ(s.front().h, static_cast<int32_t>(e.points[i].x * kWidth * 65536.0 + 0.5));
    EXPECT_EQ(s.front().v, static_cast<int32_t>(e.points[i].y * kHeight * 65536.0 + 0.5));
    // 0x10000 is 1.0 in the same format, so the stroke starts at full pressure.
    EXPECT_EQ(s.front().pressure, 0x10000);
    EXPECT_EQ(s.front().wheel, 0x10000);
    const double down = (s.back().v - s.front().v) / 65536.0, across = (s.back().h - s.front().h) / 65536.0;
    // Lengths between 10 pixels and half the smaller side, one pixel a sample.
    EXPECT_GE(down, 8.0) << i;
    // 20 is half the canvas height of 40, the smaller side.
    EXPECT_LE(down, 20.0) << i;
    EXPECT_LT(std::abs(across), down * 0.2) << i;
  }
}

TEST_F(SmartStrokes, TheDetailsRuleAndAMissingCloneSourceKeepStrokesOffTheCanvas) {
  SmartStrokeEngine e;
  make_plane(e, [](int16_t, int16_t) { return 128; });
  bool cancelled = false;
  EXPECT_EQ(e.trace_strokes(1, true, 15, 0.5, 4.0, 5.0, 2.0, 8.0, 0.25, 0.25, &cancelled), 0)
      << "no edge within reach: every stroke rejected";
  EXPECT_TRUE(recorded().strokes.empty());
  // The variant now asks for cloning while clone_source is still null. The strokes are counted in
  // the result, yet none of them reaches the hooks.
  current_brush_variant.clone_sample = 1;
  EXPECT_EQ(e.trace_strokes(1, false, 15, 0.0, 4.0, 5.0, 2.0, 8.0, 0.25, 0.25, &cancelled), e.point_count)
      << "strokes that would clone without a source count unpainted";
  EXPECT_TRUE(recorded().strokes.empty());
}

TEST_F(SmartStrokes, EndlessPassesStopWhenTheUserStopsThem) {
  SmartStrokeEngine e;
  make_plane(e, [](int16_t, int16_t) { return 128; });
  recorded().stop_after_checks = e.point_count * 5 / 2;  // two and a half passes
  bool cancelled = false;
  // A pass count of 0 means no limit, so only the key probe can end this call.
  const int32_t n = e.trace_strokes(0, false, 15, 0.0, 4.0, 5.0, 2.0, 8.0, 0.25, 0.25, &cancelled);
  EXPECT_TRUE(cancelled);
  EXPECT_GT(n, 2 * e.point_count);
  EXPECT_LT(n, 3 * e.point_count);
  EXPECT_EQ(static_cast<int32_t>(recorded().strokes.size()), n);
}

// The third stroke reads a tile the engine cannot serve: the tracing stops after it as a stop by
// the user does, leaving the run that asked for the strokes to take them back.
IPictureDatabase*& unservable_plane() {
  static IPictureDatabase* db = nullptr;
  return db;
}
void first_point_losing_rows(BrushSavePnt* s, StrokeParams& p, StructuredCloneParams& clone, bool option) {
  first_point(s, p, clone, option);
  // first_point has already added the stroke, so a size of 3 means the third stroke is under way.
  // The pixel's value is not wanted, only the failing read.
  if (recorded().strokes.size() == 3) (void)unservable_plane()->GetPixel(20, 300);
}

TEST_F(SmartStrokes, TracingStopsAtAStrokeTheTileEngineCouldNotServe) {
  SmartStrokeEngine e;
  make_plane(e, [](int16_t, int16_t) { return 128; });
  recorded().stop_after_checks = e.point_count * 2;  // were the loss not seen: two passes
  testkit::ScopedOverride<void (*)(BrushSavePnt*, StrokeParams&, StructuredCloneParams&, bool)> first{
      stroke_engine().first_point, first_point_losing_rows};
  // The width comes first here: 400 columns by 40 rows, which puts column 300 beyond the first
  // tile.
  unservable_plane() = IRIP::CreatePictureDatabase(400, 40, 0, tdt_pixel32, 0.0, 0.0);
  ASSERT_NE(unservable_plane(), nullptr);
  const uint32_t odd = 0x00123456;
  unservable_plane()->pb_put(20, 300, 1, &odd);
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(unservable_plane()));
  bool cancelled = false;
  // The stroke during which the read failed is still counted, so the result is 3 and not 2.
  EXPECT_EQ(e.trace_strokes(0, false, 15, 0.0, 4.0, 5.0, 2.0, 8.0, 0.25, 0.25, &cancelled), 3);
  EXPECT_TRUE(cancelled);
  // The tiles are given back before the plane is disposed of, and the static pointer is cleared
  // because it outlives the test.
  exhausted.release();
  unservable_plane()->dispose_database();
  unservable_plane() = nullptr;
}

TEST_F(SmartStrokes, ARunOverTheCloneSourceLaysStrokesAlongItsEdgesAndPutsTheBrushBack) {
  // Black above row 20, white below: strokes starting below the edge run along it.
  paint(c, ShortRect{0, 0, 20, 60}, 0xFF000000u);
  paint(c, ShortRect{20, 0, 40, 60}, 0xFFFFFFFFu);
  SmartStrokeEngine e;
  // Called before any clone source is set, so that the empty case is seen on the same engine that
  // later paints.
  EXPECT_EQ(e.paint(false), 0) << "no clone source: nothing";
  EXPECT_TRUE(recorded().strokes.empty());
  init_brush_engine();  // the clone source is read through the engine
  clone_source = c;
  // The mapping depends on the clone source, so it is worked out again after the source is set.
  // The canvas serves as its own source.
  refigure_clone_mapping();
  auto_painting_settings().smart_stroke_passes.clone_source_smoothing[0] = 1 << 16;
  recorded().stop_after_checks = e.point_count;  // one pass
  const int32_t n = e.paint(false);
  EXPECT_EQ(n, e.point_count);
  EXPECT_EQ(current_brush_variant.radius, 4.0f);
  EXPECT_EQ(e.luminance.database(), nullptr) << "the plane lives for the run only";
  int32_t along = 0, below = 0;
  for (const std::vector<BrushSavePnt>& s : recorded().strokes) {
    // Keeps strokes that start on rows 23 to 29, in 16.16 units: just below the edge at row 20,
    // where it should steer them.
    if (s.front().v < (23 << 16) || s.front().v > (29 << 16)) continue;
    ++below;
    // A stroke runs along the horizontal edge if it ends more than twice as far across as it does
    // down or up.
    if (std::abs(s.back().h - s.front().h) > 2 * std::abs(s.back().v - s.front().v)) ++along;
  }
  // With no stroke in the band, the comparison below would be 0 against 0 and prove nothing.
  ASSERT_GT(below, 0);
  EXPECT_EQ(along, below);
}

// A clone source two tiles wide whose second tile the tile engine cannot read back.
class SmartStrokesWithoutTiles : public SmartStrokes {
 protected:
  // 40 rows by 400 columns; the base fixture's 60 columns would not reach a second tile.
  SmartStrokesWithoutTiles() : SmartStrokes(40, 400) {}
};

TEST_F(SmartStrokesWithoutTiles, ACloneSourceWhoseRowsCannotBeReadLaysNoStroke) {
  std::vector<uint32_t> row(400);
  for (int16_t y = 0; y < 40; ++y) {
    // A checkerboard of blocks 20 columns wide and 10 rows high. The light blocks also vary by
    // column: column 5 of row 0 is 0xFFFFFFFF ^ 5 = 0xFFFFFFFA, while column 20 is black.
    for (int16_t x = 0; x < 400; ++x) row[static_cast<size_t>(x)] = (x / 20 + y / 10) % 2 ? 0xFF000000u : 0xFFFFFFFFu ^ static_cast<uint32_t>(x);
    c->plane_database(plane_colour)->pb_put(y, 0, 400, row.data());
  }
  init_brush_engine();
  clone_source = c;
  refigure_clone_mapping();
  auto_painting_settings().smart_stroke_passes.clone_source_smoothing[0] = 1 << 16;
  SmartStrokeEngine e;
  // Bounds the run to one pass if the failed read goes unnoticed, so the test then fails instead
  // of running on.
  recorded().stop_after_checks = e.point_count;
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  // Tiles are exhausted only after the picture, the mapping and the alert answer are ready, so the
  // shortage falls on the run itself.
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(c->plane_database(plane_colour)));
  EXPECT_EQ(e.paint(false), 0);
  exhausted.release();
  EXPECT_TRUE(recorded().strokes.empty());
  // Exactly one message is shown for the whole failed run.
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(current_brush_variant.radius, 4.0f) << "the brush is put back";
}

}  // namespace
