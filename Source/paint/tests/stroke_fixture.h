// Documents with real undo for strokes, a recording brush engine in place of the real one where
// a test needs to see exactly what the stroke code hands over, and a recording session.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "brush_parameters.h"
#include "clock.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "kernel_memory.h"
#include "paint/brush_host.h"
#include "paint/clone_points.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "paint/stroke_records.h"
#include "paint_fixture.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/script_player.h"
#include "Tiles/tile_manager.h"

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
    ASSERT_TRUE(tiles_.start("strokes"));
    painttest::start_painting();
    ASSERT_TRUE(alloc_stored_stroke());
    ASSERT_TRUE(register_stroke_records());
    current_brush_variant = painttest::circular_brush(6.0f);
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
    stroke_key_state = fake_key_state;
    keys_down().clear();
    // Later tests see no clone mapping of ours.
    clone_points = ClonePoints{};
    clone_source = nullptr;
    refigure_clone_mapping();
    painttest::end_painting();
    current_canvas = nullptr;
    delete canvas_;
    canvas_ = nullptr;
    tiles_.stop();
  }

  void use_fake_engine() { stroke_engine() = fake_stroke_engine(); }

  // A test that starts over on a fresh canvas closes the one before, as closing a document
  // does: a canvas left behind keeps its undo records in the shared pool past the tile
  // engine's restart, and the next test to reuse those records frees tiles of an engine
  // that is gone.
  canvas* make_canvas(int16_t w = 300, int16_t h = 200) {
    if (canvas_) {
      if (current_canvas == canvas_) current_canvas = nullptr;
      delete canvas_;
    }
    canvas_ = painttest::new_canvas(w, h, 0x00FFFFFF);
    current_canvas = canvas_;
    return canvas_;
  }
  layer* add_layer(int16_t w, int16_t h, int16_t origin_h, int16_t origin_v) {
    return painttest::add_layer(canvas_, w, h, origin_h, origin_v);
  }
  static std::vector<uint32_t> pixels(picture* p) { return painttest::pixels(p); }
  static BrushSavePnt sample(double x, double y, int32_t time, int32_t pressure = 0x10000) {
    return painttest::sample(x, y, time, pressure);
  }
  // The pen's samples as the brush tool hands them over, the stroke finished after the last.
  static void paint_pen(const std::vector<BrushSavePnt>& pen) {
    for (size_t i = 0; i < pen.size(); ++i) {
      BrushSavePnt p = pen[i];
      if (i == 0)
        stroke_first_point(&p);
      else
        stroke_next_point(&p);
    }
    finish_stroke();
  }
  // A straight stroke of n + 1 samples, in canvas coordinates.
  static void paint_stroke(double x0, double y0, double x1, double y1, int32_t n) {
    std::vector<BrushSavePnt> pen;
    for (int32_t i = 0; i <= n; ++i) {
      const double t = static_cast<double>(i) / n;
      pen.push_back(sample(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, i));
    }
    paint_pen(pen);
  }
  // The camel hair liquid ink brush, full volume, built for the current canvas.
  static void use_camel_hair_ink() {
    current_brush_variant.dab_type = 14;  // LiquidInkCamelHair
    current_brush_variant.liquid_ink_type = 1;
    current_brush_variant.volume = 1.0f;
  }
  // Hands each record of a session to visit (header, the session read up to the body); the
  // next record is read from the end of this one whatever visit read.
  template <typename Visit>
  static void for_each_record(const ScriptSession& s, Visit visit) {
    ScriptSession copy = s;
    copy.read_position = 0;
    ScriptRecordHeader h;
    while (session_get_bytes(&copy, &h, sizeof h, kScriptHeader) == 0 && h.length >= 8) {
      const size_t end = copy.read_position + static_cast<size_t>(h.length - 8);
      visit(h, copy);
      copy.read_position = end;
    }
  }
  // The opcodes of the records in a session, in order.
  static std::vector<int16_t> opcodes(const ScriptSession& s) {
    std::vector<int16_t> out;
    for_each_record(s, [&](const ScriptRecordHeader& h, ScriptSession&) { out.push_back(h.opcode); });
    return out;
  }
  // Every point of the session's point records.
  static std::vector<BrushSavePnt> recorded_points(const ScriptSession& s) {
    std::vector<BrushSavePnt> out;
    for_each_record(s, [&](const ScriptRecordHeader& h, ScriptSession& body) {
      std::vector<BrushSavePnt> points;
      const bool point_record = h.opcode == kOpPnt || h.opcode == kOpPnt6 || h.opcode == kOpPnt9 ||
                                h.opcode == kOpPntRun || h.opcode == kOpPnt6Run || h.opcode == kOpPnt9Run;
      if (point_record && read_point_record(&body, h, &points))
        out.insert(out.end(), points.begin(), points.end());
    });
    return out;
  }

  canvas* canvas_ = nullptr;
  ScriptSession session_;
  painttest::TileEngineRun tiles_;
};
