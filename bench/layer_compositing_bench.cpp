// Compositing twenty layers of 4000 x 3000 with mixed composite methods and opacities through
// the layer compositor (band by band as the document window redraws), on one thread and on all
// cores, against pixman compositing the same layers with its nearest operators, each layer
// through a solid mask of its opacity.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "composite_methods.h"
#include "document/compositing/compositor.h"
#include "document/compositing/compositor_settings.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "canvas_bands.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tile_engine_run.h"
#include "windows/view_settings.h"

namespace {

// Builds one stack of layers twice, as a canvas tree and as pixman images, and times flattening
// each. The functions that take a layer's index give both sides its colour, opacity, method and
// place, so a change there reaches both. Each stack is built on the first call of its accessor,
// which comes before the timed loop, and later runs share it. Both benchmarks take their thread
// count from the argument and count layer pixels as items, so their rates can be compared.
constexpr int16_t kWidth = 4000, kHeight = 3000;
constexpr int kLayers = 20;

struct Blend {
  int16_t method;
  pixman_op_t op;
};
// Each method beside pixman's operator of the same idea.
constexpr Blend kBlends[] = {
    {kCompositeNormal, PIXMAN_OP_OVER},         {kCompositeMultiply, PIXMAN_OP_MULTIPLY},
    {kCompositeScreen, PIXMAN_OP_SCREEN},       {kCompositeOverlay, PIXMAN_OP_OVERLAY},
    {kCompositeDarken, PIXMAN_OP_DARKEN},       {kCompositeLighten, PIXMAN_OP_LIGHTEN},
    {kCompositeDifference, PIXMAN_OP_DIFFERENCE}, {kCompositeHardLight, PIXMAN_OP_HARD_LIGHT},
    {kCompositeSoftLight, PIXMAN_OP_SOFT_LIGHT}, {kCompositeHue, PIXMAN_OP_HSL_HUE},
};
// Both sides take these values unscaled, as pixman's colour channels are also 16 bits wide. Five
// opacities against ten methods give a method the same opacity each time: layers 7 and 17 are both
// hard light at 0x8000.
constexpr uint16_t kOpacities[] = {0xFFFF, 0xC000, 0x8000, 0x4000, 0xE000};

uint32_t layer_colour(int i) { return static_cast<uint32_t>((i * 0x2F1B37 + 0x102030) & 0x00FFFFFF); }
uint16_t layer_opacity(int i) { return kOpacities[i % 5]; }
const Blend& layer_blend(int i) { return kBlends[i % (sizeof kBlends / sizeof kBlends[0])]; }
// Each layer covers a different three quarters of the canvas, half transparent on odd rows.
ShortRect layer_rect(int i) {
  // The offsets stay below 1000 and 750, the room a 3000 x 2250 layer leaves on the canvas, so no
  // layer crosses an edge. Layer 11 starts 1067 % 1000 = 67 across and 671 down.
  const auto dx = static_cast<int16_t>((i * 97) % (kWidth / 4)), dy = static_cast<int16_t>((i * 61) % (kHeight / 4));
  return ShortRect{dy, dx, static_cast<int16_t>(dy + kHeight * 3 / 4), static_cast<int16_t>(dx + kWidth * 3 / 4)};
}

struct Document {
  riptest::TileEngineRun tiles;
  canvas* c = nullptr;
  // A failed start or canvas leaves c null, which the benchmark tests before it touches the
  // document.
  Document() {
    if (!tiles.start("layer_compositing_bench", 0, 50)) return;
    // A colour to recognise: the benchmark looks for it in its buffer to tell a view that missed
    // the document.
    surround_color() = 0x00404040;
    c = create_canvas(kHeight, kWidth, "bench", 0x00FFFFFF, false);
    if (!c) return;
    c->view.viewCentre = c->view.docCentre;
    c->build_view();
    std::vector<uint32_t> row(kWidth);
    for (int16_t y = 0; y < kHeight; ++y) {
      for (int16_t x = 0; x < kWidth; ++x) row[x] = static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40);
      c->plane_database(plane_colour)->pb_put(y, 0, kWidth, row.data());
    }
    for (int i = 0; i < kLayers; ++i) {
      const ShortRect r = layer_rect(i);
      const auto h = static_cast<int16_t>(r.bottom - r.top), w = static_cast<int16_t>(r.right - r.left);
      layer* l = create_layer(h, w, kEmptyLayerPixel);
      l->origin_v = r.top;
      l->origin_h = r.left;
      l->bounds = r;
      l->composite_method = layer_blend(i).method;
      l->attributes.opacity = layer_opacity(i);
      l->attributes.mask_enabled = 1;
      std::vector<uint32_t> pixels(static_cast<size_t>(w));
      for (int16_t y = 0; y < h; ++y) {
        // The top byte counts transparency here, so 0 is opaque; pixman's alpha runs the other
        // way, and the same rows get 0xFF and 0x7F there.
        const uint32_t top = (y & 1) ? 0x80000000u : 0;
        for (int16_t x = 0; x < w; ++x) pixels[x] = top | ((layer_colour(i) + static_cast<uint32_t>(x * 3)) & 0x00FFFFFF);
        l->plane_database(plane_colour)->pb_put(y, 0, w, pixels.data());
      }
      c->append_child(l);
    }
  }
  // Members are destroyed after this body has run, so the tile engine is still there while the
  // canvas is released.
  ~Document() {
    free_composite_buffer();
    if (c) release_cruiser(c);
  }
};

