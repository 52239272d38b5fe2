// Documents with real undo for strokes, a recording brush engine in place of the real one where
// a test needs to see exactly what the stroke code hands over, and a recording session.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PicDB/picture_database.h"
#include "Tiles/tile_manager.h"
#include "brush_host.h"
#include "brush_parameters.h"
#include "canvas.h"
#include "canvas_services.h"
#include "clock.h"
#include "clone_points.h"
#include "dabworks.h"
#include "document_globals.h"
#include "kernel_memory.h"
#include "layer.h"
#include "paint_target.h"
#include "rip.h"
#include "script_player.h"
#include "stroke_loop.h"
#include "stroke_records.h"
#include "stroke_services.h"
#include "undo_checkpoint.h"
#include "undo_pool.h"
#include "undo_record.h"
#include "undo_redo.h"

// What the recording engine was handed.
struct EngineCall {
  char kind;  // 'f' first point, 'n' next point
  BrushSavePnt p;
  StrokeParams params;
  bool option;
};

struct FakeEngineLog {
  std::vector<EngineCall> calls;
  int draw_ends = 0;
  int well_inits = 0;
  bool buffers = true;
  // Ticks the clock moves on at every next point (to test pacing).
  uint64_t ms_per_point = 0;
  // Each point reports a dab of this half size around it (0: none).
  int16_t dab_radius = 2;

  std::vector<EngineCall> of(char kind) const {
    std::vector<EngineCall> out;
    for (const EngineCall& c : calls)
      if (c.kind == kind) out.push_back(c);
    return out;
  }
};

inline FakeEngineLog& fake_engine_log() {
  static FakeEngineLog log;
  return log;
}

inline void fake_report(const BrushSavePnt* p, const StrokeParams& params) {
  const int16_t r = fake_engine_log().dab_radius;
  if (r <= 0) return;
  const int16_t h = static_cast<int16_t>((static_cast<int64_t>(p->h) + params.stroke_offset_h) >> 16);
  const int16_t v = static_cast<int16_t>((static_cast<int64_t>(p->v) + params.stroke_offset_v) >> 16);
  const Rect rect{static_cast<int16_t>(v - r), static_cast<int16_t>(h - r), static_cast<int16_t>(v + r),
                  static_cast<int16_t>(h + r)};
  report_dab_rect(&rect, 0, false);
}

inline StrokeEngine fake_stroke_engine() {
  StrokeEngine e = dabworks_stroke_engine();
  e.first_point = [](BrushSavePnt* p, StrokeParams& params, StructuredCloneParams&, bool option) {
    fake_engine_log().calls.push_back({'f', *p, params, option});
    fake_report(p, params);
  };
  e.next_point = [](BrushSavePnt* p, StrokeParams& params, StructuredCloneParams&, bool option) {
    fake_engine_log().calls.push_back({'n', *p, params, option});
    if (fake_engine_log().ms_per_point) plat::Clock::instance().advance(fake_engine_log().ms_per_point);
    fake_report(p, params);
  };
  e.draw_end = []() { ++fake_engine_log().draw_ends; };
  e.well_init = [](BrushSavePnt*, uint32_t, bool, bool) -> uint32_t {
    ++fake_engine_log().well_inits;
    return 7;
  };
  e.use_pixel_well = []() { return false; };
  e.use_pixel_well_depth = []() { return false; };
  e.test_brush_buffers_allocated = []() { return fake_engine_log().buffers; };
  e.set_pen_type = []() {};
  return e;
}

// Keys held down, by virtual key.
inline std::vector<int>& keys_down() {
  static std::vector<int> keys;
  return keys;
}

inline int16_t fake_key_state(int vk) {
  for (int k : keys_down())
    if (k == vk) return static_cast<int16_t>(0x8000);
  return 0;
}

class StrokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::set_physical_memory_override(256ull << 20);
    char folder[] = "/tmp/strokes_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = std::string(folder) + "/";
    unsigned char pascal[256] = {static_cast<unsigned char>(folder_.size())};
    std::copy(folder_.begin(), folder_.end(), pascal + 1);
    IRIP::SetSystemPreferences(pascal, true);
    IRIP::SetPhysicalMemoryUsage(75);
    ASSERT_TRUE(IRIP::init());
    plat::Clock::instance().set_virtual(true);
    install_undo_pool();
    set_undo_levels(5);
    init_brush_engine();
    ASSERT_TRUE(alloc_stored_stroke());
    ASSERT_TRUE(register_stroke_records());
    layer_preserve_transparency = 0;
    layer_pick_up_underlying = 0;
    paint_target_services() = PaintTargetServices{};
    stroke_services() = StrokeServices{};
    current_brush_variant = default_brush_record();
    current_brush_variant.dab_type = brush::kDabCircular;
    current_brush_variant.pen_type = brush::kMethodOpacity;
    current_brush_variant.radius = 6.0f;
    current_brush_variant.profile = brush::kProfileCubic;
    current_brush_variant.advance = 0.25f;
    current_brush_variant.min_advance = 0.1f;
    current_brush_variant.clone_type = 0;
    current_brush_variant.stroke_type = brush::kStrokeSingle;
    clone_points = ClonePoints{};
    clone_source = nullptr;
    brush_host_globals.painting_colour[0] = 0x00C03010;
    stroke_state = StrokeState{};
    stored_stroke.count = 0;
    stroke_params = StrokeParams{};
    recording_buffer.count = 0;
    fake_engine_log() = FakeEngineLog{};
    keys_down().clear();
    stroke_key_state = fake_key_state;
    stroke_engine() = dabworks_stroke_engine();
    session_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&session_);
  }
  void TearDown() override {
    detach_recording_session(&session_);
    stroke_engine() = dabworks_stroke_engine();
    stroke_services() = StrokeServices{};
    stroke_key_state = fake_key_state;
    keys_down().clear();
    // Later tests see no clone mapping of ours.
    clone_points = ClonePoints{};
    clone_source = nullptr;
    refigure_clone_mapping();
    dispose_brush();
    clear_paint_target();
    current_canvas = nullptr;
    delete canvas_;
    canvas_ = nullptr;
    plat::Clock::instance().set_virtual(false);
    ITileManager::instance().cleanupTiles();
    ITileManager::finalize();
    plat::set_physical_memory_override(0);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  void use_fake_engine() { stroke_engine() = fake_stroke_engine(); }

  canvas* make_canvas(int16_t w = 300, int16_t h = 200) {
    canvas_ = new canvas;
    canvas_->is_canvas = 1;
    canvas_->width = w;
    canvas_->height = h;
    canvas_->bounds = ShortRect{0, 0, h, w};
    EXPECT_TRUE(canvas_->planes[plane_colour].adopt(
        IRIP::CreatePictureDatabase(w, h, 0x00FFFFFF, tdt_pixel32, 0.0, 0.0), canvas_));
    current_canvas = canvas_;
    return canvas_;
  }
  layer* add_layer(int16_t w, int16_t h, int16_t origin_h, int16_t origin_v) {
    auto* l = new layer;
    l->width = w;
    l->height = h;
    l->origin_h = origin_h;
    l->origin_v = origin_v;
    l->bounds = ShortRect{origin_v, origin_h, static_cast<int16_t>(origin_v + h),
                          static_cast<int16_t>(origin_h + w)};
    EXPECT_TRUE(l->planes[plane_colour].adopt(
        IRIP::CreatePictureDatabase(w, h, kEmptyLayerPixel, tdt_pixel32, 0.0, 0.0), l));
    canvas_->append_child(l);
    canvas_->current_layer = l;
    return l;
  }
  static std::vector<uint32_t> pixels(picture* p) {
    std::vector<uint32_t> out(static_cast<size_t>(p->width) * p->height);
    for (int16_t y = 0; y < p->height; ++y)
      p->plane_database(plane_colour)->pb_get(y, 0, p->width, out.data() + static_cast<size_t>(y) * p->width);
    return out;
  }
  static BrushSavePnt sample(double x, double y, int32_t time, int32_t pressure = 0x10000) {
    return BrushSavePnt{static_cast<int32_t>(std::lround(x * 65536.0)),
                        static_cast<int32_t>(std::lround(y * 65536.0)), time, pressure, 0, 0, 0, 0};
  }
  // A stroke as the brush tool hands it over, in canvas coordinates.
  static void paint_stroke(double x0, double y0, double x1, double y1, int32_t n) {
    for (int32_t i = 0; i <= n; ++i) {
      const double t = static_cast<double>(i) / n;
      BrushSavePnt s = sample(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, i);
      if (i == 0)
        stroke_first_point(&s);
      else
        stroke_next_point(&s);
    }
    finish_stroke();
  }
  // The opcodes of the records in a session, in order.
  static std::vector<int16_t> opcodes(const ScriptSession& s) {
    std::vector<int16_t> out;
    ScriptSession copy = s;
    copy.read_position = 0;
    ScriptRecordHeader h;
    while (session_get_bytes(&copy, &h, sizeof h, kScriptHeader) == 0 && h.length >= 8) {
      out.push_back(h.opcode);
      copy.read_position += static_cast<size_t>(h.length - 8);
    }
    return out;
  }
  // Every point of the session's point records.
  static std::vector<BrushSavePnt> recorded_points(const ScriptSession& s) {
    std::vector<BrushSavePnt> out;
    ScriptSession copy = s;
    copy.read_position = 0;
    ScriptRecordHeader h;
    while (session_get_bytes(&copy, &h, sizeof h, kScriptHeader) == 0 && h.length >= 8) {
      const size_t end = copy.read_position + static_cast<size_t>(h.length - 8);
      std::vector<BrushSavePnt> points;
      if (h.opcode != kOpStrokeStart && h.opcode != kOpStrokeEnd && read_point_record(&copy, h, &points))
        out.insert(out.end(), points.begin(), points.end());
      copy.read_position = end;
    }
    return out;
  }

  canvas* canvas_ = nullptr;
  ScriptSession session_;
  std::string folder_;
};
