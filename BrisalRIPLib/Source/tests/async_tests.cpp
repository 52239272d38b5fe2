/*
 * Exercises reads of tiles that run in the background: how many may be under way, who waits for
 * them, and what the engine does when it cannot get the events they need. A pre-read marks its
 * tile as pending and occupies a slot until something waits for it, be it a finish, a load or a
 * search for a free tile. The last tests limit event creation before the engine starts, since the
 * number of slots is settled at the start.
 */
#include "engine_fixture.h"

namespace {

using ripfix::EngineTest;

class PreRead : public EngineTest {
 protected:
  // Reserves a place in the temporary file and gives its address. One address serves many
  // pre-reads at once, because the tests that use it look at the pending state and not at the
  // pixels read.
  int32_t open_slot() {
    ITileControl k;
    EXPECT_TRUE(manager().allocate_tile_in_temp_file(&k));
    return static_cast<int32_t>(k.GetDiskAddr());
  }
  static bool pending(ITile* t) { return t->has_flags(RIP::kTileReadPending); }
  // A slot is in use exactly while it names a tile, so zero here means that no read was left
  // behind.
  static int32_t busy_slots() {
    int32_t n = 0;
    for (const auto& s : RIP::async_state().async_slots) n += s.tile != nullptr;
    return n;
  }
};

TEST_F(PreRead, TwentyFourRunAtOnceAndTheEleventhRefusalWaitsForThemAll) {
  ASSERT_TRUE(RIP::async_state().async_enabled);
  const int32_t offset = open_slot();
  std::vector<ITile*> tiles;
  for (int i = 0; i < 25; ++i) tiles.push_back(manager().grab_tile());
  for (int i = 0; i < 24; ++i) {
    ASSERT_TRUE(manager().preread_tile(tiles[i], offset));
    EXPECT_TRUE(pending(tiles[i]));
  }
  // With all 24 slots taken, the 25th tile is refused ten times and the running reads stay
  // pending. The eleventh attempt waits for all 24 and then starts its own read.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(manager().preread_tile(tiles[24], offset));
  for (int i = 0; i < 24; ++i) EXPECT_TRUE(pending(tiles[i]));
  EXPECT_TRUE(manager().preread_tile(tiles[24], offset));
  for (int i = 0; i < 24; ++i) EXPECT_FALSE(pending(tiles[i]));
  EXPECT_TRUE(pending(tiles[24]));
  EXPECT_TRUE(manager().finish_read_tile(tiles[24]));
  EXPECT_FALSE(manager().finish_read_tile(tiles[24]));  // no slot any more
  EXPECT_EQ(busy_slots(), 0);
  for (ITile* t : tiles) manager().ungrab_tile(t);
}

TEST_F(PreRead, APendingTileIsNeverHandedOutUntilWaitedFor) {
  IRIP::SetPhysicalMemoryUsage(0);
  const int32_t offset = open_slot();
  std::vector<ITile*> tiles;
  for (int i = 0; i < 8; ++i) tiles.push_back(manager().grab_tile());
  ITile* reading = tiles[0];
  manager().ungrab_tile(reading);
  // The other seven tiles are still grabbed, which leaves this one as the candidate for reuse, and
  // the low stamp makes it look long unused.
  reading->use_stamp = 1;
  ASSERT_TRUE(manager().preread_tile(reading, offset));
  EXPECT_EQ(manager().get_free_tile(gft_preread), nullptr);  // never waits
  EXPECT_EQ(manager().get_free_tile(gft_ordinary), reading);  // after one wait
  EXPECT_FALSE(pending(reading));
  // Starts at 1 because the first tile was already released above.
  for (int i = 1; i < 8; ++i) manager().ungrab_tile(tiles[i]);
}

TEST_F(PreRead, LoadingAPreReadTileWaitsAndReturnsItsValues) {
  IRIP::SetPhysicalMemoryUsage(0);
  IPictureDatabase* db = make_db(240 * 4, 240 * 3);
  fill_pattern(db, 240 * 3, 240 * 4);  // twelve tiles over a budget of eight: most on disk
  ITileControl* k = db->GetTileControl(0);
  ASSERT_EQ(k->GetTile(), nullptr);
  ASSERT_TRUE(k->IsOnDisk());
  db->preload_tile(0, 0);
  ITile* t = k->GetTile();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(pending(t));
  // The load must return the very tile the pre-read was given, after waiting for it; a second tile
  // for the same place would leave two copies.
  EXPECT_EQ(db->load_tile(0, 0, false, false), t);
  EXPECT_FALSE(pending(t));
  EXPECT_EQ(busy_slots(), 0);
  EXPECT_EQ(t->tile_pixels[239 * 240 + 7], pattern_value(239, 7));
  db->dispose_database();
}

// The tile is on disk and could be pre-read, yet inside the region the request leaves it without
// memory. Two threads are asked for because OpenMP does not count a team of one as an active
// parallel region.
TEST_F(PreRead, NoPreReadStartsInsideAParallelRegion) {
  IRIP::SetPhysicalMemoryUsage(0);
  IPictureDatabase* db = make_db(240 * 4, 240 * 3);
  fill_pattern(db, 240 * 3, 240 * 4);
  ITileControl* k = db->GetTileControl(0);
  ASSERT_EQ(k->GetTile(), nullptr);
#pragma omp parallel num_threads(2)
  {
#pragma omp single
    db->preload_tile(0, 0);
  }
  EXPECT_EQ(k->GetTile(), nullptr);
  db->dispose_database();
}

}  // namespace

namespace {

// The number of events still to be granted. It is tested before it is lowered, so 24 lets 24 calls
// through and refuses the 25th and those after it.
int g_events_left = 0;
HANDLE limited_events(LPSECURITY_ATTRIBUTES a, BOOL manual, BOOL initial, LPCSTR name) {
  if (g_events_left-- <= 0) return nullptr;
  return RIP::default_system_calls().create_event(a, manual, initial, name);
}

class EventsRefused : public ripfix::EngineTest {
 protected:
  void SetUp() override {}  // the engine starts inside each test, after the refusal is set up
};

TEST_F(EventsRefused, AMissingSyncEventTakesTheLastSlotsEvent) {
  RIP::system_calls().create_event = limited_events;
  g_events_left = 24;  // the 24 slots, but not the synchronous record
  start(128 * ripfix::kMiB, 75);
  EXPECT_TRUE(RIP::async_state().async_enabled);
  // The 25th event is refused, so one of the 24 slots gives up its own: 23 slots remain and
  // synchronous reads still have an event to wait on.
  EXPECT_EQ(RIP::async_state().async_slot_count, 23);
  EXPECT_NE(RIP::async_state().sync_overlapped.hEvent, nullptr);
}

TEST_F(EventsRefused, WithoutEventsEveryReadIsSynchronousAndPagingStillWorks) {
  RIP::system_calls().create_event = limited_events;
  g_events_left = 0;
  start(128 * ripfix::kMiB, 0);
  EXPECT_FALSE(RIP::async_state().async_enabled);
  IPictureDatabase* db = make_db(6 * 240, 3 * 240);
  // Eighteen tiles exceed the small budget, so some go to the temporary file and must come back
  // through synchronous reads for the comparison to find no mismatch.
  fill_pattern(db, 720, 1440);
  EXPECT_TRUE(manager().GetTempFileOpen());
  EXPECT_EQ(pattern_mismatches(db, 720, 1440), 0);
  ITile* t = manager().grab_tile();
  EXPECT_FALSE(manager().preread_tile(t, manager().get_slot_size()));
  manager().ungrab_tile(t);
  db->dispose_database();
}

}  // namespace
