// One dab: its parameters from the brush's expressions, its colour from the well (which takes up
// the colour under the dab), its footprint, and its painting.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "PicDB/picture_database.h"
#include "Tiles/tile_constants.h"
#include "brush_parameters.h"
#include "dab_chain_body.h"
#include "dab_threads.h"
#include "dabworks.h"
#include "direction16.h"
#include "engine.h"
#include "exact_round.h"
#include "methods/pixel_kernels.h"
#include "screen_turn.h"

namespace dabworks {

namespace {

constexpr int32_t kSide = RIP::kTileSide;

// The largest number of canvas samples along each side of a dab that the well takes up from.
constexpr int32_t kSamplesAcross = 24;

}  // namespace

double Engine::expression(int8_t source, uint32_t invert_bit, double weight, const PenState& p, double x, double y) {
  const BrushVariantRecord& b = brush_;
  double e = 1.0;
  switch (source) {
    case brush::kExprNone: e = 1.0; break;
    case brush::kExprVelocity: e = velocity_e(); break;
    case brush::kExprDirection: e = std::fabs(std::cos(direction() - kHalfTurn * weight)); break;
    case brush::kExprPressure: e = p.mouse ? b.mouse_pressure : p.pressure; break;
    case brush::kExprWheel: e = p.mouse ? b.mouse_wheel : p.wheel; break;
    case brush::kExprTilt: e = p.mouse ? b.mouse_tilt : p.tilt; break;
    case brush::kExprBearing: e = p.mouse ? b.mouse_bearing : p.bearing; break;
    case brush::kExprRotation: e = p.rotation; break;
    case brush::kExprClone: {
      // The brightness of the clone source under the dab.
      refresh_clone_source();
      e = clone_db_ ? kernels::luminance(clone_colour_at(x + origin_h_of(), y + origin_v_of())) / 255.0 : 1.0;
      break;
    }
    case brush::kExprRandom: e = stroke_random_.unit(); break;
    case brush::kExprSequential: e = static_cast<double>(dab_index_ % 16) / 15.0; break;
    default: e = 1.0; break;
  }
  return expression_value(e, (b.behavior_flags & invert_bit) != 0);
}

double Engine::least_angle(double angle) const {
  const BrushVariantRecord& b = brush_;
  return b.min_angle > 0.0f ? std::round(angle / b.min_angle) * b.min_angle : angle;
}

void Engine::take_steady_dab_values() {
  const BrushVariantRecord& b = brush_;
  SteadyDabValues& s = steady_;
  s.hard = hard_media(b);
  s.form = grain_form();
  s.colour_may_vary = dabworks::colour_may_vary(b);
  s.grain = b.grain_animator == brush::kExprNone;
  s.resat = b.resat_animator == brush::kExprNone;
  s.bleed = b.bleed_animator == brush::kExprNone;
  s.flow = b.flow_animator == brush::kExprNone;
  s.feature = b.feature_size_animator == brush::kExprNone;
  s.volume = b.volume_animator == brush::kExprNone;
  s.depth = b.depth_animator == brush::kExprNone;
  s.late = false;
  const bool cells = (b.behavior_flags & brush::kBehaviorTwoDimensionalWell) != 0;
  const bool tapering = dries_out();
  // Only sourceless expressions are asked for here: each is whole, or none when inverted.
  s.ready = false;
  late_dab_values(s.values, nullptr, [&](int8_t source, uint32_t invert, double) {
    return source == brush::kExprNone && (b.behavior_flags & invert) != 0 ? 0.0 : 1.0;
  });
  s.late = s.grain && s.resat && s.bleed && s.flow && s.feature && s.volume && s.depth;
  s.renews_well = !cells && !tapering && s.bleed && s.values.bleed <= 0.0 && s.resat && s.values.resat >= 1.0;
  const auto sourceless = [&](int8_t, uint32_t invert, double) { return (b.behavior_flags & invert) != 0 ? 0.0 : 1.0; };
  // The tilt's squeeze turns a hard medium's dab along the bearing.
  const bool squeezed = s.hard && b.dab_type != brush::kDabSinglePixel && b.dab_type != brush::kDabStaticBristle;
  s.angle = b.angle_animator == brush::kExprNone && !squeezed;
  if (s.angle) s.values.angle = least_angle(dab_angle(PenState{}, nullptr, sourceless));
  s.opacity = b.opacity_animator == brush::kExprNone;
  if (s.opacity) s.values.opacity = dab_opacity(nullptr, sourceless);
  s.no_jitter = b.jitter_animator == brush::kExprNone && !may_jitter(sourceless);
  s.reads_direction = b.stroke_type == brush::kStrokeRake ||
                      (b.behavior_flags & (brush::kBehaviorTwoDimensionalWell | brush::kBehaviorMultiColorBrush)) != 0;
  s.small_cover = paints_small_weights();
  s.well = dabs_take_from_well();
  s.plain = stamps_plain();
  s.hard_edge = method_->hard;
  s.size_from_pressure = b.radius_animator == brush::kExprPressure;
  s.whole = s.late && s.angle && s.opacity && s.no_jitter && !s.reads_direction && !s.colour_may_vary &&
            b.graduation_animator == brush::kExprNone && (s.size_from_pressure || b.radius_animator == brush::kExprNone);
  s.ready = true;
}

void Engine::settle_turn() const {
  turn_pending_ = false;
  // The series is worked out again for a step that did not change (its answer is the same), and
  // only the arc tangent kept for it: a curving stroke's step changes at most dabs but not all,
  // which a branch on it guesses wrong.
  const double mx = std::bit_cast<double>(turned_dx_), my = std::bit_cast<double>(turned_dy_);
  int32_t series = 0;
  if (direction16_of(my, mx, &series)) {
    turned16_ = series;
  } else if (turn_stale_) {
    turned_ = std::atan2(my, mx);
    turned_known_ = true;
    turned16_ = static_cast<int32_t>(round_to_long(turned_ * 65536.0));
  }
  turn_stale_ = false;
  direction16_ = turned16_;
}

void Engine::take_up_canvas(const DabParams& d) {
  const bool cells = (brush_.behavior_flags & brush::kBehaviorTwoDimensionalWell) != 0 || well_.several_colours();
  if (!cells && d.bleed <= 0.0 && d.resat >= 1.0 && !dries_out()) {
    well_.renew(d.colour);
    return;
  }
  std::array<uint32_t, PaintWell::kCells> under{};
  std::array<double, PaintWell::kCells> share{};
  WellStep step;
  step.fresh = d.colour;
  step.resat = d.resat * dryout_left(d.travelled);
  step.bleed = d.bleed;
  step.travel = std::hypot(d.motion_x, d.motion_y) / (2.0 * std::max(1.0, d.radius));
  step.first = !have_last_centre_;
  if (step.bleed > 0.0 && !footprint_.empty()) {
    stamp_left_rows();
    // The colour under the dab, each sample weighted by the dab's coverage there (and on a
    // layer by what the layer holds there); for a two-dimensional well, one colour for each
    // strip across the dab.
    Destination to;
    const bool have = find_destination(to) && !to.mask;
    const Rect& r = footprint_.rect;
    const int32_t w = footprint_.width(), h = footprint_.height();
    const int32_t sx = std::max(1, w / kSamplesAcross), sy = std::max(1, h / kSamplesAcross);
    const double c = std::cos(d.cross_angle), s = std::sin(d.cross_angle);
    std::array<double, PaintWell::kCells> sum_r{}, sum_g{}, sum_b{}, weight{}, cover{};
    const bool pick_up = have && picks_up_underlying(to);
    picture* target = pick_up ? *context_.paint_target : nullptr;
    for (int32_t y = sy / 2; have && y < h; y += sy) {
      const int32_t dy = r.top + y + to.off_v;
      if (dy < 0 || dy >= to.rows) continue;
      const int32_t a = std::max(0, r.left + to.off_h), e = std::min(to.columns, r.right + to.off_h);
      if (e <= a) continue;
      row_scratch_.resize(static_cast<size_t>(e - a));
      to.db->pb_get(static_cast<int16_t>(dy), static_cast<int16_t>(a), static_cast<int16_t>(e - a), row_scratch_.data());
      for (int32_t x = sx / 2; x < w; x += sx) {
        const uint32_t cov = footprint_.coverage[static_cast<size_t>(y) * w + x];
        const int32_t dx = r.left + x + to.off_h;
        if (!cov || dx < a || dx >= e) continue;
        uint32_t px = row_scratch_[static_cast<size_t>(dx - a)];
        double k = cov / 65535.0;
        if (pick_up) {
          px = functions_.sample_pickup_color(target, 0, static_cast<int16_t>(r.left + x), static_cast<int16_t>(r.top + y), 0);
        } else if (to.on_layer) {
          k *= kernels::opacity_of(px) / 255.0;
        }
        size_t cell = 0;
        if (cells) {
          // Across the stroke: -1 at one edge of the dab, 1 at the other.
          const double u = (-(r.left + x + 0.5 - d.x) * s + (r.top + y + 0.5 - d.y) * c) / std::max(0.5, d.cross_half);
          cell = static_cast<size_t>(std::clamp(static_cast<int32_t>((u + 1.0) * 0.5 * PaintWell::kCells), 0, PaintWell::kCells - 1));
        }
        cover[cell] += cov / 65535.0;
        weight[cell] += k;
        sum_r[cell] += k * ((px >> 16) & 0xFF);
        sum_g[cell] += k * ((px >> 8) & 0xFF);
        sum_b[cell] += k * (px & 0xFF);
      }
    }
    for (size_t i = 0; i < under.size(); ++i) {
      if (weight[i] <= 0) continue;
      auto byte = [&](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v / weight[i]), 0L, 255L)); };
      under[i] = (byte(sum_r[i]) << 16) | (byte(sum_g[i]) << 8) | byte(sum_b[i]);
      share[i] = weight[i] / cover[i];
    }
    // A cell the dab's samples missed picks up what its neighbours do.
    if (cells)
      for (size_t i = 0; i < under.size(); ++i)
        if (share[i] <= 0)
          for (size_t k = 1; k < under.size(); ++k) {
            const size_t lo = i >= k ? i - k : under.size(), hi = i + k;
            const size_t n = lo < under.size() && share[lo] > 0 ? lo : (hi < under.size() && share[hi] > 0 ? hi : under.size());
            if (n < under.size()) {
              under[i] = under[n];
              share[i] = share[n];
              break;
            }
          }
  }
  well_.step(step, under, share, cells);
}

