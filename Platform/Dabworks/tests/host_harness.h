// A host for the engine's contract tests: pictures over the real tile engine, the context and
// function tables filled with the addresses of this harness's globals, and callbacks that record
// what the engine asks for (undo opening, tile saves with the tile's state at that moment, dab
// rectangles, clone points).
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PicDB/picture_database.h"
#include "Tiles/tile_manager.h"
#include "brush_parameters.h"
#include "dab_models.h"
#include "dabworks.h"
#include "kernel_memory.h"
#include "rip.h"
#include "direzazida.h"
#include "tile_engine_run.h"

// The harness's own picture: five planes and a size, as the host's pictures have.
class picture {
 public:
  IPictureDatabase* planes[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  int16_t height = 0;
  int16_t width = 0;
  DirezazIda* wet_paint = nullptr;  // owned; made with the wet plane by prepare_wet_paint
  int16_t tiling = 0;               // 0 paints up to the edges; 1 to 3 wraps round them
  uint16_t tiling_offset = 0;
};
class canvas : public picture {};

// A channel entry as the harness hands it to get_channel_mask.
struct HarnessChannel {
  int32_t kind = 0;
  IPictureDatabase* mask = nullptr;
};

namespace harness {

struct TouchEvent {
  IPictureDatabase* db;
  int16_t column, row;
  bool save;
  std::vector<uint32_t> tile_at_touch;   // the tile's values when the save was asked for
  int32_t undo_opens_before;
};

struct Host {
  // Globals whose addresses the context carries.
  ClonePoint source_points[4]{}, dest_points[4]{};
  int16_t dest_remaining = 0, second_offset_h = 0, second_offset_v = 0;
  int16_t source_h[4]{}, source_v[4]{}, dest_h[4]{}, dest_v[4]{};
  int16_t offset_h = 0, offset_v = 0, source_index = 0, point_count = 0;
  uint32_t engine_word = 0xDEAD;
  int16_t captured_height = 0, captured_width = 0;
  int16_t built_values[6]{};
  Rect built_rect{};
  uint32_t colours[3]{};
  uint32_t last_update = 0;
  uint8_t preserve_transparency = 0, pick_up = 0, stroke_undo_open = 0, replaying = 0;
  int32_t pickup_samples = 0;   // calls of the pick-up sampler
  int32_t clone_size = 20 << 16;
  uint32_t well_result = 0;
  int32_t stroke_direction = 0;
  uint32_t* ramp = nullptr;
  ColourVariationProc colour_variation = nullptr;
  ColourVariationQuery colour_query = nullptr;
  StoreLevelProc store_level = nullptr;
  void* built_handle = nullptr;
  picture* clone_source = nullptr;
  picture* paint_target = nullptr;
  canvas* paint_canvas = nullptr;
  canvas* current_canvas = nullptr;
  void* channel_entry = nullptr;
  uint32_t colour_pair[2] = {0x00FF0000, 0x00FFFFFF};
  BrushVariantRecord current{}, last_built{};
  int32_t tracking_power = 0x16384, tracking_scale = 4 << 16;
  void* model_holder = reinterpret_cast<void*>(1);
  void* model_table = reinterpret_cast<void*>(1);
  // The installed paper grain, as the content libraries hand it over.
  int16_t grain_width = 0, grain_height = 0, grain_stride = 0, grain_row_offset = 0, grain_column_offset = 0;
  uint8_t grain_min = 0, grain_max = 0, grain_median = 0;
  std::vector<uint8_t> grain_block;
  char* grain_master = nullptr;
  void* grain_handle = nullptr;

  // Installs a paper of rows x columns texels from texel(row, column), widened as installed
  // grains are (stride columns + 240, at least 300).
  template <typename F>
  void install_paper(int16_t rows, int16_t columns, F texel) {
    grain_height = rows;
    grain_width = columns;
    grain_stride = static_cast<int16_t>(std::max(columns + 240, 300));
    grain_block.assign(static_cast<size_t>(rows) * grain_stride, 0);
    grain_min = 255;
    grain_max = 0;
    for (int32_t y = 0; y < rows; ++y)
      for (int32_t x = 0; x < grain_stride; ++x) {
        const uint8_t v = texel(y, x % columns);
        grain_block[static_cast<size_t>(y) * grain_stride + x] = v;
        if (x < columns) {
          grain_min = std::min(grain_min, v);
          grain_max = std::max(grain_max, v);
        }
      }
    grain_master = reinterpret_cast<char*>(grain_block.data());
    grain_handle = &grain_master;
  }

