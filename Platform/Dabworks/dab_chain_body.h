// The one body of the dab's chain (from the pen's place along a segment to its dab laid), built
// by each form's file with its own instruction set (dab_chain.cpp, dab_chain_avx2.cpp,
// dab_chain_avx512.cpp), chosen once at load. Every dab rounds its place, size and pen values
// onto their grids and the walk rounds its times and turns: the wider sets round with their
// rounding instruction, the baseline with its exact emulation, to the same bits. The roundings
// have internal linkage, so that no form's copy can stand in for another's; a form's file
// includes everything else but the dab's values (dab_values.h, whose helpers are its own too)
// before it switches to its instruction set, by a pragma, which in C++ leaves the instruction
// set's macros unset: the form's file says so itself, by DABWORKS_CHAIN_ROUNDS_BY_INSTRUCTION.
#pragma once

#include <emmintrin.h>
#include <smmintrin.h>

#include "dab_chain.h"
#include "dab_threads.h"
#include "dab_values.h"
#include "exact_round.h"
#include "methods/pixel_kernels.h"

namespace dabworks {
namespace {

// std::round, std::floor and std::lround (halves away from zero, a zero's sign kept, values past
// 2^52 and infinities as they are, a NaN as it came), as exact_round.h has them.
[[gnu::always_inline]] inline double round_away(double v) {
#ifdef DABWORKS_CHAIN_ROUNDS_BY_INSTRUCTION
  // The emulation's own sum, v and the largest double below a half with v's sign, truncated by
  // the instruction, which needs no guard: past 2^52 the sum is v. (A NaN is put back as it
  // came: the sum would quiet a signalling one.)
  const __m128d x = _mm_set_sd(v), sign_bit = _mm_set_sd(-0.0), sign = _mm_and_pd(x, sign_bit);
  const __m128d sum = _mm_add_sd(x, _mm_or_pd(sign, _mm_set_sd(0.49999999999999994)));
  const __m128d t = _mm_round_sd(sum, sum, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __m128d r = _mm_or_pd(_mm_andnot_pd(sign_bit, t), sign);
  return _mm_cvtsd_f64(_mm_blendv_pd(r, x, _mm_cmpunord_sd(x, x)));
#else
  return round_half_away(v);
#endif
}
[[gnu::always_inline]] inline double floor_whole(double v) {
#ifdef DABWORKS_CHAIN_ROUNDS_BY_INSTRUCTION
  const __m128d x = _mm_set_sd(v);
  return _mm_cvtsd_f64(_mm_blendv_pd(_mm_floor_sd(x, x), x, _mm_cmpunord_sd(x, x)));
#else
  return floor_exact(v);
#endif
}
[[gnu::always_inline]] inline long round_to_whole_long(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return std::lround(v);
  return static_cast<long>(round_away(v));
}

// Dab centres and radii are snapped to 1/256 pixel, so that the same path sampled more or less
// densely lays bit-identical dabs despite rounding in the walk. (Every dab snaps four values: a
// multiplication by the power of two's exact inverse is the division, without its latency.)
[[gnu::always_inline]] inline double snap(double v) { return round_away(v * 256.0) * (1.0 / 256.0); }

// A value on its grid through the memo of the last one: rounding is a function of the value's
// bits alone, so a value that came again takes the rounding it had.
template <double kSteps>
[[gnu::always_inline]] inline double on_grid_kept(GridMemo& m, double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  if (bits != m.from) {
    m.from = bits;
    m.to = round_away(v * kSteps) * (1.0 / kSteps);
  }
  return m.to;
}

// A turn value (bearing, rotation) between a and b by the shorter way round.
[[gnu::noinline]] double turning_between(double a, double b, double t) {
  double d = b - a;
  if (d > 0.5) d -= 1.0;
  if (d < -0.5) d += 1.0;
  const double v = a + d * t;
  return v - floor_whole(v);
}

// The pen between two samples, with what the two alone decide worked out once: a segment lays
// several dabs, each only at its own place along it.
struct PenSegment {
  PenSegment(const PenState& from, const PenState& to)
      : a(from),
        dx(to.x - from.x),
        dy(to.y - from.y),
        dpressure(to.pressure - from.pressure),
        dtilt(to.tilt - from.tilt),
        dwheel(to.wheel - from.wheel),
        bearing_to(to.bearing),
        rotation_to(to.rotation),
        dtime(to.time - from.time),
        // A pen that does not turn (or has no bearing or rotation at all) keeps its value;
        // adding zero gives the positive zero the full form gives for either zero.
        bearing_still(from.bearing == to.bearing && from.bearing >= 0.0 && from.bearing < 1.0),
        rotation_still(from.rotation == to.rotation && from.rotation >= 0.0 && from.rotation < 1.0),
        timed(from.time >= 0 && to.time >= 0),
        mouse(to.mouse) {}

  PenState at(double t) const {
    PenState q;
    q.x = a.x + dx * t;
    q.y = a.y + dy * t;
    q.pressure = a.pressure + dpressure * t;
    q.tilt = a.tilt + dtilt * t;
    q.bearing = bearing_still ? a.bearing + 0.0 : turning_between(a.bearing, bearing_to, t);
    q.wheel = a.wheel + dwheel * t;
    q.rotation = rotation_still ? a.rotation + 0.0 : turning_between(a.rotation, rotation_to, t);
    q.time = timed ? a.time + static_cast<int32_t>(round_to_whole_long(dtime * t)) : -1;
    q.mouse = mouse;
    return q;
  }

  const PenState& a;   // (the caller's, as the walk holds its samples while it lays the dabs)
  double dx, dy, dpressure, dtilt, dwheel, bearing_to, rotation_to, dtime;
  bool bearing_still, rotation_still, timed, mouse;
};

// What a form's roundings give for v (for the tests, which hold every form to the library's).
[[maybe_unused]] ChainRounding chain_rounding_of(double v) { return ChainRounding{round_away(v), floor_whole(v), round_to_whole_long(v)}; }

}  // namespace

template <RunForm F>
void Engine::dab_params_in(DabParams& d, const DabInputs* in) {
  const BrushVariantRecord& b = brush_;
  const PenState& p = d.pen;
  // A dab of a stroke takes what the brush alone decides from the stroke's start.
  const SteadyDabValues* steady = !in && steady_.ready ? &steady_ : nullptr;
  // (A model, and a well that came to hold several colours, read it too.)
  if (!steady || steady->reads_direction || model_ || well_.several_colours()) d.direction = direction();
  auto expr = [&](int8_t source, uint32_t invert, double weight) {
    if (in) return 1.0;
    // Most properties have no source: their value is whole (or none, inverted).
    if (source == brush::kExprNone) return (b.behavior_flags & invert) != 0 ? 0.0 : 1.0;
    // The pressure, the commonest source (of nearly every pen's size), without the call.
    if (source == brush::kExprPressure)
      return expression_value(p.mouse ? b.mouse_pressure : p.pressure, (b.behavior_flags & invert) != 0);
    return expression(source, invert, weight, p, p.x, p.y);
  };
  const double size_e = in && in->size > 0 ? std::min(in->size, 1.0)
                        : in ? 1.0 : expr(b.radius_animator, brush::kBehaviorSizeInvert, b.direction_size);
  const double f = b.min_radius_fraction;
  d.radius = snap(std::max(0.25, b.radius * (f + (1.0 - f) * size_e)));

  if (steady && steady->angle) {
    d.angle = steady->values.angle;
  } else {
    double angle = dab_angle(p, in, expr);
    // Hard media: the tilt squeezes the dab through the host's tilt response, and the dab lies
    // along the bearing, so an upright pen draws a fine line and a tilted one a broad side stroke.
    if ((steady ? steady->hard : hard_media(b)) && b.dab_type != brush::kDabSinglePixel && b.dab_type != brush::kDabStaticBristle) {
      const double tilt = p.mouse ? b.mouse_tilt : p.tilt;
      double w = functions_.tilt_response_callback ? functions_.tilt_response_callback(tilt) : tilt;
      if (!std::isfinite(w)) w = tilt;
      w = std::clamp(w, 0.0, 1.0);
      d.squeeze_x = b.min_x_squeeze + (b.max_x_squeeze - b.min_x_squeeze) * w;
      d.squeeze_y = b.min_y_squeeze + (b.max_y_squeeze - b.min_y_squeeze) * w;
      if (!(in && in->absolute_angle)) angle += screen_turn(2.0 * kHalfTurn * (p.mouse ? b.mouse_bearing : p.bearing));
    }
    d.angle = least_angle(angle);
  }
  d.opacity = steady && steady->opacity ? steady->values.opacity : dab_opacity(in, expr);

  double cx = p.x, cy = p.y;
  if (!(steady && steady->no_jitter)) {
    const double jitter_e = expr(b.jitter_animator, brush::kBehaviorJitterInvert, b.direction_jitter);
    // The projection, the rendered dab and the digital oil tool keep to the path.
    const bool placed = b.dab_type == 12 || b.dab_type == 13 || b.dab_type == 26;
    const double reach = placed ? 0.0 : b.jitter * jitter_e * 2.0 * d.radius;
    if (reach > 0.0) {
      const double u1 = in && in->jitter_h >= 0 ? in->jitter_h : stroke_random_.unit();
      const double u2 = in && in->jitter_v >= 0 ? in->jitter_v : stroke_random_.unit();
      const double r = std::sqrt(std::clamp(u1, 0.0, 1.0)) * reach, a = 2.0 * kHalfTurn * u2;
      cx += r * std::cos(a);
      cy += r * std::sin(a);
    }
  }
  late_dab_values(d, steady, [&](int8_t source, uint32_t invert, double weight) { return expr(source, invert, weight); });

  // The dab's colour: the colour expression mixes the background word into the well colour,
  // then the brush's colour variability varies it.
  d.colour = paint_colour_;
  if (b.graduation_animator != brush::kExprNone && !in) {
    const double e = expression(b.graduation_animator, brush::kBehaviorColorInvert, b.direction_color, p, p.x, p.y);
    d.colour_position = e;
    d.colour = kernels::mix(colour_word(1) & 0x00FFFFFFu, paint_colour_, static_cast<uint32_t>(std::lround(e * 65535.0)));
  }
  if (steady ? steady->colour_may_vary : dabworks::colour_may_vary(b)) vary_colour(&d.colour, b);

  d.x = on_grid_kept<256.0>(snap_x_, cx);
  d.y = on_grid_kept<256.0>(snap_y_, cy);
  d.motion_x = have_last_centre_ ? d.x - last_centre_x_ : 0.0;
  d.motion_y = have_last_centre_ ? d.y - last_centre_y_ : 0.0;
  d.travelled = travelled_;
}

template <RunForm F>
[[gnu::always_inline]] inline void Engine::steady_dab_params_in(DabParams& d, double sx, double sy) {
  const BrushVariantRecord& b = brush_;
  const PenState& p = d.pen;
  // (What dab_params_in comes to for such a brush, to the bit: its squeeze is none.)
  const DabParams& v = steady_.values;
  d.angle = v.angle;
  d.opacity = v.opacity;
  take_late_values(d, v);
  if (well_.several_colours() || model_) d.direction = direction();
  const bool inverted = (b.behavior_flags & brush::kBehaviorSizeInvert) != 0;
  const double size_e = steady_.size_from_pressure ? expression_value(p.mouse ? b.mouse_pressure : p.pressure, inverted)
                        : inverted                 ? 0.0
                                                   : 1.0;
  const double f = b.min_radius_fraction;
  d.radius = snap(std::max(0.25, b.radius * (f + (1.0 - f) * size_e)));
  d.colour = paint_colour_;
  // (No jitter: the centre is the pen's place as lay_dab_in snapped it.)
  d.x = sx;
  d.y = sy;
  d.motion_x = have_last_centre_ ? d.x - last_centre_x_ : 0.0;
  d.motion_y = have_last_centre_ ? d.y - last_centre_y_ : 0.0;
  d.travelled = travelled_;
}

template <RunForm F>
void Engine::lay_dab_in(const PenState& raw, const DabInputs* in) {
  lay_dab_body<F>(raw, in);
}

// (Folded into the walk, whose dabs have no inputs of their own: a stroke's dab pays no call, and
// none of the single dab's tests.)
template <RunForm F>
[[gnu::always_inline]] inline void Engine::lay_dab_body(const PenState& raw, const DabInputs* in) {
  // (The dab is looked up once: finding it among the live ones is a hash lookup.)
  BuiltDab* dab = current_dab();
  if (!can_paint(dab)) return;
  // A dab of a stroke whose brush holds all but its size and place steady starts from the
  // stroke's values; any other works them all out.
  const bool whole = !in && steady_.ready && steady_.whole;
  DabParams d;
  PenState& p = d.pen;
  p.x = raw.x;
  p.y = raw.y;
  p.pressure = on_grid_kept<65536.0>(pen_grid_[0], raw.pressure);
  p.tilt = on_grid_kept<65536.0>(pen_grid_[1], raw.tilt);
  p.bearing = on_grid_kept<65536.0>(pen_grid_[2], raw.bearing);
  p.wheel = on_grid_kept<65536.0>(pen_grid_[3], raw.wheel);
  p.rotation = on_grid_kept<65536.0>(pen_grid_[4], raw.rotation);
  p.time = raw.time;
  p.mouse = raw.mouse;
  double sx = 0.0, sy = 0.0;
  if (!in) {
    // (The dab's centre, unless jittered, is this place: its snapping is kept for it.)
    sx = on_grid_kept<256.0>(snap_x_, p.x);
    sy = on_grid_kept<256.0>(snap_y_, p.y);
    // Both places lie on the 1/256 grid, so the squares and their sum are exact.
    const double mx = sx - anchor_x_, my = sy - anchor_y_;
    if (mx * mx + my * my >= 0.25) {
      // (Without a branch: a curving stroke's step changes at most dabs, but not at all, and a
      // branch on it would guess wrong at every fourth or so.)
      const uint64_t dx = std::bit_cast<uint64_t>(mx), dy = std::bit_cast<uint64_t>(my);
      const bool turned = (dx ^ turned_dx_) | (dy ^ turned_dy_);
      turned_dx_ = dx;
      turned_dy_ = dy;
      turned_known_ = turned_known_ & !turned;
      turn_stale_ = turn_stale_ | turned;
      direction_known_ = false;
      turn_pending_ = true;
      has_direction_ = true;
      anchor_x_ = sx;
      anchor_y_ = sy;
    }
  }
  if (whole)
    steady_dab_params_in<F>(d, sx, sy);
  else
    dab_params_in<F>(d, in);
  lay_dab_params_in<F>(d, dab, in);
}

template <RunForm F>
[[gnu::always_inline]] inline void Engine::lay_dab_params_in(DabParams& d, BuiltDab* dab, const DabInputs* in) {
  const PenState& p = d.pen;
  d.cross_angle = d.direction;
  d.cross_half = d.radius;
  const bool hose = brush_.stroke_type == brush::kStrokeImageHose;
  if (hose) {
    if ((nozzle_.nozzle_flags & kNozzleUseBrushGrid) != 0 && !onto_brush_grid(d)) return;
    choose_cell(d, p);
  }
  if (brush_.clone_sample && !method_->clone) {
    // The brush takes its colour from the clone source under the dab.
    refresh_clone_source();
    if (clone_db_) d.colour = clone_colour_at(d.x + origin_h_of(), d.y + origin_v_of());
  }
  // The paint the well still holds, and the dryout over the stroke's length.
  const bool steady = !in && steady_.ready;
  const bool well = !in && (steady ? steady_.well : dabs_take_from_well());
  // What take_up_canvas and colour_from_well come to for a brush that only renews its well,
  // without asking again at every dab what the brush settled at the stroke's start. (Nothing
  // before the painting changes the well.)
  const bool renews = well && steady && steady_.renews_well && !well_.several_colours();
  double held = 1.0;
  if (well) {
    held = well_.load() * dryout_left(d.travelled);
  }
  const double share = std::clamp(d.opacity * held, 0.0, 1.0);
  if (std::bit_cast<uint64_t>(share) != opacity_share_) {
    opacity_share_ = std::bit_cast<uint64_t>(share);
    opacity16_ = static_cast<uint16_t>(round_to_whole_long(share * 65535.0));
  }
  dab_opacity_ = opacity16_;

  if (clone_colour_) refresh_clone_source();
  const Rect clip = picture_clip();
  const bool plain = steady ? steady_.plain : stamps_plain();
  const StampStrength strength = plain ? StampStrength{65535, false}
                                       : StampStrength{dab_opacity_, steady ? steady_.hard_edge : method_->hard};
  bool stamped = true;
  smear_dab_ = false;
  small_.taken = false;
  if (model_)
    stamp_model(d, clip);
  else if (hose)
    stamped = stamp_nozzle(d, clip);
  else if (brush_.stroke_type == brush::kStrokeRake)
    stamp_rake(d, dab, clip, strength);
  else {
    // Only a dab big enough to be shared leaves its rows (a round dab's box is at most 2r + 4
    // pixels a side): the small ones, nearly all, are not asked more.
    const double side = 2.0 * d.radius + 6.0;
    const bool may_leave = side * side >= static_cast<double>(kLeastSharedDabArea) &&
                           side * side >= static_cast<double>(shared_dab_area()) && paints_rows_as_stamped();
    if (may_leave) [[unlikely]]
      dab->leave_shared_rows(true);
    // (What reads the weights between the stamp and the painting, a well taking up the canvas,
    // reads them from the footprint.)
    const bool small = !may_leave && (!well || renews);
    dab->stamp(d.x, d.y, d.radius, d.angle, clip, footprint_, strength, d.squeeze_x, d.squeeze_y, small ? &small_ : nullptr);
    if (may_leave) [[unlikely]] {
      dab->leave_shared_rows(false);
      if (dab->rows_left()) rows_left_by_ = dab;
    }
  }
  if (!stamped) footprint_.rect = Rect{0, 0, 0, 0};
  // (A plug-in's procedure asks for it while painting, maybe on several threads.)
  if (turn_pending_ && method_->family == MethodFamily::kPlugin) settle_turn();
  if (well) {
    if (renews) {
      well_.renew(d.colour);
      d.colour = well_.colour();
      footprint_.colours.clear();
    } else {
      take_up_canvas(d);
      colour_from_well(d);
    }
  }
  paint_footprint(d, in != nullptr);
  if (frame_.tiling && stamped) [[unlikely]]
    lay_wrapped_copies(d, strength, in != nullptr);
  ++dab_index_;
  have_last_centre_ = true;
  last_centre_x_ = d.x;
  last_centre_y_ = d.y;
  // Spacing follows the size of what was stamped: a single-pixel dab is one pixel wide.
  cur_step_ = step_for(!hose && !model_ && dab && dab->dab_type() == brush::kDabSinglePixel ? 0.5 : d.radius);

  const int32_t dir = direction16();
  if (direction_out_) *direction_out_ = dir;
  if (context_.stroke_direction) *context_.stroke_direction = dir;
  if ((clone_colour_ || brush_.clone_sample) && !lifting_pen_ && functions_.clone_marker_engine_callback)
    functions_.clone_marker_engine_callback(EnginePoint{static_cast<int16_t>(std::lround(d.y) + origin_v_of()),
                                                        static_cast<int16_t>(std::lround(d.x) + origin_h_of())});
}

template <RunForm F>
void Engine::walk_segment_in(const PenState& a, const PenState& p, double length) {
  if (!std::isfinite(length)) return;
  if (length <= 0.0) {
    last_ = p;
    return;
  }
  double pos = 0.0;
  const PenSegment along(a, p);
  // cur_step_ is at least 0.05 pixel, so a segment lays a bounded number of dabs.
  while (cur_step_ - since_ <= length - pos) {
    pos += cur_step_ - since_;
    since_ = 0.0;
    travelled_ += cur_step_;
    lay_dab_body<F>(along.at(pos / length), nullptr);
    laid_this_segment_ = true;
  }
  since_ += length - pos;
  last_ = p;
}

}  // namespace dabworks
