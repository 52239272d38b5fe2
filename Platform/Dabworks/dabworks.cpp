/*
 * Carries the host's calls to the single Engine instance, turning 16.16 fixed-point values into
 * doubles on the way in and engine results into the host's integers and packed pixels on the way
 * out. BEInit has to run first, because it binds the host's context and functions and installs the
 * hooks through which the host reaches back here. A stroke goes through first point, next points
 * and draw end, each sample passing through pen_from. The previews, clone lookups and single dabs
 * work on the same engine, so they share its brush, colour words and seeds.
 */
#include "dabworks.h"

#include "clone_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "brush_parameters.h"
#include "engine.h"
#include "pixel_routines.h"
#include "screen_turn.h"

using dabworks::Engine;
using dabworks::PenState;

namespace {

// Turns a host sample into the engine's pen state. With stroke parameters the stroke's offset and
// jitter are added to the position in 64 bits, so sums beyond the 32-bit range do not overflow;
// 98304 comes out as 1.5 pixels. Null parameters leave the position as sent.
PenState pen_from(const BrushSavePnt& s, const StrokeParams* params) {
  PenState p;
  int64_t h = s.h, v = s.v;
  if (params) {
    h += static_cast<int64_t>(params->stroke_offset_h) + params->stroke_jitter_h;
    v += static_cast<int64_t>(params->stroke_offset_v) + params->stroke_jitter_v;
  }
  p.x = static_cast<double>(h) / 65536.0;
  p.y = static_cast<double>(v) / 65536.0;
  auto unit = [](int32_t value) { return std::clamp(value / 65536.0, 0.0, 1.0); };
  // Bearing and rotation are fractions of a turn: they wrap instead of clamping. The remainder
  // in whole units is exact and far cheaper than fmod on every sample; a negative whole turn
  // keeps fmod's -0.
  auto turn = [](int32_t value) {
    // C++ remainders keep the sign of the dividend, hence the added turn below: -16384 gives -0.25
    // and then 0.75, while 81920 gives 16384 and so 0.25. The -0.0 passes the test for negatives
    // unchanged, since it does not compare below zero.
    const int32_t part = value % 65536;
    const double t = part == 0 && value < 0 ? -0.0 : part / 65536.0;
    return t < 0 ? t + 1.0 : t;
  };
  // The tools send a mouse's samples with no time and no pen values; the brush's mouse values
  // stand in for them.
  p.mouse = s.time == -1 && s.pressure == 0 && s.tilt == 0 && s.bearing == 0 && s.wheel == 0 && s.rotation == 0;
  p.pressure = unit(s.pressure);
  p.tilt = unit(s.tilt);
  p.bearing = turn(s.bearing);
  p.wheel = unit(s.wheel);
  p.rotation = turn(s.rotation);
  p.time = s.time;
  return p;
}

// Gives the same answers as jitter_hsvcolor for questions 1 and 2, but has no question that
// changes a colour.
bool colour_variation_query(int16_t question) {
  switch (question) {
    case 1: return false;                                  // the colour is varied as packed RGB
    case 2: return Engine::instance().colour_varies();
    default: return false;
  }
}

}  // namespace

bool jitter_hsvcolor(int16_t message, void*, uint32_t* colour) {
  if (message == 1) return false;
  if (message == 2) return Engine::instance().colour_varies();
  if (message == 3) return Engine::instance().vary_colour(colour);
  return false;
}

void BEInit(BrisalGlobalContext& context, BrisalGlobalFunctions& functions) {
  // The records are the host's temporary copies: keep the slot values, not the records.
  Engine::instance().bind(context, functions);
  // Each slot is written only if the host supplied a pointer for it, so a host without a given
  // hook can leave that pointer null.
  if (context.engine_word) *context.engine_word = 0;
  if (context.colour_variation) *context.colour_variation = &jitter_hsvcolor;
  if (context.colour_variation_query) *context.colour_variation_query = &colour_variation_query;
  if (context.store_level) *context.store_level = &standard_store;
  if (context.dab_model_holder) *context.dab_model_holder = &dab_model_holder();
  if (context.dab_model_table) *context.dab_model_table = dab_model_table();
}

void set_pen_type() { Engine::instance().take_brush(); }

