#include "paint/water_color_diffusion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "content/current_paper.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/brush_host.h"
#include "paint/water_color_layer.h"
#include "paint/water_color_random.h"
#include "PicDB/picture_database.h"
#include "scripts/session_script.h"
#include "tbx_rect.h"

const RingCell kDiffusionRing[16] = {{0, 2},  {-1, 2}, {-2, 2}, {-2, 1}, {-2, 0},  {-2, -1}, {-2, -2}, {-1, -2},
                                     {0, -2}, {1, -2}, {2, -2}, {2, -1}, {2, 0},   {2, 1},   {2, 2},   {1, 2}};

namespace {

constexpr int16_t kNoMemoryAlert = 11;
constexpr float kWindPotential = 40.0f;
// The 8-neighbour diffusion weighs its directions in this order; the first of equals wins.
constexpr uint16_t kAccurateOrder[8] = {4, 0, 12, 8, 6, 2, 14, 10};
constexpr uint16_t kFastOrder[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

uint32_t channel(uint32_t pigment, int shift) { return (pigment >> shift) & 0x3FF; }

// The snapshot and current rows of the window: water as floats, pigment packed.
struct DiffusionWindow {
  std::vector<float> snapshot_water, current_water;
  std::vector<uint32_t> snapshot_pigment, current_pigment;
  std::vector<uint32_t> scratch;
  int16_t n = 0;
};

DiffusionWindow& window() {
  static DiffusionWindow w;
  return w;
}

// A paper index wrapped the way the diffusion takes it: a negative column start is 0, a negative
// row start is the last row.
int32_t paper_start(int32_t v, int32_t size, int32_t when_negative) {
  if (size <= 0) return 0;
  const int32_t m = v % size;
  return m < 0 ? when_negative : m;
}

}  // namespace

WindTable& wind_table() {
  static WindTable t;
  return t;
}

void update_wind_table() {
  const BrushVariantRecord& b = current_brush_variant;
  WindTable& t = wind_table();
  const uint8_t accurate = b.diffuse_accurate ? 1 : 0;
  if (t.valid && t.angle == b.diffuse_direction && t.strength == b.diffuse_direction_amount && t.accurate == accurate)
    return;
  std::fill(std::begin(t.weights), std::end(t.weights), 0.0f);
  const int step = accurate ? 2 : 1;
  // The angle is taken into one turn so that the pair's fraction lies between its directions.
  double a = std::fmod(static_cast<double>(b.diffuse_direction), 2 * M_PI);
  if (a < 0) a += 2 * M_PI;
  const double wx = std::cos(a), wy = std::sin(a);
  auto vector_of = [](int i, double& x, double& y) {
    x = kDiffusionRing[i].column;
    y = -kDiffusionRing[i].row;
    const double length = std::hypot(x, y);
    x /= length;
    y /= length;
  };
  int v = 16 - step, n = 0;
  for (int candidate = 0; candidate < 16; candidate += step) {
    const int next = (candidate + step) % 16;
    double vx, vy, nx, ny;
    vector_of(candidate, vx, vy);
    vector_of(next, nx, ny);
    if (nx * wy - ny * wx <= 0.00001 && wx * vy - wy * vx <= 0.00001) {
      v = candidate;
      n = next;
      break;
    }
  }
  double vx, vy, nx, ny;
  vector_of(v, vx, vy);
  vector_of(n, nx, ny);
  double av = std::atan2(vy, vx);
  if (av < 0) av += 2 * M_PI;
  double an = std::atan2(ny, nx);
  if (an < av) an += 2 * M_PI;
  const double f = (a - av) / (an - av);
  t.weights[v] = static_cast<float>(1.0 - f);
  t.weights[n] = static_cast<float>(f);
  t.angle = b.diffuse_direction;
  t.strength = b.diffuse_direction_amount;
  t.accurate = accurate;
  t.valid = 1;
}

float flow_potential(float dw, int16_t dp, uint16_t i) {
  const BrushVariantRecord& b = current_brush_variant;
  const float x = next_water_color_random();
  float p = x + dw + b.capillary_factor * static_cast<float>(dp);
  const float wind = wind_table().weights[i & 15];
  if (wind > 0.0f && wind > x) p += kWindPotential * b.diffuse_direction_amount;
  return p;
}

void transfer_water_and_pigment(uint32_t centre_snapshot_pigment, float centre_snapshot_water,
                                uint32_t& centre_pigment, float& centre_water, float neighbour_snapshot_water,
                                uint32_t& neighbour_pigment, float& neighbour_water) {
  const float u = (centre_snapshot_water - neighbour_snapshot_water) * current_brush_variant.diffusion_amount;
  if (!(u > 0.0f)) return;
  if (centre_pigment != 0 || neighbour_pigment != 0) {
    const int64_t f = static_cast<int64_t>(std::floor(static_cast<double>(u / centre_snapshot_water) * 65536.0 + 0.5));
    uint32_t centre = 0, neighbour = 0;
    for (int shift : {20, 10, 0}) {
      const int64_t m = (static_cast<int64_t>(channel(centre_snapshot_pigment, shift)) * f) >> 16;
      const int64_t c = static_cast<int64_t>(channel(centre_pigment, shift));
      const int64_t nb = static_cast<int64_t>(channel(neighbour_pigment, shift));
      centre |= static_cast<uint32_t>(std::max<int64_t>(c - m, 0)) << shift;
      neighbour |= static_cast<uint32_t>(std::min<int64_t>(nb + m, kMaxPigment)) << shift;
    }
    centre_pigment = centre;
    neighbour_pigment = neighbour;
  }
  centre_water -= u;
  neighbour_water += u;
}

bool ensure_diffusion_window_buffers(int16_t n) {
  DiffusionWindow& w = window();
  if (w.n >= n) return true;
  try {
    // Five rows of each group: the reach of the 16-direction diffusion.
    const size_t size = static_cast<size_t>(n) * 5;
    w.snapshot_water.assign(size, 0.0f);
    w.current_water.assign(size, 0.0f);
    w.snapshot_pigment.assign(size, 0);
    w.current_pigment.assign(size, 0);
    w.scratch.assign(static_cast<size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    w = DiffusionWindow{};
    error_alert(kNoMemoryAlert);
    return false;
  }
  w.n = n;
  return true;
}

void water_color_layer::evaporate_and_deposit() {
  IPictureDatabase* water = plane_database(kWaterPlane);
  IPictureDatabase* deposited = plane_database(kDepositedPlane);
  IPictureDatabase* suspended = plane_database(kSuspendedPlane);
  const ShortRect r{std::max<int16_t>(wet_rect.top, 0), std::max<int16_t>(wet_rect.left, 0),
                    std::min(wet_rect.bottom, height), std::min(wet_rect.right, width)};
  if (!water || !deposited || !suspended || tbx_empty_rect(r)) {
    dry = 1;
    return;
  }
  for (int16_t code : {kSuspendedCode, kDepositedCode, kWaterCode}) save_water_color_plane_tiles(this, code, r);
  if (!ensure_water_color_row_buffers(width)) return;
  const BrushVariantRecord& b = current_brush_variant;
  const PaperTexture paper = current_paper_texture();
  const int16_t count = static_cast<int16_t>(r.right - r.left);
  WaterColorRowBuffers& rows = water_color_row_buffers();
  uint32_t* w = rows.water;
  uint32_t* d = rows.pigment_b;
  uint32_t* s = rows.pigment_a;
  int16_t top = INT16_MAX, left = INT16_MAX, bottom = INT16_MIN, right = INT16_MIN;
  auto wrap = [](int32_t v, int32_t size) { return size > 0 ? ((v % size) + size) % size : 0; };
  for (int16_t v = r.top; v < r.bottom; ++v) {
    water->pb_get(v, r.left, count, w);
    deposited->pb_get(v, r.left, count, d);
    suspended->pb_get(v, r.left, count, s);
    const uint8_t* paper_row =
        paper.bytes ? paper.bytes + static_cast<ptrdiff_t>(wrap(v - paper.offset_v, paper.height)) * paper.row_bytes : nullptr;
    int32_t paper_column = wrap(r.left - paper.offset_h, paper.width);
    bool changed_row = false;
    for (int16_t i = 0; i < count; ++i) {
      const int32_t here = paper_column;
      if (++paper_column >= paper.width) paper_column = 0;
      const float water_here = water_value(w[i]);
      if (!(water_here > 0.0f)) continue;
      changed_row = true;
      uint32_t dr = channel(d[i], 20), dg = channel(d[i], 10), db = channel(d[i], 0);
      uint32_t sr = channel(s[i], 20), sg = channel(s[i], 10), sb = channel(s[i], 0);
      bool moved = false;
      if (b.pickup > 0.0f) {
        const auto lift = [&](uint32_t& from, uint32_t& into) {
          const uint32_t m = static_cast<uint32_t>(static_cast<float>(from) * b.pickup);
          const uint32_t taken = std::min(m, from);
          from -= taken;
          into += taken;
        };
        lift(dr, sr), lift(dg, sg), lift(db, sb);
        moved = true;
      }
      float settle, evaporated;
      if (water_here < b.evaporation_threshold) {
        settle = 1.0f;
        evaporated = water_here;
      } else {
        evaporated = b.evaporation_threshold + (water_here - b.evaporation_threshold) * b.dry_rate;
        settle = std::clamp(evaporated / water_here, 0.0f, 1.0f);
        if (settle != 1.0f) {
          const float grain = paper_row ? paper_row[here] : 255.0f;
          settle *= 1.0f + (grain / 255.0f - 1.0f) * b.grain_soak_in;
        }
      }
      if (settle > 0.0f) {
        const auto drop = [&](uint32_t& from, uint32_t& into) {
          const uint32_t m = static_cast<uint32_t>(static_cast<float>(from) * settle);
          const uint32_t taken = std::min(m, from);
          from -= taken;
          into += taken;
        };
        drop(sr, dr), drop(sg, dg), drop(sb, db);
        moved = true;
      }
      if (moved) {
        d[i] = pack_pigment(dr, dg, db);
        s[i] = pack_pigment(sr, sg, sb);
      }
      const float left_over = water_here - evaporated;
      w[i] = water_bits(std::max(left_over, 0.0f));
      if (left_over > 0.0f) {
        const int16_t h = static_cast<int16_t>(r.left + i);
        top = std::min(top, v);
        bottom = std::max<int16_t>(bottom, static_cast<int16_t>(v + 1));
        left = std::min(left, h);
        right = std::max<int16_t>(right, static_cast<int16_t>(h + 1));
      }
    }
    if (!changed_row) continue;
    water->pb_put(v, r.left, count, w);
    deposited->pb_put(v, r.left, count, d);
    suspended->pb_put(v, r.left, count, s);
  }
  if (top == INT16_MAX) {
    // Nothing stays wet: the rectangle keeps its last extent.
    dry = 1;
    return;
  }
  dry = 0;
  wet_rect = ShortRect{top, left, bottom, right};
}

void water_color_layer::diffuse(int16_t reach) {
  if (dry) return;
  IPictureDatabase* water = plane_database(kWaterPlane);
  IPictureDatabase* suspended = plane_database(kSuspendedPlane);
  if (!water || !suspended) return;
  // Painting may have reported a rectangle reaching past the layer's edges.
  const ShortRect R{std::max<int16_t>(wet_rect.top, 0), std::max<int16_t>(wet_rect.left, 0),
                    std::min(wet_rect.bottom, height), std::min(wet_rect.right, width)};
  if (tbx_empty_rect(R)) return;
  const ShortRect grown{static_cast<int16_t>(std::max(R.top - reach, 0)), static_cast<int16_t>(std::max(R.left - reach, 0)),
                        static_cast<int16_t>(std::min<int32_t>(R.bottom + reach, height)),
                        static_cast<int16_t>(std::min<int32_t>(R.right + reach, width))};
  for (int16_t code : {kSuspendedCode, kWaterCode}) save_water_color_plane_tiles(this, code, grown);
  if (!ensure_diffusion_window_buffers(static_cast<int16_t>(width + 2 * reach))) return;
  update_wind_table();
  DiffusionWindow& win = window();
  const int32_t span = 2 * reach + 1;           // rows in the window
  const int32_t first_column = R.left - reach;  // of the window
  const int32_t columns = (R.right - R.left) + 2 * reach;
  // The window rows are a ring: layer row y sits at slot (y - R.top + reach) mod span.
  auto slot = [&](int32_t y) { return static_cast<size_t>(((y - R.top + reach) % span + span) % span) * win.n; };
  auto load = [&](int32_t y) {
    const size_t at = slot(y);
    float* sw = win.snapshot_water.data() + at;
    uint32_t* sp = win.snapshot_pigment.data() + at;
    if (y < 0 || y >= height) {
      std::fill(sw, sw + columns, 0.0f);
      std::fill(sp, sp + columns, 0u);
    } else {
      water->pb_get_extended(static_cast<int16_t>(y), static_cast<int16_t>(first_column), static_cast<int16_t>(columns),
                             win.scratch.data());
      for (int32_t i = 0; i < columns; ++i) sw[i] = water_value(win.scratch[static_cast<size_t>(i)]);
      suspended->pb_get_extended(static_cast<int16_t>(y), static_cast<int16_t>(first_column), static_cast<int16_t>(columns), sp);
    }
    std::copy(sw, sw + columns, win.current_water.data() + at);
    std::copy(sp, sp + columns, win.current_pigment.data() + at);
  };
  // Only the part of a row inside the layer is written; the rest of the flow is lost.
  auto store = [&](int32_t y) {
    if (y < 0 || y >= height) return;
    const int32_t a = std::max<int32_t>(first_column, 0), e = std::min<int32_t>(first_column + columns, width);
    if (e <= a) return;
    const size_t at = slot(y) + static_cast<size_t>(a - first_column);
    for (int32_t i = 0; i < e - a; ++i) win.scratch[static_cast<size_t>(i)] = water_bits(win.current_water[at + i]);
    water->pb_put(static_cast<int16_t>(y), static_cast<int16_t>(a), static_cast<int16_t>(e - a), win.scratch.data());
    suspended->pb_put(static_cast<int16_t>(y), static_cast<int16_t>(a), static_cast<int16_t>(e - a),
                      win.current_pigment.data() + at);
  };
  // Paper positions of the window: its first column and its top row.
  const PaperTexture paper = current_paper_texture();
  const BrushHostGlobals& g = brush_host_globals;
  const int32_t paper_column0 = paper_start(first_column + g.wet_grain_phase_h, paper.width, 0);
  const int32_t paper_row0 = paper_start(R.top - reach + g.wet_grain_phase_v, paper.height, paper.height - 1);
  auto paper_at = [&](int32_t y, int32_t x) -> int16_t {
    if (!paper.bytes) return 255;
    const int32_t row = (paper_row0 + (y - (R.top - reach))) % paper.height;
    const int32_t column = (paper_column0 + (x - first_column)) % paper.width;
    return paper.bytes[static_cast<ptrdiff_t>(row) * paper.row_bytes + column];
  };
  const uint16_t* order = reach == 1 ? kAccurateOrder : kFastOrder;
  const int directions = reach == 1 ? 8 : 16;
  const int divisor = reach == 1 ? 2 : 1;
  for (int32_t y = R.top - reach; y < R.top + reach; ++y) load(y);
  // Each direction's cell: its window row (0 .. 2 * reach) and column offset.
  int32_t cell_row[16], cell_column[16];
  for (int k = 0; k < directions; ++k) {
    cell_row[k] = kDiffusionRing[order[k]].row / divisor + reach;
    cell_column[k] = kDiffusionRing[order[k]].column / divisor;
  }
  for (int32_t y = R.top; y < R.bottom; ++y) {
    load(y + reach);
    size_t base[5];
    for (int32_t dy = -reach; dy <= reach; ++dy) base[dy + reach] = slot(y + dy);
    for (int32_t x = R.left; x < R.right; ++x) {
      const size_t column = static_cast<size_t>(x - first_column);
      const size_t centre = base[reach] + column;
      const float w = win.snapshot_water[centre];
      if (!(w > 0.0f)) continue;
      const int16_t paper_here = paper_at(y, x);
      int best = -1;
      float best_potential = 0.0f;
      size_t best_cell = 0;
      for (int k = 0; k < directions; ++k) {
        const size_t cell = base[cell_row[k]] + column + static_cast<size_t>(cell_column[k]);
        const int16_t dp = paper.bytes ? static_cast<int16_t>(paper_at(y + cell_row[k] - reach, x + cell_column[k]) - paper_here) : 0;
        const float p = flow_potential(w - win.snapshot_water[cell], dp, order[k]);
        if (best < 0 || p > best_potential) {
          best = order[k];
          best_potential = p;
          best_cell = cell;
        }
      }
      transfer_water_and_pigment(win.snapshot_pigment[centre], w, win.current_pigment[centre], win.current_water[centre],
                                 win.snapshot_water[best_cell], win.current_pigment[best_cell],
                                 win.current_water[best_cell]);
    }
    // Row y - reach is beyond the reach of the rows still to come.
    store(y - reach);
  }
  for (int32_t y = R.bottom - reach; y < R.bottom + reach; ++y) store(y);
  wet_rect = grown;
}

void water_color_layer::diffuse_fast() { diffuse(2); }
void water_color_layer::diffuse_accurate() { diffuse(1); }

bool water_color_layer::diffuse_step(ShortRect& changed) {
  if (dry) {
    changed = ShortRect{0, 0, 0, 0};
    return false;
  }
  record_opcode(kDiffuseWaterColorOpcode);
  const ShortRect old = wet_rect;
  evaporate_and_deposit();
  if (current_brush_variant.diffuse_accurate)
    diffuse_accurate();
  else
    diffuse_fast();
  changed = dry ? old : unite_rects(wet_rect, old);
  return true;
}
