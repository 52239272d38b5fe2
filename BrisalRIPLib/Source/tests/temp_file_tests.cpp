#include <algorithm>
#include <ostream>
#include <string>

#include "engine_fixture.h"

namespace {

using ripfix::EngineTest;

class TempFile : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    IRIP::SetPhysicalMemoryUsage(0);  // eight tiles
  }

  // A tile of db's position (0, 0), written by hand.
  ITile* tile_with(IPictureDatabase* db, uint32_t value, int32_t odd_index = -1) {
    ITile* t = db->load_tile(0, 0, true, true);
    EXPECT_NE(t, nullptr);
    for (int i = 0; i < 57600; ++i) t->tile_pixels[i] = value;
    if (odd_index >= 0) t->tile_pixels[odd_index] = value + 1;
    return t;
  }

  DWORD file_size() { return GetFileSize(TileManagerAccess::temp_file(manager()), nullptr); }
};

TEST_F(TempFile, AConstantTileIsNeverWritten) {
  IPictureDatabase* db = make_db(240, 240);
  ITile* t = tile_with(db, 0x01020304);
  ITileControl* k = db->GetTileControl(0);
  EXPECT_TRUE(manager().write_tile(t, k));
  EXPECT_TRUE(k->IsConstant());
  EXPECT_EQ(k->GetConstValue(), 0x01020304u);
  EXPECT_FALSE(k->IsOnDisk());
  EXPECT_TRUE(t->has_flags(RIP::kTileConstant));
  EXPECT_FALSE(t->has_flags(RIP::kTileDirty));
  EXPECT_FALSE(manager().GetTempFileOpen());
  db->dispose_database();
}

TEST_F(TempFile, OneDifferingValueOutsideTheSamplesIsWrittenToTheFirstSlot) {
  IPictureDatabase* db = make_db(240, 240);
  ITile* t = tile_with(db, 7, 1000);
  ITileControl* k = db->GetTileControl(0);
  EXPECT_TRUE(manager().write_tile(t, k));
  EXPECT_FALSE(k->IsConstant());
  EXPECT_TRUE(k->IsOnDisk());
  EXPECT_EQ(k->GetDiskAddr(), static_cast<uint32_t>(manager().get_slot_size()));
  EXPECT_EQ(manager().get_slot_size() % 512, 0);
  EXPECT_TRUE(manager().GetTempFileOpen());
  EXPECT_EQ(manager().get_slot_count(), 101);
  EXPECT_EQ(file_size(), 101u * manager().get_slot_size());
  // The slot's data comes back.
  std::vector<uint32_t> keep(t->tile_pixels, t->tile_pixels + 57600);
  for (int i = 0; i < 57600; ++i) t->tile_pixels[i] = 0;
  EXPECT_TRUE(manager().read_tile(t, static_cast<int32_t>(k->GetDiskAddr())));
  EXPECT_TRUE(std::equal(keep.begin(), keep.end(), t->tile_pixels));
  // A freed slot is handed out again; the file never shrinks.
  manager().free_tile_in_temp_file(k);
  EXPECT_FALSE(k->IsOnDisk());
  EXPECT_FALSE(manager().slot_in_use(1));
  ITileControl other;
  EXPECT_TRUE(manager().allocate_tile_in_temp_file(&other));
  EXPECT_EQ(other.GetDiskAddr(), static_cast<uint32_t>(manager().get_slot_size()));
  db->dispose_database();
}

// The length the temp file was last given, for growth that must not take the disk's space.
DWORD g_end_of_file = 0;
BOOL record_end_of_file(HANDLE file) {
  g_end_of_file = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
  return g_end_of_file != INVALID_SET_FILE_POINTER;
}

