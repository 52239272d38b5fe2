// Saving and opening a 4000 x 3000 document of ten layers in the native format, against libpng
// writing and reading the same pixels as ten PNG files at compression level 6. Both sides write
// to files in one scratch folder and flush them to the disk; the layers hold painting-like
// pixels (smooth colour with grain, strokes of paint over transparent parts), different in
// every layer. The file sizes are reported as counters. The native save and open run on one
// thread (argument 1), on 4 and 8, and on every thread the machine offers (argument 0).
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/files/resource_flipper.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/DocFileInfo.h"
#include "document/tree/layer.h"
#include "files/doc_file_types.h"
#include "files/document_preview.h"
#include "tbx_memory.h"
#include <sstream>
#include "files/native/native_reader.h"
#include "files/native/riff_plane_coding.h"
#include "files/save_flow.h"
#include "PicDB/picture_database.h"
#include "QZStringUTF8.h"
#include "program_alerts.h"
#include "tbx_file_sandbox.h"
#include "TbxInitRecord.h"
#include "tile_engine_run.h"

namespace {

// Measures a native save, its small pictures and a native open against libpng on equal pixels. One
// Fixture, made on first use and shared by every benchmark, keeps the generated pixels as plain
// arrays and as the layers of a document. The native benchmarks work on the document and compare
// what they open with the arrays, while the libpng ones take the arrays directly. The save and
// write benchmarks leave their files in the scratch folder for the open and read ones, which make
// them untimed when they are not there.
constexpr int16_t kW = 4000, kH = 3000;
constexpr int kLayers = 10;

// One layer's pixels, 0xTTRRGGBB with TT the transparency (0 opaque, 0xFF empty).
std::vector<uint32_t> layer_pixels(int index) {
  // Widening to size_t first keeps the product out of int16_t and int. A layer has 12,000,000
  // pixels of 4 bytes, so 48 MB, and the ten kept in the fixture take 480 MB.
  std::vector<uint32_t> px(size_t{kW} * kH);
  // The seed depends on the layer index alone, so a layer gets the same grain in every run and no
  // two layers share a sequence.
  std::mt19937 grain(1234u + static_cast<uint32_t>(index));
  std::uniform_int_distribution<int> noise(-3, 3);
  const double cx = kW * (0.2 + 0.06 * index), cy = kH * (0.3 + 0.04 * index);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // Paint where a wavy band of strokes passes, empty elsewhere.
      const double band = std::sin((x + index * 97) * 0.004) * 400 + cy - y;
      // Distance from this layer's disc centre. The disc has a radius of 600 and moves right and
      // down with the index.
      const double d = std::hypot(x - cx, y - cy);
      const bool painted = std::fabs(band) < 500 || d < 600;
      if (!painted) {
        // Empty pixels have all colour bits zero and draw no grain, so they form long constant
        // runs that compress well in both formats.
        px[size_t(y) * kW + x] = 0xFF000000u;
        continue;
      }
      // Each painted pixel draws noise three times, red, then green, then blue. Reordering these
      // lines changes the picture.
      const int r = std::clamp(int(128 + 100 * std::sin(x * 0.001 + index)) + noise(grain), 0, 255);
      const int g = std::clamp(int(128 + 100 * std::cos(y * 0.0013 + index)) + noise(grain), 0, 255);
      // Blue climbs across the diagonal from 0 to nearly 255, so here the clamp matters: at the
      // top left corner, noise of -3 would give -3 and is held at 0.
      const int b = std::clamp(int((x + y) * 255.0 / (kW + kH)) + noise(grain), 0, 255);
      // Transparency rises by 4 a pixel over the outer 60 pixels of the band. At a distance of 440
      // or less it is 0, at 470 it is 120, at 499 it is 236, and from 500 on the pixel is empty
      // unless the disc covers it.
      const int edge = std::clamp(int(std::fabs(band) - 440) * 4, 0, 255);  // soft stroke edges
      const int t = d < 600 ? 0 : edge;
      px[size_t(y) * kW + x] = uint32_t(t) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    }
  }
  return px;
}

