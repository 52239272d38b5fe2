#include "paint/water_color_diffusion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <omp.h>
#include <vector>

#include "app/dialogs/alerts.h"
#include "content/current_paper.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/brush_host.h"
#include "paint/plane_tile_grid.h"
#include "paint/stroke_records.h"
#include "paint/water_color_icon_animation.h"
#include "paint/water_color_flow_rows.h"
#include "paint/water_color_layer.h"
#include "paint/water_color_random.h"
#include "PicDB/picture_database.h"
#include "scripts/session_script.h"
#include "tbx_rect.h"

const RingCell kDiffusionRing[16] = {{0, 2},  {-1, 2}, {-2, 2}, {-2, 1}, {-2, 0},  {-2, -1}, {-2, -2}, {-1, -2},
                                     {0, -2}, {1, -2}, {2, -2}, {2, -1}, {2, 0},   {2, 1},   {2, 2},   {1, 2}};

namespace {

constexpr float kWindPotential = 40.0f;
// The 8-neighbour diffusion weighs its directions in this order; the first of equals wins.
constexpr uint16_t kAccurateOrder[8] = {4, 0, 12, 8, 6, 2, 14, 10};
constexpr uint16_t kFastOrder[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

uint32_t channel(uint32_t pigment, int shift) { return (pigment >> shift) & 0x3FF; }

// The work of a flow pass. The pass chooses every centre's neighbour from snapshot values only,
// so the choices are made for the whole area at once, on several threads; then each pixel
// gathers what it gives and receives, in the order in which the centres are handled one after
// another, so that the float sums and the clamps come out exactly as in that order.
struct DiffusionWindow {
  std::vector<int32_t> paper_column;  // the paper column of each window column
  int16_t n = 0;
  // Over the area (window rows by window columns): the snapshot water (float bits) and pigment,
  // and the paper byte.
  std::vector<uint32_t> snapshot_water, snapshot_pigment;
  std::vector<uint8_t> paper;
  // Each centre's choice (the index of the direction evaluated, -1 when nothing moves) and the
  // water and pigment it sends, over the area with a border of one reach, so that a pixel finds
  // every centre that might send to it.
  std::vector<int8_t> choice;
  std::vector<float> sent_water;
  std::vector<uint32_t> sent_pigment;
  // How many centres chose each pixel, over the same area.
  std::vector<uint8_t> senders;
  std::vector<int64_t> row_draws;
};

DiffusionWindow& window() {
  static DiffusionWindow w;
  return w;
}

bool ensure_diffusion_area(size_t cells, size_t choice_cells, size_t rows) {
  DiffusionWindow& w = window();
  try {
    if (w.snapshot_water.size() < cells) {
      w.snapshot_water.resize(cells);
      w.snapshot_pigment.resize(cells);
      w.paper.resize(cells);
    }
    if (w.choice.size() < choice_cells) {
      w.choice.resize(choice_cells);
      w.sent_pigment.resize(choice_cells);
      w.sent_water.resize(choice_cells);
      // A count is read as the first byte of four.
      w.senders.resize(choice_cells + 3);
    }
    if (w.row_draws.size() < rows) w.row_draws.resize(rows);
  } catch (const std::bad_alloc&) {
    w.snapshot_water = {}, w.snapshot_pigment = {}, w.sent_pigment = {}, w.sent_water = {}, w.paper = {};
    w.choice = {}, w.senders = {}, w.row_draws = {};
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  return true;
}

// Threads for a pass over this many pixels: a small area costs less than waking a team, and
// beyond eight threads a team that waits at each of the step's joins for a thread the system has
// put aside (other work holding the cores) loses more than the extra threads gain.
int32_t step_threads(int64_t pixels) {
  if (pixels < 128 * 128 || omp_in_parallel()) return 1;
  return std::clamp(omp_get_max_threads(), 1, 8);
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
                                uint32_t& neighbour_pigment, float& neighbour_water, int32_t senders) {
  float u = (centre_snapshot_water - neighbour_snapshot_water) * current_brush_variant.diffusion_amount;
  if (!(u > 0.0f)) return;
  if (senders > 1) u /= static_cast<float>(senders);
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
    w.paper_column.assign(static_cast<size_t>(std::max<int16_t>(n, 0)), 0);
  } catch (const std::bad_alloc&) {
    w.paper_column = {};
    w.n = 0;
    error_alert(kOutOfMemoryAlert);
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
  PlaneTileGrid water_tiles, deposited_tiles, suspended_tiles;
  if (!water_tiles.hold(water, r) || !deposited_tiles.hold(deposited, r) || !suspended_tiles.hold(suspended, r)) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  const BrushVariantRecord& b = current_brush_variant;
  const EvaporationPass pass{b.pickup, b.evaporation_threshold, b.dry_rate, b.grain_soak_in};
  PaperTexture paper = current_paper_texture();
  if (paper.width <= 0 || paper.height <= 0) paper.bytes = nullptr;
  auto wrap = [](int32_t v, int32_t size) { return size > 0 ? ((v % size) + size) % size : 0; };
  const int32_t count = r.right - r.left;
  // The paper column of each column of the rectangle; each row gathers its bytes through it.
  std::vector<int32_t>& paper_column = window().paper_column;
  std::vector<uint8_t>& grain = window().paper;
  try {
    if (paper.bytes) {
      if (paper_column.size() < static_cast<size_t>(count)) paper_column.resize(static_cast<size_t>(count));
      if (grain.size() < static_cast<size_t>(count) * (r.bottom - r.top)) grain.resize(static_cast<size_t>(count) * (r.bottom - r.top));
    }
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  if (paper.bytes) {
    const int32_t first = wrap(r.left - paper.offset_h, paper.width);
    for (int32_t i = 0; i < count; ++i) paper_column[static_cast<size_t>(i)] = (first + i) % paper.width;
  }
  int32_t top = INT32_MAX, left = INT32_MAX, bottom = INT32_MIN, right = INT32_MIN;
  const int32_t threads = step_threads(static_cast<int64_t>(r.bottom - r.top) * count);
#pragma omp parallel for schedule(dynamic, 16) num_threads(threads) reduction(min : top, left) reduction(max : bottom, right)
  for (int32_t v = r.top; v < r.bottom; ++v) {
    uint8_t* row_grain = nullptr;
    if (paper.bytes) {
      row_grain = grain.data() + static_cast<size_t>(v - r.top) * count;
      const uint8_t* paper_row = paper.bytes + static_cast<ptrdiff_t>(wrap(v - paper.offset_v, paper.height)) * paper.row_bytes;
      for (int32_t i = 0; i < count; ++i) row_grain[i] = paper_row[paper_column[static_cast<size_t>(i)]];
    }
    // Runs along the row within one tile at a time.
    for (int32_t x = r.left; x < r.right;) {
      const int32_t run = std::min<int32_t>(r.right, (x / PlaneTileGrid::kSide + 1) * PlaneTileGrid::kSide) - x;
      int32_t last = -1;
      const int32_t first = evaporate_row(pass, water_tiles.at(v, x), deposited_tiles.at(v, x), suspended_tiles.at(v, x),
                                          row_grain ? row_grain + (x - r.left) : nullptr, run, last);
      if (first < run) {
        top = std::min(top, v);
        bottom = std::max(bottom, v + 1);
        left = std::min(left, x + first);
        right = std::max(right, x + last + 1);
      }
      x += run;
    }
  }
  if (top == INT32_MAX) {
    // Nothing stays wet: the rectangle keeps its last extent.
    dry = 1;
    return;
  }
  dry = 0;
  wet_rect = ShortRect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                       static_cast<int16_t>(right)};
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
  // The window: the wet rectangle with a border of one reach, rows top0 .. and columns first_column ..
  const int32_t top0 = R.top - reach, first_column = R.left - reach;
  const int32_t wet_rows = R.bottom - R.top, wet_columns = R.right - R.left;
  const int32_t rows = wet_rows + 2 * reach, columns = wet_columns + 2 * reach;
  const int32_t choice_stride = columns + 2 * reach;
  const size_t cells = static_cast<size_t>(rows) * columns;
  const size_t choice_cells = static_cast<size_t>(rows + 2 * reach) * choice_stride;
  if (!ensure_diffusion_area(cells, choice_cells, static_cast<size_t>(wet_rows))) return;
  PlaneTileGrid water_tiles, suspended_tiles;
  const ShortRect window_rect{static_cast<int16_t>(top0), static_cast<int16_t>(first_column),
                              static_cast<int16_t>(top0 + rows), static_cast<int16_t>(first_column + columns)};
  if (!water_tiles.hold(water, window_rect) || !suspended_tiles.hold(suspended, window_rect)) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  // Paper positions of the window: its first column and its top row.
  PaperTexture paper = current_paper_texture();
  if (paper.width <= 0 || paper.height <= 0) paper.bytes = nullptr;
  const BrushHostGlobals& g = brush_host_globals;
  const int32_t paper_column0 = paper_start(first_column + g.wet_grain_phase_h, paper.width, 0);
  const int32_t paper_row0 = paper_start(top0 + g.wet_grain_phase_v, paper.height, paper.height - 1);
  if (paper.bytes)
    for (int32_t j = 0; j < columns; ++j) win.paper_column[static_cast<size_t>(j)] = (paper_column0 + j) % paper.width;

  const uint16_t* order = reach == 1 ? kAccurateOrder : kFastOrder;
  const int directions = reach == 1 ? 8 : 16;
  const int divisor = reach == 1 ? 2 : 1;
  const BrushVariantRecord& b = current_brush_variant;
  FlowPass pass;
  pass.water = win.snapshot_water.data();
  pass.pigment = win.snapshot_pigment.data();
  pass.paper = paper.bytes ? win.paper.data() : nullptr;
  pass.columns = columns;
  pass.reach = reach;
  pass.choice_stride = choice_stride;
  pass.directions = directions;
  pass.capillary = b.capillary_factor;
  pass.amount = b.diffusion_amount;
  pass.wind_push = kWindPotential * b.diffuse_direction_amount;
  pass.choice = win.choice.data();
  pass.sent_water = win.sent_water.data();
  pass.sent_pigment = win.sent_pigment.data();
  pass.senders = win.senders.data();
  // What a pixel gathers, in the order the centres are handled: first itself as a centre is
  // placed among the senders by where they lie (rows above first, then to the left).
  std::pair<int32_t, int32_t> sender[17];
  pass.gathers = 0;
  sender[pass.gathers] = {0, 0};
  pass.gather_cell[pass.gathers] = 0;
  pass.gather_choice[pass.gathers++] = -1;
  for (int k = 0; k < directions; ++k) {
    const int32_t row = kDiffusionRing[order[k]].row / divisor, column = kDiffusionRing[order[k]].column / divisor;
    pass.cell[k] = static_cast<ptrdiff_t>(row) * columns + column;
    pass.choice_cell[k] = static_cast<ptrdiff_t>(row) * choice_stride + column;
    pass.wind[k] = wind_table().weights[order[k]];
    // The centre that sends to a pixel this way lies at minus the cell from it.
    sender[pass.gathers] = {-row, -column};
    pass.gather_cell[pass.gathers] = -pass.choice_cell[k];
    pass.gather_choice[pass.gathers++] = static_cast<int8_t>(k);
  }
  for (int32_t e = 1; e < pass.gathers; ++e)
    for (int32_t f = e; f > 0 && sender[f] < sender[f - 1]; --f) {
      std::swap(sender[f], sender[f - 1]);
      std::swap(pass.gather_cell[f], pass.gather_cell[f - 1]);
      std::swap(pass.gather_choice[f], pass.gather_choice[f - 1]);
    }
  uint32_t* const sw = win.snapshot_water.data();
  uint32_t* const sp = win.snapshot_pigment.data();
  uint8_t* const pp = win.paper.data();
  int64_t* const row_draws = win.row_draws.data();
  const int32_t threads = step_threads(static_cast<int64_t>(rows) * columns);

  // The snapshot, the paper bytes, and the wet centres of each row (each takes one random value
  // per direction, in turn).
#pragma omp parallel for schedule(dynamic, 16) num_threads(threads)
  for (int32_t wy = 0; wy < rows; ++wy) {
    const size_t at = static_cast<size_t>(wy) * columns;
    water_tiles.get_row(top0 + wy, first_column, columns, sw + at);
    suspended_tiles.get_row(top0 + wy, first_column, columns, sp + at);
    if (paper.bytes) {
      const uint8_t* row = paper.bytes + static_cast<ptrdiff_t>((paper_row0 + wy) % paper.height) * paper.row_bytes;
      for (int32_t j = 0; j < columns; ++j) pp[at + j] = row[win.paper_column[static_cast<size_t>(j)]];
    }
    if (wy >= reach && wy < reach + wet_rows) {
      int64_t wet = 0;
      for (int32_t j = reach; j < reach + wet_columns; ++j) wet += water_value(sw[at + j]) > 0.0f;
      row_draws[wy - reach] = wet * directions;
    }
  }
  int64_t draws = 0;
  for (int32_t i = 0; i < wet_rows; ++i) {
    const int64_t n = row_draws[i];
    row_draws[i] = draws;
    draws += n;
  }
  // Eight centres' draws at once are read straight on from the run.
  const WaterColorRandomRun random = water_color_random_run(8 * directions);
  pass.random = random.values;
  pass.period = random.period;
  pass.lookahead = 8 * directions;

  // Each wet centre's neighbour (the first of the greatest potentials), then every pixel of the
  // grown rectangle takes what it sends and receives, straight in the tiles; only the part inside
  // the layer is written, the rest of the flow is lost. The window goes in bands of rows, each
  // band's rows gathered as soon as the rows around them are chosen, while what they send is
  // still in the cache; the rows next to a band's edges wait until every band has chosen.
  const int32_t band_rows = std::max<int32_t>(32, 6 * reach);
  const int32_t bands = (rows + band_rows - 1) / band_rows;
  auto choose_row = [&](int32_t wy) {
    int8_t* row = pass.choice + static_cast<size_t>(wy + reach) * choice_stride;
    std::fill(row, row + choice_stride, static_cast<int8_t>(-1));
    const int32_t i = wy - reach;
    if (i >= 0 && i < wet_rows)
      choose_flow_row(pass, wy, reach, reach + wet_columns,
                      static_cast<int32_t>((random.next + row_draws[i] % random.period) % random.period));
  };
  auto gather_row = [&](int32_t wy) {
    const int32_t y = top0 + wy;
    if (y < grown.top || y >= grown.bottom) return;
    for (int32_t x = grown.left; x < grown.right;) {
      const int32_t run = std::min<int32_t>(grown.right, (x / PlaneTileGrid::kSide + 1) * PlaneTileGrid::kSide) - x;
      gather_flow_row(pass, wy, x - first_column, run, water_tiles.at(y, x), suspended_tiles.at(y, x));
      x += run;
    }
  };
  // The choice rows beyond the window's, which no centre fills.
  std::fill(pass.choice, pass.choice + static_cast<size_t>(reach) * choice_stride, static_cast<int8_t>(-1));
  std::fill(pass.choice + static_cast<size_t>(rows + reach) * choice_stride, pass.choice + choice_cells, static_cast<int8_t>(-1));
  // A row's counts need the choices one reach round it, its shares the counts one reach round
  // it, and its gather the shares one reach round it: inside a band they follow the choosing at
  // those distances, and the rows near a band's edges wait for the other bands.
  auto count_row = [&](int32_t wy) { count_flow_row(pass, wy, 0, columns); };
  auto share_row = [&](int32_t wy) {
    const int32_t i = wy - reach;
    if (i >= 0 && i < wet_rows) share_flow_row(pass, wy, reach, reach + wet_columns);
  };
  const int32_t count_lag = reach, share_lag = 2 * reach, gather_lag = 3 * reach;
#pragma omp parallel num_threads(threads)
  {
#pragma omp for schedule(dynamic, 1)
    for (int32_t band = 0; band < bands; ++band) {
      const int32_t a = band * band_rows, e = std::min(rows, a + band_rows);
      for (int32_t wy = a; wy < e; ++wy) {
        choose_row(wy);
        if (wy - count_lag >= a + count_lag) count_row(wy - count_lag);
        if (wy - share_lag >= a + share_lag) share_row(wy - share_lag);
        if (wy - gather_lag >= a + gather_lag) gather_row(wy - gather_lag);
      }
    }
#pragma omp for schedule(dynamic, 1)
    for (int32_t band = 0; band < bands; ++band) {
      const int32_t a = band * band_rows, e = std::min(rows, a + band_rows);
      for (int32_t wy = a; wy < e; ++wy)
        if (wy < a + count_lag || wy >= e - count_lag) count_row(wy);
    }
#pragma omp for schedule(dynamic, 1)
    for (int32_t band = 0; band < bands; ++band) {
      const int32_t a = band * band_rows, e = std::min(rows, a + band_rows);
      for (int32_t wy = a; wy < e; ++wy)
        if (wy < a + share_lag || wy >= e - share_lag) share_row(wy);
    }
#pragma omp for schedule(dynamic, 1)
    for (int32_t band = 0; band < bands; ++band) {
      const int32_t a = band * band_rows, e = std::min(rows, a + band_rows);
      for (int32_t wy = a; wy < e; ++wy)
        if (wy < a + gather_lag || wy >= e - gather_lag) gather_row(wy);
    }
  }
  skip_water_color_randoms(draws);
  wet_rect = grown;
}

void water_color_layer::diffuse_fast() { diffuse(2); }
void water_color_layer::diffuse_accurate() { diffuse(1); }

bool water_color_layer::diffuse_step(ShortRect& changed) {
  if (dry) {
    changed = ShortRect{0, 0, 0, 0};
    return false;
  }
  // A step that comes in the middle of a recorded stroke plays back after the points painted
  // before it; a playing script's own points go out first too, so a session recording the
  // playback breaks their runs where the recording did and keeps their precision.
  record_painted_points();
  record_opcode(kDiffuseWaterColorOpcode);
  const ShortRect old = wet_rect;
  evaporate_and_deposit();
  if (current_brush_variant.diffuse_accurate)
    diffuse_accurate();
  else
    diffuse_fast();
  changed = dry ? old : unite_rects(wet_rect, old);
  animate_water_color_layer_row(this);
  return true;
}
