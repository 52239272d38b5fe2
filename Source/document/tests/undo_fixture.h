// Documents over the real tile engine for the undo suites, with a virtual clock and a session
// recording what undo and the layer commands record. Parameterised suites run once with the engine's temporary file closed (saved tiles
// are copied) and once with it open (saved tiles are aliased).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clock.h"
#include "document/tree/canvas.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document_fixture.h"
#include "scripts/session_script.h"
#include "Tiles/tile_control.h"

namespace undotest {

struct UndoLog {
  std::vector<std::string> calls;
  // The session the undo and layer commands record into while the test runs.
  ScriptSession recording;
};

inline UndoLog& ulog() {
  static UndoLog l;
  return l;
}

// The opcodes of the records in the test's recording session, in order.
inline std::vector<int16_t> recorded_opcodes() {
  ScriptSession read = ulog().recording;
  read.read_position = 0;
  std::vector<int16_t> opcodes;
  ScriptRecordHeader header;
  while (session_get_bytes(&read, &header, sizeof header, kScriptHeader) == 0) {
    opcodes.push_back(header.opcode);
    if (header.length < 8) break;
    read.read_position += static_cast<size_t>(header.length - 8);
  }
  return opcodes;
}

inline void start_recording_session() {
  detach_recording_session(&ulog().recording);
  ulog() = UndoLog{};
  ulog().recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&ulog().recording);
}

inline uint32_t pattern_value(int32_t x, int32_t y, uint32_t seed) {
  uint32_t v = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u ^ seed;
  return v * 2246822519u;
}

class UndoFixture : public doctest::DocumentTest {
 protected:
  void SetUp() override {
    doctest::DocumentTest::SetUp();
    plat::Clock::instance().set_virtual(true);
    install_undo_pool();
    start_recording_session();
    set_undo_levels(32);
    set_undo_levels(5);
  }
  void TearDown() override {
    current_canvas = nullptr;
    for (canvas* c : canvases_) delete c;
    canvases_.clear();
    detach_recording_session(&ulog().recording);
    plat::Clock::instance().set_virtual(false);
    doctest::DocumentTest::TearDown();
  }
  void open_temp_file() {
    ITileControl spare;
    ASSERT_TRUE(ITileManager::instance().allocate_tile_in_temp_file(&spare));
    ASSERT_TRUE(ITileManager::instance().GetTempFileOpen());
  }
  // The clock moves on by whole ticks, so that records get distinct stamps.
  static void tick(uint64_t ticks = 1) { plat::Clock::instance().advance(ticks * 1000 / 60 + 1); }

  canvas* make_canvas(int16_t w = 500, int16_t h = 300, uint32_t seed = 1) {
    auto* c = new canvas;
    c->is_canvas = 1;  // so that destroying it frees its records
    c->height = h;
    c->width = w;
    c->bounds = ShortRect{0, 0, h, w};
    EXPECT_TRUE(c->planes[plane_colour].adopt(make_db(w, h, 0), c));
    fill(c, ShortRect{0, 0, h, w}, seed);
    canvases_.push_back(c);
    if (!current_canvas) current_canvas = c;
    return c;
  }
  layer* add_layer(canvas* c, int16_t w, int16_t h, int16_t origin_h, int16_t origin_v) {
    auto* l = new layer;
    l->height = h;
    l->width = w;
    l->origin_h = origin_h;
    l->origin_v = origin_v;
    l->bounds = ShortRect{origin_v, origin_h, static_cast<int16_t>(origin_v + h),
                          static_cast<int16_t>(origin_h + w)};
    EXPECT_TRUE(l->planes[plane_colour].adopt(make_db(w, h, kEmptyLayerPixel), l));
    c->append_child(l);
    return l;
  }
  static void fill(picture* p, const ShortRect& r, uint32_t seed) {
    std::vector<uint32_t> row(static_cast<size_t>(r.right - r.left));
    for (int16_t y = r.top; y < r.bottom; ++y) {
      for (int16_t x = r.left; x < r.right; ++x) row[x - r.left] = pattern_value(x, y, seed);
      p->planes[plane_colour].database()->pb_put(y, r.left, static_cast<int16_t>(row.size()),
                                                 row.data());
    }
  }
  static std::vector<uint32_t> pixels(picture* p, int16_t plane = plane_colour) {
    IPictureDatabase* db = p->planes[plane].database();
    std::vector<uint32_t> out(static_cast<size_t>(p->width) * p->height);
    for (int16_t y = 0; y < p->height; ++y)
      db->pb_get(y, 0, p->width, out.data() + static_cast<size_t>(y) * p->width);
    return out;
  }
  static int32_t list_count(const ListHead& h) {
    int32_t n = 0;
    for (const ListNode* p = h.next; p && p != &h; p = p->next) ++n;
    return n;
  }
  std::vector<canvas*> canvases_;
};

}  // namespace undotest
