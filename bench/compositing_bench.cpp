// Compositing a large document into the window: a 4096 x 4096 canvas under ten full-size layers
// in the normal method, band by band as the document window redraw does, into a 4096 x 4096
// window at 100%, zoomed out to 33%, zoomed in to 200% and turned by 30 degrees, against pixman
// laying the same canvas and layers with its OVER operator through the same view (nearest
// sampling) into a window of the same size, on one thread and on all of them.
// Before timing, each view's whole window is composited on both sides and compared pixel by
// pixel; at the end every figure is printed with its ratio to pixman's in the same run.
// Zoomed out, our side reads the tiles' reduced copies once a redraw has made them (the first
// redraw that reads a tile makes its copy from what it samples). The "after painting" view paints
// over the whole picture before each redraw (untimed), as the brush engine paints: every tile
// taken, written a dab's square at a time and handed back after each, so that the copies are
// brought up to date over each square as it is handed back and the first redraw after it reads
// them. The "after a change" and "second after" views take every tile for writing instead, as
// undo and the writers that do not hand tiles back take them: the first redraw after it reads the
// tiles themselves and makes every copy again, the second (after an untimed first) reads the
// copies. The "after an effect" view writes every row
// of the canvas and its layers instead, as an effect or a fill over the whole picture writes
// them: the copies are kept up as the rows are written, so the first redraw after it reads them.
// The "after a stroke" view is the redraw after what one stroke of the pen changes: the tiles
// under a band of rows across the top layer taken for writing as the brush engine takes them
// (untimed, after a redraw that left every copy made), so that only those tiles are read again
// and their copies made again.
// The "averaged" views are what a user sees zoomed out by default (the averaged zoomed-out
// display preference on): our side reduces each tile by averaging before sampling it, pixman
// samples through a box filter as wide as the view's step (its separable convolution with box
// kernels). Their check holds our window to pixman laying the picture's block means (see
// PixmanImages), which is how our side averages; the timed pixman runs keep the box filter.
// --check_threads=N composites our checked window on N threads instead of one: its hash lines
// are the same on any number.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <regex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/files/preference_fields.h"
#include "canvas_bands.h"
#include "color/adjust/tonal_tables.h"
#include "document/compositing/compositor.h"
#include "document/compositing/compositor_settings.h"
#include "document/compositing/redraw.h"
#include "document/compositing/tile_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "direzazida.h"
#include "files/movies/MovieRecord.h"
#include "paint/clone_points.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/layer_masks.h"
#include "selection/mask_channels.h"
#include "tile_engine_run.h"
#include "Tiles/tile_manager.h"
#include "windows/view_settings.h"