TEST_F(TempFile, GrowsBy101SlotsAndNeverPastTwoGigabytes) {
  ITileControl k;
  ASSERT_TRUE(manager().allocate_tile_in_temp_file(&k));
  EXPECT_EQ(manager().get_slot_count(), 101);
  ASSERT_TRUE(TileManagerAccess::expand(manager(), 150));
  EXPECT_EQ(manager().get_slot_count(), 151);
  EXPECT_EQ(file_size(), 151u * manager().get_slot_size());
  ASSERT_EQ(manager().get_slot_size(), 230400);
  // Growth towards 2 GiB is only recorded: a real file would take that much disk.
  g_end_of_file = 0;
  RIP::system_calls().set_end_of_file = record_end_of_file;
  // 9320 slots of 230,400 bytes are the most below 2 GiB.
  EXPECT_TRUE(TileManagerAccess::expand(manager(), 9319));
  EXPECT_EQ(manager().get_slot_count(), 9320);
  EXPECT_EQ(g_end_of_file, 9320u * 230400u);
  EXPECT_GE(TileManagerAccess::slot_map_capacity(manager()), 9320);
  EXPECT_FALSE(TileManagerAccess::expand(manager(), 9320));
  EXPECT_EQ(manager().get_slot_count(), 9320);
  EXPECT_EQ(g_end_of_file, 9320u * 230400u);
  // Every slot taken: the next growth of 101 slots would pass 2 GiB.
  TileManagerAccess::take_all_slots(manager());
  ITileControl more;
  EXPECT_FALSE(manager().allocate_tile_in_temp_file(&more));
  EXPECT_EQ(manager().get_slot_count(), 9320);
}

std::string g_reported;
int16_t g_error = 0;
void record_error(int16_t error, const unsigned char* text) {
  g_error = error;
  g_reported.assign(reinterpret_cast<const char*>(text + 1), text[0]);
}
int g_requests = 0;
bool free_once() { return ++g_requests == 1; }
HANDLE refuse_create(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  SetLastError(ERROR_ACCESS_DENIED);
  return INVALID_HANDLE_VALUE;
}

class FullScratchDisk : public TempFile, public ::testing::WithParamInterface<tile_data_type> {};

// When the temp file cannot be made or grown the tile keeps its values and stays dirty with its
// control; the overflow flag makes the program tell the user.
TEST_P(FullScratchDisk, ATileTheFileCannotTakeKeepsItsValues) {
  g_error = 0;
  g_requests = 0;
  IRIP::SetReportRipErrorCallback(record_error);
  IRIP::SetFreeMemoryRequestCallback(free_once);
  RIP::system_calls().create_file = refuse_create;
  IPictureDatabase* db = make_db(240, 240, 5, GetParam());
  ITile* t = tile_with(db, 7, 1000);
  ITileControl* k = db->GetTileControl(0);
  EXPECT_FALSE(manager().write_tile(t, k));
  EXPECT_EQ(g_error, 603);
  char system_temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, system_temp);
  EXPECT_EQ(g_reported, std::string(system_temp) + "Temp");
  EXPECT_EQ(g_requests, 2);  // asked again after it freed something, then given up
  EXPECT_TRUE(manager().GetTempFileOverflow());
  EXPECT_FALSE(k->IsConstant());
  EXPECT_FALSE(k->IsLost());
  EXPECT_TRUE(t->has_flags(RIP::kTileDirty));
  EXPECT_EQ(k->resident_tile, t);
  std::vector<uint32_t> row(240);
  db->pb_get(4, 0, 240, row.data());
  for (int c = 0; c < 240; ++c) EXPECT_EQ(row[c], c == 40 ? 8u : 7u) << c;
  EXPECT_EQ(db->GetPixel(239, 239), 7u);
  manager().SetTempFileOverflow(false);
  EXPECT_FALSE(manager().GetTempFileOverflow());
  db->dispose_database();
}

// The overflow lasts while the file cannot take tiles and ends with the first slot it gives
// again, so that the program tells the user of each overflow once.
TEST_F(TempFile, TheOverflowEndsWhenTheFileTakesATileAgain) {
  RIP::system_calls().create_file = refuse_create;
  IPictureDatabase* db = make_db(240, 240);
  ITile* t = tile_with(db, 7, 1000);
  ITileControl* k = db->GetTileControl(0);
  EXPECT_FALSE(manager().write_tile(t, k));
  EXPECT_FALSE(manager().write_tile(t, k));
  EXPECT_TRUE(manager().GetTempFileOverflow());
  RIP::system_calls() = RIP::default_system_calls();
  EXPECT_TRUE(manager().write_tile(t, k));
  EXPECT_TRUE(k->IsOnDisk());
  EXPECT_FALSE(manager().GetTempFileOverflow());
  db->dispose_database();
}

