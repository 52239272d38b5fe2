/*
 * Keeps the brush colours in the shared mixer pad record as a row and a grid, each with its own
 * valid flag. The engine stores, copies, fills and samples them through the callbacks installed at
 * the end; other functions spread a row over the grid or derive a row from it. Dirty mode decides
 * whether a stored row is accepted and whether a filled grid yields a new row at once.
 */
#include "color/mixer/dirty_brush.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brushes/brush_building.h"
#include "color/mixer/mixer_pad.h"

namespace {

constexpr int32_t kSide = 100;
constexpr int32_t kCentreColumn = 50;

// Cells lie row after row, so row 2, column 5 is element 205; callers keep both indices within 0
// to 99.
uint32_t& cell(MixerPadState& pad, int32_t r, int32_t c) { return pad.dirty_grid[static_cast<size_t>(r * kSide + c)]; }

// A repeatable value from 0 to 65535 for noise point m, so one seed and one grid give the same row
// each time. The sums wrap at 32 bits, and the shift folds the upper half into the 16 bits kept.
uint32_t lattice(uint32_t seed, uint32_t m) {
  uint32_t h = 0x41C618B1u * seed + 0xD5B132B9u * seed * m + 0x28908BD5u * m * m + 0x6515D29Eu * m + 0xB5DA80E9u;
  h ^= h >> 16;
  return h & 0xFFFF;
}

uint32_t pack(double a, double r, double g, double b) {
  const auto to = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
  return to(a) << 24 | to(r) << 16 | to(g) << 8 | to(b);
}

}  // namespace

// Refuses rows while dirty mode is off and answers 0. In the mode a null row gives 1 and a stored
// row gives back its mirror value, so 0 does not by itself mean that nothing was stored.
uint8_t store_dirty_brush_row(const uint32_t* row, uint8_t mirror) {
  MixerPadState& pad = mixer_pad_state();
  if (!pad.dirty_mode || !row) return pad.dirty_mode ? 1 : 0;
  std::memcpy(pad.dirty_row.data(), row, sizeof(uint32_t) * kSide);
  pad.row_valid = true;
  pad.dirty_mirror = mirror;
  return pad.dirty_mirror;
}

bool copy_dirty_brush_row(uint32_t* a, uint32_t* b, uint8_t* mirror) {
  const MixerPadState& pad = mixer_pad_state();
  if (!pad.row_valid || !a || !b) return false;
  std::copy(pad.dirty_row.begin(), pad.dirty_row.end(), a);
  std::copy(pad.dirty_row.begin(), pad.dirty_row.end(), b);
  if (mirror) *mirror = pad.dirty_mirror;
  return true;
}

// Points straight into the pad record, not at a copy, whether or not the row is valid; the size is
// 400 bytes.
const uint32_t* dirty_brush_row(int32_t* byte_size, uint8_t* mirror) {
  MixerPadState& pad = mixer_pad_state();
  if (byte_size) *byte_size = static_cast<int32_t>(sizeof(uint32_t) * kSide);
  if (mirror) *mirror = pad.dirty_mirror;
  return pad.dirty_row.data();
}

bool dirty_brush_row_valid() { return mixer_pad_state().row_valid; }
bool dirty_brush_grid_valid() { return mixer_pad_state().grid_valid; }
bool dirty_brush_mode() { return mixer_pad_state().dirty_mode; }

bool toggle_dirty_brush_mode() {
  MixerPadState& pad = mixer_pad_state();
  pad.dirty_mode = !pad.dirty_mode;
  return pad.dirty_mode;
}

void set_dirty_brush_row_valid(bool valid) {
  mixer_pad_state().row_valid = valid;
  refresh_dab_model();
}

void set_dirty_brush_grid_valid(bool valid) {
  mixer_pad_state().grid_valid = valid;
  refresh_dab_model();
}

void spread_dirty_brush_row(const uint32_t* row, uint8_t flip, float a, float b) {
  if (!row) return;
  MixerPadState& pad = mixer_pad_state();
  std::memcpy(pad.dirty_row.data(), row, sizeof(uint32_t) * kSide);
  pad.row_valid = true;
  refresh_dab_model();
  pad.dirty_mirror = flip;
  // The row lies across the stroke: down the grid's columns when the stroke runs up or down.
  if (std::fabs(b) >= std::fabs(a) || std::isnan(a) || std::isnan(b)) {
    // Flip and the sign of b together choose the end where the row begins. With flip 0 and b = 1,
    // row[0] fills grid row 0; with b = -1 it fills grid row 99.
    const bool straight = (flip != 0) == (b < 0);
    for (int32_t c = 0; c < kSide; ++c)
      for (int32_t k = 0; k < kSide; ++k) cell(pad, straight ? k : kSide - 1 - k, c) = row[k];
  } else {
    const bool straight = (flip != 0) == (a < 0);
    for (int32_t r = 0; r < kSide; ++r)
      for (int32_t k = 0; k < kSide; ++k) cell(pad, r, straight ? k : kSide - 1 - k) = row[k];
  }
  pad.grid_valid = true;
  refresh_dab_model();
}

// The block must hold 10000 colours. Each is made fully opaque, so its own alpha is dropped; the
// row is derived anew only in dirty mode.
void fill_dirty_brush_grid(const uint32_t* block) {
  if (!block) return;
  MixerPadState& pad = mixer_pad_state();
  // The engine's block is laid out row after row, as the grid is.
  for (size_t i = 0; i < pad.dirty_grid.size(); ++i) pad.dirty_grid[i] = block[i] | 0xFF000000u;
  pad.grid_valid = true;
  if (pad.dirty_mode) resample_dirty_brush_row();
}

