// Undo and redo of one brush stroke on a 4000 x 3000 document with four full-size layers over its
// canvas, each painted in a band and clear elsewhere, open at 25 % in its document window on the
// headless desktop, so that the screen shows the whole picture, as a new picture of that size
// opens. The stroke (120 pixels long, radius 10, on the top layer, inside its painted band) starts
// at a new sub-pixel phase each time; it is undone and redone, and each step is checked against
// the layer's pixels before and after the stroke over the stroke's tiles; the whole layer is
// compared once all strokes are undone and once all are redone. The undo and the redo, each with
// the window updates it leaves queued, are timed apart; painting the stroke is not timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/files/preference_fields.h"
#include "app/files/preferences.h"
#include "desktop.h"
#include "document/compositing/compositor_settings.h"
#include "document/layers/layer_creation.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "PicDB/picture_database.h"
#include "../tests/e2e/round_brush.h"
#include "tile_engine_run.h"
#include "win32_user.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"
#include "windows/view_zoom.h"

namespace {

constexpr int16_t kWidth = 4000, kHeight = 3000;
constexpr int kLayers = 4;
constexpr int16_t kStrokeLength = 120;
// The rectangle every stroke stays inside (its tiles, with the brush's reach).
constexpr int16_t kTop = 2400, kLeft = 1680, kBottom = 2640, kRight = 2160;

uint32_t pattern(int32_t x, int32_t y, int32_t layer) {
  return static_cast<uint32_t>((x * 7 + layer * 40) & 0xFF) << 16 | static_cast<uint32_t>((y * 3) & 0xFF) << 8 |
         static_cast<uint32_t>((x ^ y) & 0xFF) | static_cast<uint32_t>(layer * 50) << 24;
}

// Rows first to end of the picture, so that the layers above the canvas are painted in part and
// clear (one-value tiles) elsewhere, as an artist's layers are.
void fill(IPictureDatabase* db, int32_t layer, int16_t first = 0, int16_t end = kHeight) {
  std::vector<uint32_t> row(kWidth);
  for (int16_t y = first; y < end; ++y) {
    for (int16_t x = 0; x < kWidth; ++x) row[static_cast<size_t>(x)] = pattern(x, y, layer);
    db->pb_put(y, 0, kWidth, row.data());
  }
}

std::vector<uint32_t> read(IPictureDatabase* db, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  std::vector<uint32_t> out(static_cast<size_t>(bottom - top) * (right - left));
  for (int16_t y = top; y < bottom; ++y)
    db->pb_get(y, left, static_cast<int16_t>(right - left), out.data() + static_cast<size_t>(y - top) * (right - left));
  return out;
}

std::vector<uint32_t> whole(IPictureDatabase* db) { return read(db, 0, 0, kHeight, kWidth); }

// The desktop, the tile engine and the document in its window, made once, with a built brush.
struct Session {
  plat::test::Desktop desktop;
  riptest::TileEngineRun tiles;
  canvas* c = nullptr;
  layer* target = nullptr;
  bool brush = false;
  int32_t phase = 0;
  Session() {
    if (!tiles.start("undo_redo_bench", 0, 50)) return;
    c = create_canvas(kHeight, kWidth, "bench", 0x00FFFFFF, false);
    if (!c) return;
    fill(c->plane_database(plane_colour), 0);
    if (!open_document_window(c, false, "")) {
      c = nullptr;
      return;
    }
    MoveWindow(c->window->NativeWindow(), 0, 0, 1600, 1000, TRUE);
    current_canvas = c;
    // The program's own default: a zoomed-out view shows averaged pixels.
    preference_record().level |= kAveragedZoomedOutBit;
    // Enough levels that every stroke of a run stays undoable.
    set_undo_levels(32);
    for (int i = 1; i <= kLayers; ++i) {
      target = create_layer_at_rect(c, 0, 0, kWidth, kHeight, false, false, kEmptyLayerPixel, true, false, true);
      if (!target) return;
      fill(target->plane_database(plane_colour), i, static_cast<int16_t>(i * 500), static_cast<int16_t>(i * 500 + 1000));
    }
    // At 25 % the whole picture shows in the window, as a new picture of this size opens.
    set_view_zoom(0x4000, c->window->GetEditArea(), false, nullptr);
    desktop.run_until_idle();
    init_brush_engine();
    brush = e2e::build_round_brush(10.0f, brush_host_globals.painting_colour[0]);
  }
  ~Session() { close_all_documents(false); }

  // A stroke along a gentle wave whose start moves on by about 1/7 pixel across and 1/12 down each
  // time, so that no two share a sub-pixel phase.
  void paint_stroke() {
    ++phase;
    const int32_t h0 = (1800 << 16) + phase * 9363 % 0x10000, v0 = (2500 << 16) + phase * 5461 % 0x10000;
    BrushSavePnt first{h0, v0, 0, 0x10000, 0, 0x4000, 0x10000, 0};
    stroke_first_point(&first);
    for (int32_t i = 1; i <= kStrokeLength * 3; ++i) {
      BrushSavePnt p{h0 + i * 0x10000 / 3, v0 + static_cast<int32_t>(std::lround(20 * std::sin(i / 60.0) * 65536)), i,
                     0x10000, 0, 0x4000, 0x10000, 0};
      stroke_next_point(&p);
    }
    finish_stroke();
    clear_paint_target();
    desktop.run_until_idle();
  }
  IPictureDatabase* plane() const { return target->plane_database(plane_colour); }
  std::vector<uint32_t> area() const { return read(plane(), kTop, kLeft, kBottom, kRight); }
};

Session& session() {
  static auto* s = new Session();
  return *s;
}

// state.range(0): 0 times the undo, 1 the redo.
void BM_StrokeUndoRedo(benchmark::State& state) {
  Session& s = session();
  if (!s.c || !s.target || !s.brush) {
    state.SkipWithError("cannot make the document or its brush");
    return;
  }
  compositor_settings().threads = 0;
  const bool time_redo = state.range(0) == 1;
  const std::vector<uint32_t> start = whole(s.plane());
  std::vector<uint32_t> end;
  int64_t strokes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<uint32_t> before = s.area();
    s.paint_stroke();
    ++strokes;
    const std::vector<uint32_t> after = s.area();
    if (after == before) {
      state.SkipWithError("the stroke changed nothing");
      return;
    }
    if (!time_redo) state.ResumeTiming();
    undo_last_operation(false);
    s.desktop.run_until_idle();
    if (!time_redo) state.PauseTiming();
    if (s.area() != before) {
      state.SkipWithError("undo did not give the picture back");
      return;
    }
    if (time_redo) state.ResumeTiming();
    redo_last_operation();
    s.desktop.run_until_idle();
    if (time_redo) state.PauseTiming();
    if (s.area() != after) {
      state.SkipWithError("redo did not give the stroke back");
      return;
    }
    state.ResumeTiming();
  }
  // Every stroke undone leaves the layer as it was.
  end = whole(s.plane());
  for (int64_t i = 0; i < strokes; ++i) undo_last_operation(false);
  s.desktop.run_until_idle();
  if (whole(s.plane()) != start) state.SkipWithError("undoing every stroke did not give the layer back");
  for (int64_t i = 0; i < strokes; ++i) redo_last_operation();
  s.desktop.run_until_idle();
  if (whole(s.plane()) != end) state.SkipWithError("redoing every stroke did not give the strokes back");
  // The undo list is left empty for the next run.
  for (int64_t i = 0; i < strokes; ++i) undo_last_operation(true);
}
BENCHMARK(BM_StrokeUndoRedo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