INSTANTIATE_TEST_SUITE_P(Types, FullScratchDisk, ::testing::Values(tdt_pixel32, tdt_pixel10, tdt_int32));

IPictureDatabase* g_released = nullptr;
bool dispose_and_give_up() {
  if (g_released) g_released->dispose_database();
  g_released = nullptr;
  return false;
}

TEST_F(TempFile, TheFreeMemoryRequestMayReleaseDatabasesWhileATileIsEvicted) {
  RIP::system_calls().create_file = refuse_create;
  IRIP::SetFreeMemoryRequestCallback(dispose_and_give_up);
  g_released = make_db(240, 480);
  fill_pattern(g_released, 480, 240, 3);
  IPictureDatabase* db = make_db(240 * 5, 240 * 2);
  fill_pattern(db, 480, 1200);  // evictions ask for memory; the callback frees the other database
  EXPECT_EQ(g_released, nullptr);
  EXPECT_TRUE(manager().GetTempFileOverflow());
  EXPECT_EQ(static_cast<int>(TileManagerAccess::tile_list(manager()).size()), manager().get_n_tiles());
  // Without a file the work went on in memory beyond the budget: every value is still there.
  EXPECT_GT(manager().get_n_tiles(), 8);
  EXPECT_EQ(pattern_mismatches(db, 480, 1200), 0);
  db->dispose_database();
}

TEST_F(TempFile, ACustomFolderThatCannotBeUsedFallsBackToTheSystemTempFolder) {
  auto missing = ripfix::pascal(folder_ + "missing/");
  IRIP::SetSystemPreferences(missing.data(), true);
  auto name = ripfix::pascal("rip_fallback_test");
  IRIP::SetTempFileName(name.data());
  ITileControl k;
  EXPECT_TRUE(manager().allocate_tile_in_temp_file(&k));
  EXPECT_TRUE(manager().GetTempFileOpen());
}

int g_writes_left = 0;
BOOL failing_write(HANDLE f, LPCVOID b, DWORD n, LPDWORD done, LPOVERLAPPED ov) {
  if (g_writes_left-- <= 0) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return RIP::default_system_calls().write_file(f, b, n, done, ov);
}
BOOL short_write(HANDLE f, LPCVOID b, DWORD n, LPDWORD done, LPOVERLAPPED ov) {
  return RIP::default_system_calls().write_file(f, b, n / 2, done, ov);
}

// The disk error a failed write raises stays until the program has shown it; each write still
// answers for itself.
TEST_F(TempFile, AFailedWriteRaisesTheDiskErrorUntilCleared) {
  IPictureDatabase* db = make_db(480, 240);
  ITile* t = tile_with(db, 11, 5);
  ITileControl* k = db->GetTileControl(0);
  ASSERT_TRUE(manager().write_tile(t, k));
  const int32_t saved = static_cast<int32_t>(k->GetDiskAddr());
  RIP::system_calls().write_file = failing_write;
  g_writes_left = 0;
  t->set_flags(RIP::kTileDirty);
  EXPECT_FALSE(manager().write_tile(t, k));
  EXPECT_TRUE(manager().GetDiskError());
  EXPECT_TRUE(t->has_flags(RIP::kTileDirty));  // its values never reached the slot
  g_writes_left = 100;
  t->set_flags(RIP::kTileDirty);
  EXPECT_TRUE(manager().write_tile(t, k));  // this one reached its slot
  EXPECT_FALSE(t->has_flags(RIP::kTileDirty));
  EXPECT_TRUE(manager().GetDiskError());  // the error stays raised for the alert
  t->tile_pixels[5] = 0;
  EXPECT_TRUE(manager().read_tile(t, saved));  // reads still work
  EXPECT_EQ(t->tile_pixels[5], 12u);
  manager().SetDiskError(false);
  t->set_flags(RIP::kTileDirty);
  EXPECT_TRUE(manager().write_tile(t, k));
  RIP::system_calls().write_file = short_write;
  t->set_flags(RIP::kTileDirty);
  EXPECT_FALSE(manager().write_tile(t, k));  // half a slot is a failure, not a success
  db->dispose_database();
}