void Engine::colour_from_well(DabParams& d) {
  const bool cells = (brush_.behavior_flags & brush::kBehaviorTwoDimensionalWell) != 0 || well_.several_colours();
  // A well that only ever took fresh colour lays that colour exactly.
  d.colour = well_.colour();
  if (!cells || footprint_.empty()) {
    footprint_.colours.clear();
    return;
  }
  const Rect& r = footprint_.rect;
  const int32_t w = footprint_.width(), h = footprint_.height();
  const double c = std::cos(d.cross_angle), s = std::sin(d.cross_angle);
  std::array<uint32_t, PaintWell::kCells> cell{};
  for (int32_t i = 0; i < PaintWell::kCells; ++i) cell[static_cast<size_t>(i)] = well_.cell(i);
  footprint_.colours.assign(static_cast<size_t>(w) * h, 0);
  const double inv_r = 1.0 / std::max(0.5, d.cross_half);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const double u = (-(r.left + x + 0.5 - d.x) * s + (r.top + y + 0.5 - d.y) * c) * inv_r;
      // Between the two nearest cells, so that the strips blend into each other.
      const double at = std::clamp((u + 1.0) * 0.5 * PaintWell::kCells - 0.5, 0.0, PaintWell::kCells - 1.0);
      const auto i = static_cast<int32_t>(at);
      const auto t = static_cast<uint32_t>((at - i) * 65535.0);
      const uint32_t a = cell[static_cast<size_t>(i)], b = cell[static_cast<size_t>(std::min(i + 1, PaintWell::kCells - 1))];
      footprint_.colours[static_cast<size_t>(y) * w + x] = kernels::mix_nearest(a, b, t);
    }
}

