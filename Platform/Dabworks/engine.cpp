#include "engine.h"

#include <algorithm>
#include <emmintrin.h>
#include <cmath>
#include <cstring>

#include "PicDB/picture_database.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"
#include "brush_parameters.h"
#include "color_converter.h"
#include "dabworks.h"
#include "pixel_routines.h"
#include "wide_rows.h"

namespace dabworks {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kSide = RIP::kTileSide;
constexpr int32_t kPackedColumns = RIP::kMaskTileRowBytes;   // mask columns per 32-bit tile

// Dab centres and radii are snapped to 1/256 pixel, so that the same path sampled more or less
// densely lays bit-identical dabs despite rounding in the walk.
double snap(double v) { return std::round(v * 256.0) / 256.0; }

bool supported_method(int16_t m) {
  switch (m) {
    case brush::kMethodFlatOverwrite:
    case brush::kMethodOpacity:
    case brush::kMethodSubtractive:
    case brush::kMethodCloneOpacity:
    case brush::kMethodCloneFlatOverwrite:
    case brush::kMethodEraser:
    case brush::kMethodFrisket:
    case brush::kMethodFlatFrisket: return true;
    default: return false;
  }
}

uint32_t weight_times(uint32_t w, uint32_t byte) { return (w * byte + 127) / 255; }

// The tile engine's colour mix (mix_color), inlined into the row loops.
inline uint32_t mix(uint32_t d, uint32_t c, uint32_t w) {
  return RIP::pack_rgb(RIP::mix_channel(RIP::channel(d, 16), RIP::channel(c, 16), w),
                       RIP::mix_channel(RIP::channel(d, 8), RIP::channel(c, 8), w),
                       RIP::mix_channel(RIP::channel(d, 0), RIP::channel(c, 0), w));
}

const bool g_wide_cover = wide_rows_usable();

// mix over a run of canvas pixels, four at a time (eight at a time first where the processor
// has the wider lanes), keeping each pixel's top byte. SSE2's multiply-add forms
// (w >> 1) * (c - d) + 0x3FFF exactly in 32 bits, so every pixel comes out as mix gives it; a
// zero weight leaves the pixel as it was, so the zero weights around a dab go through the same
// arithmetic (cheaper than a branch that a dab's edge makes unpredictable).
void cover_canvas_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint,
                      int32_t n) {
  int32_t i = g_wide_cover ? wide_cover_canvas_run(line, weights, colours, paint, n) : 0;
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi16(1);
  const __m128i bias = _mm_set1_epi16(0x3FFF);
  const __m128i top = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m128i same_paint = _mm_set1_epi32(static_cast<int32_t>(paint));
  for (; i + 4 <= n; i += 4) {
    const __m128i wt = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
    const __m128i c = colours ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + i)) : same_paint;
    const __m128i d_lo = _mm_unpacklo_epi8(d, zero), d_hi = _mm_unpackhi_epi8(d, zero);
    const __m128i diff_lo = _mm_sub_epi16(_mm_unpacklo_epi8(c, zero), d_lo);
    const __m128i diff_hi = _mm_sub_epi16(_mm_unpackhi_epi8(c, zero), d_hi);
    const __m128i pairs = _mm_unpacklo_epi16(_mm_srli_epi16(wt, 1), bias);  // (w >> 1, 0x3FFF) a pixel
    auto step = [&](__m128i diff, bool high, __m128i w) {
      const __m128i terms = high ? _mm_unpackhi_epi16(diff, ones) : _mm_unpacklo_epi16(diff, ones);
      return _mm_srai_epi32(_mm_madd_epi16(terms, w), 15);
    };
    const __m128i m0 = step(diff_lo, false, _mm_shuffle_epi32(pairs, 0x00));
    const __m128i m1 = step(diff_lo, true, _mm_shuffle_epi32(pairs, 0x55));
    const __m128i m2 = step(diff_hi, false, _mm_shuffle_epi32(pairs, 0xAA));
    const __m128i m3 = step(diff_hi, true, _mm_shuffle_epi32(pairs, 0xFF));
    const __m128i lo = _mm_add_epi16(d_lo, _mm_packs_epi32(m0, m1));
    const __m128i hi = _mm_add_epi16(d_hi, _mm_packs_epi32(m2, m3));
    const __m128i mixed = _mm_packus_epi16(lo, hi);
    const __m128i out = _mm_or_si128(_mm_andnot_si128(top, mixed), _mm_and_si128(top, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), out);
  }
  for (; i < n; ++i)
    if (const uint32_t wt = weights[i]) line[i] = (line[i] & 0xFF000000u) | mix(line[i], colours ? colours[i] : paint, wt);
}

// Paint over a layer pixel whose top byte is its transparency: the coverage grows toward opaque
// by w and the colour is the coverage-weighted mean of the old and the new paint.
uint32_t cover_layer_pixel(uint32_t d, uint32_t c, uint32_t w) {
  const uint32_t a_old = 255 - (d >> 24);
  const uint64_t ws = static_cast<uint64_t>(w) * 255;
  const uint64_t wd = static_cast<uint64_t>(65535 - w) * a_old;
  const uint64_t sum = ws + wd;
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const uint64_t cs = (c >> shift) & 0xFF, ds = (d >> shift) & 0xFF;
    out |= static_cast<uint32_t>((cs * ws + ds * wd + sum / 2) / sum) << shift;
  }
  const uint32_t a_new = a_old + ((255 - a_old) * w + 32767) / 65535;
  return out | ((255 - a_new) << 24);
}