// Builds the document once and owns everything it needs. The constructor returns early when a step
// fails, and a null c tells the native benchmarks to skip.
struct Fixture {
  // The program's resource file (the default code tree) read through the resource flipper.
  TbxInitRecord init;
  std::unique_ptr<testkit::ProgramAlerts> resources;
  riptest::TileEngineRun tiles;
  std::string folder;
  std::vector<std::vector<uint32_t>> pixels;
  canvas* c = nullptr;
  Fixture() {
    folder = (std::filesystem::temp_directory_path() / "brisal-files-bench").string();
    std::filesystem::create_directories(folder);
    init.resourceFlipper = flipper_callback;
    init.flipperTypeList = kFlipperTypeList;
    // The flipper fields are filled in before the record is handed over by pointer. As a member,
    // init stays valid for the fixture's whole life.
    tbxtest::install_hand_over(&init);
    resources = std::make_unique<testkit::ProgramAlerts>();
    if (!resources->open()) return;
    if (!tiles.start("files_bench", 0, 512)) return;
    for (int i = 0; i < kLayers; ++i) pixels.push_back(layer_pixels(i));
    // Height comes before width here and in create_layer. The name is the path that save_document
    // writes to, and the save and open benchmarks look for the same bench.rif.
    c = create_canvas(kH, kW, folder + "/bench.rif", 0x00FFFFFF, false);
    if (!c) return;
    c->file_info->SetType(kDocFileNative);
    for (int i = 0; i < kLayers; ++i) {
      layer* l = create_layer(kH, kW, kEmptyLayerPixel);
      if (!l) return;
      l->origin_v = 0;
      l->origin_h = 0;
      // Origin zero and full bounds make layer and canvas coordinates equal, so row y of the array
      // is row y of the layer.
      l->bounds = ShortRect{0, 0, kH, kW};
      l->name = "Layer " + std::to_string(i + 1);
      for (int16_t y = 0; y < kH; ++y) l->plane_database(plane_colour)->pb_put(y, 0, kW, &pixels[i][size_t(y) * kW]);
      c->append_child(l);
    }
  }
  // The document is released in the destructor's body, while the tile engine and resources are
  // still alive, since members are destroyed only afterwards.
  ~Fixture() {
    if (c) release_cruiser(c);
    std::filesystem::remove_all(folder);
  }
  std::string png_path(int i) const { return folder + "/layer" + std::to_string(i) + ".png"; }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The coding threads of one benchmark run.
struct Threads {
  // Sets a global that outlasts the benchmark, so the destructor puts it back to 0 on every way
  // out, early returns included.
  explicit Threads(benchmark::State& state) { native_coding_settings().threads = static_cast<int32_t>(state.range(0)); }
  ~Threads() { native_coding_settings().threads = 0; }
};

void BM_NativeSave(benchmark::State& state) {
  Fixture& f = fixture();
  Threads threads(state);
  if (!f.c) {
    state.SkipWithError("cannot make the document");
    return;
  }
  for (auto _ : state) {
    if (save_document(f.c, 1, false, false, false) != kSaveWritten) state.SkipWithError("the save failed");
  }
  state.counters["file_MB"] = double(std::filesystem::file_size(f.folder + "/bench.rif")) / 1e6;
  state.SetItemsProcessed(state.iterations() * int64_t{kW} * kH * kLayers);
}

// The two small pictures a native save (and so every crash-recovery round) writes: the preview
// and the composite JPEG.
void BM_NativePreviews(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.c) {
    state.SkipWithError("cannot make the document");
    return;
  }
  for (auto _ : state) {
    TbxHandle preview = build_document_preview(f.c);
    // The JPEG goes into memory, so no disk time is counted here.
    std::stringbuf jpeg;
    if (!preview || !write_composite_jpeg(f.c, &jpeg)) state.SkipWithError("no preview");
    tbx_free_handle(preview);
  }
}

