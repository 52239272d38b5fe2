// Compositing a large document into the window buffer: a 4096 x 4096 canvas under ten
// full-size layers in the normal method, band by band as the document window redraw does,
// against pixman's OVER operator on the same number of pixels (single thread and all threads).
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "document/compositing/compositor.h"
#include "document/compositing/compositor_settings.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "canvas_bands.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "Tiles/tile_manager.h"
#include "windows/view_settings.h"
#include "tile_engine_run.h"

namespace {

constexpr int16_t kSide = 4096;
constexpr int kLayers = 10;

// The tile engine in its own scratch folder and the canvas with its layers, made once.
struct Document {
  riptest::TileEngineRun tiles;
  canvas* c = nullptr;
  Document() {
    if (!tiles.start("compositing_bench", 0, 50)) return;
    surround_color() = 0x00404040;
    c = create_canvas(kSide, kSide, "bench", 0x00FFFFFF, false);
    if (!c) return;
    c->view.viewCentre = c->view.docCentre;
    c->build_view();
    std::vector<uint32_t> row(kSide);
    for (int16_t y = 0; y < kSide; ++y) {
      for (int16_t x = 0; x < kSide; ++x) row[x] = static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40);
      c->plane_database(plane_colour)->pb_put(y, 0, kSide, row.data());
    }
    for (int i = 0; i < kLayers; ++i) {
      layer* l = create_layer(kSide, kSide, kEmptyLayerPixel);
      l->origin_v = 0;
      l->origin_h = 0;
      l->bounds = ShortRect{0, 0, kSide, kSide};
      l->composite_method = 0;
      // Half covered, so that every layer has to be blended rather than copied.
      std::fill(row.begin(), row.end(), 0x80000000u | static_cast<uint32_t>(i * 0x151515 & 0x00FFFFFF));
      for (int16_t y = 0; y < kSide; ++y) l->plane_database(plane_colour)->pb_put(y, 0, kSide, row.data());
      c->append_child(l);
    }
  }
  ~Document() {
    free_composite_buffer();
    if (c) release_cruiser(c);
  }
};

Document& document() {
  static Document d;
  return d;
}

// Band by band as the redraw does, on one thread and on all of them (each band is split into
// row shares, one per thread).
void BM_CompositeBands(benchmark::State& state) {
  Document& d = document();
  if (!d.c) {
    state.SkipWithError("cannot make the canvas");
    return;
  }
  compositor_settings().threads = static_cast<int32_t>(state.range(0));
  std::vector<uint32_t> buffer(kCompositeBufferWords);
  for (auto _ : state) {
    bench::composite_canvas_in_bands(d.c, buffer.data(), kSide, kSide);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  compositor_settings().threads = 0;
  // The last band must show the document, not the window background, or nothing was measured.
  if ((buffer[0] & 0x00FFFFFF) == 0x00404040) state.SkipWithError("the band shows no document pixels");
  state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide * kLayers);
}
BENCHMARK(BM_CompositeBands)
    ->Arg(1)
    ->Arg(static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct PixmanImages {
  std::vector<uint32_t> dest_pixels;
  std::vector<std::vector<uint32_t>> layer_pixels;
  pixman_image_t* dest = nullptr;
  std::vector<pixman_image_t*> layers;
  PixmanImages() : dest_pixels(size_t{kSide} * kSide) {
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        dest_pixels[static_cast<size_t>(y) * kSide + x] = 0xFF000000u | static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40);
    dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dest_pixels.data(), kSide * 4);
    for (int i = 0; i < kLayers; ++i) {
      // Premultiplied half cover, the same as the document's layers.
      const uint32_t rgb = static_cast<uint32_t>(i * 0x151515 & 0x00FFFFFF);
      const uint32_t half = ((rgb >> 1) & 0x007F7F7F) | 0x80000000u;
      layer_pixels.emplace_back(size_t{kSide} * kSide, half);
      layers.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, layer_pixels.back().data(), kSide * 4));
    }
  }
  ~PixmanImages() {
    for (pixman_image_t* l : layers) pixman_image_unref(l);
    pixman_image_unref(dest);
  }
  // Rows [top, bottom) of every layer over the destination, bottom layer first.
  void over(int top, int bottom) {
    for (pixman_image_t* l : layers)
      pixman_image_composite32(PIXMAN_OP_OVER, l, nullptr, dest, 0, top, 0, 0, 0, top, kSide, bottom - top);
  }
};

PixmanImages& pixman_images() {
  static PixmanImages p;
  return p;
}

void BM_PixmanOver(benchmark::State& state) {
  PixmanImages& p = pixman_images();
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (threads == 1) {
      p.over(0, kSide);
    } else {
      std::vector<std::thread> workers;
      const int strip = (kSide + threads - 1) / threads;
      for (int t = 0; t < threads; ++t) {
        const int top = t * strip, bottom = std::min<int>(kSide, top + strip);
        if (top < bottom) workers.emplace_back([&p, top, bottom] { p.over(top, bottom); });
      }
      for (std::thread& w : workers) w.join();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide * kLayers);
}
BENCHMARK(BM_PixmanOver)
    ->Arg(1)
    ->Arg(static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