namespace {

constexpr int16_t kSide = 4096;
constexpr int kLayers = 10;
constexpr uint32_t kSurround = 0x00404040;
// The check: every colour channel of our window within kNear levels of pixman's but for at most
// kBeyondShare of the channels of the pixels that show the canvas (nearest sampling may round a
// pixel's source the other way at the view's fractions), and the mean difference over them within
// kMean levels.
constexpr int kNear = 4;
constexpr double kBeyondShare = 0.005;
constexpr double kMean = 1.0;
constexpr double kTarget = 1.2;

struct View {
  const char* name;
  int32_t zoom;  // 16.16
  double degrees;
  // 0: the view redrawn again and again; 1: the first redraw after every tile was painted dab by
  // dab; 5, 2: the first or the second redraw after every tile was taken for writing; 3: the
  // first redraw after a stroke; 4: the first redraw after every row was written.
  int after_change = 0;
  bool averaged = false;  // the averaged zoomed-out display preference on
  bool averaged_again = false;  // averaged, every redraw averages every tile again (no kept means)
};
constexpr View kViews[] = {{"100%", 0x10000, 0.0},
                           {"33%", 0x5555, 0.0},
                           {"33% after a change", 0x5555, 0.0, 5},
                           {"33% second after", 0x5555, 0.0, 2},
                           {"33% after a stroke", 0x5555, 0.0, 3},
                           {"33% after an effect", 0x5555, 0.0, 4},
                           {"33% after painting", 0x5555, 0.0, 1},
                           {"200%", 0x20000, 0.0},
                           {"turned 30 degrees", 0x10000, 30.0},
                           {"33% averaged", 0x5555, 0.0, 0, true},
                           {"16% averaged", 0x2900, 0.0, 0, true},
                           {"16% averaged after a stroke", 0x2900, 0.0, 3, true},
                           {"16% averaged, means not kept", 0x2900, 0.0, 0, true, true}};

int all_threads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// The picture is noise, different in every pixel of every plane and repeating nowhere (not on the
// tiles' edges either), so that a window pixel taken from the wrong source pixel (a wrong step
// zoomed out, a wrong row zoomed in, a turned view off by one, a wrong layer) is seen by the
// check and changes the hash. plane 0 is the canvas, 1 to kLayers the layers.
uint32_t noise(int x, int y, int plane) {
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^ static_cast<uint32_t>(plane) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}
uint32_t canvas_pixel(int x, int y) { return noise(x, y, 0) & 0x00FFFFFF; }
// Our layers' pixels: the transparency in the top byte over the colour, from 0x20 to 0xDF, so that
// every layer is blended rather than copied and every layer below still shows.
uint32_t layer_pixel(int x, int y, int i) {
  const uint32_t h = noise(x, y, i + 1);
  return (0x20 + (h >> 24) * 0xC0 / 0x100) << 24 | (h & 0x00FFFFFF);
}

// The tile engine in its own scratch folder and the canvas with its layers, made once.
struct Document {
  riptest::TileEngineRun tiles;
  canvas* c = nullptr;
  Document() {
    if (!tiles.start("compositing_bench", 0, 50)) return;
    surround_color() = kSurround;
    c = create_canvas(kSide, kSide, "bench", 0x00FFFFFF, false);
    if (!c) return;
    std::vector<uint32_t> row(kSide);
    for (int16_t y = 0; y < kSide; ++y) {
      for (int16_t x = 0; x < kSide; ++x) row[x] = canvas_pixel(x, y);
      c->plane_database(plane_colour)->pb_put(y, 0, kSide, row.data());
    }
    for (int i = 0; i < kLayers; ++i) {
      layer* l = create_layer(kSide, kSide, kEmptyLayerPixel);
      l->origin_v = 0;
      l->origin_h = 0;
      l->bounds = ShortRect{0, 0, kSide, kSide};
      l->composite_method = 0;
      // The layer's own transparency shows what lies below, as in a new layer.
      l->attributes.mask_enabled = 1;
      for (int16_t y = 0; y < kSide; ++y) {
        for (int16_t x = 0; x < kSide; ++x) row[x] = layer_pixel(x, y, i);
        l->plane_database(plane_colour)->pb_put(y, 0, kSide, row.data());
      }
      c->append_child(l);
    }
  }
  ~Document() {
    free_composite_buffer();
    if (c) release_cruiser(c);
  }
  // The window shows the canvas's centre at its own.
  void show(const View& v) {
    uint8_t& bits = preference_record().level;
    bits = static_cast<uint8_t>(v.averaged ? bits | kAveragedZoomedOutBit : bits & ~kAveragedZoomedOutBit);
    compositor_settings().kept_means = !v.averaged_again;
    const double a = v.degrees * M_PI / 180.0;
    c->view.zoom = v.zoom;
    c->view.rotation[0] = static_cast<int32_t>(std::lround(std::cos(a) * 65536.0));
    c->view.rotation[1] = static_cast<int32_t>(std::lround(std::sin(a) * 65536.0));
    c->view.rotation[2] = -c->view.rotation[1];
    c->view.rotation[3] = c->view.rotation[0];
    c->view.viewCentre = c->view.docCentre;
    c->build_view();
  }
  void composite(const BandShow& show = nullptr) {
    std::vector<uint32_t>& buffer = band_buffer();
    bench::composite_canvas_in_bands(c, buffer.data(), kSide, kSide, show);
  }
  // What goes before a timed redraw of the view.
  void prepare_redraw(const View& v) {
    const auto untimed = [this] { composite([](const ShortRect&, uint32_t*, bool) {}); };
    switch (v.after_change) {
      case 1:
        paint_every_tile();
        break;
      case 5:
        take_every_tile_for_writing();
        break;
      case 2:
        take_every_tile_for_writing();
        untimed();
        break;
      case 4:
        write_every_row();
        break;
      case 3:
        untimed();
        stroke_across_top_layer();
        break;
      default:
        untimed();
        break;
    }
  }
  // A stroke of a 30-pixel brush across the canvas's middle on the top layer: the tiles under
  // it taken for writing, as the brush engine takes a tile for each dab and writes into it. The
  // values stay as they were, so that the picture (and pixman's) does too.
  void stroke_across_top_layer() {
    IPictureDatabase* db = static_cast<layer*>(cruiser::from_link(c->children.prev))->plane_database(plane_colour);
    for (int16_t row = (kSide / 2 - 15) / RIP::kTileSide; row <= (kSide / 2 + 14) / RIP::kTileSide; ++row)
      for (int16_t col = 0; col < db->GetXTiles(); ++col) db->load_tile(col, row, true, false);
  }
  std::vector<IPictureDatabase*> planes() const {
    std::vector<IPictureDatabase*> all{c->plane_database(plane_colour)};
    for (ListNode* n = c->children.next; n != &c->children; n = n->next)
      all.push_back(static_cast<layer*>(cruiser::from_link(n))->plane_database(plane_colour));
    return all;
  }
  // Every tile of the canvas and its layers taken for writing, as painting takes them.
  void take_every_tile_for_writing() {
    for (IPictureDatabase* db : planes())
      for (int16_t row = 0; row < db->GetYTiles(); ++row)
        for (int16_t col = 0; col < db->GetXTiles(); ++col) db->load_tile(col, row, true, false);
  }
  // Every tile of the canvas and its layers painted as the brush engine paints a dab: taken to
  // be handed back, a dab's square of it (a 30-pixel brush's) written, handed back, and so over
  // the whole tile. The values are written again as they are, so that the picture stays.
  void paint_every_tile() {
    constexpr int32_t kDab = 30;
    uint32_t square[kDab * kDab];
    for (IPictureDatabase* db : planes())
      for (int16_t row = 0; row < db->GetYTiles(); ++row)
        for (int16_t col = 0; col < db->GetXTiles(); ++col)
          for (int32_t top = 0; top < RIP::kTileSide; top += kDab)
            for (int32_t left = 0; left < RIP::kTileSide; left += kDab) {
              ITile* tile = db->GetLoadTileToHandBack(row, col);
              if (!tile || !tile->tile_pixels) continue;
              for (int32_t y = 0; y < kDab; ++y)
                std::copy_n(tile->tile_pixels + (top + y) * RIP::kTileSide + left, kDab, square + y * kDab);
              benchmark::ClobberMemory();
              for (int32_t y = 0; y < kDab; ++y)
                std::copy_n(square + y * kDab, kDab, tile->tile_pixels + (top + y) * RIP::kTileSide + left);
              IPictureDatabase::hand_back_tile(tile, left, top, left + kDab, top + kDab);
            }
  }
  // Every row of the canvas and its layers written again with the values it holds.
  void write_every_row() {
    std::vector<uint32_t> row(kSide);
    for (IPictureDatabase* db : planes())
      for (int16_t y = 0; y < kSide; ++y) {
        db->pb_get(y, 0, kSide, row.data());
        db->pb_put(y, 0, kSide, row.data());
      }
  }
  static std::vector<uint32_t>& band_buffer() {
    static std::vector<uint32_t> buffer(kCompositeBufferWords);
    return buffer;
  }
};

Document& document() {
  static Document d;
  return d;
}

// Our layer pixel premultiplied with its cover, as pixman takes it.
uint32_t premultiplied(uint32_t ours) {
  const uint32_t alpha = 255 - (ours >> 24);
  uint32_t p = alpha << 24;
  for (int shift = 0; shift < 24; shift += 8) p |= ((ours >> shift & 0xFF) * alpha + 127) / 255 << shift;
  return p;
}

// The same canvas and layers as pixman images: the canvas without alpha (opaque), the layers
// premultiplied with our layers' cover. With a block of more than one pixel, each image is the
// mean of the picture's blocks of block x block pixels (from its corner, as our tiles are laid
// out), premultiplied: what the check of an averaged view holds our window to, since our side
// averages each block of a tile and samples the means, where pixman's box moves with each
// window pixel's point, and so takes another box of the noise.
struct PixmanImages {
  int block = 1;
  std::vector<uint32_t> canvas_pixels, dest_pixels;
  std::vector<std::vector<uint32_t>> layer_pixels;
  pixman_image_t* canvas = nullptr;
  pixman_image_t* dest = nullptr;
  std::vector<pixman_image_t*> layers;
  bool fill_first = false;  // the view leaves window pixels off the canvas
  explicit PixmanImages(int block_side = 1) : block(block_side), dest_pixels(size_t{kSide} * kSide) {
    const int side = (kSide + block - 1) / block;
    canvas_pixels = means(side, [](int x, int y) { return canvas_pixel(x, y); });
    canvas = pixman_image_create_bits(PIXMAN_x8r8g8b8, side, side, canvas_pixels.data(), side * 4);
    dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kSide, kSide, dest_pixels.data(), kSide * 4);
    for (int i = 0; i < kLayers; ++i) {
      layer_pixels.push_back(means(side, [i](int x, int y) { return premultiplied(layer_pixel(x, y, i)); }));
      layers.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, layer_pixels.back().data(), side * 4));
    }
  }
  ~PixmanImages() {
    for (pixman_image_t* l : layers) pixman_image_unref(l);
    pixman_image_unref(canvas);
    pixman_image_unref(dest);
  }
  // Our view's window-to-document mapping as pixman's transform: pixman samples at pixel centres
  // and takes the pixel below a point on an edge, our view at pixel corners.
  void show(const View& v, const ViewTransform& view) {
    int32_t xx, yx, xy, yy, tx, ty, ox, oy;
    view.toDocument.Get(&xx, &yx, &xy, &yy, &tx, &ty, &ox, &oy);
    const double b = block;
    const double cx = (tx - (static_cast<double>(xx) * ox + static_cast<double>(xy) * oy) / 65536.0) / b - (xx + xy) / (2.0 * b) + 1;
    const double cy = (ty - (static_cast<double>(yx) * ox + static_cast<double>(yy) * oy) / 65536.0) / b - (yx + yy) / (2.0 * b) + 1;
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = static_cast<pixman_fixed_t>(std::lround(xx / b));
    t.matrix[0][1] = static_cast<pixman_fixed_t>(std::lround(xy / b));
    t.matrix[0][2] = static_cast<pixman_fixed_t>(std::lround(cx));
    t.matrix[1][0] = static_cast<pixman_fixed_t>(std::lround(yx / b));
    t.matrix[1][1] = static_cast<pixman_fixed_t>(std::lround(yy / b));
    t.matrix[1][2] = static_cast<pixman_fixed_t>(std::lround(cy));
    const bool identity = t.matrix[0][0] == 0x10000 && t.matrix[1][1] == 0x10000 && t.matrix[0][1] == 0 && t.matrix[1][0] == 0 &&
                          t.matrix[0][2] == 0 && t.matrix[1][2] == 0;
    fill_first = v.zoom < 0x10000 || v.degrees != 0.0;
    if (block > 1) {
      for (pixman_image_t* image : layers) set(image, t, identity, false, 1);
      set(canvas, t, identity, false, 1);
      return;
    }
    // An averaging view samples through a box of its step, source pixels a window pixel.
    const double step = std::hypot(static_cast<double>(xx), static_cast<double>(yx)) / 65536.0;
    for (pixman_image_t* image : layers) set(image, t, identity, v.averaged, step);
    set(canvas, t, identity, v.averaged, step);
  }
  // Rows [top, bottom) of the window: the surround where the canvas may not reach, the canvas,
  // then every layer over it, bottom layer first.
  void composite(int top, int bottom) {
    if (fill_first) {
      const pixman_box32_t box{0, top, kSide, bottom};
      const pixman_color_t grey{0x4040, 0x4040, 0x4040, 0xFFFF};
      pixman_image_fill_boxes(PIXMAN_OP_SRC, dest, &grey, 1, &box);
    }
    pixman_image_composite32(PIXMAN_OP_OVER, canvas, nullptr, dest, 0, top, 0, 0, 0, top, kSide, bottom - top);
    for (pixman_image_t* l : layers)
      pixman_image_composite32(PIXMAN_OP_OVER, l, nullptr, dest, 0, top, 0, 0, 0, top, kSide, bottom - top);
  }
  void composite_on(int threads) {
    if (threads == 1) {
      composite(0, kSide);
      return;
    }
    std::vector<std::thread> workers;
    const int strip = (kSide + threads - 1) / threads;
    for (int t = 0; t < threads; ++t) {
      const int top = t * strip, bottom = std::min<int>(kSide, top + strip);
      if (top < bottom) workers.emplace_back([this, top, bottom] { composite(top, bottom); });
    }
    for (std::thread& w : workers) w.join();
  }

 private:
  // The image's pixels: each the rounded mean of a block's pixel values (of those on the canvas).
  template <typename Pixel>
  std::vector<uint32_t> means(int side, Pixel pixel) const {
    std::vector<uint32_t> out(static_cast<size_t>(side) * side);
    for (int by = 0; by < side; ++by)
      for (int bx = 0; bx < side; ++bx) {
        uint32_t sum[4] = {0, 0, 0, 0}, n = 0;
        for (int y = by * block; y < std::min<int>(kSide, (by + 1) * block); ++y)
          for (int x = bx * block; x < std::min<int>(kSide, (bx + 1) * block); ++x, ++n) {
            const uint32_t v = pixel(x, y);
            for (int c = 0; c < 4; ++c) sum[c] += v >> (8 * c) & 0xFF;
          }
        uint32_t mean = 0;
        for (int c = 0; c < 4; ++c) mean |= (sum[c] + n / 2) / n << (8 * c);
        out[static_cast<size_t>(by) * side + bx] = mean;
      }
    return out;
  }
  static void set(pixman_image_t* image, const pixman_transform_t& t, bool identity, bool averaged, double step) {
    pixman_image_set_transform(image, identity ? nullptr : &t);
    if (!averaged) {
      pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
      return;
    }
    int n = 0;
    const pixman_fixed_t scale = pixman_double_to_fixed(step);
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &n, scale, scale, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 0, 0);
    pixman_image_set_filter(image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
    free(params);
  }
};