uint32_t buildup_colour(uint32_t d, uint32_t c, uint32_t w) {
  const int16_t* A = ColorConverter::m_atab;
  const uint8_t* D = ColorConverter::m_dtab;
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const uint32_t ds = (d >> shift) & 0xFF, cs = (c >> shift) & 0xFF;
    const int32_t add = static_cast<int32_t>((w * static_cast<uint32_t>(A[cs])) >> 16);
    // No absorption added leaves the channel as it is (the round trip through the tables
    // could move it by a step).
    const uint32_t v = add == 0 ? ds : D[std::min(A[ds] + add, ColorConverter::kDensityEntries - 1)];
    out |= std::min(ds, v) << shift;   // the tables round; buildup must never lighten
  }
  return out;
}

}  // namespace

Engine& Engine::instance() {
  static Engine engine;
  return engine;
}

void Engine::bind(const BrisalGlobalContext& context, const BrisalGlobalFunctions& functions) {
  context_ = context;
  functions_ = functions;
  bound_ = true;
  in_stroke_ = false;
  has_direction_ = false;
  well_primed_ = false;
  direction_out_ = nullptr;
  ColorConverter::Initialize();
}

uint32_t& Engine::colour_word(int index) {
  static uint32_t spare[2] = {0, 0xFFFFFF};
  return context_.engine_colour_pair ? context_.engine_colour_pair[index] : spare[index];
}

int16_t Engine::support_of(const BrushVariantRecord& b) {
  if (b.dab_type < 0 || b.dab_type > brush::kLastClassicDabType) return kBuildUnsupportedDabType;
  if (b.stroke_type != brush::kStrokeSingle && b.stroke_type != brush::kStrokeMulti)
    return kBuildUnsupportedStrokeType;
  if (!supported_method(b.pen_type)) return kBuildUnsupportedMethod;
  if ((b.z_drawing_mask & brush::kZDrawDepth) != 0 || b.wet != 0) return kBuildUnsupportedOption;
  return kBuildOk;
}

void Engine::take_brush() {
  if (!bound_ || !context_.current_brush) {
    refusal_ = kBuildNotInitialised;
    kernel_ = Kernel::kNone;
    return;
  }
  std::memcpy(&brush_, context_.current_brush, sizeof brush_);
  sanitise_brush_record(brush_);
  refusal_ = support_of(brush_);
  const int16_t m = brush_.pen_type;
  flat_ = m == brush::kMethodFlatOverwrite || m == brush::kMethodCloneFlatOverwrite ||
          m == brush::kMethodFlatFrisket;
  clone_colour_ = m == brush::kMethodCloneOpacity || m == brush::kMethodCloneFlatOverwrite ||
                  brush_.clone_sample != 0;
  switch (m) {
    case brush::kMethodSubtractive: kernel_ = Kernel::kBuildup; break;
    case brush::kMethodEraser: kernel_ = Kernel::kEraser; break;
    case brush::kMethodFrisket:
    case brush::kMethodFlatFrisket: kernel_ = Kernel::kMask; break;
    default: kernel_ = refusal_ == kBuildOk ? Kernel::kCover : Kernel::kNone; break;
  }
  if (refusal_ != kBuildOk) kernel_ = Kernel::kNone;
}

BuiltDab* Engine::current_dab() const {
  if (!context_.built_dab_handle) return nullptr;
  auto* dab = static_cast<BuiltDab*>(*context_.built_dab_handle);
  // The host swaps handles in and out around substitutions; only a dab this engine made and
  // has not freed is used.
  return live_dabs_.count(dab) ? dab : nullptr;
}

int16_t Engine::build(uint8_t** captured) {
  take_brush();
  if (refusal_ != kBuildOk) return refusal_;
  const uint8_t* bytes = nullptr;
  int32_t cw = 0, ch = 0;
  if (brush_.dab_type == brush::kDabCaptured) {
    if (!captured || !*captured || !context_.captured_dab_width || !context_.captured_dab_height)
      return kBuildNoCapturedDab;
    bytes = *captured;
    cw = *context_.captured_dab_width;
    ch = *context_.captured_dab_height;
    if (cw <= 0 || ch <= 0) return kBuildNoCapturedDab;
  }
  BuiltDab* dab = BuiltDab::build(brush_, bytes, cw, ch);
  if (!dab) return kBuildNoMemory;
  if (!context_.built_dab_handle) {
    delete dab;
    return kBuildNotInitialised;
  }
  if (BuiltDab* old = current_dab()) {
    live_dabs_.erase(old);
    delete old;
  }
  *context_.built_dab_handle = dab;
  live_dabs_.insert(dab);
  const Rect extent = dab->extent(dab->radius());
  auto put = [](int16_t* slot, int32_t value) {
    if (slot) *slot = static_cast<int16_t>(std::clamp(value, -32768, 32767));
  };
  put(context_.built_value1, extent.right - extent.left);
  put(context_.built_value2, extent.bottom - extent.top);
  put(context_.built_value3, -extent.left);
  put(context_.built_value4, -extent.top);
  put(context_.built_value5, static_cast<int32_t>(std::lround(dab->radius())));
  put(context_.built_value6, static_cast<int32_t>(std::lround(dab->angle() * 180.0 / kPi)));
  if (context_.built_dab_rect) *context_.built_dab_rect = extent;
  if (context_.last_built_variant)
    std::memcpy(context_.last_built_variant, context_.current_brush, sizeof(BrushVariantRecord));
  allocate_buffers();
  return kBuildOk;
}

