// Row access of the tile engine against memcpy of the same bytes, resident and paging, and one
// combine procedure per method family against a plain loop. At the end the row reads are shown
// against a plain copy out of the same tiled layout, the limit the layout sets (target: 0.9).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <cstring>
#include <string>
#include <vector>

#include "kernel_memory.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "Tiles/tile_manager.h"
#include "tile_engine_run.h"

namespace {

constexpr int kSide = 2400;  // 10 x 10 tiles

void start_engine(int32_t percent) {
  static riptest::TileEngineRun tiles;
  if (tiles.folder().empty()) tiles.start("tile_engine_bench", 2048ull << 20, percent);
  IRIP::SetPhysicalMemoryUsage(percent);
}

IPictureDatabase* filled_database(int side) {
  IPictureDatabase* db = IRIP::CreatePictureDatabase(static_cast<int16_t>(side), static_cast<int16_t>(side), 0, tdt_pixel32, 0, 0);
  std::vector<uint32_t> row(side);
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) row[c] = static_cast<uint32_t>(r * 31 + c * 17);
    db->pb_put(static_cast<int16_t>(r), 0, static_cast<int16_t>(side), row.data());
  }
  return db;
}

void BM_MemcpyRows(benchmark::State& state) {
  std::vector<uint32_t> image(static_cast<size_t>(kSide) * kSide, 1), row(kSide);
  for (auto _ : state) {
    for (int r = 0; r < kSide; ++r) std::memcpy(row.data(), &image[static_cast<size_t>(r) * kSide], kSide * 4);
    benchmark::DoNotOptimize(row.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 4);
}
BENCHMARK(BM_MemcpyRows);

// The same bytes copied straight out of a tiled layout: what the memory system allows for rows
// that cross ten tiles, without any engine work.
void BM_MemcpyTiledRows(benchmark::State& state) {
  constexpr int kTiles = kSide / 240;
  constexpr size_t kStride = 233472 / 4;
  std::vector<uint32_t> tiles(kStride * kTiles * kTiles, 1), row(kSide);
  for (auto _ : state) {
    for (int r = 0; r < kSide; ++r)
      for (int t = 0; t < kTiles; ++t)
        std::memcpy(row.data() + t * 240, &tiles[((r / 240) * kTiles + t) * kStride + (r % 240) * 240], 960);
    benchmark::DoNotOptimize(row.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 4);
}
BENCHMARK(BM_MemcpyTiledRows);

void BM_GetRowsResident(benchmark::State& state) {
  start_engine(75);
  IPictureDatabase* db = filled_database(kSide);
  std::vector<uint32_t> row(kSide);
  for (auto _ : state) {
    for (int r = 0; r < kSide; ++r) db->pb_get(static_cast<int16_t>(r), 0, kSide, row.data());
    benchmark::DoNotOptimize(row.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 4);
  db->dispose_database();
}
BENCHMARK(BM_GetRowsResident);

void BM_PutRowsResident(benchmark::State& state) {
  start_engine(75);
  IPictureDatabase* db = filled_database(kSide);
  std::vector<uint32_t> row(kSide, 5);
  for (auto _ : state) {
    for (int r = 0; r < kSide; ++r) db->pb_put(static_cast<int16_t>(r), 0, kSide, row.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 4);
  db->dispose_database();
}
BENCHMARK(BM_PutRowsResident);

// A database of 30 tiles through a budget of 8: every pass pages the whole plane in and out.
void BM_GetRowsPaging(benchmark::State& state) {
  start_engine(0);
  const int side_w = 6 * 240, side_h = 5 * 240;
  IPictureDatabase* db = IRIP::CreatePictureDatabase(side_w, side_h, 0, tdt_pixel32, 0, 0);
  std::vector<uint32_t> row(side_w);
  for (int r = 0; r < side_h; ++r) {
    for (int c = 0; c < side_w; ++c) row[c] = static_cast<uint32_t>(r ^ c);
    db->pb_put(static_cast<int16_t>(r), 0, static_cast<int16_t>(side_w), row.data());
  }
  for (auto _ : state) {
    for (int r = 0; r < side_h; ++r) db->pb_get(static_cast<int16_t>(r), 0, static_cast<int16_t>(side_w), row.data());
    benchmark::DoNotOptimize(row.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t{side_w} * side_h * 4);
  db->dispose_database();
  start_engine(75);
}
BENCHMARK(BM_GetRowsPaging)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Combine procedures --------------------------------------------------------------------

constexpr int kPixels = 4096;

std::vector<uint32_t> sample(uint32_t seed) {
  std::vector<uint32_t> v(kPixels);
  for (int i = 0; i < kPixels; ++i) v[i] = (static_cast<uint32_t>(i) * 2654435761u) ^ seed;
  return v;
}

void BM_PlainMaskedCopy(benchmark::State& state) {
  std::vector<uint32_t> dst = sample(1), src = sample(2);
  for (auto _ : state) {
    for (int i = 0; i < kPixels; ++i)
      if ((src[i] >> 24) != 255) dst[i] = (dst[i] & 0xFF000000u) | (src[i] & 0x00FFFFFFu);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_PlainMaskedCopy);

void BM_Combine(benchmark::State& state) {
  const int16_t method = static_cast<int16_t>(state.range(0));
  const bool coverage = state.range(1) != 0;
  static int16_t absorption[256];
  static uint8_t density[1 << 16];
  for (int i = 0; i < 256; ++i) absorption[i] = static_cast<int16_t>(i);
  for (int i = 0; i < (1 << 16); ++i) density[i] = static_cast<uint8_t>(i);
  IRIP::SetAbsorbtionDensityTables(absorption, density);
  IRIP::float_combine_setup(0xC000, false, method, true, false, false, false, coverage);
  FloatCombineProc proc = IRIP::GetFloatCombineProc();
  std::vector<uint32_t> dst = sample(1), src = sample(2);
  for (auto _ : state) {
    IRIP::SetCombineCoordinates(0, 0);
    proc(dst.data(), src.data(), kPixels / 2);
    proc(dst.data() + kPixels / 2, src.data() + kPixels / 2, kPixels / 2);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
// One method per family: normal, absorption, colour model (HSL), reverse, multiply, dissolve,
// screen/overlay arithmetic, darken, difference, colour model (HSV), glaze; then coverage.
BENCHMARK(BM_Combine)
    ->ArgsProduct({{0, 1, 2, 3, 4, 9, 13, 17, 19, 21, 25}, {0}})
    ->Args({0, 1})
    ->Args({13, 1})
    ->Args({21, 1});

// The least recently used tile sent to the back of a list of a large picture's worth of tiles, as
// each request that reuses one does.
void BM_ReuseOldestTile(benchmark::State& state) {
  start_engine(75);
  ITileManager& manager = ITileManager::instance();
  std::vector<ITile*> taken;
  for (int64_t i = 0; i < state.range(0); ++i)
    if (ITile* t = manager.get_free_tile(gft_ordinary)) {
      t->use_stamp = RIP::next_use_stamp();
      taken.push_back(t);
    }
  size_t next = 0;
  for (auto _ : state) {
    manager.MoveToListBack(taken[next]);
    next = (next + 1) % taken.size();
  }
  for (ITile* t : taken) manager.ungrab_tile(t);
}
BENCHMARK(BM_ReuseOldestTile)->Arg(1000);

// The console report, and the row reads' ratios to the layout's limit in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto it = run.counters.find("bytes_per_second");
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && it != run.counters.end())
        rates_[run.run_name.str()].push_back(it->second.value);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double limit = median("BM_MemcpyTiledRows");
    if (limit <= 0) return;
    for (const char* name : {"BM_GetRowsResident", "BM_PutRowsResident"}) {
      const double rate = median(name);
      if (rate > 0)
        std::printf("%-20s %6.2f GB/s = %.2fx a plain copy out of the same tiled layout (%.2f GB/s; target 0.9x)\n", name,
                    rate / 1e9, rate / limit, limit / 1e9);
    }
  }

 private:
  double median(const std::string& name) const {
    const auto it = rates_.find(name);
    if (it == rates_.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
  }
  std::map<std::string, std::vector<double>> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
