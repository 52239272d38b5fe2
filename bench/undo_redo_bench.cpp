// Undo and redo of one brush stroke on a 4000 x 3000 document with four full-size layers over its
// canvas, each painted in a band and clear elsewhere, open at 25 % in its document window (a child
// of the main window's MDI client, as the program runs) on the headless desktop, so that the
// screen shows the whole picture, as a new picture of that size opens. The stroke (120 pixels long, radius 10, on the top layer, inside its painted band) starts
// at a new sub-pixel phase each time; it is undone and redone, and each step is checked against
// the layer's pixels before and after the stroke over the stroke's tiles; the whole layer is
// compared once all strokes are undone and once all are redone. The undo and the redo, each with
// the window updates it leaves queued, are timed apart; painting the stroke is not timed.
//
// Two more cases take the same steps:
// - under a selection shown: the canvas's mask selects a rectangle whose edge runs through the
//   strokes, its marching ants on screen;
// - on a watercolour layer over the others, wet beside the strokes from an earlier wash: each
//   stroke lays water and pigment along the same wave, through the layer's plane writes and the
//   tile saving a watercolour brush's dabs go through (a watercolour brush needs the brush
//   library), and the steps are checked against its pixel and water planes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "app/files/preference_fields.h"
#include "app/files/preferences.h"
#include "desktop.h"
#include "mdi_frame.h"
#include "document/compositing/compositor_settings.h"
#include "document/compositing/redraw.h"
#include "document/layers/layer_creation.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"
#include "../tests/e2e/round_brush.h"
#include "selection/ants/marching_ants.h"
#include "selection/selection_outline.h"
#include "tbx_rect.h"
#include "tile_engine_run.h"
#include "win32_user.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "windows/view_zoom.h"

namespace {

constexpr int16_t kWidth = 4000, kHeight = 3000;
constexpr int kLayers = 4;
constexpr int16_t kStrokeLength = 120;
// The rectangle every stroke stays inside (its tiles, with the brush's reach).
constexpr int16_t kTop = 2400, kLeft = 1680, kBottom = 2640, kRight = 2160;
// The selected rectangle: its upper edge runs along the strokes.
constexpr ShortRect kSelected{2500, 1000, 2900, 3000};
// The earlier wash on the watercolour layer, still wet, beside the strokes.
constexpr ShortRect kWash{2200, 1400, 2400, 2400};
constexpr int16_t kStrokeOperation = 1;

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
  TbxInitRecord record{};
  canvas* c = nullptr;
  layer* target = nullptr;
  bool brush = false;
  int32_t phase = 0;
  Session() {
    if (!tiles.start("undo_redo_bench", 0, 50)) return;
    if (!bench::open_mdi_frame(1700, 1100, record)) return;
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

  // The canvas's mask selects kSelected (or everything again), its ants shown and drawn once.
  void show_selection(bool shown) {
    IPictureDatabase* db = c->plane_database(plane_colour);
    std::vector<uint32_t> row(kWidth);
    for (int16_t y = 0; y < kHeight; ++y) {
      db->pb_get(y, 0, kWidth, row.data());
      for (int16_t x = 0; x < kWidth; ++x) {
        const bool inside = y >= kSelected.top && y < kSelected.bottom && x >= kSelected.left && x < kSelected.right;
        row[static_cast<size_t>(x)] = (row[static_cast<size_t>(x)] & 0x00FFFFFF) | (shown && !inside ? 0xFF000000u : 0u);
      }
      db->pb_put(y, 0, kWidth, row.data());
    }
    c->selection_active = shown ? 1 : 0;
    c->selection_state.marquee_shown = shown ? 1 : 0;
    if (shown) {
      rebuild_marquee_outline(nullptr);
      marquee_bitmaps().last_drawing = 0;
      draw_marching_ants(edit_area_of(c), false);
    } else {
      clear_selection_path_list(c);
    }
    desktop.run_until_idle();
  }

  // The watercolour layer, made on top at first use and made current; the stroke layer is made
  // current again with false.
  water_color_layer* wet = nullptr;
  bool use_wet_layer(bool on) {
    if (!on) {
      c->set_current_layer(target);
      return true;
    }
    if (!wet) {
      wet = create_water_color_layer(c, false);
      if (!wet) return false;
      c->undo_off = 1;
      lay_wet(kWash, 0);
      c->undo_off = 0;
      desktop.run_until_idle();
    }
    c->set_current_layer(wet);
    return true;
  }
  ShortRect in_wet_layer(const ShortRect& r) const {
    return tbx_moved_rect(r, static_cast<int16_t>(-wet->origin_h), static_cast<int16_t>(-wet->origin_v));
  }
  // Water and pigment over the canvas rectangle, along the stroke's wave when wave is set (its
  // phase), everywhere in it otherwise, saved for the open undo record and shown.
  void lay_wet(const ShortRect& r, int32_t wave) {
    const ShortRect own = in_wet_layer(r);
    for (int16_t code : {kSuspendedCode, kDepositedCode, kWaterCode, kPixelCode}) save_water_color_plane_tiles(wet, code, own);
    const int16_t count = static_cast<int16_t>(own.right - own.left);
    std::vector<uint32_t> water(static_cast<size_t>(count)), pigment(static_cast<size_t>(count));
    for (int16_t v = own.top; v < own.bottom; ++v) {
      wet->plane_database(kWaterPlane)->pb_get_extended(v, own.left, count, water.data());
      wet->plane_database(kSuspendedPlane)->pb_get_extended(v, own.left, count, pigment.data());
      for (int16_t i = 0; i < count; ++i) {
        const int32_t x = r.left + i, y = v + wet->origin_v;
        if (wave) {
          const double centre = r.top + 30 + 20 * std::sin((x - r.left + wave % 7) / 20.0);
          if (std::abs(y - centre) > 10) continue;
        }
        const uint32_t n = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y + wave) * 40503u;
        water[static_cast<size_t>(i)] = water_bits(2.0f + static_cast<float>(n % 1000) / 100.0f);
        pigment[static_cast<size_t>(i)] = pack_pigment(n % 700, (n >> 10) % 500, (n >> 20) % 900);
      }
      wet->put_plane_row(kWaterPlane, v, own.left, count, water.data());
      wet->put_plane_row(kSuspendedPlane, v, own.left, count, pigment.data());
    }
    wet->grow_wet_rect(own);
    wet->composite_rect(&own, true);
    redraw_canvas_rect(c, &r, nullptr);
  }
  // A wet stroke 120 pixels along, its wave moved on each time, as one undo step.
  void paint_wet_stroke() {
    ++phase;
    const int16_t left = static_cast<int16_t>(1800 + phase % 5), top = static_cast<int16_t>(2470 + phase % 3);
    begin_layer_undo(c, wet, false, kStrokeOperation, nullptr);
    if (UndoRecord* r = newest_undo_record(c)) r->stroke = 1;
    lay_wet(ShortRect{top, left, static_cast<int16_t>(top + 60), static_cast<int16_t>(left + kStrokeLength)}, phase);
    end_undo_checkpoint();
    desktop.run_until_idle();
  }
  // The watercolour layer's pixels and water over a rectangle of the canvas.
  std::vector<uint32_t> wet_planes(const ShortRect& r) const {
    const ShortRect own = in_wet_layer(r);
    std::vector<uint32_t> out = read(wet->plane_database(kPixelCode), own.top, own.left, own.bottom, own.right);
    const std::vector<uint32_t> water = read(wet->plane_database(kWaterPlane), own.top, own.left, own.bottom, own.right);
    out.insert(out.end(), water.begin(), water.end());
    return out;
  }
};

