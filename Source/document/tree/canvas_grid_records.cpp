/*
 * Converts a canvas's golden-grid and layout-grid settings to and from byte records with fixed
 * offsets. The get functions fill a record only when the grid is enabled, and the set functions
 * read the same offsets back, so a layout change must be made in both. Record lengths are not
 * checked here: callers supply at least the full record size.
 */
#include "document/tree/canvas_grid_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "document/tree/canvas.h"

namespace {

// The explicit type at each call fixes how many bytes are written, whatever the member's own type.
// Copying bytes also avoids needing an aligned record pointer.
template <typename T>
void put(uint8_t* at, T v) {
  std::memcpy(at, &v, sizeof v);
}
template <typename T>
T get(const uint8_t* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}
// Must run before normalised_angle: fmod of an infinity is NaN, which would pass both range tests
// there.
double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

double normalised_angle(double a) {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  double r = std::fmod(a, kTwoPi);
  // fmod keeps the sign of its input, so -pi/2 stays negative here and becomes 3 pi/2.
  if (r < 0.0) r += kTwoPi;
  // A tiny negative such as -1e-20 rounds to exactly 2 pi after the addition, which the half-open
  // range excludes.
  if (r >= kTwoPi) r = 0.0;
  return r;
}

bool get_golden_grid_record(const canvas& c, uint8_t* r) {
  const GoldenGridParam& g = c.divine_proportion;
  if (!r || !g.enabled) return false;
  std::memset(r, 0, kGoldenGridRecordBytes);
  put<uint32_t>(r, g.enabled);
  put<uint32_t>(r + 4, g.orientation);
  put<double>(r + 8, g.size);
  put<double>(r + 16, g.angle);
  for (int i = 0; i < 3; ++i) {
    put<uint32_t>(r + 24 + 8 * i, g.lines[i].shown);
    put<uint32_t>(r + 28 + 8 * i, g.lines[i].colour);
  }
  put<double>(r + 48, g.x);
  put<double>(r + 56, g.y);
  put<int16_t>(r + 64, g.opacity);
  put<uint16_t>(r + 66, g.levels);
  return true;
}

bool get_layout_grid_record(const canvas& c, uint8_t* r) {
  const LayoutGridParam& g = c.layout_grid;
  if (!r || !g.enabled) return false;
  std::memset(r, 0, kLayoutGridRecordBytes);
  put<uint32_t>(r, g.enabled);
  put<int16_t>(r + 4, g.divisions_h);
  put<int16_t>(r + 6, g.divisions_v);
  put<uint32_t>(r + 8, g.first_switch);
  put<uint32_t>(r + 12, g.square_cells);
  put<double>(r + 16, g.height);
  put<double>(r + 24, g.width);
  put<double>(r + 32, g.x);
  put<double>(r + 40, g.y);
  put<double>(r + 48, g.angle);
  for (int i = 0; i < 2; ++i) {
    put<uint32_t>(r + 56 + 8 * i, g.lines[i].shown);
    put<uint32_t>(r + 60 + 8 * i, g.lines[i].colour);
  }
  put<int16_t>(r + 72, g.opacity);
  return true;
}

void set_golden_grid_settings(canvas* c, const uint8_t* r) {
  if (!c || !r) return;
  GoldenGridParam& g = c->divine_proportion;
  // A zero first word hides the grid, yet the remaining fields are still loaded.
  g.enabled = get<uint32_t>(r) != 0;
  // Clamped before narrowing, so 256 becomes 7 instead of wrapping to 0.
  g.orientation = static_cast<uint8_t>(std::min<uint32_t>(get<uint32_t>(r + 4), 7));
  g.size = finite_or_zero(get<double>(r + 8));
  g.angle = normalised_angle(finite_or_zero(get<double>(r + 16)));
  for (int i = 0; i < 3; ++i) {
    g.lines[i].shown = get<uint32_t>(r + 24 + 8 * i) != 0;
    g.lines[i].colour = get<uint32_t>(r + 28 + 8 * i);
  }
  g.x = finite_or_zero(get<double>(r + 48));
  g.y = finite_or_zero(get<double>(r + 56));
  g.opacity = get<int16_t>(r + 64);
  g.levels = get<uint16_t>(r + 66);
}

void set_layout_grid_settings(canvas* c, const uint8_t* r) {
  if (!c || !r) return;
  LayoutGridParam& g = c->layout_grid;
  g.enabled = get<uint32_t>(r) != 0;
  g.divisions_h = get<int16_t>(r + 4);
  g.divisions_v = get<int16_t>(r + 6);
  g.first_switch = get<uint32_t>(r + 8) != 0;
  g.square_cells = get<uint32_t>(r + 12) != 0;
  g.height = finite_or_zero(get<double>(r + 16));
  g.width = finite_or_zero(get<double>(r + 24));
  g.x = finite_or_zero(get<double>(r + 32));
  g.y = finite_or_zero(get<double>(r + 40));
  g.angle = normalised_angle(finite_or_zero(get<double>(r + 48)));
  for (int i = 0; i < 2; ++i) {
    g.lines[i].shown = get<uint32_t>(r + 56 + 8 * i) != 0;
    g.lines[i].colour = get<uint32_t>(r + 60 + 8 * i);
  }
  g.opacity = get<int16_t>(r + 72);
}