// A full scratch disk: the tile whose write failed must keep its values in memory, however much
// paging goes on around it, and reach the file once the disk takes writes again.
TEST_F(TempFile, ATileWhoseWriteFailedKeepsItsPaintUntilAWriteSucceeds) {
  IPictureDatabase* db = make_db(240, 240);
  ITile* t = tile_with(db, 11, 5);
  ITileControl* k = db->GetTileControl(0);
  RIP::system_calls().write_file = failing_write;
  g_writes_left = 0;
  EXPECT_FALSE(manager().write_tile(t, k));
  EXPECT_TRUE(manager().GetDiskError());
  // Idle write-back tries the tile once, then waits for a write that succeeds instead of
  // failing (and raising the disk error) again at every idle pass.
  EXPECT_TRUE(manager().write_dirty_buffer());
  EXPECT_FALSE(manager().write_dirty_buffer());
  EXPECT_EQ(db->GetPixel(0, 5), 12u);
  RIP::system_calls().write_file = RIP::default_system_calls().write_file;
  manager().SetDiskError(false);
  IPictureDatabase* other = make_db(5 * 240, 2 * 240);
  fill_pattern(other, 2 * 240, 5 * 240);  // wants more tiles than the budget has
  EXPECT_EQ(pattern_mismatches(other, 2 * 240, 5 * 240), 0);
  EXPECT_FALSE(manager().GetDiskError());
  EXPECT_TRUE(k->IsOnDisk());
  EXPECT_EQ(db->GetPixel(0, 5), 12u);
  EXPECT_EQ(db->GetPixel(0, 6), 11u);
  EXPECT_EQ(db->GetPixel(239, 239), 11u);
  ASSERT_NE(db->load_tile(0, 0, true, true), nullptr);
  EXPECT_TRUE(manager().write_dirty_buffer());  // the write that succeeded released the hold
  other->dispose_database();
  db->dispose_database();
}

