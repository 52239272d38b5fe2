// The stroke: the well at its start, the pen's path (damping, direction, speed), the spacing
// walk that lays the same dabs however densely the path is sampled, continuous-time deposition,
// and the end of the stroke.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "PicDB/picture_database.h"
#include "brush_parameters.h"
#include "dab_chain_body.h"
#include "dab_threads.h"
#include "dabworks.h"
#include "engine.h"
#include "exact_round.h"

namespace dabworks {

namespace {

// Continuous-time deposition lays this many dabs a second while the pen rests (sample times are
// in milliseconds).
constexpr double kRestingDabsPerSecond = 60.0;
constexpr int32_t kMostRestingDabsPerSample = 8;


}  // namespace

uint32_t Engine::prime_well(BrushSavePnt* points, uint32_t colour, bool clone_sample) {
  take_brush();
  paint_colour_ = colour & 0x00FFFFFF;
  if (clone_sample && points && context_.clone_source && *context_.clone_source) {
    refigure_clone_mapping();
    refresh_clone_source();
    // The clone colour: the mean of the source around the mapped point, over the host's
    // clone-colour sampling size.
    const double size = context_.clone_sample_size && *context_.clone_sample_size > 0
                            ? *context_.clone_sample_size / 65536.0 : 20.0;
    const ClonePoint at = clone_source_point(ClonePoint{points->h / 65536.0 + origin_h_of(), points->v / 65536.0 + origin_v_of()});
    uint64_t sum[3] = {0, 0, 0};
    int32_t n = 0;
    const int32_t steps = std::clamp(static_cast<int32_t>(size), 1, 8);
    for (int32_t i = 0; i < steps; ++i)
      for (int32_t j = 0; j < steps; ++j) {
        const double dx = steps == 1 ? 0.0 : (i / (steps - 1.0) - 0.5) * size;
        const double dy = steps == 1 ? 0.0 : (j / (steps - 1.0) - 0.5) * size;
        const uint32_t c = clone_colour_at(at.x + dx, at.y + dy, false);
        sum[0] += (c >> 16) & 0xFF;
        sum[1] += (c >> 8) & 0xFF;
        sum[2] += c & 0xFF;
        ++n;
      }
    paint_colour_ = static_cast<uint32_t>(((sum[0] / n) << 16) | ((sum[1] / n) << 8) | (sum[2] / n));
  }
  if (multi_loaded_ && (brush_.behavior_flags & brush::kBehaviorMultiColorBrush) != 0)
    well_.load_cells(multi_colours_);
  else
    well_.load(paint_colour_);
  well_primed_ = true;
  return paint_colour_;
}

bool Engine::picks_up_canvas() const {
  const BrushVariantRecord& b = brush_;
  if (b.dab_type < 0 || b.dab_type > brush::kLastClassicDabType || b.stroke_type == brush::kStrokeImageHose) return false;
  return (b.behavior_flags & brush::kBehaviorMultiColorBrush) != 0 ||
         ((b.behavior_flags & brush::kBehaviorTwoDimensionalWell) != 0 && b.bleed > 0);
}

bool Engine::picks_up_depth() const { return picks_up_canvas() && (brush_.z_drawing_mask & brush::kZDrawDepth) != 0; }

void Engine::load_pixel_well(EnginePoint at) {
  take_brush();
  // A multi-colour brush starts each stroke loaded with the colours under its first dab,
  // unless the dropper has loaded it.
  if ((brush_.behavior_flags & brush::kBehaviorMultiColorBrush) == 0 || multi_loaded_) return;
  std::array<uint32_t, PaintWell::kCells> colours{};
  sample_cells(at, colours, false, nullptr);
  well_.load_cells(colours);
}

void Engine::load_pixel_well_depth(EnginePoint at) {
  take_brush();
  std::array<uint32_t, PaintWell::kCells> colours{};
  std::array<uint16_t, PaintWell::kCells> depths{};
  depths.fill(0x8000);
  sample_cells(at, colours, true, &depths);
  well_.load_depths(depths);
}

bool Engine::loads_several_colours() {
  take_brush();
  const BrushVariantRecord& b = brush_;
  // The artists' oils load the colours under the brush into the host's dirty-brush grid.
  if (b.dab_type >= 24 && b.dab_type <= 26) return true;
  return b.dab_type >= 0 && b.dab_type <= brush::kLastClassicDabType && b.stroke_type != brush::kStrokeImageHose &&
         (b.behavior_flags & brush::kBehaviorMultiColorBrush) != 0;
}

void Engine::set_up_multi_colour_loading(EnginePoint document_point) {
  if (!loads_several_colours()) return;
  // The dropper loads the colours the user sees where it is clicked, as its single pick takes
  // them: the document with its layers over it, whichever layer is current.
  const CellReader shown = shown_colours();
  if (!shown) return;
  if (brush_.dab_type >= 24 && brush_.dab_type <= 26) {
    // The grid over the brush's footprint: 100 rows across it by 100 columns along it, opaque.
    if (!functions_.mixer_pickup_set_grid) return;
    std::vector<uint32_t> grid(100 * 100);
    const double r = std::max(1.0, static_cast<double>(brush_.radius));
    for (int32_t gy = 0; gy < 100; ++gy)
      for (int32_t gx = 0; gx < 100; ++gx)
        grid[static_cast<size_t>(gy) * 100 + gx] =
            0xFF000000u | shown(static_cast<int32_t>(std::lround(document_point.h + (gx / 99.0 * 2.0 - 1.0) * r)),
                                static_cast<int32_t>(std::lround(document_point.v + (gy / 99.0 * 2.0 - 1.0) * r)));
    functions_.mixer_pickup_set_grid(grid.data());
    return;
  }
  multi_colours_.fill(paint_colour_);
  sample_cells_with(shown, document_point, multi_colours_, nullptr);
  multi_loaded_ = true;
}

void Engine::colours_changed() {
  // A new colour is a clean brush: what the dropper loaded is let go, and an oil brush lets go
  // of the colours it kept in the host's dirty-brush store.
  multi_loaded_ = false;
  take_brush();
  if (brush_.dab_type >= 24 && brush_.dab_type <= 26 && functions_.mixer_pickup_reset) functions_.mixer_pickup_reset();
  prime_well(nullptr, colour_word(0), false);
}

double Engine::damping_length() const {
  // Damping makes the painted path trail the pen by up to about a diameter and a half: heavy
  // damping smooths a shaky hand into a calm curve.
  const double d = brush_.damping;
  return d > 0 ? d * d * (3.0 * brush_.radius + 8.0) : 0.0;
}

int16_t Engine::host_origin_h() const {
  return functions_.paint_target_origin_h ? functions_.paint_target_origin_h() : 0;
}

int16_t Engine::host_origin_v() const {
  return functions_.paint_target_origin_v ? functions_.paint_target_origin_v() : 0;
}

void Engine::take_stroke_frame() {
  frame_.ready = false;
  const Rect clip = picture_clip();
  frame_.height = clip.bottom;
  frame_.width = clip.right;
  frame_.origin_h = host_origin_h();
  frame_.origin_v = host_origin_v();
  frame_.tiling = 0;
  frame_.tiling_offset = 0;
  if (functions_.picture_tiling && context_.paint_target && *context_.paint_target)
    frame_.tiling = functions_.picture_tiling(*context_.paint_target, &frame_.tiling_offset);
  frame_.ready = true;
}

Rect Engine::host_picture_clip() {
  int16_t height = 0, width = 0;
  if (functions_.plugin_picture_size_callback) functions_.plugin_picture_size_callback(*context_.paint_target, &height, &width);
  return Rect{0, 0, height, width};
}

void Engine::first_point(const PenState& p, uint32_t replay_colour, bool replaying,
                         int32_t* direction_out, bool option, const StructuredCloneParams& nozzle) {
  nozzle_ = nozzle;
  take_brush();
  // The grain and opacity the brush controls committed apply from this stroke on.
  if (committed_grain_ >= 0) brush_.grain = static_cast<float>(std::clamp(committed_grain_ / 65536.0, 0.0, 1.0));
  if (committed_opacity_ >= 0) brush_.opacity = static_cast<float>(std::clamp(committed_opacity_ / 65536.0, 0.0, 1.0));
  drop_commits();
  in_stroke_ = false;
  frame_.ready = false;
  frame_.tiling = 0;
  if (!bound_ || refusal_ != kBuildOk || !can_paint() || !context_.paint_target || !*context_.paint_target)
    return;
  in_stroke_ = true;
  new_stroke_pace();
  take_stroke_frame();
  option_ = option;
  touched_.clear();
  last_saved_ = SavedTile{};
  stroke_to_ = Destination{};
  stroke_to_ready_ = look_up_destination(stroke_to_);
  touched_tiles_.assign(stroke_to_ready_ ? static_cast<size_t>(stroke_to_.db->GetXTiles()) * stroke_to_.db->GetYTiles() : 0, 0);
  undo_opened_ = false;
  dab_index_ = 0;
  since_ = 0;
  has_direction_ = false;
  turn_pending_ = false;
  direction_ = 0;
  direction_known_ = true;
  anchor_x_ = std::round(p.x * 256.0) / 256.0;
  anchor_y_ = std::round(p.y * 256.0) / 256.0;
  velocity_e_ = 0;
  velocity_known_ = true;
  speed_ = 0;
  raw_ = damped_ = p;
  travelled_ = 0;
  last_emit_time_ = p.time;
  direction_out_ = direction_out;
  stroke_random_.reseed(seed());
  marker_tiles_.clear();
  have_last_centre_ = false;
  grid_square_known_ = false;
  clone_jitter_age_ = 0;
  clone_jitter_x_ = clone_jitter_y_ = 0;
  // Random grain lookup moves the paper under each stroke, so that strokes laid over each
  // other do not catch on the same peaks.
  grain_shift_h_ = grain_shift_v_ = 0;
  if ((brush_.behavior_flags & brush::kBehaviorRandomGrainLookup) != 0) {
    grain_shift_h_ = static_cast<int32_t>(stroke_random_.next() % 4096);
    grain_shift_v_ = static_cast<int32_t>(stroke_random_.next() % 4096);
  }
  grain_.take(context_, functions_, origin_h_of(), origin_v_of(), grain_shift_h_, grain_shift_v_);
  colour_sources(true);   // the gradient ramp, built when the variability takes its colours
  if (!well_primed_) prime_well(nullptr, colour_word(0), false);
  if (replaying) {
    paint_colour_ = replay_colour & 0x00FFFFFF;
    well_.load(paint_colour_);
  }
  if (follows_clone_points()) {
    const int16_t oh = origin_h_of(), ov = origin_v_of();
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
  if (model_) model_->begin_stroke(*this);
  // (Last: priming the well above takes the brush anew.)
  take_steady_dab_values();
  last_ = p;
  first_pen_ = p;
  // A rake that turns with the stroke lies across it only once the stroke has a direction, and
  // a hose whose images follow the direction picks its first one only then.
  const bool hose_follows_direction =
      brush_.stroke_type == brush::kStrokeImageHose &&
      (brush_.rank1_animator == brush::kExprDirection || brush_.rank2_animator == brush::kExprDirection ||
       brush_.rank3_animator == brush::kExprDirection);
  first_dab_waits_ = brush_.angle_animator == brush::kExprDirection ||
                     (brush_.stroke_type == brush::kStrokeRake && brush_.turn != 0.0f) || hose_follows_direction;
  if (!first_dab_waits_) lay_dab(p, nullptr);
  hand_back_tiles();
}

void Engine::lay_waiting_first_dab(const PenState& toward) {
  first_dab_waits_ = false;
  const double mx = std::round(toward.x * 256.0) / 256.0 - anchor_x_, my = std::round(toward.y * 256.0) / 256.0 - anchor_y_;
  if (mx * mx + my * my >= 0.25) {
    // The step the dab's own walk measures between two dabs, taken here from the start towards
    // where the pen went; the anchor stays at the start, where this dab lies.
    turned_dx_ = std::bit_cast<uint64_t>(mx);
    turned_dy_ = std::bit_cast<uint64_t>(my);
    turned_known_ = false;
    turn_stale_ = true;
    direction_known_ = false;
    turn_pending_ = true;
    has_direction_ = true;
  }
  lay_dab(first_pen_, nullptr);
}

void Engine::next_point(const PenState& p, int32_t* direction_out, const StructuredCloneParams& nozzle) {
  if (!in_stroke_) return;
  nozzle_ = nozzle;
  direction_out_ = direction_out;
  if (first_dab_waits_) {
    // Samples within half a pixel of the start tell no direction; the walk takes them from the
    // start when the pen has gone further.
    if (std::hypot(p.x - first_pen_.x, p.y - first_pen_.y) < 0.5) return;
    lay_waiting_first_dab(p);
  }
  walk_to(p);
  hand_back_tiles();
}

void Engine::follow(const PenState& p, double length) {
  // The pen's speed, in pixels per time unit of the samples; a missing, backward or absurd
  // time keeps the last speed.
  const int32_t dt = p.time - raw_.time;
  if (p.time >= 0 && raw_.time >= 0 && dt > 0 && dt < 5000 && std::isfinite(length)) {
    const double speed = length / dt;
    // Averaged over the last few pixels of travel, so that the figure does not jump with the
    // spacing of the samples.
    speed_ += (speed - speed_) * (1.0 - std::exp(-length / 8.0));
    const double scale = context_.tracking_scale && *context_.tracking_scale > 0 ? *context_.tracking_scale / 65536.0 : 4.0;
    const double power = context_.tracking_power && *context_.tracking_power != 0 ? *context_.tracking_power / 65536.0 : 1.3887;
    const double v = std::clamp(brush_.velocity_bias * speed_ / scale, 0.0, 1.0);
    // (The power is taken when an expression asks for it: most brushes have none of the speed.)
    velocity_v_ = v;
    velocity_power_ = power;
    velocity_known_ = false;
  }
}

void Engine::walk_to(const PenState& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  const double dx = p.x - raw_.x, dy = p.y - raw_.y;
  const double length = std::hypot(dx, dy);
  follow(p, length);
  laid_this_segment_ = false;
  const double lambda = damping_length();
  if (lambda <= 0.0 || length <= 0.0) {
    // Undamped, the painted point is the pen's last place, and the step the pen's own (a
    // difference's sign aside, which the length does not see).
    const bool undamped = damped_.x == raw_.x && damped_.y == raw_.y;
    walk_segment(damped_, p, undamped ? length : std::hypot(p.x - damped_.x, p.y - damped_.y));
    damped_ = p;
  } else {
    // The painted point trails the pen: along the pen's straight segment it obeys
    // dD/ds = (P(s) - D) / lambda, whose exact solution moves it in pieces short against
    // lambda, so the curve it draws hardly depends on how the pen was sampled.
    const double ux = dx / length, uy = dy / length;
    const int32_t pieces = std::clamp(static_cast<int32_t>(std::ceil(length / (0.5 * lambda))), 1, 256);
    const double piece = length / pieces;
    for (int32_t k = 1; k <= pieces; ++k) {
      const double s = piece * k;
      const double ax = raw_.x + ux * (s - piece), ay = raw_.y + uy * (s - piece);
      const double decay = std::exp(-piece / lambda);
      PenState next = PenSegment(raw_, p).at(s / length);
      next.x = ax + ux * piece - lambda * ux + (damped_.x - ax + lambda * ux) * decay;
      next.y = ay + uy * piece - lambda * uy + (damped_.y - ay + lambda * uy) * decay;
      walk_segment(damped_, next);
      damped_ = next;
    }
  }
  raw_ = p;
  lay_for_time(p);
}

void Engine::walk_segment(const PenState& a, const PenState& p) { walk_segment(a, p, std::hypot(p.x - a.x, p.y - a.y)); }

void Engine::lay_for_time(const PenState& p) {
  if (!brush_.continuous_time_deposition || p.time < 0 || last_emit_time_ < 0) {
    last_emit_time_ = p.time;
    return;
  }
  // While the pen moves, the dabs come with the distance; when it rests they come with the time.
  if (laid_this_segment_ || p.time < last_emit_time_) {
    last_emit_time_ = p.time;
    return;
  }
  const double interval = 1000.0 / kRestingDabsPerSecond;
  const auto due = static_cast<int32_t>((p.time - last_emit_time_) / interval);
  const int32_t n = std::min(due, kMostRestingDabsPerSample);
  for (int32_t i = 0; i < n; ++i) lay_dab(damped_, nullptr);
  last_emit_time_ = due > kMostRestingDabsPerSample ? p.time : last_emit_time_ + static_cast<int32_t>(n * interval);
}

void Engine::draw_end() {
  if (in_stroke_) {
    lifting_pen_ = true;
    if (first_dab_waits_) lay_waiting_first_dab(first_pen_);
    // A damped path catches up with where the pen was lifted.
    if (damping_length() > 0.0) walk_segment(damped_, raw_);
    if (since_ > cur_step_ * 0.5) lay_dab(last_, nullptr);
    if (model_) model_->end_stroke(*this);
    lifting_pen_ = false;
    hand_back_tiles();
    if (functions_.flush_stroke_redraw) functions_.flush_stroke_redraw();
    reseed(static_cast<uint32_t>(stroke_random_.next()));
  }
  in_stroke_ = false;
  frame_.ready = false;
  frame_.tiling = 0;
  steady_.ready = false;
  stroke_to_ready_ = false;
  well_primed_ = false;
  direction_out_ = nullptr;
}

Rect Engine::single_dab(const PenState& p, const DabInputs& inputs) {
  if (!in_stroke_) {
    take_brush();
    if (!well_primed_) {
      paint_colour_ = colour_word(0) & 0x00FFFFFF;
      well_.load(paint_colour_);
    }
    grain_.take(context_, functions_, origin_h_of(), origin_v_of(), 0, 0);
  }
  footprint_.rect = Rect{0, 0, 0, 0};
  if (refusal_ != kBuildOk || !can_paint() || !context_.paint_target || !*context_.paint_target)
    return footprint_.rect;
  if (follows_clone_points() && !in_stroke_) refigure_clone_mapping();
  const double keep_step = cur_step_;
  int32_t* keep_out = direction_out_;
  if (!in_stroke_) direction_out_ = nullptr;
  lay_dab(p, &inputs);
  hand_back_tiles();
  cur_step_ = keep_step;
  direction_out_ = keep_out;
  return footprint_.rect;
}

}  // namespace dabworks