  // The host's dirty-brush store and the enhanced ghost's engine offset.
  std::vector<uint32_t> dirty_row;
  bool dirty_row_valid = false;
  std::vector<uint32_t> dirty_grid;
  int32_t dirty_clears = 0;
  std::vector<std::array<int32_t, 6>> ghost_feedback;

  // What the callbacks saw.
  int32_t undo_opens = 0;
  int32_t dry_records = 0;
  int32_t ramp_builds = 0;
  uint32_t* built_ramp = nullptr;   // what a ramp build hands over
  int32_t flushes = 0;
  std::vector<TouchEvent> touches;
  std::vector<Rect> reports;
  std::function<void()> at_report;   // runs after each dab report is recorded, as a host's redraw may
  std::vector<EnginePoint> clone_destinations;
  std::vector<EnginePoint> markers;
  int16_t draw_mode = kDrawAnywhere;
  int16_t origin_h = 0, origin_v = 0;
  bool open_record = true;                      // begin_stroke_undo succeeds
  std::vector<std::pair<IPictureDatabase*, IPictureDatabase*>> undo_copies;  // live, copy
  // Every call above in the order the host received it: what it was, then its values (a tile's
  // save carries the plane, the tile and a fingerprint of the tile as the save found it).
  std::vector<std::array<int64_t, 6>> events;
  enum EventKind : int64_t { kUndoOpen, kTileSave, kDabReport, kFlush, kCloneDestination, kCloneMarker };
  int64_t plane_index(const IPictureDatabase* db) const {
    for (const picture* p : {paint_target, static_cast<picture*>(paint_canvas)})
      for (int64_t k = 0; p && k < 5; ++k)
        if (p->planes[k] == db) return (p == paint_target ? 0 : 10) + k;
    return -1;
  }

  BrisalGlobalContext context{};
  BrisalGlobalFunctions functions{};

