// What the painting tests set up alike: the tile engine in a temporary folder of its own with a
// memory budget, the hand-over to the brush engine with real undo on the virtual clock, a plain
// circular brush, documents (canvases and layers) whose colour plane is read back whole, and a
// document window of the headless desktop with its edit area.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "brush_parameters.h"
#include "brush_save_pnt.h"
#include "brushes/method_categories.h"
#include "clock.h"
#include "dabworks.h"
#include "desktop.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "kernel_memory.h"
#include "paint/brush_host.h"
#include "paint/paint_target.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tbx_window.h"
#include "tile_engine_run.h"
#include "Tiles/tile_manager.h"

namespace painttest {

using TileEngineRun = riptest::TileEngineRun;

// Strokes with real undo on the virtual clock: the undo pool with five levels, the engine handed
// the program's globals, the layer options off and no paint-target neighbours.
inline void start_painting() {
  plat::Clock::instance().set_virtual(true);
  install_undo_pool();
  set_undo_levels(5);
  init_brush_engine();
  layer_preserve_transparency = 0;
  layer_pick_up_underlying = 0;
  set_method_controls(brush::kMethodOpacity);
}
// The built dab and the paint target let go, the clock real again.
inline void end_painting() {
  dispose_brush();
  // Nothing is built now: the next test's first stroke builds its dab even when its brush is the
  // one built last.
  last_built_variant = BrushVariantRecord{};
  clear_paint_target();
  plat::Clock::instance().set_virtual(false);
}

// A circular, cubic-profile brush painting in the opacity method, spaced a quarter of its size,
// that samples no clone source.
inline BrushVariantRecord circular_brush(float radius) {
  BrushVariantRecord b = default_brush_record();
  b.dab_type = brush::kDabCircular;
  b.pen_type = brush::kMethodOpacity;
  b.radius = radius;
  b.profile = brush::kProfileCubic;
  b.advance = 0.25f;
  b.min_advance = 0.1f;
  b.clone_type = 0;
  return b;
}

// A canvas whose colour plane is `fill` everywhere.
inline canvas* new_canvas(int16_t w, int16_t h, uint32_t fill) {
  auto* c = new canvas;
  c->is_canvas = 1;
  c->width = w;
  c->height = h;
  c->bounds = ShortRect{0, 0, h, w};
  EXPECT_TRUE(c->planes[plane_colour].adopt(IRIP::CreatePictureDatabase(w, h, fill, tdt_pixel32, 0.0, 0.0), c));
  return c;
}

// An empty layer of that size with its pixel (0, 0) at (origin_h, origin_v) of the canvas, put
// on top of the canvas's layers and made current.
template <typename Item = layer>
Item* add_layer(canvas* c, int16_t w, int16_t h, int16_t origin_h, int16_t origin_v) {
  auto* l = new Item;
  l->width = w;
  l->height = h;
  l->origin_h = origin_h;
  l->origin_v = origin_v;
  l->bounds = ShortRect{origin_v, origin_h, static_cast<int16_t>(origin_v + h), static_cast<int16_t>(origin_h + w)};
  EXPECT_TRUE(l->planes[plane_colour].adopt(
      IRIP::CreatePictureDatabase(w, h, kEmptyLayerPixel, tdt_pixel32, 0.0, 0.0), l));
  c->append_child(l);
  c->current_layer = l;
  return l;
}

// The colour plane row by row.
inline std::vector<uint32_t> pixels(picture* p) {
  std::vector<uint32_t> out(static_cast<size_t>(p->width) * p->height);
  for (int16_t y = 0; y < p->height; ++y)
    p->plane_database(plane_colour)->pb_get(y, 0, p->width, out.data() + static_cast<size_t>(y) * p->width);
  return out;
}

// A pen sample at a point given in pixels, upright and still.
inline BrushSavePnt sample(double x, double y, int32_t time, int32_t pressure = 0x10000) {
  return BrushSavePnt{static_cast<int32_t>(std::lround(x * 65536.0)), static_cast<int32_t>(std::lround(y * 65536.0)),
                      time, pressure, 0, 0, 0, 0};
}

// A stroke as the stroke loop paints it, in the paint target's coordinates.
inline void paint_stroke(double x0, double y0, double x1, double y1, int32_t n) {
  ASSERT_TRUE(set_paint_target());
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  reset_stroke_rects();
  StrokeParams params{};
  params.stroke_direction = &brush_host_globals.stroke_direction;
  StructuredCloneParams clone{};
  brush_host_globals.well_result = well_init(nullptr, brush_host_globals.painting_colour[0], false, false);
  for (int32_t i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    BrushSavePnt s = sample(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, i);
    if (i == 0)
      Dabworks_brush_first_point(&s, params, clone, false);
    else
      Dabworks_brush_next_point(&s, params, clone, false);
  }
  Dabworks_brush_draw_end();
  end_undo_checkpoint();
}

// A document window on the headless desktop with its top left corner at (left, top), and the
// edit area showing `doc` over the whole client area; null when the window cannot be made.
inline TbxWindowRecord* open_edit_area(plat::test::Desktop& desktop, int16_t top, int16_t left, int16_t client_w,
                                       int16_t client_h, const unsigned char* title, canvas& doc, EditAreaView& area) {
  const ShortRect bounds{top, left, static_cast<int16_t>(top + client_h), static_cast<int16_t>(left + client_w)};
  TbxWindowRecord* window = tbx_new_window(&bounds, title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  if (!window) return nullptr;
  desktop.run_until_idle();
  area.doc = &doc;
  area.native = tbx_get_native_window(window);
  area.client = ShortRect{0, 0, client_h, client_w};
  area.canvas_area = area.client;
  area.view = &doc.view.viewTransform;
  return window;
}

}  // namespace painttest