PixmanImages& pixman_images() {
  static PixmanImages p;
  return p;
}

struct Check {
  int worst = 0;
  double mean = 0, beyond = 0;
  bool ok = false;
  uint64_t hash = 0;  // of our window, so that a change to our side shows whether its pixels stay
};
std::map<std::string, Check> g_checks;

// The threads our side composites the checked window on (--check_threads=N): the window and its
// hash are the same on any number.
int g_check_threads = 1;

// The side of the blocks our side averages a view's tiles by; 1 when it does not average.
int averaged_block(const View& v) {
  if (!v.averaged) return 1;
  return std::max<int>(1, reduction_step(static_cast<int32_t>((int64_t{1} << 32) / v.zoom)));
}

// Both sides' whole window for one view, compared channel by channel.
Check check_view(const View& v) {
  Document& d = document();
  const int block = averaged_block(v);
  std::unique_ptr<PixmanImages> means = block > 1 ? std::make_unique<PixmanImages>(block) : nullptr;
  PixmanImages& p = means ? *means : pixman_images();
  d.show(v);
  compositor_settings().threads = g_check_threads;
  // What is checked is a redraw like the timed ones: after two redraws of the same view (which
  // leave the reduced copies made), the first or second after taking every tile for writing, the
  // first after writing every row, or the first after a stroke.
  d.prepare_redraw(v);
  if (v.after_change == 0) d.prepare_redraw(v);
  std::vector<uint32_t> ours(size_t{kSide} * kSide, 0);
  d.composite([&](const ShortRect& band, uint32_t* pixels, bool) {
    std::copy_n(pixels, static_cast<size_t>(band.bottom - band.top) * kSide, ours.begin() + static_cast<ptrdiff_t>(band.top) * kSide);
  });
  compositor_settings().threads = 0;
  p.show(v, d.c->view.viewTransform);
  // Strips give the pixels of one pass, each window pixel being sampled on its own.
  p.composite_on(all_threads());
  Check k;
  k.hash = 14695981039346656037ull;
  for (uint32_t v : ours) k.hash = (k.hash ^ v) * 1099511628211ull;
  // The shares are of the window pixels whose point lies on the canvas, so that zoomed out, where
  // the surround fills most of the window, a fault over the whole picture is not thinned out.
  int32_t xx, yx, xy, yy, tx, ty, ox, oy;
  d.c->view.viewTransform.toDocument.Get(&xx, &yx, &xy, &yy, &tx, &ty, &ox, &oy);
  const int64_t x0 = tx - (int64_t{xx} * ox + int64_t{xy} * oy) / 65536, y0 = ty - (int64_t{yx} * ox + int64_t{yy} * oy) / 65536;
  uint64_t sum = 0, beyond = 0, on_canvas = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int64_t h = (x0 + int64_t{xx} * x + int64_t{xy} * y) >> 16, v = (y0 + int64_t{yx} * x + int64_t{yy} * y) >> 16;
      const size_t i = static_cast<size_t>(y) * kSide + x;
      on_canvas += h >= 0 && h < kSide && v >= 0 && v < kSide;
      for (int shift = 0; shift < 24; shift += 8) {
        const int diff = std::abs(static_cast<int>(ours[i] >> shift & 0xFF) - static_cast<int>(p.dest_pixels[i] >> shift & 0xFF));
        sum += static_cast<uint64_t>(diff);
        beyond += diff > kNear;
        k.worst = std::max(k.worst, diff);
      }
    }
  const double channels = 3.0 * static_cast<double>(std::max<uint64_t>(1, on_canvas));
  k.mean = static_cast<double>(sum) / channels;
  k.beyond = static_cast<double>(beyond) / channels;
  k.ok = k.mean <= kMean && k.beyond <= kBeyondShare;
  return k;
}

