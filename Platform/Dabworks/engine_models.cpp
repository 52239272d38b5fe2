// The engine's side of the dab models: the services they ask for (the canvas under the dab, the
// stroke's random stream, the gradient and the pattern, the host's dirty-brush store, the ghost
// feedback), and one model dab's stamp.
#include <algorithm>
#include <cmath>

#include "PicDB/picture_database.h"
#include "Tiles/tile_constants.h"
#include "engine.h"
#include "models/knife_and_oil_tool.h"
#include "methods/pixel_kernels.h"
#include "screen_turn.h"

namespace dabworks {

namespace {

constexpr int32_t kSide = RIP::kTileSide;
constexpr int32_t kPaletteKnife = 7;

}  // namespace

GrainForm Engine::grain_form() const {
  const int32_t t = brush_.dab_type;
  // As the brush controls ask: the classic dab types take the method's grain; of the models only
  // the rendered dab with the pattern as opacity, and the digital oil tool whatever its method.
  if (t >= 0 && t <= brush::kLastClassicDabType) return method_->grain;
  if (t == 13 && brush_.brush_source == 5) return method_->grain;
  if (t == 26) return method_->grain == GrainForm::kNone ? GrainForm::kGrain : method_->grain;
  return GrainForm::kNone;
}

uint32_t Engine::canvas_at(int32_t x, int32_t y) {
  if (model_patch_ready_ && !model_patch_.pixels.empty()) return model_patch_.at(x, y);
  return 0xFF000000u | (colour_word(1) & 0x00FFFFFFu);
}

const uint32_t* Engine::gradient_ramp() { return colour_sources(false).ramp; }

bool Engine::pattern_at(int32_t x, int32_t y, uint32_t* value) {
  refresh_clone_source();
  if (!clone_db_ || clone_width_ <= 0 || clone_height_ <= 0) return false;
  // Where the reference points put the source: a pattern lies as it is, corner on corner, while a
  // picture chosen by a source click (the canvas itself, say) is offset as a cloner takes it, so
  // that the stroke does not paint the canvas back onto itself.
  const ClonePoint s = mapping_.map(ClonePoint{static_cast<double>(x), static_cast<double>(y)});
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) return false;
  const int64_t width = clone_width_, height = clone_height_;
  int64_t wx = static_cast<int64_t>(std::floor(std::clamp(s.x, -1e9, 1e9) + 0.5));
  int64_t wy = static_cast<int64_t>(std::floor(std::clamp(s.y, -1e9, 1e9) + 0.5));
  // A pattern tiled with shifted rows or columns moves each tile row (or column) on by its
  // offset, as the pattern's own reads do.
  uint16_t shift = 0;
  const int16_t tiling = functions_.picture_tiling && clone_picture_ ? functions_.picture_tiling(clone_picture_, &shift) : 0;
  const auto floor_div = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  if (tiling == 2) wx += static_cast<int64_t>(shift) * floor_div(wy, height);
  if (tiling == 3) wy += static_cast<int64_t>(shift) * floor_div(wx, width);
  const auto sx = static_cast<int32_t>(((wx % width) + width) % width);
  const auto sy = static_cast<int32_t>(((wy % height) + height) % height);
  *value = clone_db_->GetPixel(static_cast<int16_t>(sy), static_cast<int16_t>(sx));
  return true;
}

bool Engine::dirty_row(uint32_t* row, bool* mirror) {
  if (!functions_.mixer_pickup_get_record) return false;
  std::array<uint32_t, 100> second{};
  return functions_.mixer_pickup_get_record(row, second.data(), mirror);
}

bool Engine::dirty_grid_sample(double u, double v, uint32_t* value) {
  if (!functions_.mixer_pickup_grid_ready || !functions_.mixer_pickup_sample || !functions_.mixer_pickup_grid_ready())
    return false;
  *value = functions_.mixer_pickup_sample(static_cast<float>(std::clamp(u, -1.0, 1.0)), static_cast<float>(std::clamp(v, -1.0, 1.0)));
  return true;
}