BOOL failing_read(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) {
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

// After a write or a read of the file failed once, and before the program has shown the disk
// error, the file goes on paging: tiles written well are flushed and evicted, and a database
// larger than the budget is served whole.
struct EarlierFailure {
  const char* name;
  bool read;
};
class TempFileAfterAFailure : public TempFile, public ::testing::WithParamInterface<EarlierFailure> {};

TEST_P(TempFileAfterAFailure, GoesOnPagingWhileTheDiskErrorWaitsForItsAlert) {
  IPictureDatabase* db = make_db(240, 240);
  ITile* t = tile_with(db, 11, 5);
  ITileControl* k = db->GetTileControl(0);
  ASSERT_TRUE(manager().write_tile(t, k));
  if (GetParam().read) {
    RIP::system_calls().read_file = failing_read;
    EXPECT_FALSE(manager().read_tile(t, static_cast<int32_t>(k->GetDiskAddr())));
  } else {
    RIP::system_calls().write_file = failing_write;
    g_writes_left = 0;
    t->set_flags(RIP::kTileDirty);
    EXPECT_FALSE(manager().write_tile(t, k));
  }
  RIP::system_calls() = RIP::default_system_calls();
  ASSERT_TRUE(manager().GetDiskError());
  t->set_flags(RIP::kTileDirty);
  EXPECT_TRUE(manager().flush_tile(t, true));
  EXPECT_EQ(k->resident_tile, nullptr);
  const uint32_t failed = manager().get_failed_tile_accesses();
  IPictureDatabase* other = make_db(5 * 240, 2 * 240);
  fill_pattern(other, 2 * 240, 5 * 240);  // wants more tiles than the budget has
  EXPECT_EQ(pattern_mismatches(other, 2 * 240, 5 * 240), 0);
  EXPECT_EQ(manager().get_failed_tile_accesses(), failed);
  EXPECT_EQ(db->GetPixel(0, 5), 12u);
  EXPECT_TRUE(manager().GetDiskError());
  manager().SetDiskError(false);
  other->dispose_database();
  db->dispose_database();
}

INSTANTIATE_TEST_SUITE_P(Failures, TempFileAfterAFailure,
                         ::testing::Values(EarlierFailure{"Write", false}, EarlierFailure{"Read", true}),
                         [](const ::testing::TestParamInfo<EarlierFailure>& info) { return std::string(info.param.name); });

TEST_F(TempFile, ReadingOffsetZeroFailsWithoutFlaggingTheDisk) {
  ITile* t = manager().grab_tile();
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(manager().read_tile(t, 0));
  EXPECT_FALSE(manager().read_tile(nullptr, 230400));
  EXPECT_FALSE(manager().GetDiskError());
  manager().ungrab_tile(t);
}

TEST_F(TempFile, IdleWriteBackTakesTheOldestDirtyTile) {
  EXPECT_FALSE(manager().write_dirty_buffer());
  IPictureDatabase* db = make_db(480, 240);
  fill_pattern(db, 240, 480);
  ITileControl* first = db->GetTileControl(0);
  ITileControl* second = db->GetTileControl(1);
  ITileControl spare;
  ASSERT_TRUE(manager().allocate_tile_in_temp_file(&spare));  // opens the file
  EXPECT_TRUE(manager().write_dirty_buffer());
  EXPECT_TRUE(first->IsOnDisk() != second->IsOnDisk());
  EXPECT_TRUE(manager().write_dirty_buffer());
  EXPECT_TRUE(first->IsOnDisk() && second->IsOnDisk());
  EXPECT_FALSE(manager().write_dirty_buffer());
  db->dispose_database();
}

TEST_F(TempFile, ADatabaseLargerThanTheBudgetPagesThroughTheFile) {
  IPictureDatabase* db = make_db(6 * 240, 5 * 240);
  fill_pattern(db, 5 * 240, 6 * 240);
  EXPECT_LE(manager().get_n_tiles(), 8);
  EXPECT_TRUE(manager().GetTempFileOpen());
  EXPECT_EQ(pattern_mismatches(db, 5 * 240, 6 * 240), 0);
  std::vector<uint32_t> column(5 * 240);
  db->pb_get_column(0, 1000, static_cast<int16_t>(column.size()), column.data());
  for (int r = 0; r < 5 * 240; ++r) ASSERT_EQ(column[r], pattern_value(r, 1000));
  EXPECT_FALSE(manager().GetDiskError());
  db->dispose_database();
}

}  // namespace

namespace {

BOOL large_sectors(LPCSTR, LPDWORD per_cluster, LPDWORD bytes, LPDWORD free_clusters, LPDWORD total) {
  *per_cluster = 8;
  *bytes = 4096;
  *free_clusters = *total = 1u << 20;
  return TRUE;
}

class LargeSectors : public ripfix::EngineTest {
 protected:
  void SetUp() override {
    RIP::system_calls().get_disk_free_space = large_sectors;
    start(128 * ripfix::kMiB, 0);
  }
};

TEST_F(LargeSectors, SlotsAreRoundedUpToWholeSectors) {
  EXPECT_EQ(manager().get_slot_size(), 233472);
  EXPECT_EQ(manager().get_tile_stride(), 233472);
  IPictureDatabase* db = make_db(6 * 240, 2 * 240);
  fill_pattern(db, 480, 1440);  // twelve tiles through eight: pages for real
  EXPECT_EQ(pattern_mismatches(db, 480, 1440), 0);
  EXPECT_EQ(GetFileSize(TileManagerAccess::temp_file(manager()), nullptr), 101u * 233472u);
  EXPECT_FALSE(manager().GetDiskError());
  db->dispose_database();
}

}  // namespace