std::string run_name(const char* side, const View& v, int threads) {
  return std::string(side) + "/" + v.name + "/threads:" + std::to_string(threads);
}

void BM_Ours(benchmark::State& state, const View& v, int threads) {
  Document& d = document();
  if (!d.c) {
    state.SkipWithError("cannot make the canvas");
    return;
  }
  d.show(v);
  compositor_settings().threads = threads;
  uint32_t first = 0;
  for (auto _ : state) {
    if (v.after_change) {
      state.PauseTiming();
      d.prepare_redraw(v);
      state.ResumeTiming();
    }
    d.composite([&](const ShortRect& band, uint32_t* pixels, bool) {
      if (band.top == 0) first = pixels[kSide * 2 + kSide / 2];
    });
    benchmark::ClobberMemory();
  }
  compositor_settings().threads = 0;
  if (first == 0) state.SkipWithError("the window shows nothing");
  state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide * kLayers);
}

void BM_Pixman(benchmark::State& state, const View& v, int threads) {
  Document& d = document();
  PixmanImages& p = pixman_images();
  d.show(v);
  p.show(v, d.c->view.viewTransform);
  for (auto _ : state) {
    // The same pause as ours takes, with nothing to write.
    if (v.after_change) {
      state.PauseTiming();
      state.ResumeTiming();
    }
    p.composite_on(threads);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide * kLayers);
}

