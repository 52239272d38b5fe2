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

// The tile engine's colour mix (mix_color), inlined into the row loops.
inline uint32_t mix(uint32_t d, uint32_t c, uint32_t w) { return RIP::mix_rgb(d, c, w); }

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
  const MethodInfo& m = method_info(b.pen_type);
  // Plug-in methods belong to the plug-in brushes; the wet families deposit into wet planes.
  if (m.family == MethodFamily::kNone || m.family == MethodFamily::kWet || m.family == MethodFamily::kDigitalWet)
    return kBuildUnsupportedMethod;
  if ((b.z_drawing_mask & brush::kZDrawDepth) != 0 || b.wet != 0) return kBuildUnsupportedOption;
  return kBuildOk;
}

void Engine::take_brush() {
  if (!bound_ || !context_.current_brush) {
    refusal_ = kBuildNotInitialised;
    method_ = &method_info(0);
    return;
  }
  std::memcpy(&brush_, context_.current_brush, sizeof brush_);
  sanitise_brush_record(brush_);
  refusal_ = support_of(brush_);
  method_ = &method_info(refusal_ == kBuildOk ? brush_.pen_type : 0);
  clone_colour_ = method_->clone;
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
  row_scratch_.reserve(kSide);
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

int16_t Engine::origin_h() const {
  return functions_.paint_target_origin_h ? functions_.paint_target_origin_h() : 0;
}

int16_t Engine::origin_v() const {
  return functions_.paint_target_origin_v ? functions_.paint_target_origin_v() : 0;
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
  marker_tiles_.clear();
  have_last_centre_ = false;
  clone_jitter_age_ = 0;
  clone_jitter_x_ = clone_jitter_y_ = 0;
  // Random grain lookup moves the paper under each stroke, so that strokes laid over each
  // other do not catch on the same peaks.
  grain_shift_h_ = grain_shift_v_ = 0;
  if ((brush_.behavior_flags & brush::kBehaviorRandomGrainLookup) != 0) {
    grain_shift_h_ = static_cast<int32_t>(stroke_random_.next() % 4096);
    grain_shift_v_ = static_cast<int32_t>(stroke_random_.next() % 4096);
  }
  grain_.take(context_, functions_, origin_h(), origin_v(), grain_shift_h_, grain_shift_v_);
  if (!well_primed_) paint_colour_ = colour_word(0) & 0x00FFFFFF;
  if (replaying) paint_colour_ = replay_colour & 0x00FFFFFF;
  if (clone_colour_ || brush_.clone_sample) {
    const int16_t oh = origin_h(), ov = origin_v();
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
  DabParams d;
  d.pen = p;
  d.radius = radius;
  d.angle = angle;
  d.opacity = dab_opacity_ / 65535.0;
  // The grain level: the brush's grain, its expression ranging between min-grain and max-grain
  // (the bandpass forms take those two as their band instead).
  const bool band = method_->grain == GrainForm::kBandpass || method_->grain == GrainForm::kGrainBandpass;
  const double grain_e = in ? 1.0 : expression(b.grain_animator, brush::kBehaviorGrainInvert, b.direction_grain, p);
  d.grain = band ? b.grain * grain_e : b.grain * (b.min_grain + (b.max_grain - b.min_grain) * grain_e);

  // The dab's colour: the colour expression mixes the background word into the well colour,
  // then the brush's colour variability varies it.
  d.colour = paint_colour_;
  if (b.graduation_animator != brush::kExprNone && !in) {
    const double e = expression(b.graduation_animator, brush::kBehaviorColorInvert, b.direction_color, p);
    d.colour = mix(colour_word(1) & 0x00FFFFFFu, paint_colour_, static_cast<uint32_t>(std::lround(e * 65535.0)));
  }
  vary_colour(&d.colour, b);

  d.x = snap(cx);
  d.y = snap(cy);
  d.motion_x = have_last_centre_ ? d.x - last_centre_x_ : 0.0;
  d.motion_y = have_last_centre_ ? d.y - last_centre_y_ : 0.0;

  if (clone_colour_) refresh_clone_source();
  int16_t height = 0, width = 0;
  picture* target = *context_.paint_target;
  if (functions_.plugin_picture_size_callback) functions_.plugin_picture_size_callback(target, &height, &width);
  const Rect clip{0, 0, height, width};
  // The cut form decides each pixel from its raw coverage and the paper, so its stamp carries
  // neither the opacity nor the hard edge; the grain stage applies both.
  const bool cut = method_->grain == GrainForm::kCut;
  dab->stamp(d.x, d.y, radius, angle, clip, footprint_,
             cut ? StampStrength{65535, false} : StampStrength{dab_opacity_, method_->hard});
  paint_footprint(d, in != nullptr);
  ++dab_index_;
  have_last_centre_ = true;
  last_centre_x_ = d.x;
  last_centre_y_ = d.y;
  // Spacing follows the size of what was stamped: a single-pixel dab is one pixel wide.
  cur_step_ = step_for(dab->dab_type() == brush::kDabSinglePixel ? 0.5 : radius);

  const int32_t dir = direction16();
  if (direction_out_) *direction_out_ = dir;
  if (context_.stroke_direction) *context_.stroke_direction = dir;
  if ((clone_colour_ || b.clone_sample) && functions_.clone_marker_engine_callback)
    functions_.clone_marker_engine_callback(EnginePoint{static_cast<int16_t>(std::lround(d.y) + origin_v()),
                                                        static_cast<int16_t>(std::lround(d.x) + origin_h())});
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