void Engine::dispose() {
  if (BuiltDab* dab = current_dab()) {
    live_dabs_.erase(dab);
    delete dab;
    *context_.built_dab_handle = nullptr;
  }
  buffers_ = false;
}

void Engine::allocate_buffers() {
  BuiltDab* dab = current_dab();
  buffers_ = dab != nullptr;
  if (!dab) return;
  const Rect e = dab->extent(dab->radius());
  const size_t n = static_cast<size_t>(e.right - e.left) * (e.bottom - e.top);
  const size_t capped = std::min<size_t>(n, static_cast<size_t>(kSide) * kSide);
  footprint_.coverage.reserve(n);
  weight_scratch_.reserve(capped);
  colour_scratch_.reserve(capped);
}

bool Engine::buffers_ready() const { return buffers_ && current_dab() != nullptr; }

uint32_t Engine::prime_well(BrushSavePnt* points, uint32_t colour, bool clone_sample) {
  take_brush();
  paint_colour_ = colour & 0x00FFFFFF;
  if (clone_sample && points && context_.clone_source && *context_.clone_source) {
    refigure_clone_mapping();
    refresh_clone_source();
    const int16_t oh = functions_.paint_target_origin_h ? functions_.paint_target_origin_h() : 0;
    const int16_t ov = functions_.paint_target_origin_v ? functions_.paint_target_origin_v() : 0;
    paint_colour_ = clone_colour_at(points->h / 65536.0 + oh, points->v / 65536.0 + ov);
  }
  well_primed_ = true;
  return paint_colour_;
}

double Engine::step_for(double radius) const {
  double step = brush_.advance * 2.0 * radius;
  step = std::max(step, static_cast<double>(brush_.min_advance));
  if (!(step >= 0.05)) step = 0.05;   // also catches NaN
  return step;
}

double Engine::expression(int8_t source, uint32_t invert_bit, double weight, const PenState& p) {
  double e = 1.0;
  switch (source) {
    case brush::kExprNone: e = 1.0; break;
    case brush::kExprVelocity: e = velocity_e_; break;
    case brush::kExprDirection: e = std::fabs(std::cos(direction_ - kPi * weight)); break;
    case brush::kExprPressure: e = p.pressure; break;
    case brush::kExprWheel: e = p.wheel; break;
    case brush::kExprTilt: e = p.tilt; break;
    case brush::kExprBearing: e = p.bearing; break;
    case brush::kExprRotation: e = p.rotation; break;
    case brush::kExprRandom: e = stroke_random_.unit(); break;
    case brush::kExprSequential: e = static_cast<double>(dab_index_ % 16) / 15.0; break;
    default: e = 1.0; break;
  }
  if (!std::isfinite(e)) e = 1.0;
  e = std::clamp(e, 0.0, 1.0);
  if ((brush_.behavior_flags & invert_bit) != 0) e = 1.0 - e;
  return e;
}

int32_t Engine::direction16() const {
  if (!has_direction_) return kNoStrokeDirection;
  return static_cast<int32_t>(std::lround(direction_ * 65536.0));
}

void Engine::first_point(const PenState& p, uint32_t replay_colour, bool replaying,
                         int32_t* direction_out, bool option) {
  take_brush();
  in_stroke_ = false;
  if (!bound_ || refusal_ != kBuildOk || !current_dab() || !context_.paint_target ||
      !*context_.paint_target)
    return;
  in_stroke_ = true;
  option_ = option;
  touched_.clear();
  undo_opened_ = false;
  dab_index_ = 0;
  since_ = 0;
  has_direction_ = false;
  direction_ = 0;
  anchor_x_ = p.x;
  anchor_y_ = p.y;
  velocity_e_ = 0;
  direction_out_ = direction_out;
  stroke_random_.reseed(holder_seed_);
  if (!well_primed_) paint_colour_ = colour_word(0) & 0x00FFFFFF;
  if (replaying) paint_colour_ = replay_colour & 0x00FFFFFF;
  if (clone_colour_) {
    const int16_t oh = functions_.paint_target_origin_h ? functions_.paint_target_origin_h() : 0;
    const int16_t ov = functions_.paint_target_origin_v ? functions_.paint_target_origin_v() : 0;
    if (functions_.add_clone_destination_point && context_.clone_dest_remaining) {
      const EnginePoint at{static_cast<int16_t>(std::lround(p.y) + ov),
                           static_cast<int16_t>(std::lround(p.x) + oh)};
      // The host counts the remaining points down; the bound keeps a host that does not from
      // holding the stroke.
      for (int32_t placed = 0; *context_.clone_dest_remaining != 0 && placed < 4; ++placed)
        functions_.add_clone_destination_point(at);
    }
    refigure_clone_mapping();
  }
  last_ = p;
  lay_dab(p, nullptr);
}