void Engine::stamp_rake(DabParams& d, BuiltDab* dab, const Rect& clip, StampStrength strength) {
  footprint_.rect = Rect{0, 0, 0, 0};
  footprint_.coverage.clear();
  footprint_.row_spans.clear();
  footprint_.colours.clear();
  if (!dab) return;
  const BrushVariantRecord& b = brush_;
  const int32_t n = std::clamp<int32_t>(b.njitter, 1, 30);
  const double pressure = d.pen.mouse ? b.mouse_pressure : d.pen.pressure;
  // The rake lies across its own direction, which follows the stroke by the turn amount. Its
  // bristles fan over the contact angle, or with "spread bristles" over a right angle, whatever
  // the pressure: the enhanced ghost shows the rake so from the hover state, which knows none.
  // The rake's width is the brush's: its bristles lie the brush's radius apart, times the brush
  // scale, as the ghost shows them; the pressure sizes each bristle's dab and says how many
  // touch, not how far apart they lie.
  const double phi = screen_turn(b.base_angle) + b.turn * d.direction;
  const double fan = b.pressure_radius ? kHalfTurn / 2.0 : b.contact_angle;
  const double reach = b.bristle_scale * std::max(0.25, static_cast<double>(b.radius)) * fan;
  const double nx = -std::sin(phi), ny = std::cos(phi);
  d.cross_angle = phi;
  d.cross_half = std::max(d.radius, reach + d.radius);
  const Rect e = dab->extent(d.radius);
  // Every bristle's dab in one footprint, each pixel taking the strongest bristle over it.
  struct Bristle {
    double x, y, share;
  };
  std::vector<Bristle> bristles;
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (int32_t i = 0; i < n; ++i) {
    const double v = n > 1 ? 2.0 * i / (n - 1) - 1.0 : 0.0;
    // The outer bristles touch only under more pressure.
    if (std::fabs(v) > 0.25 + 0.75 * pressure + 1e-9) continue;
    const double share = (b.behavior_flags & brush::kBehaviorFullEdge) != 0 ? 1.0 - 0.75 * v * v : 1.0;
    const double x = snap(d.x + nx * reach * v), y = snap(d.y + ny * reach * v);
    bristles.push_back({x, y, share});
    left = std::min(left, x + e.left);
    right = std::max(right, x + e.right);
    top = std::min(top, y + e.top);
    bottom = std::max(bottom, y + e.bottom);
  }
  if (bristles.empty()) return;
  const Rect all{static_cast<int16_t>(std::max<double>(clip.top, std::floor(top))),
                 static_cast<int16_t>(std::max<double>(clip.left, std::floor(left))),
                 static_cast<int16_t>(std::min<double>(clip.bottom, std::ceil(bottom))),
                 static_cast<int16_t>(std::min<double>(clip.right, std::ceil(right)))};
  if (all.right <= all.left || all.bottom <= all.top) return;
  footprint_.rect = all;
  const int32_t w = footprint_.width();
  footprint_.coverage.assign(static_cast<size_t>(w) * footprint_.height(), 0);
  for (const Bristle& br : bristles) {
    StampStrength s = strength;
    s.opacity = static_cast<uint32_t>(std::lround(strength.opacity * br.share));
    dab->stamp(br.x, br.y, d.radius, d.angle, all, part_, s, d.squeeze_x, d.squeeze_y);
    if (part_.empty()) continue;
    const int32_t pw = part_.width();
    for (int32_t y = part_.rect.top; y < part_.rect.bottom; ++y) {
      const uint16_t* from = part_.coverage.data() + static_cast<size_t>(y - part_.rect.top) * pw;
      uint16_t* to = footprint_.coverage.data() + static_cast<size_t>(y - all.top) * w + (part_.rect.left - all.left);
      for (int32_t x = 0; x < pw; ++x) to[x] = std::max(to[x], from[x]);
    }
  }
}