void update_transform() { Engine::instance().update_transform(); }

void set_standard_store_level_procs() {
  Engine& engine = Engine::instance();
  engine.take_brush();
  if (engine.context().store_level) *engine.context().store_level = &standard_store;
}

// Negative values are committed as 0, here and for the opacity below.
void set_brush_state_grain(int32_t grain) { Engine::instance().commit_grain(std::max(0, grain)); }
void set_brush_state_opacity(int32_t opacity) { Engine::instance().commit_opacity(std::max(0, opacity)); }
void drop_brush_state_commits() { Engine::instance().drop_commits(); }

uint32_t well_init(BrushSavePnt* points, uint32_t colour, bool clone_sample, bool) {
  return Engine::instance().prime_well(points, colour, clone_sample);
}

// More than a plain query: take_brush runs before the engine is asked, as in use_pixel_well_depth.
// use_multi_color_loading skips that step and answers from what the engine already holds.
bool use_pixel_well() {
  Engine::instance().take_brush();
  return Engine::instance().picks_up_canvas();
}

bool use_pixel_well_depth() {
  Engine::instance().take_brush();
  return Engine::instance().picks_up_depth();
}

void pixel_well_init(EnginePoint point) { Engine::instance().load_pixel_well(point); }
void pixel_well_depth_init(EnginePoint point) { Engine::instance().load_pixel_well_depth(point); }

bool use_multi_color_loading() { return Engine::instance().loads_several_colours(); }
void multi_color_loading_setup(EnginePoint document_point) { Engine::instance().set_up_multi_colour_loading(document_point); }

void Dabworks_brush_first_point(BrushSavePnt* sample, StrokeParams& params,
                                StructuredCloneParams& clone, bool option) {
  // A null sample leaves the engine untouched, so no stroke begins; the next-point call ignores
  // one in the same way.
  if (!sample) return;
  Engine::instance().first_point(pen_from(*sample, &params), static_cast<uint32_t>(params.stroke_colour),
                                 params.replaying_stored_stroke != 0, params.stroke_direction, option, clone);
}

void Dabworks_brush_next_point(BrushSavePnt* sample, StrokeParams& params,
                               StructuredCloneParams& clone, bool) {
  if (!sample) return;
  Engine::instance().next_point(pen_from(*sample, &params), params.stroke_direction, clone);
}

void Dabworks_brush_draw_end() { Engine::instance().draw_end(); }

void hand_back_painted_tiles() { Engine::instance().hand_back_tiles(); }

bool test_brush_buffers_allocated() { return Engine::instance().buffers_ready(); }

int16_t build_brush(uint8_t** captured_dab, const TQZStringUTF8* progress_label) {
  Engine& engine = Engine::instance();
  // Without a bound context there are no host functions to read, so this check has to come before
  // f is taken.
  if (!engine.bound()) return kBuildNotInitialised;
  const BrisalGlobalFunctions& f = engine.functions();
  // Decided once, so that begin and end stay paired: the end is reported only if a beginning was.
  // The result of the build is not consulted, so a failed build closes the progress display too.
  const bool progress = progress_label && f.begin_progress;
  if (progress) f.begin_progress(progress_label);
  const int16_t result = engine.build(captured_dab);
  if (progress) {
    if (f.set_progress) f.set_progress(1, 1);
    if (f.end_progress) f.end_progress();
  }
  return result;
}

void dispose_brush() { Engine::instance().dispose(); }
void allocate_brush_buffers() { Engine::instance().allocate_buffers(); }

void refigure_clone_mapping() { Engine::instance().refigure_clone_mapping(); }

void map_clone_point(const EnginePoint* destination, EnginePoint* source) {
  if (!destination || !source) return;
  int16_t h = 0, v = 0;
  // Goes through locals because the short form writes int16_t values; the source point is then
  // filled from both of them.
  map_clone_short_short(destination->h, destination->v, &h, &v);
  source->h = h;
  source->v = v;
}