Document& document() {
  static Document d;
  return d;
}

void BM_LayerCompositor(benchmark::State& state) {
  Document& d = document();
  if (!d.c) {
    state.SkipWithError("cannot make the canvas");
    return;
  }
  compositor_settings().threads = static_cast<int32_t>(state.range(0));
  std::vector<uint32_t> buffer(kCompositeBufferWords);
  for (auto _ : state) {
    bench::composite_canvas_in_bands(d.c, buffer.data(), kWidth, kHeight);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  // The settings outlive this run, so its thread count is not left in them.
  compositor_settings().threads = 0;
  if ((buffer[0] & 0x00FFFFFF) == 0x00404040) state.SkipWithError("the band shows no document pixels");
  // A layer covers 3/4 x 3/4 = 9/16 of the canvas, so one pass counts 12 000 000 x 20 x 9/16 = 135
  // 000 000 layer pixels.
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight * kLayers * 9 / 16);
}
// hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. Real time is
// used because the calling thread's CPU time would leave out work done on other threads.
BENCHMARK(BM_LayerCompositor)
    ->Arg(1)
    ->Arg(static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The pixman images borrow the vectors' memory rather than copy it, so the vectors must outlive
// them. Growing the outer vector moves the inner ones without moving their pixels, which keeps
// earlier images' pointers valid.
struct PixmanLayers {
  std::vector<uint32_t> dest_pixels;
  pixman_image_t* dest = nullptr;
  std::vector<std::vector<uint32_t>> pixels;
  std::vector<pixman_image_t*> layers;
  std::vector<pixman_image_t*> masks;
  PixmanLayers() : dest_pixels(size_t{kWidth} * kHeight) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        dest_pixels[static_cast<size_t>(y) * kWidth + x] = 0xFF000000u | static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40);
    dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, dest_pixels.data(), kWidth * 4);
    for (int i = 0; i < kLayers; ++i) {
      const ShortRect r = layer_rect(i);
      const int h = r.bottom - r.top, w = r.right - r.left;
      pixels.emplace_back(static_cast<size_t>(w) * h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // Halving all channels in one shift lets a channel's low bit fall into its neighbour,
          // and the 0x7F7F7F mask removes it: 0x0103FF becomes 0x0081FF, then 0x00017F.
          const uint32_t rgb = (layer_colour(i) + static_cast<uint32_t>(x * 3)) & 0x00FFFFFF;
          // Premultiplied: the odd rows half covered, as the document's layers.
          pixels.back()[static_cast<size_t>(y) * w + x] = (y & 1) ? 0x7F000000u | ((rgb >> 1) & 0x007F7F7F) : 0xFF000000u | rgb;
        }
      layers.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels.back().data(), w * 4));
      const pixman_color_t opacity{0, 0, 0, layer_opacity(i)};
      masks.push_back(pixman_image_create_solid_fill(&opacity));
    }
  }
  ~PixmanLayers() {
    for (pixman_image_t* l : layers) pixman_image_unref(l);
    for (pixman_image_t* m : masks) pixman_image_unref(m);
    pixman_image_unref(dest);
  }
  // Composites rows top to bottom, the end excluded, of all layers in index order, since each
  // blends with what those below it left.
  void composite(int top, int bottom) {
    for (int i = 0; i < kLayers; ++i) {
      const ShortRect r = layer_rect(i);
      // Clips the layer to the strip. Layer 3 starts at row 183, so a strip from 188 reads it from
      // its own row 5.
      const int from = std::max<int>(top, r.top), to = std::min<int>(bottom, r.bottom);
      if (to <= from) continue;
      pixman_image_composite32(layer_blend(i).op, layers[i], masks[i], dest, 0, from - r.top, 0, 0, r.left, from,
                               r.right - r.left, to - from);
    }
  }
};

PixmanLayers& pixman_layers() {
  static PixmanLayers p;
  return p;
}

void BM_PixmanOperators(benchmark::State& state) {
  PixmanLayers& p = pixman_layers();
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (threads == 1) {
      p.composite(0, kHeight);
    } else {
      std::vector<std::thread> workers;
      // Rounded up so that the strips reach the last row. With 128 threads a strip is 24 rows and
      // 125 of them fill the canvas; the later ones would be empty and start no thread.
      const int strip = (kHeight + threads - 1) / threads;
      for (int t = 0; t < threads; ++t) {
        const int top = t * strip, bottom = std::min<int>(kHeight, top + strip);
        // The strips share no rows, so no two workers write the same destination pixel. The bounds
        // are captured by value because they change with each turn of the loop.
        if (top < bottom) workers.emplace_back([&p, top, bottom] { p.composite(top, bottom); });
      }
      // Starting and joining the workers is part of the measured time.
      for (std::thread& w : workers) w.join();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight * kLayers * 9 / 16);
}
BENCHMARK(BM_PixmanOperators)
    ->Arg(1)
    ->Arg(static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
