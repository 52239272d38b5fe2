#include <algorithm>
#include <random>
#include <ostream>
#include <type_traits>
#include "engine_fixture.h"

namespace {

using ripfix::EngineTest;
using ripfix::kMiB;

struct BudgetCase {
  uint64_t physical;
  int32_t percent;
  int32_t max_tiles;
};
std::ostream& operator<<(std::ostream& os, const BudgetCase& c) {
  return os << (c.physical >> 20) << "MiB_" << c.percent << "pct";
}

class Budget : public EngineTest, public ::testing::WithParamInterface<BudgetCase> {
 protected:
  void SetUp() override { start(GetParam().physical, GetParam().percent, false); }
};

TEST_P(Budget, FollowsPhysicalMemoryAndShare) {
  ASSERT_TRUE(IRIP::init());
  EXPECT_EQ(manager().get_max_tiles(), GetParam().max_tiles);
  EXPECT_EQ(IRIP::GetTotalMemForApp(), static_cast<uint64_t>(GetParam().max_tiles) * 230432u);
}

INSTANTIATE_TEST_SUITE_P(Memory, Budget,
                         ::testing::Values(BudgetCase{8192 * kMiB, 75, 9319},
                                           BudgetCase{512 * kMiB, 75, 1310},
                                           BudgetCase{128 * kMiB, 75, 54},
                                           BudgetCase{128 * kMiB, 0, 8}));

class Pool : public EngineTest {
 protected:
  // n distinct tiles: each is stamped as used, so the next request does not get it back.
  std::vector<ITile*> take(int n) {
    std::vector<ITile*> tiles;
    for (int i = 0; i < n; ++i) {
      ITile* t = manager().get_free_tile(gft_ordinary);
      EXPECT_NE(t, nullptr);
      if (!t) break;
      t->use_stamp = RIP::next_use_stamp();
      tiles.push_back(t);
    }
    return tiles;
  }
};

TEST_F(Pool, FreshManagerHasItsDocumentedDefaults) {
  EXPECT_TRUE(manager().IsInitialized());
  EXPECT_EQ(manager().get_n_tiles(), 0);
  EXPECT_EQ(manager().GetDesiredFreeMem(), 5000000u);
  EXPECT_EQ(manager().get_pool_count(), 71);  // 16 MiB / 233472
  RIPInfo info = IRIP::GetRIPInfo();
  EXPECT_EQ(info.tiles_allocated, 0);
  EXPECT_EQ(info.tiles_locked, 0);
  EXPECT_EQ(info.tiles_free, 0);
  EXPECT_TRUE(manager().memory_prep(1ull << 40));  // nothing allocated yet
}

// The manager owns the pool and the temp file's slots for the whole process: no second manager
// may be made from it or assigned over it, or two would hand out and free the same memory.
TEST(TileManager, CannotBeCopiedOrAssigned) {
  EXPECT_FALSE(std::is_copy_constructible_v<ITileManager>);
  EXPECT_FALSE(std::is_copy_assignable_v<ITileManager>);
  EXPECT_FALSE(std::is_move_assignable_v<ITileManager>);
}

TEST_F(Pool, OrdinaryRequestsCommitWhileUnderBudgetUnlessAStampZeroTileWaits) {
  ITile* a = manager().get_free_tile(gft_ordinary);
  ASSERT_NE(a, nullptr);
  a->use_stamp = 5;  // as if used
  ITile* b = manager().get_free_tile(gft_ordinary);
  EXPECT_NE(b, a);
  EXPECT_EQ(manager().get_n_tiles(), 2);
  manager().ungrab_tile(b);  // stamp 0 and at the front
  EXPECT_EQ(manager().get_free_tile(gft_ordinary), b);
  EXPECT_EQ(manager().get_n_tiles(), 2);
  b->use_stamp = 9;
  EXPECT_EQ(manager().get_free_tile(gft_evict), a);  // never commits; oldest stamp
  EXPECT_EQ(manager().get_n_tiles(), 2);
}

TEST_F(Pool, RequestsFailOnlyWhenEveryTileIsLockedAtTheBudget) {
  IRIP::SetPhysicalMemoryUsage(0);
  std::vector<ITile*> grabbed;
  for (int i = 0; i < 8; ++i) grabbed.push_back(manager().grab_tile());
  for (ITile* t : grabbed) ASSERT_NE(t, nullptr);
  EXPECT_EQ(manager().locked_tiles(), 8);
  EXPECT_EQ(manager().grab_tile(), nullptr);
  EXPECT_EQ(manager().get_free_tile(gft_evict), nullptr);
  EXPECT_EQ(manager().get_free_tile(gft_const_match, 0), nullptr);
  manager().ungrab_tile(grabbed[3]);
  EXPECT_EQ(manager().free_tiles(), 1);
  EXPECT_EQ(manager().grab_tile(), grabbed[3]);
}

TEST_F(Pool, MovingATileKeepsEveryTileOnTheListOnceInItsOrder) {
  std::vector<ITile*> tiles = take(6);
  ASSERT_EQ(tiles.size(), 6u);
  const auto order = [&] {
    const std::list<ITile*>& list = TileManagerAccess::tile_list(manager());
    return std::vector<ITile*>(list.begin(), list.end());
  };
  EXPECT_EQ(order(), tiles);
  manager().MoveToListFront(tiles[3]);
  manager().MoveToListBack(tiles[0]);
  manager().MoveToListFront(tiles[5]);
  manager().MoveToListBack(tiles[5]);
  EXPECT_EQ(order(), (std::vector<ITile*>{tiles[3], tiles[1], tiles[2], tiles[4], tiles[0], tiles[5]}));
  EXPECT_EQ(manager().get_n_tiles(), 6);
  // Evicting one takes it off the list and leaves the others as they stood.
  ASSERT_EQ(manager().free_mem(1), 230432);
  const std::vector<ITile*> left = order();
  ASSERT_EQ(left.size(), 5u);
  EXPECT_EQ(static_cast<int>(left.size()), manager().get_n_tiles());
}

// A request that takes a tile back takes the one used longest ago that is neither locked nor
// being read, wherever it stands on the list, and sends it to the list's back; a tile evicted
// and committed again is found again, on the list once.
TEST_F(Pool, ATileIsTakenBackByItsLastUseWhereverItStandsOnTheList) {
  std::vector<ITile*> tiles = take(6);
  ASSERT_EQ(tiles.size(), 6u);
  const auto order = [&] {
    const std::list<ITile*>& list = TileManagerAccess::tile_list(manager());
    return std::vector<ITile*>(list.begin(), list.end());
  };
  const uint32_t stamps[6] = {50, 20, 60, 10, 30, 40};
  for (int i = 0; i < 6; ++i) tiles[i]->use_stamp = stamps[i];
  manager().MoveToListFront(tiles[2]);
  tiles[3]->Lock();
  tiles[1]->set_flags(RIP::kTileReadPending);
  ITile* taken = manager().get_free_tile(gft_evict);
  EXPECT_EQ(taken, tiles[4]);  // 10 and 20 are locked and being read
  EXPECT_EQ(order().back(), tiles[4]);
  tiles[3]->Unlock();
  tiles[1]->clear_flags(RIP::kTileReadPending);
  taken->use_stamp = 70;
  EXPECT_EQ(manager().get_free_tile(gft_evict), tiles[3]);
  tiles[3]->use_stamp = 80;
  EXPECT_EQ(manager().get_free_tile(gft_evict), tiles[1]);
  tiles[1]->use_stamp = 90;
  EXPECT_EQ(order(), (std::vector<ITile*>{tiles[2], tiles[0], tiles[5], tiles[4], tiles[3], tiles[1]}));
  // Evicted (the oldest, 40) and committed again: on the list once, at its back.
  ASSERT_EQ(manager().free_mem(1), 230432);
  EXPECT_EQ(order(), (std::vector<ITile*>{tiles[2], tiles[0], tiles[4], tiles[3], tiles[1]}));
  ITile* again = manager().get_free_tile(gft_ordinary);
  ASSERT_NE(again, nullptr);
  again->use_stamp = 5;
  const std::vector<ITile*> now = order();
  EXPECT_EQ(now.size(), 6u);
  EXPECT_EQ(now.back(), again);
  EXPECT_EQ(std::count(now.begin(), now.end(), again), 1);
  EXPECT_EQ(manager().get_free_tile(gft_evict), again);
}

TEST_F(Pool, FreeMemEvictsWholeTilesAndKeepsOne) {
  take(5);
  EXPECT_EQ(manager().get_n_tiles(), 5);
  EXPECT_EQ(manager().free_mem(-7), -7);
  EXPECT_EQ(manager().free_mem(0), 0);
  EXPECT_EQ(manager().free_mem(1), 230432);
  EXPECT_EQ(manager().get_n_tiles(), 4);
  EXPECT_EQ(manager().free_mem(230432 * 10), 230432 * 3);
  EXPECT_EQ(manager().get_n_tiles(), 1);
  EXPECT_EQ(plat::committed_virtual_bytes() > 0, true);
}

TEST_F(Pool, MemoryPrepFreesWhatTheBudgetLacks) {
  IRIP::SetPhysicalMemoryUsage(0);
  take(8);
  EXPECT_EQ(manager().GetFreeMem(), 0u);
  EXPECT_TRUE(manager().memory_prep(2 * 230432));
  EXPECT_EQ(manager().get_n_tiles(), 6);
  EXPECT_TRUE(manager().memory_prep(230432));
  EXPECT_EQ(manager().get_n_tiles(), 6);
}

TEST_F(Pool, LoweringTheShareFreesTilesAboveTheNewBudget) {
  take(20);
  IRIP::SetPhysicalMemoryUsage(0);
  EXPECT_EQ(manager().get_max_tiles(), 8);
  EXPECT_EQ(manager().get_n_tiles(), 8);
}

TEST_F(Pool, ReservingAheadTakesAtMost136AndNothingBelowTwo) {
  ITileManager::instance().cleanupTiles();
  ITileManager::finalize();
  plat::set_physical_memory_override(512 * kMiB);
  ASSERT_TRUE(IRIP::init());
  manager().virtual_reserve_pages(1);
  EXPECT_EQ(manager().get_n_tiles(), 0);
  manager().virtual_reserve_pages(500);
  EXPECT_EQ(manager().get_n_tiles(), 136);
  EXPECT_EQ(manager().locked_tiles(), 0);
}

// Address space refused above a size: the pool shrinks one entry at a time down to 8.
SIZE_T g_reserve_limit = 0;
LPVOID limited_reserve(LPVOID address, SIZE_T size, DWORD type, DWORD protect) {
  if ((type & MEM_RESERVE) && size > g_reserve_limit) return nullptr;
  return RIP::default_system_calls().virtual_alloc(address, size, type, protect);
}

TEST_F(Pool, RefusedReservationsShrinkThePoolDownToEight) {
  ITileManager::instance().cleanupTiles();
  ITileManager::finalize();
  RIP::system_calls().virtual_alloc = limited_reserve;
  g_reserve_limit = 20 * 233472;
  ASSERT_TRUE(IRIP::init());
  EXPECT_EQ(manager().get_pool_count(), 19);
  ITileManager::instance().cleanupTiles();
  ITileManager::finalize();
  g_reserve_limit = 7 * 233472 + 512;
  EXPECT_FALSE(IRIP::init());
}

// Under an address-space limit (ulimit -v) the pool takes half of what is left beyond the room
// kept for the program, whatever the physical memory; too little for eight tiles fails the start.
uint64_t g_avail_virtual = 0;
BOOL limited_address_space(LPMEMORYSTATUSEX status) {
  if (!RIP::default_system_calls().global_memory_status_ex(status)) return FALSE;
  status->ullAvailVirtual = g_avail_virtual;
  return TRUE;
}

TEST_F(Pool, AnAddressSpaceLimitLeavesTheProgramRoom) {
  ITileManager::instance().cleanupTiles();
  ITileManager::finalize();
  plat::set_physical_memory_override(8192 * kMiB);
  RIP::system_calls().global_memory_status_ex = limited_address_space;
  const uint64_t stride = 233472;
  g_avail_virtual = RIP::kAddressSpaceKept + 2 * 50 * stride;
  ASSERT_TRUE(IRIP::init());
  EXPECT_EQ(manager().get_pool_count(), 50);
  ITileManager::instance().cleanupTiles();
  ITileManager::finalize();
  g_avail_virtual = RIP::kAddressSpaceKept + 2 * 7 * stride;
  EXPECT_FALSE(IRIP::init());
}

TEST_F(Pool, FailedCommitsFallBackToTheLeastRecentlyUsedTile) {
  // The system's commit charge allows two more tiles.
  plat::set_virtual_commit_limit(plat::committed_virtual_bytes() +
                                 2 * static_cast<uint64_t>(manager().get_tile_stride()));
  std::vector<ITile*> tiles = take(2);
  ASSERT_EQ(tiles.size(), 2u);
  ITile* a = tiles[0];
  ITile* b = tiles[1];
  a->use_stamp = 3;
  b->use_stamp = 2;
  EXPECT_EQ(manager().get_free_tile(gft_ordinary), b);
  EXPECT_EQ(manager().get_n_tiles(), 2);
  plat::set_virtual_commit_limit(0);
}

}  // namespace

