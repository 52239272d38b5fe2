// The tile engine for a test: started with its temporary file in a fresh folder in the temporary
// directory and its system preferences pointing there; stop ends it and removes the folder, so
// that no test sees another's tiles. The destructor stops a run that is still going.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "Tiles/tile_manager.h"
#include "kernel_memory.h"
#include "rip.h"
#include "scratch_root.h"

namespace riptest {

class TileEngineRun {
 public:
  TileEngineRun() = default;
  TileEngineRun(const TileEngineRun&) = delete;
  TileEngineRun& operator=(const TileEngineRun&) = delete;
  ~TileEngineRun() {
    if (started_) stop();
  }

  // physical_memory 0 keeps the machine's own figure; percent is the share the budget may use.
  // False when the folder cannot be made or the engine does not start.
  bool start(const char* name, uint64_t physical_memory = 256ull << 20, int32_t percent = 75) {
    plat::set_physical_memory_override(physical_memory);
    folder_ = testkit::make_unique_folder(std::string(name) + "_") + "/";
    unsigned char pascal[256] = {static_cast<unsigned char>(folder_.size())};
    folder_.copy(reinterpret_cast<char*>(pascal) + 1, folder_.size());
    IRIP::SetSystemPreferences(pascal, true);
    IRIP::SetPhysicalMemoryUsage(percent);
    started_ = IRIP::init();
    return started_;
  }

  void stop() {
    ITileManager::instance().cleanupTiles();
    ITileManager::finalize();
    plat::set_physical_memory_override(0);
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    folder_.clear();
    started_ = false;
  }

  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  bool started_ = false;
};

}  // namespace riptest