int32_t Engine::direction_cell(int32_t count, bool inverted) const {
  // A full turn of the stroke's directions goes round the rank's images once, each image
  // centred on its own share of the turn, so that a stroke wavering about an image's direction
  // keeps to it; the Direction Rank setting (a fraction of a turn) is the direction of the
  // first image, and inverting runs the images the other way round.
  double turn = direction() / (2.0 * kHalfTurn) - static_cast<double>(brush_.direction_rank);
  if (!std::isfinite(turn)) return 0;
  turn -= std::floor(turn);
  if (inverted) turn = 1.0 - turn;
  return static_cast<int32_t>(std::lround(turn * count)) % count;
}

void Engine::choose_cell(DabParams& d, const PenState& p) {
  const BrushVariantRecord& b = brush_;
  const int8_t sources[3] = {b.rank1_animator, b.rank2_animator, b.rank3_animator};
  const uint32_t inverts[3] = {brush::kBehaviorRank1Invert, brush::kBehaviorRank2Invert, brush::kBehaviorRank3Invert};
  const int32_t rank = std::clamp<int32_t>(nozzle_.rank[0], 1, 3);
  for (int32_t r = 0; r < 3; ++r) {
    int32_t count = r < rank ? nozzle_.rank[r + 1] : 1;
    if (count <= 0) count = 1;
    int32_t index = 0;
    if (r >= rank || count == 1) {
      index = 0;
    } else if (sources[r] == brush::kExprSequential) {
      // The host's stepping counter of this rank: read, then advanced.
      int32_t* counter = nozzle_.nozzle_counters[r];
      const int32_t at = counter ? *counter : static_cast<int32_t>(dab_index_);
      index = ((at % count) + count) % count;
      if (counter) *counter = (index + 1) % count;
    } else if (sources[r] == brush::kExprDirection) {
      index = direction_cell(count, (b.behavior_flags & inverts[r]) != 0);
    } else {
      const double e = expression(sources[r], inverts[r], b.direction_rank, p, p.x, p.y);
      index = std::min(count - 1, static_cast<int32_t>(e * count));
    }
    d.ranks[r] = index;
  }
}