namespace {

using namespace RIP;

// What a constant-match request chose by looking over every pool entry in order: the tile with
// the lowest stamp (the first on a tie) of those on the list, below the largest signed stamp,
// neither locked nor read-pending, flagged constant with the value.
ITile* walked_constant_match(ITileManager& m, uint32_t value) {
  const std::list<ITile*>& list = TileManagerAccess::tile_list(m);
  ITile* best = nullptr;
  uint32_t best_stamp = 0x7FFFFFFF;
  for (int32_t i = 0; i < m.get_pool_count(); ++i) {
    ITile* t = TileManagerAccess::pool_entry(m, i);
    if (std::find(list.begin(), list.end(), t) == list.end()) continue;
    if (t->use_stamp >= best_stamp || t->has_flags(kTileLocked | kTileReadPending)) continue;
    if (!(t->has_flags(kTileConstant) && t->tile_value == value)) continue;
    best = t;
    best_stamp = t->use_stamp;
    if (best_stamp == 0) break;
  }
  return best;
}

TEST_F(Pool, ConstantMatchesGiveTheTileTheWholePoolWalkGaveThroughEveryChange) {
  std::vector<ITile*> tiles = take(40);
  ASSERT_EQ(tiles.size(), 40u);
  // Tiles of only a few values, stamps that tie and stamps too large to count, locks, pending
  // reads, tiles off the list, values changed with and without the constant flag, and matched
  // tiles reset and handed on: every request must find what the walk found.
  const uint32_t values[] = {0u, 1u, 0xFFFFFFFFu, 0x80FF00FFu};
  const uint32_t stamps[] = {0u, 0u, 5u, 5u, 0x7FFFFFFEu, 0x7FFFFFFFu, 0x80000000u};
  std::mt19937 random(93);
  const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  int matched = 0, missed = 0;
  for (int step = 0; step < 6000; ++step) {
    ITile* t = tiles[pick(tiles.size())];
    switch (pick(8)) {
      case 0:
        // A tile made constant, as a read or a write-back makes it: scratch, so that a match
        // needs no owner to hand it on.
        manager().set_tile_value(t, values[pick(4)]);
        t->set_flags(kTileConstant | kTileScratch);
        break;
      case 1:
        manager().set_tile_value(t, values[pick(4)]);  // a value that is not constant (yet)
        break;
      case 2:
        t->clear_flags(kTileConstant);  // written to
        break;
      case 3:
        t->has_flags(kTileLocked) ? t->Unlock() : t->Lock();
        break;
      case 4:
        t->has_flags(kTileReadPending) ? t->clear_flags(kTileReadPending) : t->set_flags(kTileReadPending);
        break;
      case 5:
        t->use_stamp = pick(3) == 0 ? RIP::next_use_stamp() : stamps[pick(7)];
        break;
      case 6:
        if (pick(2) == 0) TileManagerAccess::take_off_list(manager(), t);
        else TileManagerAccess::put_on_list(manager(), t);
        break;
      default: {
        const uint32_t value = values[pick(4)];
        ITile* walked = walked_constant_match(manager(), value);
        ITile* got = manager().get_free_tile(gft_const_match, value);
        ASSERT_EQ(got, walked) << "step " << step << " value " << value;
        if (got) {
          ++matched;
          EXPECT_TRUE(got->has_flags(kTileFree));
          EXPECT_EQ(TileManagerAccess::tile_list(manager()).back(), got);
        } else {
          ++missed;
        }
      }
    }
  }
  EXPECT_GT(matched, 100);
  EXPECT_GT(missed, 100);
}

}  // namespace