  IPictureDatabase* undo_copy_of(IPictureDatabase* live) {
    for (auto& [l, c] : undo_copies)
      if (l == live) return c;
    IPictureDatabase* copy = IRIP::CreatePictureDatabase(static_cast<int16_t>(live->GetXTiles() * 240),
                                                         static_cast<int16_t>(live->GetYTiles() * 240), live);
    undo_copies.emplace_back(live, copy);
    return copy;
  }
};

inline Host* g_host = nullptr;

// A layer pixel over the pixel under it, its top byte the transparency (0 opaque, 255 clear).
inline uint32_t layer_over(uint32_t x, uint32_t under) {
  const uint32_t t = x >> 24;
  if (t == 0) return x;
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8)
    out |= ((((x >> shift) & 0xFF) * (255 - t) + ((under >> shift) & 0xFF) * t + 127) / 255) << shift;
  return out;
}

inline void fill_tables(Host& h) {
  BrisalGlobalContext& c = h.context;
  c.clone_source_points = h.source_points;
  c.clone_dest_points = h.dest_points;
  c.clone_dest_remaining = &h.dest_remaining;
  c.clone_second_offset_h = &h.second_offset_h;
  c.clone_second_offset_v = &h.second_offset_v;
  c.clone_source_h = h.source_h;
  c.clone_source_v = h.source_v;
  c.clone_dest_h = h.dest_h;
  c.clone_dest_v = h.dest_v;
  c.clone_offset_h = &h.offset_h;
  c.clone_offset_v = &h.offset_v;
  c.clone_source_index = &h.source_index;
  c.clone_point_count = &h.point_count;
  c.engine_word = &h.engine_word;
  c.captured_dab_height = &h.captured_height;
  c.captured_dab_width = &h.captured_width;
  c.built_value1 = &h.built_values[0];
  c.built_value2 = &h.built_values[1];
  c.built_value3 = &h.built_values[2];
  c.built_value4 = &h.built_values[3];
  c.built_value5 = &h.built_values[4];
  c.built_value6 = &h.built_values[5];
  c.built_dab_rect = &h.built_rect;
  c.primary_hls = &h.colours[0];
  c.primary_rgb = &h.colours[1];
  c.secondary_rgb = &h.colours[2];
  c.last_update_ticks = &h.last_update;
  c.preserve_transparency = &h.preserve_transparency;
  c.pick_up_underlying = &h.pick_up;
  c.clone_sample_size = &h.clone_size;
  c.well_result = &h.well_result;
  c.stroke_direction = &h.stroke_direction;
  c.gradient_ramp = &h.ramp;
  c.colour_variation = &h.colour_variation;
  c.colour_variation_query = &h.colour_query;
  c.store_level = &h.store_level;
  c.built_dab_handle = &h.built_handle;
  c.clone_source = &h.clone_source;
  c.paint_target = &h.paint_target;
  c.paint_canvas = &h.paint_canvas;
  c.current_canvas = &h.current_canvas;
  c.paint_channel_entry = &h.channel_entry;
  c.stroke_undo_open = &h.stroke_undo_open;
  c.engine_colour_pair = h.colour_pair;
  c.current_brush = &h.current;
  c.last_built_variant = &h.last_built;
  c.replaying_stored_stroke = &h.replaying;
  c.tracking_power = &h.tracking_power;
  c.tracking_scale = &h.tracking_scale;
  c.grain_width = &h.grain_width;
  c.grain_height = &h.grain_height;
  c.grain_row_bytes = &h.grain_stride;
  c.grain_size_a = &h.grain_row_offset;
  c.grain_size_b = &h.grain_column_offset;
  c.grain_min = &h.grain_min;
  c.grain_max = &h.grain_max;
  c.grain_third = &h.grain_median;
  c.grain_pixels = &h.grain_handle;
  c.dab_model_holder = &h.model_holder;
  c.dab_model_table = &h.model_table;

  BrisalGlobalFunctions& f = h.functions;
  f.plugin_picture_size_callback = [](picture* p, int16_t* height, int16_t* width) {
    *height = p ? p->height : 0;
    *width = p ? p->width : 0;
  };
  f.picture_tiling = [](picture* p, uint16_t* offset) -> int16_t {
    *offset = p ? p->tiling_offset : 0;
    return p ? p->tiling : 0;
  };
  f.get_plane_database = [](picture* p, int16_t plane) -> IPictureDatabase* {
    return p && plane >= 0 && plane < 5 ? p->planes[plane] : nullptr;
  };
  f.get_selection_state = [](canvas* c, int16_t* mode) -> IPictureDatabase* {
    *mode = g_host->draw_mode;
    return c ? c->planes[0] : nullptr;
  };
  f.get_channel_mask = [](void* entry, int32_t* kind) -> IPictureDatabase* {
    auto* e = static_cast<HarnessChannel*>(entry);
    *kind = e->kind;
    return e->mask;
  };
  f.paint_target_origin_h = []() { return g_host->origin_h; };
  f.paint_target_origin_v = []() { return g_host->origin_v; };
  // The host's pick-up sampler for a point: on the paint target with the option on, the layer's
  // pixel over the canvas pixel below it (the layer lying on the canvas at no offset); else the
  // pixel itself.
  f.sample_pickup_color = [](picture* p, int16_t, int16_t h, int16_t v, int32_t) -> uint32_t {
    ++g_host->pickup_samples;
    if (!p || !p->planes[0] || h < 0 || v < 0 || h >= p->width || v >= p->height) return 0;
    const uint32_t x = p->planes[0]->GetPixel(v, h);
    canvas* below = g_host->paint_canvas;
    if (p != g_host->paint_target || !g_host->pick_up || !below || p == below) return x;
    return layer_over(x, below->planes[0]->GetPixel(v, h));
  };
  // What a canvas shows: its pixel, with the paint target over it when that is a layer.
  f.sample_canvas_shown = [](canvas* c, int16_t h, int16_t v) -> uint32_t {
    if (!c || !c->planes[0]) return 0;
    h = std::clamp<int16_t>(h, 0, static_cast<int16_t>(c->width - 1));
    v = std::clamp<int16_t>(v, 0, static_cast<int16_t>(c->height - 1));
    const uint32_t under = c->planes[0]->GetPixel(v, h) & 0x00FFFFFFu;
    picture* layer = g_host->paint_target;
    if (!layer || layer == c || !layer->planes[0] || h >= layer->width || v >= layer->height) return under;
    return layer_over(layer->planes[0]->GetPixel(v, h), under);
  };
  f.prepare_wet_paint = [](picture* p) -> DirezazIda* {
    if (!p) return nullptr;
    if (!p->planes[3]) p->planes[3] = IRIP::CreatePictureDatabase(p->width, p->height, 0, tdt_pixel32, 0.0, 0.0);
    if (!p->wet_paint) p->wet_paint = new DirezazIda(p, 0, false);
    return p->wet_paint;
  };
  f.record_dry_callback = []() { ++g_host->dry_records; };
  f.build_gradient_ramp = []() {
    ++g_host->ramp_builds;
    if (g_host->built_ramp) g_host->ramp = g_host->built_ramp;
  };
  f.begin_stroke_undo_callback = []() {
    ++g_host->undo_opens;
    g_host->events.push_back({Host::kUndoOpen, 0, 0, 0, 0, 0});
    g_host->stroke_undo_open = g_host->open_record ? 1 : 0;
  };
  f.touch_tile_for_undo = [](IPictureDatabase* db, int16_t column, int16_t row, bool save,
                             IPictureDatabase* copy) {
    EXPECT_EQ(copy, nullptr);
    TouchEvent e{db, column, row, save, std::vector<uint32_t>(240 * 240), g_host->undo_opens};
    for (int32_t y = 0; y < 240; ++y)
      db->pb_get(static_cast<int16_t>(row * 240 + y), static_cast<int16_t>(column * 240), 240,
                 e.tile_at_touch.data() + y * 240);
    uint64_t print = 14695981039346656037u;
    for (uint32_t v : e.tile_at_touch) print = (print ^ v) * 1099511628211u;
    g_host->events.push_back({Host::kTileSave, g_host->plane_index(db), column, row, save, static_cast<int64_t>(print)});
    g_host->touches.push_back(std::move(e));
    if (save) db->TouchTile(g_host->undo_copy_of(db), column, row);
  };
  f.report_dab_rect = [](const Rect* r, int32_t, bool) {
    g_host->events.push_back({Host::kDabReport, r->left, r->top, r->right, r->bottom, 0});
    g_host->reports.push_back(*r);
    if (g_host->at_report) g_host->at_report();
  };
  f.flush_stroke_redraw = []() {
    g_host->events.push_back({Host::kFlush, 0, 0, 0, 0, 0});
    ++g_host->flushes;
  };
  f.add_clone_destination_point = [](EnginePoint p) {
    g_host->events.push_back({Host::kCloneDestination, p.h, p.v, 0, 0, 0});
    g_host->clone_destinations.push_back(p);
    if (g_host->dest_remaining > 0) --g_host->dest_remaining;
  };
  f.clone_marker_engine_callback = [](EnginePoint p) {
    g_host->events.push_back({Host::kCloneMarker, p.h, p.v, 0, 0, 0});
    g_host->markers.push_back(p);
  };
  f.ghost_engine_feedback = [](int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g) {
    g_host->ghost_feedback.push_back({a, b, c, d, e, g});
  };
  f.mixer_pickup_reset = [] {
    ++g_host->dirty_clears;
    g_host->dirty_row_valid = false;
    g_host->dirty_grid.clear();
  };
  f.mixer_pickup_get_record = [](uint32_t* a, uint32_t* b, bool* mirror) {
    if (!g_host->dirty_row_valid || !a || !b) return false;
    std::copy(g_host->dirty_row.begin(), g_host->dirty_row.end(), a);
    std::copy(g_host->dirty_row.begin(), g_host->dirty_row.end(), b);
    *mirror = false;
    return true;
  };
  f.mixer_pickup_set_record = [](const uint32_t* row, bool) {
    if (!row) return;
    g_host->dirty_row.assign(row, row + 100);
    g_host->dirty_row_valid = true;
  };
  f.mixer_pickup_set_grid = [](const uint32_t* grid) {
    if (grid) g_host->dirty_grid.assign(grid, grid + 100 * 100);
  };
  f.mixer_pickup_grid_ready = [] { return !g_host->dirty_grid.empty(); };
  f.mixer_pickup_sample = [](float u, float v) {
    // Nearest cell, as a host would sample it bilinearly (u down the rows, v across).
    const int32_t r = std::clamp(static_cast<int32_t>(std::lround((u + 1) / 2 * 99)), 0, 99);
    const int32_t c = std::clamp(static_cast<int32_t>(std::lround((v + 1) / 2 * 99)), 0, 99);
    return g_host->dirty_grid[static_cast<size_t>(r) * 100 + c];
  };
}

// A fresh tile engine, host and engine hand-over per test.
class EngineHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("dabworks_test"));
    host_ = std::make_unique<Host>();
    g_host = host_.get();
    fill_tables(*host_);
    BrisalGlobalContext context = host_->context;          // a temporary, as the host's is
    BrisalGlobalFunctions functions = host_->functions;
    BEInit(context, functions);
    // The generator moves on with every stroke for the rest of the process: each test sprays
    // from the seed a new run starts with, as it does in a process of its own.
    reseed_dab_random(DabRandomGenerator{}.seed);
    host_->current = default_brush_record();
    host_->current.dab_type = brush::kDabCircular;
    host_->current.pen_type = brush::kMethodOpacity;
    host_->current.radius = 8.0f;
    host_->current.profile = brush::kProfileCubic;
    host_->current.advance = 0.25f;
    host_->current.min_advance = 0.1f;
  }

  void TearDown() override {
    dispose_brush();
    for (auto& [live, copy] : host_->undo_copies) copy->dispose_database();
    for (auto& p : pictures_) {
      for (IPictureDatabase* db : p->planes)
        if (db) db->dispose_database();
      delete p->wet_paint;
    }
    g_host = nullptr;
    tiles_.stop();
  }

  // A picture with a colour plane filled with fill (and optionally a wet plane).
  template <typename T = picture>
  T* make_picture(int16_t width, int16_t height, uint32_t fill, bool wet_plane = false) {
    auto p = std::make_unique<T>();
    p->width = width;
    p->height = height;
    p->planes[0] = IRIP::CreatePictureDatabase(width, height, fill, tdt_pixel32, 0.0, 0.0);
    if (wet_plane) p->planes[3] = IRIP::CreatePictureDatabase(width, height, 0, tdt_pixel32, 0.0, 0.0);
    T* raw = p.get();
    pictures_.push_back(std::unique_ptr<picture>(p.release()));
    return raw;
  }

  canvas* make_canvas(int16_t width, int16_t height, uint32_t fill) {
    canvas* c = make_picture<canvas>(width, height, fill);
    host_->paint_canvas = c;
    host_->current_canvas = c;
    host_->paint_target = c;
    return c;
  }

  // The clone source: a picture of the size whose every pixel differs from its neighbours; its
  // pixels are returned.
  std::vector<uint32_t> noisy_clone_source(int16_t width, int16_t height) {
    picture* source = make_picture(width, height, 0);
    std::vector<uint32_t> image(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00FFFFFFu;
    put_pixels(source->planes[0], width, height, image);
    host_->clone_source = source;
    return image;
  }

  static std::vector<uint32_t> pixels(IPictureDatabase* db, int16_t width, int16_t height) {
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    for (int16_t y = 0; y < height; ++y) db->pb_get(y, 0, width, out.data() + static_cast<size_t>(y) * width);
    return out;
  }
  static void put_pixels(IPictureDatabase* db, int16_t width, int16_t height, const std::vector<uint32_t>& v) {
    for (int16_t y = 0; y < height; ++y) db->pb_put(y, 0, width, v.data() + static_cast<size_t>(y) * width);
  }

  static BrushSavePnt sample(double x, double y, double pressure = 1.0, int32_t time = 0) {
    return BrushSavePnt{static_cast<int32_t>(std::lround(x * 65536.0)), static_cast<int32_t>(std::lround(y * 65536.0)),
                        time, static_cast<int32_t>(std::lround(pressure * 65536.0)), 0, 0, 0, 0};
  }

  // A straight stroke from (x0, y0) to (x1, y1) in n segments with a pressure ramp p0 -> p1.
  void stroke(double x0, double y0, double x1, double y1, int32_t n, double p0 = 1.0, double p1 = 1.0,
              bool option = false) {
    std::vector<BrushSavePnt> samples;
    for (int32_t i = 0; i <= n; ++i) {
      const double t = static_cast<double>(i) / n;
      samples.push_back(sample(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, p0 + (p1 - p0) * t, i));
    }
    stroke_through(samples, {}, option);
  }

  // A stroke through the samples; ahead(i), when given, runs before sample i is handed over.
  void stroke_through(std::vector<BrushSavePnt> samples, const std::function<void(size_t)>& ahead = {}, bool option = false) {
    StrokeParams params{};
    params.stroke_direction = &host_->stroke_direction;
    StructuredCloneParams clone{};
    well_init(nullptr, host_->colour_pair[0], false, false);
    for (size_t i = 0; i < samples.size(); ++i) {
      if (ahead) ahead(i);
      if (i == 0)
        Dabworks_brush_first_point(&samples[i], params, clone, option);
      else
        Dabworks_brush_next_point(&samples[i], params, clone, option);
    }
    Dabworks_brush_draw_end();
  }

  void build() { ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk); }

  std::unique_ptr<Host> host_;
  std::vector<std::unique_ptr<picture>> pictures_;
  riptest::TileEngineRun tiles_;
};

inline bool inside_any(const std::vector<Rect>& rects, int32_t x, int32_t y) {
  for (const Rect& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

}  // namespace harness