// What a change over the whole picture costs on its own, after a redraw at 33% that left every
// copy made (untimed): the "after an effect" view's rows written again, which brings the written
// rows into the copies, or the picture painted dab by dab, which brings the copies up to date as
// the tiles are handed back.
void time_change_at_33(benchmark::State& state, void (Document::*change)()) {
  Document& d = document();
  if (!d.c) {
    state.SkipWithError("cannot make the canvas");
    return;
  }
  d.show(kViews[1]);
  compositor_settings().threads = 1;
  for (auto _ : state) {
    state.PauseTiming();
    d.composite([](const ShortRect&, uint32_t*, bool) {});
    state.ResumeTiming();
    (d.*change)();
    benchmark::ClobberMemory();
  }
  compositor_settings().threads = 0;
  state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide * (kLayers + 1));
}

void BM_ChangeWritten(benchmark::State& state) { time_change_at_33(state, &Document::write_every_row); }
void BM_ChangePainted(benchmark::State& state) { time_change_at_33(state, &Document::paint_every_tile); }

// A watercolour layer, and a movie's frame over the frame before it as onion skin, seen averaged
// at 66% and 25%: the top layer with wet paint over all of it, or the canvas over an earlier
// frame of noise, the view redrawn again and again with nothing changed (as a change of another
// layer's opacity redraws it), the tiles' means with the paint or the frame beneath kept from one
// redraw to the next, or averaged again in every redraw as before they were kept. Both show the
// same window: its hash, one line a run, is printed with the others'.
struct LaidOverView {
  const char* name;
  int32_t zoom;
  bool kept;
  bool onion_skin = false;  // the frame beneath rather than the wet layer
};
constexpr LaidOverView kLaidOverViews[] = {{"wet layer/66% averaged", 0xA8F6, true},
                                 {"wet layer/66% averaged, means not kept", 0xA8F6, false},
                                 {"wet layer/25% averaged", 0x4000, true},
                                 {"wet layer/25% averaged, means not kept", 0x4000, false},
                                 {"onion skin/66% averaged", 0xA8F6, true, true},
                                 {"onion skin/66% averaged, means not kept", 0xA8F6, false, true},
                                 {"onion skin/25% averaged", 0x4000, true, true},
                                 {"onion skin/25% averaged, means not kept", 0x4000, false, true}};