void Engine::next_point(const PenState& p, int32_t* direction_out) {
  if (!in_stroke_) return;
  direction_out_ = direction_out;
  walk_to(p);
}

void Engine::walk_to(const PenState& p) {
  const double dx = p.x - last_.x, dy = p.y - last_.y;
  const double length = std::hypot(dx, dy);
  if (!std::isfinite(length)) return;
  const double moved = std::hypot(p.x - anchor_x_, p.y - anchor_y_);
  if (moved >= 0.5) {
    direction_ = std::atan2(p.y - anchor_y_, p.x - anchor_x_);
    has_direction_ = true;
    anchor_x_ = p.x;
    anchor_y_ = p.y;
  }
  // Speed in pixels per tick; a missing, backward or absurd time keeps the last speed.
  const int32_t dt = p.time - last_.time;
  if (dt > 0 && dt < 600 && length > 0) {
    const double scale = context_.tracking_scale && *context_.tracking_scale > 0
                             ? *context_.tracking_scale / 65536.0 : 4.0;
    const double power = context_.tracking_power && *context_.tracking_power > 0
                             ? *context_.tracking_power / 65536.0 : 1.3887;
    velocity_e_ = std::pow(std::clamp(length / dt / (8.0 * scale), 0.0, 1.0), power);
  }
  if (length <= 0.0) {
    last_ = p;
    return;
  }
  const PenState a = last_;
  double pos = 0.0;
  // cur_step_ is at least 0.05 pixel, so a segment lays a bounded number of dabs.
  while (cur_step_ - since_ <= length - pos) {
    pos += cur_step_ - since_;
    since_ = 0.0;
    const double t = pos / length;
    PenState q;
    q.x = a.x + dx * t;
    q.y = a.y + dy * t;
    q.pressure = a.pressure + (p.pressure - a.pressure) * t;
    q.tilt = a.tilt + (p.tilt - a.tilt) * t;
    q.bearing = a.bearing + (p.bearing - a.bearing) * t;
    q.wheel = a.wheel + (p.wheel - a.wheel) * t;
    q.rotation = a.rotation + (p.rotation - a.rotation) * t;
    q.time = a.time + static_cast<int32_t>(std::lround((p.time - a.time) * t));
    lay_dab(q, nullptr);
  }
  since_ += length - pos;
  last_ = p;
}

void Engine::draw_end() {
  if (in_stroke_) {
    if (since_ > cur_step_ * 0.5) lay_dab(last_, nullptr);
    if (functions_.flush_stroke_redraw) functions_.flush_stroke_redraw();
    holder_seed_ = static_cast<uint32_t>(stroke_random_.next());
  }
  in_stroke_ = false;
  well_primed_ = false;
  direction_out_ = nullptr;
}

Rect Engine::single_dab(const PenState& p, const DabInputs& inputs) {
  if (!in_stroke_) {
    take_brush();
    if (!well_primed_) paint_colour_ = colour_word(0) & 0x00FFFFFF;
  }
  footprint_.rect = Rect{0, 0, 0, 0};
  if (refusal_ != kBuildOk || !current_dab() || !context_.paint_target || !*context_.paint_target)
    return footprint_.rect;
  if (clone_colour_ && !in_stroke_) refigure_clone_mapping();
  const double keep_step = cur_step_;
  int32_t* keep_out = direction_out_;
  if (!in_stroke_) direction_out_ = nullptr;
  lay_dab(p, &inputs);
  cur_step_ = keep_step;
  direction_out_ = keep_out;
  return footprint_.rect;
}

