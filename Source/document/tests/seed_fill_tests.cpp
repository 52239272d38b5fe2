// The span seed fill against a breadth-first flood of the same bitmap: every reachable pixel
// filled once and nothing else, on drawn shapes and on random ones, and a fill stopped early.
#include <gtest/gtest.h>

#include <cstdint>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "document/imaging/seed_fill.h"

namespace {

// All the per-pixel vectors are row-major and share the index y * w + x, so open and filled must
// have the same length. Because filled counts rather than flags, a pixel covered by two runs shows
// up as 2 instead of passing as done.
struct Bitmap {
  int w = 0, h = 0;
  std::vector<uint8_t> open;     // 1 where the region may go
  std::vector<int> filled;       // times each pixel was filled
  int tests = 0, fills = 0;
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
};
// The fill procedures receive only coordinates, so they reach their bitmap through this pointer.
// It must be set before a fill starts, since they dereference it unchecked.
Bitmap* current = nullptr;
// A negative value turns stopping off. The setting outlasts a test, so whoever changes it has to
// put -1 back.
int stop_after_fills = -1;

// The bounds check comes first and guards the indexing after it. A filled pixel answers 0 just as
// a wall does, so the fill's own earlier runs close the region behind it.
int32_t test_pixel(int32_t x, int32_t y) {
  ++current->tests;
  return current->inside(x, y) && current->open[y * current->w + x] && !current->filled[y * current->w + x];
}

// Both ends are included: a run from 2 to 4 raises three counters. The stop is requested from
// inside the callback, after the run has been counted.
void fill_run(int32_t x1, int32_t x2, int32_t y) {
  ++current->fills;
  for (int32_t x = x1; x <= x2; ++x) ++current->filled[y * current->w + x];
  if (stop_after_fills >= 0 && current->fills >= stop_after_fills) stop_seed_fill();
}

Bitmap from_rows(const std::vector<std::string>& rows) {
  Bitmap b;
  b.h = static_cast<int>(rows.size());
  // The first row sets the width, so there must be at least one row and all must be equally long.
  b.w = static_cast<int>(rows[0].size());
  for (const std::string& r : rows)
    for (char ch : r) b.open.push_back(ch == '.' ? 1 : 0);
  b.filled.assign(b.open.size(), 0);
  return b;
}

// Reads open but not filled, so it gives the same answer before or after the fill under test.
std::vector<uint8_t> flood(const Bitmap& b, int x, int y) {
  std::vector<uint8_t> reached(b.open.size(), 0);
  if (!b.inside(x, y) || !b.open[y * b.w + x]) return reached;
  std::queue<std::pair<int, int>> q;
  q.push({x, y});
  reached[y * b.w + x] = 1;
  while (!q.empty()) {
    auto [px, py] = q.front();
    q.pop();
    // Only the four edge neighbours count, so regions touching at a corner stay separate.
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nx = px + dx, ny = py + dy;
      if (b.inside(nx, ny) && b.open[ny * b.w + nx] && !reached[ny * b.w + nx]) {
        // Marked when queued, not when taken out, so no pixel enters the queue twice.
        reached[ny * b.w + nx] = 1;
        q.push({nx, ny});
      }
    }
  }
  return reached;
}

// The bitmap is taken by value, so the counts land in a copy. Comparing them with the flood's 0 or
// 1 catches missed, stray and repeated pixels alike.
void expect_like_flood(Bitmap b, int x, int y, const std::string& what) {
  current = &b;
  EXPECT_EQ(seed_fill(x, y, test_pixel, fill_run), 0) << what;
  const std::vector<uint8_t> want = flood(b, x, y);
  for (size_t i = 0; i < want.size(); ++i)
    ASSERT_EQ(b.filled[i], want[i]) << what << " at " << i % b.w << "," << i / b.w;
  current = nullptr;
}