// The movie of two frames whose second is the document: the first, beneath it, noise of its own.
MovieRecord* two_frame_movie(Document& d) {
  static MovieRecord* movie = nullptr;
  if (movie) return movie;
  canvas* earlier = create_canvas(kSide, kSide, "earlier frame", 0x00FFFFFF, false);
  if (!earlier) return nullptr;
  std::vector<uint32_t> row(kSide);
  for (int16_t y = 0; y < kSide; ++y) {
    for (int16_t x = 0; x < kSide; ++x) row[x] = noise(x, y, kLayers + 2) & 0x00FFFFFF;
    earlier->plane_database(plane_colour)->pb_put(y, 0, kSide, row.data());
  }
  movie = new MovieRecord;
  movie->slot_count = 2;
  movie->document_slot = 1;
  movie->slots[0].shown = earlier;
  movie->slots[1].shown = d.c;
  return movie;
}
std::map<std::string, uint64_t> g_laid_over_hashes;

// The top layer's wet plane, painted once: water and pigment that differ from pixel to pixel.
DirezazIda* top_layer_wet_paint(Document& d) {
  static DirezazIda* paint = nullptr;
  if (paint) return paint;
  layer* top = static_cast<layer*>(cruiser::from_link(d.c->children.prev));
  IPictureDatabase* wet = IRIP::CreatePictureDatabase(kSide, kSide, 0, tdt_pixel32, 0.0, 0.0);
  if (!wet || !top->planes[plane_wet_1].adopt(wet, top)) return nullptr;
  std::vector<uint32_t> row(kSide);
  for (int16_t y = 0; y < kSide; ++y) {
    for (int16_t x = 0; x < kSide; ++x) row[x] = 0x40000000u | (noise(x, y, kLayers + 1) & 0x3FFFFFFF);
    wet->pb_put(y, 0, kSide, row.data());
  }
  paint = new DirezazIda(top, 0, false);
  return paint;
}

// The view shown redrawn again and again with nothing changed, on one thread, after two untimed
// redraws that make what it keeps; the hash of its window is kept under its name.
void redraw_unchanged(benchmark::State& state, Document& d, const char* name) {
  compositor_settings().threads = 1;
  const auto untimed = [&d] { d.composite([](const ShortRect&, uint32_t*, bool) {}); };
  untimed();
  untimed();
  for (auto _ : state) {
    untimed();
    benchmark::ClobberMemory();
  }
  uint64_t hash = 14695981039346656037ull;
  d.composite([&](const ShortRect& band, uint32_t* pixels, bool) {
    for (size_t i = 0, n = static_cast<size_t>(band.bottom - band.top) * kSide; i < n; ++i)
      hash = (hash ^ pixels[i]) * 1099511628211ull;
  });
  g_laid_over_hashes[name] = hash;
}