void Engine::lay_dab(const PenState& p, const DabInputs* in) {
  BuiltDab* dab = current_dab();
  if (!dab) return;
  const BrushVariantRecord& b = brush_;
  const double size_e = in && in->size > 0 ? std::min(in->size, 1.0)
                        : in ? 1.0
                             : expression(b.radius_animator, brush::kBehaviorSizeInvert, b.direction_size, p);
  const double f = b.min_radius_fraction;
  const double radius = snap(std::max(0.25, b.radius * (f + (1.0 - f) * size_e)));

  double angle = b.base_angle;
  if (in && in->absolute_angle) {
    angle = in->absolute;
  } else if (b.angle_animator == brush::kExprDirection && !in) {
    angle += direction_;
  } else if (b.angle_animator == brush::kExprBearing) {
    angle += 2.0 * kPi * p.bearing;
  } else if (b.angle_animator == brush::kExprRotation) {
    angle += 2.0 * kPi * p.rotation;
  } else {
    const double e = in ? (in->angle >= 0 ? in->angle : 0.0)
                        : expression(b.angle_animator, brush::kBehaviorAngleInvert, b.direction_angle, p);
    angle += b.delta_angle * e;
  }
  if (b.min_angle > 0.0f) angle = std::round(angle / b.min_angle) * b.min_angle;

  const double opacity_e = in ? (in->opacity >= 0 ? std::min(in->opacity, 1.0) : 1.0)
                              : expression(b.opacity_animator, brush::kBehaviorOpacityInvert,
                                           b.direction_opacity, p);
  dab_opacity_ = static_cast<uint16_t>(std::lround(std::clamp(b.opacity * opacity_e, 0.0, 1.0) * 65535.0));

  double cx = p.x, cy = p.y;
  const double jitter_e = in ? 1.0 : expression(b.jitter_animator, brush::kBehaviorJitterInvert,
                                                b.direction_jitter, p);
  const double reach = b.jitter * jitter_e * 2.0 * radius;
  if (reach > 0.0) {
    const double u1 = in && in->jitter_h >= 0 ? in->jitter_h : stroke_random_.unit();
    const double u2 = in && in->jitter_v >= 0 ? in->jitter_v : stroke_random_.unit();
    const double r = std::sqrt(std::clamp(u1, 0.0, 1.0)) * reach, a = 2.0 * kPi * u2;
    cx += r * std::cos(a);
    cy += r * std::sin(a);
  }
  // The dab's colour: the colour expression mixes the background word into the well colour,
  // then the brush's colour variability varies it.
  dab_colour_ = paint_colour_;
  if (b.graduation_animator != brush::kExprNone && !in) {
    const double e = expression(b.graduation_animator, brush::kBehaviorColorInvert, b.direction_color, p);
    dab_colour_ = mix(colour_word(1) & 0x00FFFFFFu, paint_colour_, static_cast<uint32_t>(std::lround(e * 65535.0)));
  }
  vary_colour(&dab_colour_, b);

  cx = snap(cx);
  cy = snap(cy);

  if (clone_colour_) refresh_clone_source();
  int16_t height = 0, width = 0;
  picture* target = *context_.paint_target;
  if (functions_.plugin_picture_size_callback) functions_.plugin_picture_size_callback(target, &height, &width);
  const Rect clip{0, 0, height, width};
  dab->stamp(cx, cy, radius, angle, clip, footprint_, StampStrength{dab_opacity_, flat_});
  paint_footprint(in != nullptr);
  ++dab_index_;
  // Spacing follows the size of what was stamped: a single-pixel dab is one pixel wide.
  cur_step_ = step_for(dab->dab_type() == brush::kDabSinglePixel ? 0.5 : radius);

  const int32_t dir = direction16();
  if (direction_out_) *direction_out_ = dir;
  if (context_.stroke_direction) *context_.stroke_direction = dir;
  if (clone_colour_ && functions_.clone_marker_engine_callback) {
    const int16_t oh = functions_.paint_target_origin_h ? functions_.paint_target_origin_h() : 0;
    const int16_t ov = functions_.paint_target_origin_v ? functions_.paint_target_origin_v() : 0;
    functions_.clone_marker_engine_callback(
        EnginePoint{static_cast<int16_t>(std::lround(cy) + ov), static_cast<int16_t>(std::lround(cx) + oh)});
  }
}

void Engine::open_undo_once() {
  if (undo_opened_) return;
  undo_opened_ = true;
  if (functions_.begin_stroke_undo_callback) functions_.begin_stroke_undo_callback();
}

void Engine::touch(IPictureDatabase* db, int16_t column, int16_t row, bool dedupe) {
  const auto key = std::make_tuple(db, column, row);
  if (dedupe && touched_.count(key)) return;
  touched_.insert(key);
  const bool save = context_.stroke_undo_open && *context_.stroke_undo_open != 0;
  if (functions_.touch_tile_for_undo) functions_.touch_tile_for_undo(db, column, row, save, nullptr);
}

