// A fresh engine per test: its own temp folder, a chosen amount of physical memory and budget
// share, and the real system calls (tests replace single entries to make them fail).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "PicDB/picture_database.h"
#include "Tiles/async_state.h"
#include "Tiles/system_calls.h"
#include "Tiles/tile.h"
#include "Tiles/tile_manager.h"
#include "engine_settings.h"
#include "rip.h"
#include "scratch_root.h"

// White-box view of the tile manager for the tests.
struct TileManagerAccess {
  static HANDLE temp_file(ITileManager& m) { return m.temp_file; }
  static std::list<ITile*>& tile_list(ITileManager& m) { return *m.tile_list; }
  static int16_t slot_map_capacity(ITileManager& m) { return m.slot_map_capacity; }
  static bool open(ITileManager& m) { return m.open_temp_file(false); }
  static bool close(ITileManager& m) { return m.close_temp_file(); }
  static bool expand(ITileManager& m, int16_t slot) { return m.expand_temp_file(slot); }
  static ITile* pool_entry(ITileManager& m, int32_t i) { return &m.pool_entries[i]; }
  static void take_off_list(ITileManager& m, ITile* t) { m.remove_from_list(t); }
  static void put_on_list(ITileManager& m, ITile* t) { m.put_on_list(t, false); }
  static void take_all_slots(ITileManager& m) {
    for (int32_t i = 1; i < m.slot_count; ++i) m.slot_map[i] = 1;
  }
};

namespace ripfix {

constexpr uint64_t kMiB = 1ull << 20;

inline std::vector<unsigned char> pascal(const std::string& s) {
  std::vector<unsigned char> p(s.size() + 2, 0);
  p[0] = static_cast<unsigned char>(s.size());
  std::memcpy(p.data() + 1, s.data(), s.size());
  return p;
}

class EngineTest : public ::testing::Test {
 protected:
  // 128 MiB of physical memory leaves 16 MiB usable: a pool of 71 tiles and a budget of 54.
  void SetUp() override { start(128 * kMiB, 75); }

  void start(uint64_t physical, int32_t percent, bool init = true) {
    plat::set_physical_memory_override(physical);
    folder_ = testkit::make_unique_folder("rip_test_") + "/";
    // The engine falls back to the per-user scratch folder when its own cannot be used: that
    // folder lies in the test's too, never in the home of whoever runs the tests.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    saved_cache_ = cache ? std::optional<std::string>(cache) : std::nullopt;
    setenv("XDG_CACHE_HOME", (folder_ + "cache").c_str(), 1);
    auto text = pascal(folder_);
    IRIP::SetSystemPreferences(text.data(), true);
    IRIP::SetPhysicalMemoryUsage(percent);
    if (init) {
      ASSERT_TRUE(IRIP::init());
    }
  }

  void TearDown() override {
    RIP::system_calls() = RIP::default_system_calls();
    ITileManager::instance().cleanupTiles();
    ITileManager::finalize();
    RIP::engine_settings().report_error = nullptr;
    RIP::engine_settings().free_memory_request = nullptr;
    plat::set_physical_memory_override(0);
    plat::set_virtual_commit_limit(0);
    plat::hold_overlapped_io(false);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    if (saved_cache_) setenv("XDG_CACHE_HOME", saved_cache_->c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
  }

  ITileManager& manager() { return ITileManager::instance(); }

  IPictureDatabase* make_db(int16_t width, int16_t height, uint32_t constant = 0,
                            tile_data_type type = tdt_pixel32) {
    IPictureDatabase* db = IRIP::CreatePictureDatabase(width, height, constant, type, 0.0, 0.0);
    EXPECT_TRUE(db && db->IsValid());
    return db;
  }

  // A deterministic, non-constant value for every position.
  static uint32_t pattern_value(int32_t row, int32_t column, uint32_t salt = 0) {
    return (static_cast<uint32_t>(row) * 7919u + static_cast<uint32_t>(column) * 104729u + salt) *
           2654435761u;
  }

  void fill_pattern(IPictureDatabase* db, int32_t rows, int32_t columns, uint32_t salt = 0) {
    std::vector<uint32_t> line(static_cast<size_t>(columns));
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t c = 0; c < columns; ++c) line[c] = pattern_value(r, c, salt);
      db->pb_put(static_cast<int16_t>(r), 0, static_cast<int16_t>(columns), line.data());
    }
  }

  // Number of positions whose value differs from the pattern.
  int32_t pattern_mismatches(IPictureDatabase* db, int32_t rows, int32_t columns,
                             uint32_t salt = 0) {
    std::vector<uint32_t> line(static_cast<size_t>(columns));
    int32_t bad = 0;
    for (int32_t r = 0; r < rows; ++r) {
      db->pb_get(static_cast<int16_t>(r), 0, static_cast<int16_t>(columns), line.data());
      for (int32_t c = 0; c < columns; ++c) bad += line[c] != pattern_value(r, c, salt);
    }
    return bad;
  }

  std::string folder_;
  std::optional<std::string> saved_cache_;
};

}  // namespace ripfix