void BM_LaidOver(benchmark::State& state, const LaidOverView& w) {
  Document& d = document();
  DirezazIda* paint = d.c && !w.onion_skin ? top_layer_wet_paint(d) : nullptr;
  MovieRecord* movie = d.c && w.onion_skin ? two_frame_movie(d) : nullptr;
  if (!paint && !movie) {
    state.SkipWithError(w.onion_skin ? "cannot make the earlier frame" : "cannot paint the wet layer");
    return;
  }
  layer* top = static_cast<layer*>(cruiser::from_link(d.c->children.prev));
  top->wet_layer = paint;
  d.c->frame_stack = movie;
  const uint8_t tracing_was = tracing_paper_shown;
  tracing_paper_shown = movie ? 1 : 0;
  View v{w.name, w.zoom, 0.0, 0, true, !w.kept};
  d.show(v);
  redraw_unchanged(state, d, w.name);
  top->wet_layer = nullptr;
  d.c->frame_stack = nullptr;
  tracing_paper_shown = tracing_was;
  compositor_settings() = CompositorSettings{};
  state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide * kLayers);
}

// A tonal dialog's preview on the top layer, current, under its own layer mask (noise) and
// blended by a selection that is not a plain rectangle (the canvas's mask byte, noise over the
// middle of the picture), seen averaged at 66% and 25% and redrawn again and again with nothing
// changed, as the dialog redraws while the user thinks. The layer's tiles keep their means, and
// the mask's bytes are read where they lie; its hash is printed with the others'.
struct TonedView {
  const char* name;
  int32_t zoom;
};
constexpr TonedView kTonedViews[] = {{"toned by selection, masked/66% averaged", 0xA8F6},
                                     {"toned by selection, masked/25% averaged", 0x4000}};

// The canvas's mask byte over the area, noise, or (selected false) as the canvas was made.
void write_selection(Document& d, const ShortRect& area, bool selected) {
  std::vector<uint32_t> row(kSide);
  for (int16_t y = area.top; y < area.bottom; ++y) {
    for (int16_t x = 0; x < kSide; ++x) {
      const bool inside = selected && x >= area.left && x < area.right;
      row[x] = canvas_pixel(x, y) | (inside ? (noise(x, y, kLayers + 3) & 0xFF000000u) : 0);
    }
    d.c->plane_database(plane_colour)->pb_put(y, 0, kSide, row.data());
  }
}

void BM_Toned(benchmark::State& state, const TonedView& w) {
  Document& d = document();
  layer* top = static_cast<layer*>(cruiser::from_link(d.c->children.prev));
  if (!allocate_tonal_tables() || !create_layer_mask(top, top->bounds, d.c->bounds, 255)) {
    state.SkipWithError("cannot show the tables or make the layer mask");
    return;
  }
  std::vector<uint8_t> bytes(kSide);
  for (int16_t y = 0; y < kSide; ++y) {
    for (int16_t x = 0; x < kSide; ++x) bytes[x] = static_cast<uint8_t>(noise(x, y, kLayers + 4));
    top->layer_mask->mask_plane.database()->pb_put_mask_packed(y, 0, kSide, bytes.data());
  }
  for (int i = 0; i < kTonalTableSize; ++i)
    tonal_tables.red[i] = tonal_tables.green[i] = tonal_tables.blue[i] = static_cast<uint8_t>(255 - i / 2);
  tonal_tables_identity = 0;
  const ShortRect area{kSide / 8, kSide / 8, kSide - kSide / 8, kSide - kSide / 8};
  write_selection(d, area, true);
  d.c->operation_rect = area;
  d.c->selection_active = 1;
  d.c->has_sel_rect = 0;
  d.c->selection_state.mask_selection = 1;
  canvas* const was_current = current_canvas;
  current_canvas = d.c;
  d.c->set_current_layer(top);
  View v{w.name, w.zoom, 0.0, 0, true};
  d.show(v);
  redraw_unchanged(state, d, w.name);
  d.c->set_current_layer(nullptr);
  current_canvas = was_current;
  d.c->selection_active = 0;
  d.c->selection_state.mask_selection = 0;
  d.c->operation_rect = ShortRect{};
  write_selection(d, area, false);
  tonal_tables_identity = 1;
  free_layer_mask(top);
  compositor_settings() = CompositorSettings{};
  state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide * kLayers);
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration)
        times_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
      else if (run.aggregate_name == "median")
        medians_[run.run_name.str()] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const int n = all_threads();
    std::printf("\nWindow composited, ms (median of the runs), pixman's time over ours in this run; %d threads for \"all\".\n"
                "The check: each channel within %d levels of pixman's but for %.1f%% of those showing the canvas, the mean over them within %.1f.\n\n",
                n, kNear, kBeyondShare * 100, kMean);
    std::printf("%-20s %8s %8s %7s %7s | %8s %8s %7s %7s | %s\n", "view", "ours 1", "pixman 1", "ratio", "target", "ours all",
                "pixman", "ratio", "target", "check");
    for (const View& v : kViews) {
      const double o1 = median(run_name("ours", v, 1)), p1 = median(run_name("pixman", v, 1));
      const double on = median(run_name("ours", v, n)), pn = median(run_name("pixman", v, n));
      // A view none of whose runs the filter asked for has no row.
      if (o1 <= 0 && p1 <= 0 && on <= 0 && pn <= 0) continue;
      std::printf("%-20s %8.1f %8.1f %7.2f %7.1f | %8.1f %8.1f %7.2f %7.1f | ", v.name, o1, p1, o1 > 0 && p1 > 0 ? p1 / o1 : 0.0,
                  kTarget, on, pn, on > 0 && pn > 0 ? pn / on : 0.0, kTarget);
      const auto k = g_checks.find(v.name);
      if (k == g_checks.end())
        std::printf("not checked\n");
      else
        std::printf("%s: worst %d, mean %.2f, %.2f%% beyond %d\n", k->second.ok ? "ok" : "** THE TWO DIFFER **", k->second.worst,
                    k->second.mean, k->second.beyond * 100, kNear);
    }
    std::printf("\n");
    for (const View& v : kViews)
      if (g_checks.count(v.name))
        std::printf("# %-20s our window's hash %016llx\n", v.name, static_cast<unsigned long long>(g_checks[v.name].hash));
    for (const auto& [name, hash] : g_laid_over_hashes)
      std::printf("# %-38s window's hash %016llx\n", name.c_str(), static_cast<unsigned long long>(hash));
  }

 private:
  // The median of the runs reported one by one, else the median the library reported alone
  // (--benchmark_report_aggregates_only); 0 when the run was not made.
  double median(const std::string& name) const {
    const auto it = times_.find(name + "/real_time");
    if (it == times_.end() || it->second.empty()) {
      const auto m = medians_.find(name + "/real_time");
      return m == medians_.end() ? 0 : m->second;
    }
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
  }
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, double> medians_;
};

}  // namespace