void Engine::paint_footprint(bool single) {
  if (footprint_.empty() || kernel_ == Kernel::kNone) return;
  picture* target = *context_.paint_target;
  canvas* cv = context_.paint_canvas ? *context_.paint_canvas : nullptr;
  const int16_t oh = functions_.paint_target_origin_h ? functions_.paint_target_origin_h() : 0;
  const int16_t ov = functions_.paint_target_origin_v ? functions_.paint_target_origin_v() : 0;

  // Where the paint goes: the target's colour plane, or for the mask methods the selected mask
  // channel (packed bytes) or else the canvas selection (top byte of its colour plane).
  IPictureDatabase* db = nullptr;
  bool packed = false;
  int32_t off_h = 0, off_v = 0;     // target pixel -> database position
  IPictureDatabase* selection = nullptr;
  int16_t draw_mode = kDrawAnywhere;
  if (kernel_ == Kernel::kMask) {
    void* entry = context_.paint_channel_entry ? *context_.paint_channel_entry : nullptr;
    int32_t kind = 0;
    if (entry && functions_.get_channel_mask) db = functions_.get_channel_mask(entry, &kind);
    packed = db && kind >= 2 && kind <= 4;
    if (!packed) {
      int16_t mode = 0;
      db = cv && functions_.get_selection_state ? functions_.get_selection_state(cv, &mode) : nullptr;
      off_h = oh;
      off_v = ov;
    }
  } else {
    db = functions_.get_plane_database ? functions_.get_plane_database(target, 0) : nullptr;
    if (cv && functions_.get_selection_state) {
      selection = functions_.get_selection_state(cv, &draw_mode);
      if (draw_mode != kDrawInsideSelection && draw_mode != kDrawOutsideSelection) selection = nullptr;
    }
  }
  if (!db || !db->IsValid()) return;
  const bool on_layer = static_cast<void*>(target) != static_cast<void*>(cv);
  const bool preserve = on_layer && context_.preserve_transparency && *context_.preserve_transparency;
  const int32_t db_columns = db->GetXTiles() * kSide * (packed ? 4 : 1);
  const int32_t db_rows = db->GetYTiles() * kSide;
  const int32_t sel_columns = selection ? selection->GetXTiles() * kSide : 0;
  const int32_t sel_rows = selection ? selection->GetYTiles() * kSide : 0;
  const int32_t tile_width = packed ? kPackedColumns : kSide;

  const Rect& r = footprint_.rect;
  const int32_t left = std::max<int32_t>(r.left + off_h, 0), right = std::min<int32_t>(r.right + off_h, db_columns);
  const int32_t top = std::max<int32_t>(r.top + off_v, 0), bottom = std::min<int32_t>(r.bottom + off_v, db_rows);
  if (right <= left || bottom <= top) return;
  std::vector<uint32_t> selection_row;
  for (int32_t tr = top / kSide; tr <= (bottom - 1) / kSide; ++tr) {
    for (int32_t tc = left / tile_width; tc <= (right - 1) / tile_width; ++tc) {
      const int32_t x0 = std::max(left, tc * tile_width), x1 = std::min(right, (tc + 1) * tile_width);
      const int32_t y0 = std::max(top, tr * kSide), y1 = std::min(bottom, (tr + 1) * kSide);
      const int32_t w = x1 - x0, h = y1 - y0;
      // The stamp holds the paint weights; the selection, when it limits painting, scales a
      // copy of them.
      const int32_t fp_width = footprint_.width();
      const uint16_t* weights = footprint_.coverage.data() +
                                static_cast<size_t>(y0 - off_v - r.top) * fp_width + (x0 - off_h - r.left);
      size_t stride = static_cast<size_t>(fp_width);
      bool any = false;
      if (selection) {
        weight_scratch_.assign(static_cast<size_t>(w) * h, 0);
        for (int32_t y = y0; y < y1; ++y) {
          const uint16_t* from = weights + static_cast<size_t>(y - y0) * stride;
          uint16_t* to = weight_scratch_.data() + static_cast<size_t>(y - y0) * w;
          // The selection lives in canvas coordinates; outside the canvas nothing is selected.
          selection_row.assign(static_cast<size_t>(w), 0);
          const int32_t sy = y - off_v + ov, sx0 = x0 - off_h + oh;
          if (sy >= 0 && sy < sel_rows) {
            const int32_t a = std::max(sx0, 0), e = std::min(sx0 + w, sel_columns);
            if (e > a)
              selection->pb_get(static_cast<int16_t>(sy), static_cast<int16_t>(a),
                                static_cast<int16_t>(e - a), selection_row.data() + (a - sx0));
          }
          for (int32_t i = 0; i < w; ++i) {
            const uint32_t m = selection_row[i] >> 24;
            to[i] = static_cast<uint16_t>(weight_times(from[i], draw_mode == kDrawInsideSelection ? 255 - m : m));
            any = any || to[i] != 0;
          }
        }
        weights = weight_scratch_.data();
        stride = static_cast<size_t>(w);
      } else {
        for (int32_t y = 0; y < h && !any; ++y) {
          const uint16_t* from = weights + static_cast<size_t>(y) * stride;
          uint32_t seen = 0;
          for (int32_t i = 0; i < w; ++i) seen |= from[i];
          any = seen != 0;
        }
      }
      if (!any) continue;
      const bool cloning = clone_colour_ && kernel_ != Kernel::kMask && kernel_ != Kernel::kEraser;
      if (cloning) {
        colour_scratch_.assign(static_cast<size_t>(w) * h, dab_colour_);
        for (int32_t y = y0; y < y1; ++y)
          for (int32_t x = x0; x < x1; ++x) {
            const size_t i = static_cast<size_t>(y - y0) * w + (x - x0);
            if (weights[static_cast<size_t>(y - y0) * stride + (x - x0)])
              colour_scratch_[i] = clone_colour_at(x - off_h + oh, y - off_v + ov);
          }
      }
      // Undo first: the record opens once per stroke and each tile is saved before its first
      // change.
      if (single) {
        if (!(context_.stroke_undo_open && *context_.stroke_undo_open) && functions_.begin_stroke_undo_callback)
          functions_.begin_stroke_undo_callback();
      } else {
        open_undo_once();
      }
      touch(db, static_cast<int16_t>(tc), static_cast<int16_t>(tr), !single);
      ITile* tile = db->load_tile(static_cast<int16_t>(tc), static_cast<int16_t>(tr), true, false);
      if (!tile || !tile->tile_pixels) continue;
      uint32_t* pixels = tile->tile_pixels;
      if (kernel_ == Kernel::kMask) {
        paint_mask_rows(pixels, packed, tc, tr, x0, x1, y0, y1, weights, stride);
        continue;
      }
      const uint32_t paint = dab_colour_;
      const uint32_t* colours = cloning ? colour_scratch_.data() : nullptr;
      // One row loop per kernel variant, so that the choice is made once per tile.
      auto run = [&](auto op) {
        for (int32_t y = y0; y < y1; ++y) {
          const size_t row = static_cast<size_t>(y - y0) * w;
          const uint16_t* line_weights = weights + static_cast<size_t>(y - y0) * stride;
          uint32_t* line = pixels + static_cast<size_t>(y - tr * kSide) * kSide + (x0 - tc * kSide);
          for (int32_t i = 0; i < w; ++i) {
            const uint32_t wt = line_weights[i];
            if (wt) line[i] = op(line[i], colours ? colours[row + i] : paint, wt);
          }
        }
      };
      auto preserved = [](uint32_t wt, uint32_t d) { return weight_times(wt, 255 - (d >> 24)); };
      switch (kernel_) {
        case Kernel::kCover:
          if (!on_layer) {
            for (int32_t y = y0; y < y1; ++y) {
              // Only the row's span can carry paint (the selection only ever lowers weights).
              int32_t a = x0, e = x1;
              if (!footprint_.row_spans.empty()) {
                const RowSpan& span = footprint_.row_spans[static_cast<size_t>(y - off_v - r.top)];
                a = std::max(x0, span.begin + r.left + off_h);
                e = std::min(x1, span.end + r.left + off_h);
                if (e <= a) continue;
              }
              cover_canvas_run(pixels + static_cast<size_t>(y - tr * kSide) * kSide + (a - tc * kSide),
                               weights + static_cast<size_t>(y - y0) * stride + (a - x0),
                               colours ? colours + static_cast<size_t>(y - y0) * w + (a - x0) : nullptr, paint,
                               e - a);
            }
          } else if (preserve)
            run([&](uint32_t d, uint32_t c, uint32_t wt) {
              return (d & 0xFF000000u) | mix(d, c, preserved(wt, d));
            });
          else
            run(cover_layer_pixel);
          break;
        case Kernel::kBuildup:
          if (!on_layer)
            run([](uint32_t d, uint32_t c, uint32_t wt) { return (d & 0xFF000000u) | buildup_colour(d, c, wt); });
          else if (preserve)
            run([&](uint32_t d, uint32_t c, uint32_t wt) {
              return (d & 0xFF000000u) | buildup_colour(d, c, preserved(wt, d));
            });
          else
            run([](uint32_t d, uint32_t c, uint32_t wt) {
              // A clear pixel has no colour of its own: paint builds up on white there.
              const uint32_t a_old = 255 - (d >> 24);
              const uint32_t base = a_old == 0 ? 0x00FFFFFFu : d;
              const uint32_t a_new = a_old + ((255 - a_old) * wt + 32767) / 65535;
              return ((255 - a_new) << 24) | buildup_colour(base, c, wt);
            });
          break;
        case Kernel::kEraser:
          if (on_layer && !preserve)
            run([](uint32_t d, uint32_t, uint32_t wt) {
              const uint32_t t = d >> 24;
              return (d & 0x00FFFFFFu) | ((t + ((255 - t) * wt + 32767) / 65535) << 24);
            });
          else if (preserve)
            run([&](uint32_t d, uint32_t, uint32_t wt) {
              return (d & 0xFF000000u) | mix(d, 0x00FFFFFFu, preserved(wt, d));
            });
          else
            run([](uint32_t d, uint32_t, uint32_t wt) { return (d & 0xFF000000u) | mix(d, 0x00FFFFFFu, wt); });
          break;
        default: break;
      }
    }
  }
  // Every stamped dab is reported, also one that the selection kept from changing anything.
  if (functions_.report_dab_rect) functions_.report_dab_rect(&footprint_.rect, 0, false);
}