Session& session() {
  static auto* s = new Session();
  return *s;
}

// What a case paints and reads: one stroke with its undo record, the layer over the strokes'
// area, and the whole layer.
struct StrokeCase {
  std::function<void()> paint;
  std::function<std::vector<uint32_t>()> area;
  std::function<std::vector<uint32_t>()> whole;
};

// state.range(0): 0 times the undo, 1 the redo.
void time_undo_redo(benchmark::State& state, Session& s, const StrokeCase& k) {
  compositor_settings().threads = 0;
  const bool time_redo = state.range(0) == 1;
  const std::vector<uint32_t> start = k.whole();
  std::vector<uint32_t> end;
  int64_t strokes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<uint32_t> before = k.area();
    k.paint();
    ++strokes;
    const std::vector<uint32_t> after = k.area();
    if (after == before) {
      state.SkipWithError("the stroke changed nothing");
      return;
    }
    if (!time_redo) state.ResumeTiming();
    undo_last_operation(false);
    s.desktop.run_until_idle();
    if (!time_redo) state.PauseTiming();
    if (k.area() != before) {
      state.SkipWithError("undo did not give the picture back");
      return;
    }
    if (time_redo) state.ResumeTiming();
    redo_last_operation();
    s.desktop.run_until_idle();
    if (time_redo) state.PauseTiming();
    if (k.area() != after) {
      state.SkipWithError("redo did not give the stroke back");
      return;
    }
    state.ResumeTiming();
  }
  // Every stroke undone leaves the layer as it was.
  end = k.whole();
  for (int64_t i = 0; i < strokes; ++i) undo_last_operation(false);
  s.desktop.run_until_idle();
  if (k.whole() != start) state.SkipWithError("undoing every stroke did not give the layer back");
  for (int64_t i = 0; i < strokes; ++i) redo_last_operation();
  s.desktop.run_until_idle();
  if (k.whole() != end) state.SkipWithError("redoing every stroke did not give the strokes back");
  // The undo list is left empty for the next run.
  for (int64_t i = 0; i < strokes; ++i) undo_last_operation(true);
}

bool ready(benchmark::State& state, Session& s) {
  if (s.c && s.target && s.brush) return true;
  state.SkipWithError("cannot make the document or its brush");
  return false;
}

StrokeCase brush_strokes(Session& s) {
  return {[&s] { s.paint_stroke(); }, [&s] { return s.area(); }, [&s] { return whole(s.plane()); }};
}

void BM_StrokeUndoRedo(benchmark::State& state) {
  Session& s = session();
  if (!ready(state, s)) return;
  time_undo_redo(state, s, brush_strokes(s));
}
BENCHMARK(BM_StrokeUndoRedo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

void BM_StrokeUndoRedoUnderSelection(benchmark::State& state) {
  Session& s = session();
  if (!ready(state, s)) return;
  s.show_selection(true);
  time_undo_redo(state, s, brush_strokes(s));
  s.show_selection(false);
}
BENCHMARK(BM_StrokeUndoRedoUnderSelection)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

void BM_WetStrokeUndoRedo(benchmark::State& state) {
  Session& s = session();
  if (!ready(state, s)) return;
  if (!s.use_wet_layer(true)) {
    state.SkipWithError("cannot make the watercolour layer");
    return;
  }
  const ShortRect strokes{kTop, kLeft, kBottom, kRight};
  const ShortRect layer_rect = tbx_moved_rect(ShortRect{0, 0, s.wet->height, s.wet->width}, s.wet->origin_h, s.wet->origin_v);
  time_undo_redo(state, s,
                 {[&s] { s.paint_wet_stroke(); }, [&s, strokes] { return s.wet_planes(strokes); },
                  [&s, layer_rect] { return s.wet_planes(layer_rect); }});
  s.use_wet_layer(false);
}
BENCHMARK(BM_WetStrokeUndoRedo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