void map_clone_short_short(int16_t h, int16_t v, int16_t* source_h, int16_t* source_v) {
  const ClonePoint s = Engine::instance().map_clone(ClonePoint{static_cast<double>(h), static_cast<double>(v)});
  // Rounds to the nearest integer with halves going up: 2.5 becomes 3 and -2.5 becomes -2. The
  // clamp comes before the cast because converting a double outside the target's range is
  // undefined, and a NaN or infinity is answered with 0 for the same reason.
  auto to16 = [](double value) {
    if (!std::isfinite(value)) return int16_t{0};
    return static_cast<int16_t>(std::clamp(std::floor(value + 0.5), -32768.0, 32767.0));
  };
  if (source_h) *source_h = to16(s.x);
  if (source_v) *source_v = to16(s.y);
}

void clone_get(int16_t row, int16_t first_column, int16_t count, uint32_t* out) {
  if (!out) return;
  Engine& engine = Engine::instance();
  // Refreshed once for the whole run, before the first colour is read. The column is added up as
  // an int, so a run starting near 32767 does not wrap to negative columns; a count of 0 or less
  // writes nothing.
  engine.refresh_clone_source();
  for (int32_t i = 0; i < count; ++i) out[i] = engine.clone_colour_at(first_column + i, row);
}

void clone_get_composited(int16_t row, int16_t first_column, int16_t count, uint32_t* out) {
  clone_get(row, first_column, count, out);
}

void clone_get_lum(int16_t row, int16_t first_column, int16_t count, uint32_t* out) {
  if (!out) return;
  clone_get(row, first_column, count, out);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t c = out[i];
    // The weights add up to 256, so the shift by 8 brings white back to exactly 255. Pure red
    // gives 77 * 255 = 19635, which shifts down to 76, and the multiplication below repeats that
    // in all three channels as 0x4C4C4C with the top byte zero.
    const uint32_t l = (77 * ((c >> 16) & 0xFF) + 150 * ((c >> 8) & 0xFF) + 29 * (c & 0xFF)) >> 8;
    out[i] = l * 0x010101u;
  }
}

void dab_of_paint(DabPosition position, Rect* out, int32_t size, int32_t angle, int32_t opacity,
                  int32_t, int32_t jitter_h, int32_t jitter_v, int32_t, bool absolute_angle,
                  StructuredCloneParams&) {
  // The angle argument fills both angle and absolute, and absolute_angle tells the engine which
  // reading applies. pen_from gets no stroke parameters here, so the position carries no stroke
  // offset or jitter.
  dabworks::DabInputs in;
  in.size = size / 65536.0;
  in.angle = angle / 65536.0;
  in.opacity = opacity / 65536.0;
  in.jitter_h = jitter_h / 65536.0;
  in.jitter_v = jitter_v / 65536.0;
  in.absolute_angle = absolute_angle;
  in.absolute = angle / 65536.0;
  BrushSavePnt s{position.h, position.v, 0, 0x10000, 0, 0, 0, 0};
  const Rect r = Engine::instance().single_dab(pen_from(s, nullptr), in);
  if (out) *out = r;
}

void dab_max_rect(Rect* out, int16_t cell_width, int16_t cell_height) {
  if (!out) return;
  Engine& engine = Engine::instance();
  engine.take_brush();
  const BrushVariantRecord& b = engine.brush();
  const double radius = b.radius;
  Rect r;
  if (const BuiltDab* dab = engine.current_dab())
    r = dab->extent(radius);
  else
    r = Rect{static_cast<int16_t>(-std::ceil(radius + 1)), static_cast<int16_t>(-std::ceil(radius + 1)),
             static_cast<int16_t>(std::ceil(radius + 1)), static_cast<int16_t>(std::ceil(radius + 1))};
  // Jitter can move a dab by this much either way, so every side grows by it. With radius 10,
  // jitter 0.5 and no built dab, the sides start at 11 from the centre, the reach is 10, and the
  // box runs from -21 to 21.
  const auto reach = static_cast<int16_t>(std::ceil(b.jitter * 2.0 * radius));
  // The box is never smaller than the cell. Division truncates towards zero, so the odd row or
  // column goes to the bottom or right: a cell height of 5 gives -2 to 3, which is still five
  // rows.
  r.top = static_cast<int16_t>(std::min<int32_t>(r.top - reach, -cell_height / 2));
  r.left = static_cast<int16_t>(std::min<int32_t>(r.left - reach, -cell_width / 2));
  r.bottom = static_cast<int16_t>(std::max<int32_t>(r.bottom + reach, (cell_height + 1) / 2));
  r.right = static_cast<int16_t>(std::max<int32_t>(r.right + reach, (cell_width + 1) / 2));
  *out = r;
}