void Engine::paint_mask_rows(uint32_t* pixels, bool packed, int32_t tc, int32_t tr, int32_t x0,
                             int32_t x1, int32_t y0, int32_t y1, const uint16_t* weight_rows,
                             size_t stride) {
  auto* bytes = reinterpret_cast<uint8_t*>(pixels);
  for (int32_t y = y0; y < y1; ++y) {
    const int32_t ty = y - tr * kSide;
    const uint16_t* weights = weight_rows + static_cast<size_t>(y - y0) * stride;
    for (int32_t x = x0; x < x1; ++x) {
      const uint32_t wt = weights[x - x0];
      if (!wt) continue;
      uint8_t* byte = nullptr;
      uint32_t* word = nullptr;
      uint32_t v;
      if (packed) {
        byte = bytes + static_cast<size_t>(ty) * kPackedColumns + (x - tc * kPackedColumns);
        v = *byte;
      } else {
        word = pixels + static_cast<size_t>(ty) * kSide + (x - tc * kSide);
        v = *word >> 24;
      }
      // Painting adds to the mask; with the Option key it takes away.
      const uint32_t nv = option_ ? v - (v * wt + 32767) / 65535 : v + ((255 - v) * wt + 32767) / 65535;
      if (packed)
        *byte = static_cast<uint8_t>(nv);
      else
        *word = (*word & 0x00FFFFFFu) | (nv << 24);
    }
  }
}