bool Engine::onto_brush_grid(DabParams& d) {
  // The squares are those the nozzle's cells fill at the brush's size, counted from the
  // picture's corner, so that the images of a stroke lie side by side without overlapping.
  const int32_t cell_width = std::max<int32_t>(1, nozzle_.cell_width), cell_height = std::max<int32_t>(1, nozzle_.cell_height);
  const double scale = nozzle_cell_scale(std::max(0.25, static_cast<double>(brush_.radius)), cell_width, cell_height);
  const double across = cell_width * scale, down = cell_height * scale;
  if (!std::isfinite(d.x) || !std::isfinite(d.y)) return false;
  const auto column = static_cast<int64_t>(std::floor(d.x / across)), row = static_cast<int64_t>(std::floor(d.y / down));
  if (grid_square_known_ && column == grid_column_ && row == grid_row_) return false;
  grid_square_known_ = true;
  grid_column_ = column;
  grid_row_ = row;
  d.x = (static_cast<double>(column) + 0.5) * across;
  d.y = (static_cast<double>(row) + 0.5) * down;
  return true;
}

bool Engine::stamp_nozzle(const DabParams& d, const Rect& clip) {
  auto* nozzle = static_cast<picture*>(nozzle_.nozzle);
  if (!nozzle || !functions_.get_plane_database) return false;
  IPictureDatabase* db = functions_.get_plane_database(nozzle, 0);
  int16_t height = 0, width = 0;
  if (functions_.plugin_picture_size_callback) functions_.plugin_picture_size_callback(nozzle, &height, &width);
  if (!db || !db->IsValid()) return false;
  const int32_t rank = std::clamp<int32_t>(nozzle_.rank[0], 1, 3);
  const int32_t n1 = rank >= 1 ? std::max<int16_t>(1, nozzle_.rank[1]) : 1;
  const int32_t n2 = rank >= 2 ? std::max<int16_t>(1, nozzle_.rank[2]) : 1;
  const int32_t cell = d.ranks[0] + n1 * (d.ranks[1] + n2 * d.ranks[2]);
  if (!nozzle_cell_.read(db, width, height, nozzle_.cells_across, nozzle_.cell_width, nozzle_.cell_height, cell))
    return false;
  nozzle_cell_.stamp(d.x, d.y, d.radius, d.angle, clip, footprint_, dab_opacity_);
  return !footprint_.empty();
}