// Whether the --benchmark_filter given (a regular expression, "-" before it for the runs it
// leaves out) asks for any of a view's runs: a view none of whose runs are asked for is not
// checked, its check taking longer than a filtered run's timing.
bool asked_for(int argc, char** argv, const View& v) {
  constexpr const char* kFlag = "--benchmark_filter=";
  std::string filter;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind(kFlag, 0) == 0) filter = argv[i] + std::string(kFlag).size();
  if (filter.empty() || filter == "all") return true;
  const bool negated = filter[0] == '-';
  const std::regex pattern(negated ? filter.substr(1) : filter);
  for (const char* side : {"ours", "pixman"})
    for (int threads : {1, all_threads()})
      if (std::regex_search(run_name(side, v, threads) + "/real_time", pattern) != negated) return true;
  return false;
}

int main(int argc, char** argv) {
  constexpr const char* kCheckThreads = "--check_threads=";
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind(kCheckThreads, 0) == 0) {
      g_check_threads = std::max(1, std::atoi(argv[i] + std::string(kCheckThreads).size()));
      std::copy(argv + i + 1, argv + argc + 1, argv + i);
      --argc;
      --i;
    }
  std::vector<bool> checked;
  for (const View& v : kViews) checked.push_back(asked_for(argc, argv, v));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!document().c) {
    std::fprintf(stderr, "cannot make the canvas\n");
    return 1;
  }
  for (size_t i = 0; i < std::size(kViews); ++i) {
    const View& v = kViews[i];
    if (checked[i]) g_checks[v.name] = check_view(v);
    for (int threads : {1, all_threads()}) {
      benchmark::RegisterBenchmark(run_name("ours", v, threads).c_str(), [v, threads](benchmark::State& s) { BM_Ours(s, v, threads); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(run_name("pixman", v, threads).c_str(), [v, threads](benchmark::State& s) { BM_Pixman(s, v, threads); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  benchmark::RegisterBenchmark("change written at 33%/threads:1", BM_ChangeWritten)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("change painted at 33%/threads:1", BM_ChangePainted)->Unit(benchmark::kMillisecond)->UseRealTime();
  for (const LaidOverView& w : kLaidOverViews)
    benchmark::RegisterBenchmark((std::string(w.name) + "/threads:1").c_str(), [w](benchmark::State& s) { BM_LaidOver(s, w); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  for (const TonedView& w : kTonedViews)
    benchmark::RegisterBenchmark((std::string(w.name) + "/threads:1").c_str(), [w](benchmark::State& s) { BM_Toned(s, w); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