void display_brush_dab(void* captured_dab, int32_t size, int32_t angle, uint32_t* pixels,
                       int16_t rows, int16_t columns, int16_t row_bytes) {
  // Rows must hold at least four bytes a pixel; longer rows are fine, since the lines below are
  // found by byte offset.
  if (!pixels || rows <= 0 || columns <= 0 || row_bytes < columns * 4) return;
  Engine& engine = Engine::instance();
  engine.take_brush();
  Footprint f;
  const Rect clip{0, 0, rows, columns};
  if (engine.model()) {
    // A dab model shows one of its dabs, hairs and droplets and all.
    const double radius = size > 0 ? size / 65536.0 : static_cast<double>(engine.brush().radius);
    // When the model yields no dab, the host's buffer is left as it was.
    if (!engine.preview_model_dab(columns / 2.0, rows / 2.0, radius, clip, f)) return;
  } else {
    BuiltDab* dab = engine.current_dab();
    // Owns a dab built just for this preview and frees it at the end of the block; a dab belonging
    // to the engine is only borrowed through the raw pointer.
    std::unique_ptr<BuiltDab> own;
    if (!dab) {
      // No built dab yet: show what the current record would build.
      const BrisalGlobalContext& c = engine.context();
      auto* bytes = captured_dab ? *static_cast<uint8_t**>(captured_dab) : nullptr;
      // Null size slots count as 0, and a null captured_dab passes null bytes.
      own.reset(BuiltDab::build(engine.brush(), bytes, c.captured_dab_width ? *c.captured_dab_width : 0,
                                c.captured_dab_height ? *c.captured_dab_height : 0));
      dab = own.get();
    }
    if (!dab) return;
    const double radius = size > 0 ? size / 65536.0 : dab->radius();
    dab->stamp(columns / 2.0, rows / 2.0, radius, dabworks::screen_turn(angle / 65536.0), clip, f);
  }
  for (int32_t y = f.rect.top; y < f.rect.bottom; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * row_bytes);
    for (int32_t x = f.rect.left; x < f.rect.right; ++x) {
      const uint32_t cov = f.at(y, x);
      if (!cov) continue;
      uint32_t& p = line[x];
      uint32_t out = p & 0xFF000000u;
      for (int shift = 16; shift >= 0; shift -= 8) {
        const uint32_t ch = (p >> shift) & 0xFF;
        // Darkens each channel in proportion to coverage, rounding to nearest: coverage 65535
        // takes any channel to 0, and 200 at coverage 32768 becomes 100. The largest product, 255
        // * 65535, fits easily in 32 bits. The top byte was copied beforehand and stays as it was.
        out |= (ch - (ch * cov + 32767) / 65535) << shift;
      }
      p = out;
    }
  }
}

int32_t GetCurrentDirection() { return Engine::instance().direction16(); }

void reseed_dab_random(uint32_t seed) { Engine::instance().reseed(seed); }
uint32_t dab_random_seed() { return Engine::instance().seed(); }
void reseed_colour_variation(uint32_t seed) { Engine::instance().reseed_colour_variation(seed); }
uint32_t colour_variation_state() { return Engine::instance().colour_variation_state(); }

void set_brush_state_cur_color(uint32_t colour) { Engine::instance().colour_word(0) = colour; }
void set_brush_state_bkg_color(uint32_t colour) { Engine::instance().colour_word(1) = colour; }

void brush_color_change() {
  // The next stroke takes its paint from the colour words again.
  Engine::instance().colours_changed();
}

void standard_store(uint32_t* pixels, const uint16_t* coverage, int32_t count) {
  if (!pixels || !coverage) return;
  // The colour is read once for the whole run and its top byte dropped, so that the pixel's own
  // top byte is the one kept.
  const uint32_t c = Engine::instance().colour_word(0) & 0x00FFFFFFu;
  for (int32_t i = 0; i < count; ++i)
    if (coverage[i]) pixels[i] = (pixels[i] & 0xFF000000u) | mix_color(pixels[i], c, coverage[i]);
}