void Engine::sample_cells(EnginePoint at, std::array<uint32_t, PaintWell::kCells>& out, bool depth,
                          std::array<uint16_t, PaintWell::kCells>* depths) {
  out.fill(paint_colour_);
  picture* target = context_.paint_target ? *context_.paint_target : nullptr;
  if (!target || !functions_.get_plane_database) return;
  IPictureDatabase* db = functions_.get_plane_database(target, depth ? 2 : 0);
  if (!db || !db->IsValid()) return;
  const int32_t columns = db->GetXTiles() * kSide, rows = db->GetYTiles() * kSide;
  sample_cells_with(
      [db, columns, rows](int32_t h, int32_t v) {
        return db->GetPixel(static_cast<int16_t>(std::clamp(v, 0, rows - 1)),
                            static_cast<int16_t>(std::clamp(h, 0, columns - 1)));
      },
      at, out, depth ? depths : nullptr);
}

void Engine::sample_cells_with(const CellReader& read, EnginePoint at, std::array<uint32_t, PaintWell::kCells>& out,
                               std::array<uint16_t, PaintWell::kCells>* depths) {
  // The cells lie across the brush at its resting angle, one brush radius either side.
  const double radius = std::max(1.0, static_cast<double>(brush_.radius));
  const double rest = screen_turn(brush_.base_angle);
  const double c = std::cos(rest), s = std::sin(rest);
  for (int32_t i = 0; i < PaintWell::kCells; ++i) {
    const double u = ((i + 0.5) / PaintWell::kCells) * 2.0 - 1.0;
    const uint32_t v = read(static_cast<int32_t>(std::lround(at.h - u * radius * s)),
                            static_cast<int32_t>(std::lround(at.v + u * radius * c)));
    if (depths)
      (*depths)[static_cast<size_t>(i)] = static_cast<uint16_t>(std::min<uint32_t>(v, 0xFFFF));
    else
      out[static_cast<size_t>(i)] = v & 0x00FFFFFFu;
  }
}

Engine::CellReader Engine::shown_colours() const {
  canvas* document = context_.current_canvas ? *context_.current_canvas : nullptr;
  if (!document || !functions_.sample_canvas_shown) return {};
  const host_proc::CanvasPixel shown = functions_.sample_canvas_shown;
  return [document, shown](int32_t h, int32_t v) {
    return shown(document, static_cast<int16_t>(std::clamp<int32_t>(h, INT16_MIN, INT16_MAX)),
                 static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)));
  };
}

void Engine::lay_wrapped_copies(const DabParams& d, StampStrength strength, bool single) {
  const Rect clip = picture_clip();
  BuiltDab* dab = current_dab();
  const bool hose = brush_.stroke_type == brush::kStrokeImageHose;
  const int32_t width = clip.right, height = clip.bottom;
  if (width <= 0 || height <= 0) return;
  // How far the dab reaches from its centre, generously: a stamp that misses the picture lays
  // nothing.
  const double reach = d.radius * std::max({1.0, d.squeeze_x, d.squeeze_y}) * 2.0 + 4.0;
  const int32_t shift = frame_.tiling_offset;
  // The picture shows again as tiles; tile (i, j) holds the picture moved by (tx, ty). The part
  // of the dab over that tile is the picture's, moved back.
  for (int32_t j = -1; j <= 1; ++j) {
    for (int32_t i = -2; i <= 2; ++i) {
      if (i == 0 && j == 0) continue;
      double tx = static_cast<double>(i) * width, ty = static_cast<double>(j) * height;
      if (frame_.tiling == 2) tx -= static_cast<double>(j) * shift;
      if (frame_.tiling == 3) ty -= static_cast<double>(i) * shift;
      DabParams copy = d;
      copy.x = d.x - tx;
      copy.y = d.y - ty;
      if (copy.x + reach < 0 || copy.x - reach >= width || copy.y + reach < 0 || copy.y - reach >= height) continue;
      small_.taken = false;
      if (model_)
        stamp_model(copy, clip);
      else if (hose)
        stamp_nozzle(copy, clip);
      else if (brush_.stroke_type == brush::kStrokeRake)
        stamp_rake(copy, dab, clip, strength);
      else
        dab->stamp(copy.x, copy.y, copy.radius, copy.angle, clip, footprint_, strength, copy.squeeze_x, copy.squeeze_y,
                   nullptr);
      if (footprint_.empty()) continue;
      paint_footprint(copy, single);
    }
  }
}

}  // namespace dabworks