void BM_NativeOpen(benchmark::State& state) {
  Fixture& f = fixture();
  Threads threads(state);
  const std::string path = f.folder + "/bench.rif";
  // Run on its own through a filter, this benchmark finds no file and saves one first, outside the
  // timed loop.
  if (!f.c || (!std::filesystem::exists(path) && save_document(f.c, 1, false, false, false) != kSaveWritten)) {
    state.SkipWithError("no saved document");
    return;
  }
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    canvas* back = read_native_document(in, TQZStringUTF8(path), false, true, false, false, false, false, false);
    if (!back) {
      state.SkipWithError("the open failed");
      break;
    }
    // The pixels read must be the pixels written, or nothing was measured: a row of every layer.
    std::vector<uint32_t> probe(kW);
    int index = 0;
    // The children form a ring through the list head, so the walk ends on reaching the head again.
    // An empty list leaves index at 0 and fails the count below.
    for (ListNode* n = back->children.next; n != &back->children; n = n->next, ++index) {
      layer* l = static_cast<layer*>(cruiser::from_link(n));
      // The probe is canvas row 1500 from column 0, shifted into the layer's own coordinates. A
      // layer that came back with origin_v 300 would be asked for its row 1200.
      l->plane_database(plane_colour)->pb_get_extended(static_cast<int16_t>(kH / 2 - l->origin_v),
                                                      static_cast<int16_t>(-l->origin_h), kW, probe.data());
      // The index test comes first, so a surplus layer never reads past the end of the pixel
      // arrays.
      if (index >= kLayers || !std::equal(probe.begin(), probe.end(), f.pixels[index].begin() + size_t(kH / 2) * kW))
        state.SkipWithError("wrong pixels read");
    }
    if (index != kLayers) state.SkipWithError("wrong layer count");
    release_cruiser(back);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kW} * kH * kLayers);
}

bool write_png(const std::string& path, const std::vector<uint32_t>& px) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, where setjmp then returns nonzero. The struct and
  // the file are released on this path.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t{kW} * 4);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const uint32_t p = px[size_t(y) * kW + x];
      row[x * 4 + 0] = uint8_t(p >> 16);
      row[x * 4 + 1] = uint8_t(p >> 8);
      row[x * 4 + 2] = uint8_t(p);
      // PNG stores opacity, the reverse of the transparency byte: 0xFF (empty) becomes alpha 0 and
      // 0 becomes 255.
      row[x * 4 + 3] = uint8_t(255 - (p >> 24));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // fflush passes the stdio buffer to the system and fsync then forces it to the disk. The order
  // matters, as fsync does not see bytes still held in the buffer.
  std::fflush(file);
  fsync(fileno(file));
  return std::fclose(file) == 0;
}

bool read_png(const std::string& path, std::vector<uint32_t>& px) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // For the 8-bit RGBA files of write_png this is 16000 bytes. No conversions are requested, so
  // the loop below relies on that layout and on the size being kW by kH.
  std::vector<uint8_t> row(png_get_rowbytes(png, info));
  px.resize(size_t{kW} * kH);
  for (int y = 0; y < kH; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < kW; ++x)
      px[size_t(y) * kW + x] = uint32_t(255 - row[x * 4 + 3]) << 24 | uint32_t(row[x * 4]) << 16 |
                               uint32_t(row[x * 4 + 1]) << 8 | row[x * 4 + 2];
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

void BM_LibpngWrite(benchmark::State& state) {
  Fixture& f = fixture();
  // Needs only the arrays, not the document.
  if (f.pixels.size() != kLayers) {
    state.SkipWithError("no pixels");
    return;
  }
  for (auto _ : state)
    for (int i = 0; i < kLayers; ++i)
      if (!write_png(f.png_path(i), f.pixels[i])) state.SkipWithError("libpng failed");
  double bytes = 0;
  for (int i = 0; i < kLayers; ++i) bytes += double(std::filesystem::file_size(f.png_path(i)));
  state.counters["file_MB"] = bytes / 1e6;
  state.SetItemsProcessed(state.iterations() * int64_t{kW} * kH * kLayers);
}

void BM_LibpngRead(benchmark::State& state) {
  Fixture& f = fixture();
  for (int i = 0; i < kLayers; ++i)
    if (!std::filesystem::exists(f.png_path(i)) && !write_png(f.png_path(i), f.pixels[i])) {
      state.SkipWithError("libpng failed");
      return;
    }
  // Kept outside the loop, so the 48 MB buffer is allocated once and reused for every layer.
  std::vector<uint32_t> px;
  for (auto _ : state)
    for (int i = 0; i < kLayers; ++i) {
      if (!read_png(f.png_path(i), px)) state.SkipWithError("libpng failed");
      benchmark::DoNotOptimize(px.data());
    }
  state.SetItemsProcessed(state.iterations() * int64_t{kW} * kH * kLayers);
}

// Benchmarks run in the order registered, so saving comes before opening and writing before
// reading. Real time is used because CPU time of the main thread would miss the coding threads and
// the waits for the disk.
BENCHMARK(BM_NativeSave)->Arg(1)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_NativePreviews)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_NativeOpen)->Arg(1)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LibpngWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_LibpngRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