TEST(SeedFill, DrawnShapesFillAsAFloodDoes) {
  const struct {
    const char* what;
    std::vector<std::string> rows;
    int x, y;
  } cases[] = {
      {"open square", {".....", ".....", "....."}, 2, 1},
      {"ring keeps its hole", {"#######", "#.....#", "#.###.#", "#.#.#.#", "#.###.#", "#.....#", "#######"}, 1, 1},
      {"u turn up and down", {".#...#.", ".#.#.#.", ".#.#.#.", "...#..."}, 0, 0},
      {"spiral", {"........", "######..", "......#.", ".####.#.", ".#..#.#.", ".#....#.", ".######.", "........"}, 0, 0},
      {"comb from below", {".#.#.#.#.", ".#.#.#.#.", "........."}, 4, 2},
      {"seed on a wall", {"..#..", "..#.."}, 2, 0},
      {"diagonal does not leak", {".#", "#."}, 0, 0},
  };
  for (const auto& k : cases) expect_like_flood(from_rows(k.rows), k.x, k.y, k.what);
}

TEST(SeedFill, RandomBitmapsFillAsAFloodDoesWithEachPixelOnce) {
  // A fixed seed gives the same bitmaps on every run, so a reported round can be reproduced.
  std::mt19937 random(20261219);
  for (int round = 0; round < 300; ++round) {
    Bitmap b;
    b.w = 3 + static_cast<int>(random() % 30);
    b.h = 3 + static_cast<int>(random() % 30);
    // Between 20 and 59 percent of the pixels become walls.
    const unsigned wall = 20 + random() % 40;
    for (int i = 0; i < b.w * b.h; ++i) b.open.push_back(random() % 100 >= wall ? 1 : 0);
    b.filled.assign(b.open.size(), 0);
    const int x = static_cast<int>(random() % b.w), y = static_cast<int>(random() % b.h);
    expect_like_flood(b, x, y, "round " + std::to_string(round));
    // A failed ASSERT in the helper leaves only the helper, so the loop has to check for itself.
    if (HasFailure()) return;
  }
}

TEST(SeedFill, AStoppedFillEndsBeforeTheNextSpanAndSaysSo) {
  Bitmap b = from_rows({".........", ".........", ".........", "........."});
  current = &b;
  stop_after_fills = 2;
  EXPECT_EQ(seed_fill(4, 1, test_pixel, fill_run), -1);
  stop_after_fills = -1;
  // Four open rows need at least four runs, so fewer shows that the fill was cut short.
  EXPECT_LT(b.fills, 4);
  Bitmap again = from_rows({"....", "...."});
  current = &again;
  EXPECT_EQ(seed_fill(0, 0, test_pixel, fill_run), 0);  // the stop does not outlive its fill
  EXPECT_EQ(again.fills, 2);
  current = nullptr;
}

// A test that never marks: the region fill's own record of runs ends it, each pixel once.
int32_t open_pixel(int32_t x, int32_t y) {
  ++current->tests;
  return current->inside(x, y) && current->open[y * current->w + x];
}

TEST(SeedFillRegion, ATestThatNeverMarksStillFillsEachReachablePixelOnce) {
  std::mt19937 random(20261221);
  for (int round = 0; round < 200; ++round) {
    Bitmap b;
    b.w = 3 + static_cast<int>(random() % 30);
    b.h = 3 + static_cast<int>(random() % 30);
    const unsigned wall = 20 + random() % 40;
    for (int i = 0; i < b.w * b.h; ++i) b.open.push_back(random() % 100 >= wall ? 1 : 0);
    b.filled.assign(b.open.size(), 0);
    const int x = static_cast<int>(random() % b.w), y = static_cast<int>(random() % b.h);
    current = &b;
    ASSERT_EQ(seed_fill_region(x, y, open_pixel, fill_run), 0);
    const std::vector<uint8_t> want = flood(b, x, y);
    for (size_t i = 0; i < want.size(); ++i)
      ASSERT_EQ(b.filled[i], want[i]) << "round " << round << " at " << i % b.w << "," << i / b.w;
  }
  current = nullptr;
}

TEST(SeedFillRegion, WithoutASpanProcedureItVisitsTheRegionAndEnds) {
  Bitmap b = from_rows({"...#", ".#.#", "...#"});
  current = &b;
  // With no procedure nothing is counted in filled, which leaves the number of tests as the only
  // evidence of the visit.
  EXPECT_EQ(seed_fill_region(0, 0, open_pixel, nullptr), 0);
  EXPECT_GE(b.tests, 8);  // every open pixel was asked at least once
  b.tests = 0;
  EXPECT_EQ(seed_fill_region(3, 0, open_pixel, nullptr), 0);  // a start outside is asked once
  EXPECT_EQ(b.tests, 1);
  current = nullptr;
}

}  // namespace