namespace {

BOOL refuse_end_of_file(HANDLE) {
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

class ExhaustedEngine : public TempFile {
 protected:
  // Slots of the temp file that belong to a control.
  int32_t slots_in_use() {
    int32_t n = 0;
    for (int32_t i = 1; i < manager().get_slot_count(); ++i) n += manager().slot_in_use(i);
    return n;
  }

  // Every slot taken and the file unable to grow, as when it has reached its largest size.
  void fill_the_temp_file() {
    TileManagerAccess::take_all_slots(manager());
    RIP::system_calls().set_end_of_file = refuse_end_of_file;
  }

  // Reads back every row, checking that a row that did not come back whole was reported as a
  // failed tile access; gives the number of rows that did not.
  int32_t rows_lost(IPictureDatabase* db, int32_t rows, int32_t columns, uint32_t salt) {
    std::vector<uint32_t> line(static_cast<size_t>(columns));
    int32_t lost = 0;
    for (int32_t r = 0; r < rows; ++r) {
      std::fill(line.begin(), line.end(), 0xDEADBEEFu);
      const uint32_t before = manager().get_failed_tile_accesses();
      db->pb_get(static_cast<int16_t>(r), 0, static_cast<int16_t>(columns), line.data());
      int32_t bad = 0;
      for (int32_t c = 0; c < columns; ++c) bad += line[c] != pattern_value(r, c, salt);
      if (bad == 0) continue;
      ++lost;
      EXPECT_GT(manager().get_failed_tile_accesses(), before) << "row " << r << " lost silently";
    }
    return lost;
  }
};

// 8 tiles of budget and 71 of pool: a database of 10 x 8 tiles cannot be held once the temp
// file is full, and what could not be written must not vanish without a word.
TEST_F(ExhaustedEngine, RowsWrittenBeyondPoolAndFileAreReportedNotDroppedSilently) {
  IPictureDatabase* first = make_db(240, 240);
  fill_pattern(first, 240, 240, 1);
  ASSERT_TRUE(manager().flush_tile(first->GetTileControl(0)->resident_tile, false));
  fill_the_temp_file();
  IPictureDatabase* db = make_db(240 * 10, 240 * 8);
  const uint32_t before = manager().get_failed_tile_accesses();
  fill_pattern(db, 240 * 8, 240 * 10, 2);
  EXPECT_GT(manager().get_failed_tile_accesses(), before);
  EXPECT_TRUE(manager().GetTempFileOverflow());
  // The values of the tiles that could not be had never arrived: the count above is all there
  // is to tell of them.
  EXPECT_GT(pattern_mismatches(db, 240 * 8, 240 * 10, 2), 0);
  // Reading a paged-out tile needs a tile too, and the written ones hold the whole pool: a row
  // either comes back whole or its failure is counted.
  EXPECT_GT(rows_lost(first, 240, 240, 1), 0);
  db->dispose_database();
  // With the big database gone its tiles are free again and the older one reads back whole.
  EXPECT_EQ(rows_lost(first, 240, 240, 1), 0);
  first->dispose_database();
}

// A document closed after the temp file filled up gives its slots back, so the next one can be
// paged out without growing the file.
TEST_F(ExhaustedEngine, ADisposedDatabaseGivesItsSlotsBack) {
  // Six tiles a row, so that a row's tiles fit in the budget of eight and rows do not thrash.
  IPictureDatabase* big = make_db(240 * 6, 240 * 7);
  fill_pattern(big, 240 * 7, 240 * 6, 3);
  ASSERT_GE(slots_in_use(), 42 - 8);
  const int16_t slots = manager().get_slot_count();
  big->dispose_database();
  EXPECT_EQ(slots_in_use(), 0);
  RIP::system_calls().set_end_of_file = refuse_end_of_file;  // no growth: only given-back slots
  IPictureDatabase* next = make_db(240 * 6, 240 * 7);
  const uint32_t before = manager().get_failed_tile_accesses();
  fill_pattern(next, 240 * 7, 240 * 6, 4);
  EXPECT_EQ(pattern_mismatches(next, 240 * 7, 240 * 6, 4), 0);
  EXPECT_EQ(manager().get_failed_tile_accesses(), before);
  EXPECT_EQ(manager().get_slot_count(), slots);
  EXPECT_FALSE(manager().GetTempFileOverflow());
  next->dispose_database();
}

}  // namespace