void Engine::refigure_clone_mapping() {
  if (!bound_) return;
  BrushVariantRecord b{};
  if (context_.current_brush) {
    std::memcpy(&b, context_.current_brush, sizeof b);
    sanitise_brush_record(b);
  }
  const int32_t type = b.clone_type;
  int32_t pairs = context_.clone_point_count ? *context_.clone_point_count : 0;
  pairs = std::clamp(pairs, 0, 4);
  mapping_.fit(type, context_.clone_dest_points, context_.clone_source_points, pairs);
  if (type == 0 || mapping_.kind() == 0) {
    if (context_.clone_offset_h) *context_.clone_offset_h = 0;
    if (context_.clone_offset_v) *context_.clone_offset_v = 0;
    if (context_.clone_second_offset_h) *context_.clone_second_offset_h = 0;
    if (context_.clone_second_offset_v) *context_.clone_second_offset_v = 0;
    return;
  }
  const ClonePoint o = mapping_.offset();
  if (context_.clone_offset_h) *context_.clone_offset_h = static_cast<int16_t>(std::lround(o.x));
  if (context_.clone_offset_v) *context_.clone_offset_v = static_cast<int16_t>(std::lround(o.y));
  ClonePoint second = o;
  if (pairs >= 2 && context_.clone_dest_points) {
    const ClonePoint d1 = context_.clone_dest_points[1];
    const ClonePoint s1 = mapping_.map(d1);
    second = {s1.x - d1.x, s1.y - d1.y};
  }
  if (context_.clone_second_offset_h) *context_.clone_second_offset_h = static_cast<int16_t>(std::lround(second.x));
  if (context_.clone_second_offset_v) *context_.clone_second_offset_v = static_cast<int16_t>(std::lround(second.y));
}

void Engine::refresh_clone_source() {
  clone_db_ = nullptr;
  clone_width_ = clone_height_ = 0;
  picture* source = context_.clone_source ? *context_.clone_source : nullptr;
  if (!source || !functions_.get_plane_database) return;
  IPictureDatabase* db = functions_.get_plane_database(source, 0);
  if (!db || !db->IsValid()) return;
  int16_t height = 0, width = 0;
  if (functions_.plugin_picture_size_callback) functions_.plugin_picture_size_callback(source, &height, &width);
  if (height <= 0 || width <= 0) return;
  clone_db_ = db;
  clone_width_ = width;
  clone_height_ = height;
}

uint32_t Engine::clone_colour_at(double doc_h, double doc_v) {
  if (!clone_db_) return paint_colour_;
  const int64_t width = clone_width_, height = clone_height_;
  const ClonePoint s = mapping_.map(ClonePoint{doc_h, doc_v});
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) return paint_colour_;
  int64_t sx = static_cast<int64_t>(std::floor(std::clamp(s.x, -1e9, 1e9) + 0.5));
  int64_t sy = static_cast<int64_t>(std::floor(std::clamp(s.y, -1e9, 1e9) + 0.5));
  if ((brush_.clone_flags & brush::kClone4PtTiling) != 0) {
    sx = ((sx % width) + width) % width;
    sy = ((sy % height) + height) % height;
  } else {
    sx = std::clamp<int64_t>(sx, 0, width - 1);
    sy = std::clamp<int64_t>(sy, 0, height - 1);
  }
  return clone_db_->GetPixel(static_cast<int16_t>(sy), static_cast<int16_t>(sx)) & 0x00FFFFFFu;
}

bool Engine::colour_varies() const {
  BrushVariantRecord b{};
  if (!context_.current_brush) return false;
  std::memcpy(&b, context_.current_brush, sizeof b);
  sanitise_brush_record(b);
  return b.h_jitter > 0 || b.s_jitter > 0 || b.v_jitter > 0;
}

bool Engine::vary_colour(uint32_t* colour) {
  if (!colour || !context_.current_brush) return false;
  BrushVariantRecord b{};
  std::memcpy(&b, context_.current_brush, sizeof b);
  sanitise_brush_record(b);
  return vary_colour(colour, b);
}

bool Engine::vary_colour(uint32_t* colour, const BrushVariantRecord& b) {
  if (!(b.h_jitter > 0 || b.s_jitter > 0 || b.v_jitter > 0)) return false;
  const uint32_t hsv = rgb_to_hsv(*colour & 0x00FFFFFFu);
  auto vary = [&](int32_t v, double amount, bool wrap) {
    const int32_t delta = static_cast<int32_t>(std::lround((stroke_random_.unit() * 2.0 - 1.0) * amount * 255.0));
    v += delta;
    return wrap ? (v % 256 + 256) % 256 : std::clamp(v, 0, 255);
  };
  const int32_t h = vary(static_cast<int32_t>(hsv >> 24), b.h_jitter, true);
  const int32_t s = vary(static_cast<int32_t>((hsv >> 16) & 0xFF), b.s_jitter, false);
  const int32_t v = vary(static_cast<int32_t>((hsv >> 8) & 0xFF), b.v_jitter, false);
  uint32_t out = hsv_to_rgb((static_cast<uint32_t>(h) << 24) | (static_cast<uint32_t>(s) << 16) |
                            (static_cast<uint32_t>(v) << 8)) & 0x00FFFFFFu;
  if (functions_.clamp_to_printable_color) functions_.clamp_to_printable_color(&out);
  const bool changed = out != (*colour & 0x00FFFFFFu);
  *colour = (*colour & 0xFF000000u) | (out & 0x00FFFFFFu);
  return changed;
}

}  // namespace dabworks