void resample_dirty_brush_row() {
  MixerPadState& pad = mixer_pad_state();
  const auto seed = static_cast<uint32_t>(pad.random.seed & 0xFFFFFFFF);
  for (int32_t k = 0; k < kSide; ++k) {
    // The noise position in 16.16 fixed point: k = 2 gives point n = 1 and fraction f = 65534,
    // just short of point 2.
    const uint32_t x = static_cast<uint32_t>(k) * 65535u;
    const uint32_t n = x >> 16, f = x & 0xFFFF;
    // Eases the fraction as three f squared minus two f cubed, scaled to 65536, so the noise
    // passes its points without a kink.
    const int64_t t = ((static_cast<int64_t>(f) * f) >> 16) * (0x30000 - 2 * static_cast<int64_t>(f)) >> 16;
    const auto h0 = static_cast<int64_t>(lattice(seed, n)), h1 = static_cast<int64_t>(lattice(seed, n + 1));
    const int64_t v = h0 + static_cast<int64_t>(std::floor(static_cast<double>(t * (h1 - h0)) / 65536.0));
    // Noise of 0 to 65535 becomes a column from 25 to 75, the middle half of the grid.
    const auto j = static_cast<int32_t>(std::nearbyint(static_cast<double>(v) * (50.0 / 65535.0)));
    const int32_t c = j + 25;
    const int32_t count = std::abs(c - kCentreColumn);
    // Within 5 columns of the centre a single cell is taken, which also keeps a count of 0 out of
    // the division below.
    if (count <= 5) {
      pad.dirty_row[static_cast<size_t>(k)] = cell(pad, k, c);
      continue;
    }
    // The average of the cells from c towards the centre column, the centre left out.
    const int32_t step = c > kCentreColumn ? -1 : 1;
    double sums[4] = {0, 0, 0, 0};
    // For c = 60 the ten columns 60 down to 51 are averaged, each with weight 0.1, alpha like the
    // other channels.
    for (int32_t i = 0, col = c; i < count; ++i, col += step) {
      const uint32_t p = cell(pad, k, col);
      for (int32_t s = 0; s < 4; ++s) sums[s] += static_cast<double>(p >> (24 - 8 * s) & 0xFF) * (1.0 / count);
    }
    pad.dirty_row[static_cast<size_t>(k)] = pack(std::nearbyint(sums[0]), std::nearbyint(sums[1]),
                                                  std::nearbyint(sums[2]), std::nearbyint(sums[3]));
  }
  pad.row_valid = true;
  refresh_dab_model();
}

uint32_t sample_dirty_brush_grid(float u, float v) {
  MixerPadState& pad = mixer_pad_state();
  // u chooses the row and v the column: -1 is cell 0, 1 is cell 99, and 0 falls at 49.5, halfway
  // between cells 49 and 50.
  const double gy = 99.0 * ((u + 1.0) / 2.0), gx = 99.0 * ((v + 1.0) / 2.0);
  const double fy0 = std::floor(gy), fx0 = std::floor(gx);
  const auto clamp = [](double value) { return static_cast<int32_t>(std::clamp(value, 0.0, 99.0)); };
  const int32_t r0 = clamp(fy0), r1 = clamp(fy0 + 1), c0 = clamp(fx0), c1 = clamp(fx0 + 1);
  const double fy = gy - fy0, fx = gx - fx0;
  const struct {
    int32_t r, c;
    double w;
  } corners[4] = {{r0, c0, (1 - fy) * (1 - fx)}, {r0, c1, (1 - fy) * fx}, {r1, c0, fy * (1 - fx)}, {r1, c1, fy * fx}};
  double total = 0, red = 0, green = 0, blue = 0;
  for (const auto& k : corners) {
    const uint32_t p = cell(pad, k.r, k.c);
    const double alpha = (p >> 24) / 255.0, weight = k.w * alpha;
    total += weight;
    red += weight * (p >> 16 & 0xFF) / 255.0;
    green += weight * (p >> 8 & 0xFF) / 255.0;
    blue += weight * (p & 0xFF) / 255.0;
  }
  // Nearly transparent corners give plain 0, which also avoids dividing by a total near zero.
  if (total <= 0.000001) return 0;
  return pack(std::trunc(total * 255), std::trunc(red / total * 255), std::trunc(green / total * 255),
              std::trunc(blue / total * 255));
}

void dirty_brush_clear_callback() {
  set_dirty_brush_row_valid(false);
  set_dirty_brush_grid_valid(false);
}

bool dirty_brush_copy_row_callback(uint32_t* a, uint32_t* b, bool* mirror) {
  uint8_t flag = 0;
  const bool copied = copy_dirty_brush_row(a, b, &flag);
  if (copied && mirror) *mirror = flag != 0;
  return copied;
}

void dirty_brush_store_row_callback(const uint32_t* row, bool mirror) { store_dirty_brush_row(row, mirror ? 1 : 0); }

void dirty_brush_fill_grid_callback(const uint32_t* block) { fill_dirty_brush_grid(block); }

bool dirty_brush_grid_valid_callback() { return dirty_brush_grid_valid(); }

uint32_t dirty_brush_sample_callback(float u, float v) { return sample_dirty_brush_grid(u, v); }

void install_dirty_brush_callbacks(BrisalGlobalFunctions& f) {
  f.mixer_pickup_reset = dirty_brush_clear_callback;
  f.mixer_pickup_get_record = dirty_brush_copy_row_callback;
  f.mixer_pickup_set_record = dirty_brush_store_row_callback;
  f.mixer_pickup_set_grid = dirty_brush_fill_grid_callback;
  f.mixer_pickup_grid_ready = dirty_brush_grid_valid_callback;
  f.mixer_pickup_sample = dirty_brush_sample_callback;
}
