// Several OpenMP workers reading and writing one database through a budget of a few tiles, so
// that tiles are evicted, written and read back under each other's feet.
#include <omp.h>

#include "engine_fixture.h"

namespace {

using ripfix::EngineTest;

class Stress : public EngineTest {};

TEST_F(Stress, ParallelRowsThroughATinyBudgetKeepEveryValue) {
  IRIP::SetPhysicalMemoryUsage(0);  // eight tiles
  constexpr int kTileCols = 4, kTileRows = 6, kThreads = 3;
  IPictureDatabase* db = make_db(kTileCols * 240, kTileRows * 240);
  const int rows = kTileRows * 240, cols = kTileCols * 240;
  // Each worker owns whole tile rows; the tiles themselves are shared through the one pool.
#pragma omp parallel for num_threads(kThreads) schedule(static, 1)
  for (int band = 0; band < kTileRows; ++band) {
    std::vector<uint32_t> line(cols);
    for (int pass = 0; pass < 2; ++pass) {
      for (int r = band * 240; r < band * 240 + 240; ++r) {
        if (pass == 1) db->pb_get(static_cast<int16_t>(r), 0, static_cast<int16_t>(cols), line.data());
        for (int c = 0; c < cols; ++c) line[c] = pattern_value(r, c, pass == 0 ? 0 : line[c] ^ pattern_value(r, c));
        db->pb_put(static_cast<int16_t>(r), 0, static_cast<int16_t>(cols), line.data());
      }
    }
  }
  EXPECT_LE(manager().get_n_tiles(), 8);
  EXPECT_FALSE(manager().GetDiskError());
  EXPECT_EQ(manager().locked_tiles(), 0);
  EXPECT_EQ(pattern_mismatches(db, rows, cols), 0);
  db->dispose_database();
}

}  // namespace

namespace {

class StressScratch : public ripfix::EngineTest {};

TEST_F(StressScratch, WorkersGrabAndReleaseScratchTilesWhileOthersRequestTiles) {
  IRIP::SetPhysicalMemoryUsage(0);
  int failures = 0;
#pragma omp parallel for num_threads(4) reduction(+ : failures)
  for (int i = 0; i < 400; ++i) {
    ITile* t = manager().grab_tile();
    if (!t) {
      ++failures;
      continue;
    }
    t->tile_pixels[0] = static_cast<uint32_t>(i);
    if (t->tile_pixels[0] != static_cast<uint32_t>(i)) ++failures;
    manager().ungrab_tile(t);
  }
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(manager().locked_tiles(), 0);
  EXPECT_EQ(static_cast<int>(TileManagerAccess::tile_list(manager()).size()), manager().get_n_tiles());
}

}  // namespace