void Engine::store_dirty_row(const uint32_t* row, bool mirror) {
  if (functions_.mixer_pickup_set_record) functions_.mixer_pickup_set_record(row, mirror);
}

void Engine::ghost_feedback(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
  if (functions_.ghost_engine_feedback) functions_.ghost_engine_feedback(a, b, c, d, e, f);
}

void Engine::stamp_model(DabParams& d, const Rect& clip) {
  ModelDab m;
  m.brush = &brush_;
  m.x = d.x;
  m.y = d.y;
  m.radius = d.radius;
  m.angle = d.angle;
  m.direction = d.direction;
  m.has_direction = has_direction_;
  m.pressure = d.pen.mouse ? brush_.mouse_pressure : d.pen.pressure;
  m.tilt = d.pen.mouse ? brush_.mouse_tilt : d.pen.tilt;
  m.bearing = d.pen.mouse ? brush_.mouse_bearing : d.pen.bearing;
  m.opacity = dab_opacity_ / 65535.0;
  m.flow = d.flow;
  m.feature = d.feature;
  m.volume = d.volume;
  m.motion_x = d.motion_x;
  m.motion_y = d.motion_y;
  m.travel = std::hypot(d.motion_x, d.motion_y);
  m.travelled = d.travelled;
  m.colour_position = d.colour_position;
  m.colour = d.colour;
  m.background = colour_word(1) & 0x00FFFFFFu;
  m.first = !have_last_centre_;
  m.clip = clip;
  // The canvas the dab lands on, read once: the hairs and the oil tool pick up colour from it.
  model_patch_ready_ = false;
  Destination to;
  if (find_destination(to) && !to.mask) {
    const double reach = model_->reach(d.radius) + m.travel + 2.0;
    read_pickup_patch(to, static_cast<int32_t>(std::floor(d.x - reach)) + to.off_h,
                      static_cast<int32_t>(std::floor(d.y - reach)) + to.off_v, static_cast<int32_t>(std::ceil(d.x + reach)) + to.off_h + 1,
                      static_cast<int32_t>(std::ceil(d.y + reach)) + to.off_v + 1, model_patch_);
    // The patch is read in database positions; the models ask in target positions.
    model_patch_.left -= to.off_h;
    model_patch_.top -= to.off_v;
    model_patch_ready_ = true;
  }
  model_->stamp(m, *this, footprint_);
  model_patch_ready_ = false;
  // The knife moves paint with the covering methods; with any other method its blade lays that
  // method's paint.
  const MethodFamily family = method_->family;
  smear_dab_ = brush_.dab_type == kPaletteKnife && (family == MethodFamily::kCover || family == MethodFamily::kDrip);
  if (smear_dab_ && !footprint_.empty() && find_destination(to) && !to.mask) {
    // The knife moves the paint under it along with its motion, and lays a little of its own.
    fill_drip_colours(to, d);
    const auto share = static_cast<uint32_t>(std::lround(static_cast<const PaletteKnife*>(model_)->paint_share() * 65535.0));
    if (share > 0)
      for (uint32_t& c : footprint_.colours) c = (c & kernels::kTop) | kernels::mix_nearest(c, d.colour, share);
  }
}

bool Engine::preview_model_dab(double x, double y, double radius, const Rect& clip, Footprint& out) {
  take_brush();
  if (!model_) return false;
  ModelDab m;
  m.brush = &brush_;
  m.x = x;
  m.y = y;
  m.radius = radius;
  m.angle = screen_turn(brush_.base_angle);
  m.pressure = 1.0;
  m.opacity = 1.0;
  m.colour = 0;
  m.first = true;
  m.clip = clip;
  // A clean look at the brush: a fresh stroke over blank paper, drawn without random spatter.
  model_patch_ready_ = false;
  const DabRandom keep = stroke_random_;
  stroke_random_.reseed(1);
  model_->begin_stroke(*this);
  model_->stamp(m, *this, out);
  stroke_random_ = keep;
  return !out.empty();
}

}  // namespace dabworks
