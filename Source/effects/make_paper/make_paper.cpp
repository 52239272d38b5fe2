/*
 * Turns a spacing, an angle and a spot function into a repeating grain tile and hands it to the
 * paper library. make_paper runs the dialog and then build_paper_grain, which calls build_at_angle
 * again with simpler angles while memory falls short. A build rounds the screen vector to whole
 * pixels, maps the tile's pixels to places in one screen cell, ranks those places by spot value
 * and turns the ranks into grey thresholds. The dialog's preview uses the same build_paper_grain.
 */
#include "effects/make_paper/make_paper.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/files/volumes.h"
#include "app/text/string_lists.h"
#include "content/BrisalContents.h"
#include "content/papers/paper_capture.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_selector.h"
#include "shapes/raster/record_sort.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int16_t kVolumeFullMessage = 563;
constexpr int16_t kMessageList = 1, kDefaultNameItem = 6;
constexpr int16_t kUnseen = -32768;
constexpr uint64_t kBuildMargin = 128000;
constexpr float kEighthPi = 0.39269909f, kQuarterPi = 0.78539819f, kThreeEighthsPi = 1.17809725f,
                kHalfPi = 1.57079637f, kFiveEighthsPi = 1.96349537f, kThreeQuartersPi = 2.35619450f;

int16_t rounded_away(double v) { return static_cast<int16_t>(v < 0 ? v - 0.5 : v + 0.5); }

// Both arguments must be non-negative, or the subtraction would not end. A zero gives back the
// other number: 5 and 0 have the divisor 5.
int32_t gcd_by_subtraction(int32_t a, int32_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  while (a != b) {
    if (a > b) a -= b;
    else b -= a;
  }
  return a;
}

// Rounds toward minus infinity where C++ division rounds toward zero: -1 over 25 gives -1, not 0.
// That keeps the remainder taken from it in 0..n-1.
int32_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int32_t>(q);
}

// A simpler angle to try when a screen is too big; false when there is none left.
bool simpler_angle(float* angle) {
  // Other angles go to the nearest of 0, 45, 90 and 135 degrees, then 45 goes to 0 and 135 to 90,
  // where the search ends: 30 degrees tries 45, then 0. The exact comparisons work because the
  // same float constants are assigned.
  const float a = *angle;
  if (a == 0.0f || a == kHalfPi) return false;
  if (a == kQuarterPi) *angle = 0.0f;
  else if (a == kThreeQuartersPi) *angle = kHalfPi;
  else if (a < kEighthPi) *angle = 0.0f;
  else if (a < kThreeEighthsPi) *angle = kQuarterPi;
  else if (a < kFiveEighthsPi) *angle = kHalfPi;
  else *angle = kThreeQuartersPi;
  return true;
}

// Holds a place in the base cell at first; after the sort its column holds the place's rank.
struct CellPosition {
  int16_t row = 0, column = kUnseen;
};

// The tile of one screen; false when its memory cannot be had.
TbxHandle build_at_angle(const ScreenParams& params, SpotFunction spot, bool* out_of_memory) {
  *out_of_memory = false;
  const double a = params.angle, s = params.spacing;
  int16_t x0 = rounded_away(s * std::cos(a)), y0 = rounded_away(s * std::sin(a));
  // A zero vector would make n and g 0 and the divisions below fail.
  if (x0 == 0 && y0 == 0) x0 = 1;
  const int32_t n = x0 * x0 + y0 * y0;
  const int32_t g = gcd_by_subtraction(std::abs(x0), std::abs(y0));
  const int32_t e = x0 / g, h = y0 / g, cells_in_tile = e * e + h * h;
  // The tile repeats along both axes after n / g pixels. Spacing 5 at 45 degrees rounds to (4, 4):
  // n 32, g 4, side 8, two cells. Spacing 100 at 30 degrees gives (87, 50), g 1 and side 10069,
  // but at 45 degrees (71, 71) and side 142.
  const int32_t side = n / g;
  // The estimate is 17 bytes per place (position 4, sort record 12, threshold 1) and 5 per tile
  // pixel (map 4, grain 1). A side too large for the header's int16_t fields also counts as lack
  // of memory, so a simpler angle is tried.
  if (side > 0x7FFF ||
      !ITileManager::instance().memory_prep(17ull * n + 5ull * side * side + kBuildMargin)) {
    *out_of_memory = true;
    return nullptr;
  }
  std::vector<int32_t> map;
  std::vector<CellPosition> cells;
  std::vector<ScreenCellRecord> order;
  std::vector<uint8_t> thresholds;
  try {
    map.resize(static_cast<size_t>(side) * side);
    cells.resize(static_cast<size_t>(n));
    order.resize(static_cast<size_t>(n));
    thresholds.resize(static_cast<size_t>(n) + 1);
  } catch (const std::bad_alloc&) {
    *out_of_memory = true;
    return nullptr;
  }
  TbxHandle record = tbx_alloc_handle(static_cast<int32_t>(sizeof(PaperTextureRecord)) + side * side);
  if (!record) {
    *out_of_memory = true;
    return nullptr;
  }
  const auto N = static_cast<int16_t>((e + h) / 2);
  const auto O = static_cast<int16_t>(e - N - 1);
  const auto U = static_cast<int16_t>(N * g), V = static_cast<int16_t>(O * g);
  for (int32_t r = 0; r < side; ++r)
    for (int32_t c = 0; c < side; ++c) {
      // u and v are the pixel's coordinates along the cell's sides, scaled by n: the floor
      // divisions give its cell, the remainder its place. With g above 1, u is a multiple of g and
      // k fills the steps between. For (5, 0) the index is 5 * r + c.
      const int32_t u = U + r * x0 + c * y0, v = V - r * y0 + c * x0;
      const int32_t ua = floor_div(u, n), vb = floor_div(v, n);
      int32_t index = u - ua * n;
      if (g > 1) {
        const int32_t k = floor_div(int64_t{c} * e + O - int64_t{h} * r, cells_in_tile);
        index += ((k % g) + g) % g;
      }
      map[static_cast<size_t>(r) * side + c] = index;
      CellPosition& at = cells[static_cast<size_t>(index)];
      if (at.column == kUnseen) {
        at.row = static_cast<int16_t>(r - (x0 * ua - y0 * vb));
        at.column = static_cast<int16_t>(c - (y0 * ua + x0 * vb));
      }
    }
  // Taken from the rounded vector, not from params, so that the spot lines up with the cells as
  // built.
  const double theta = std::atan2(static_cast<double>(y0), static_cast<double>(x0));
  const double C = std::cos(theta) / std::sqrt(static_cast<double>(n)), S = std::sin(theta) / std::sqrt(static_cast<double>(n));
  for (int32_t i = 0; i < n; ++i) {
    const double p = cells[static_cast<size_t>(i)].column + 0.5, q = cells[static_cast<size_t>(i)].row + 0.5;
    const float X = static_cast<float>(C * p - S * q) * 2.0f - 1.0f;
    const float Y = static_cast<float>(S * p + C * q) * 2.0f - 1.0f;
    order[static_cast<size_t>(i)] = ScreenCellRecord{i, spot(X, Y), X == 0.0f && Y == 0.0f ? 0.0f : std::atan2(Y, X)};
  }
  quick_sort_records(order.data(), n, static_cast<int32_t>(sizeof(ScreenCellRecord)), compare_screen_cells);
  // The cell table's columns become the ranks.
  for (int32_t k = 0; k < n; ++k) cells[static_cast<size_t>(order[static_cast<size_t>(k)].cell)].column = static_cast<int16_t>(k);
  // Even steps that stay below 256: with 25 places the first gets 9, the middle one 128 and the
  // last 246.
  for (int32_t k = 0; k < n; ++k) thresholds[static_cast<size_t>(k)] = static_cast<uint8_t>((256 * (k + 1)) / (n + 1));
  PaperTextureRecord header;
  header.columns = static_cast<int16_t>(side);
  header.rows = static_cast<int16_t>(side);
  auto* out = reinterpret_cast<uint8_t*>(*record);
  std::memcpy(out, &header, sizeof header);
  uint8_t* grain = out + sizeof header;
  for (size_t i = 0; i < map.size(); ++i)
    grain[i] = thresholds[static_cast<size_t>(static_cast<uint16_t>(cells[static_cast<size_t>(map[i])].column))];
  return record;
}

}  // namespace

MakePaperSettings& make_paper_settings() {
  static MakePaperSettings settings;
  return settings;
}

float spot_sine(float x, float y) {
  return static_cast<float>((std::sin(kPi * x) + std::sin(kPi * y)) * 0.5);
}
// Two dots in one cell: up to 0.9 from the centre the value runs from -1 to -0.1, beyond that it
// rises toward the corners, up to 1.1 at (1, 1). The outer values are all positive, so the two
// ranges never mix in the sort.
float spot_round_dot(float x, float y) {
  const float r = std::sqrt(x * x + y * y) - 1.0f;
  if (r <= -0.1f) return r;
  const float ax = 1.0f - std::fabs(x), ay = 1.0f - std::fabs(y);
  return 1.1f - std::sqrt(ax * ax + ay * ay);
}
float spot_line(float, float y) { return 1.0f - std::fabs(y); }
float spot_diamond(float x, float y) { return 1.0f - (std::fabs(x) + std::fabs(y)) * 0.5f; }
float spot_cross(float x, float y) { return 1.0f - std::fmin(std::fabs(x), std::fabs(y)); }
float spot_circle(float x, float y) { return 1.0f - std::sqrt(x * x + y * y); }
float spot_ellipse(float x, float y) {
  return static_cast<float>((0.9f * std::sin(kPi * x) + 1.1f * std::sin(kPi * y)) * 0.5);
}
float spot_diagonal(float x, float y) { return x + y; }

SpotFunction spot_function(int16_t spot_type) {
  static constexpr SpotFunction kSpots[8] = {spot_sine,  spot_round_dot, spot_line,    spot_diamond,
                                             spot_cross, spot_circle,    spot_ellipse, spot_diagonal};
  return spot_type >= 1 && spot_type <= 8 ? kSpots[spot_type - 1] : nullptr;
}

bool compare_screen_cells(const void* a, const void* b) {
  const auto* x = static_cast<const ScreenCellRecord*>(a);
  const auto* y = static_cast<const ScreenCellRecord*>(b);
  const float d = x->value - y->value;
  if (d > 0.001f) return true;
  return std::fabs(d) <= 0.001f && x->angle > y->angle;
}

TbxHandle build_paper_grain(ScreenParams* params, SpotFunction spot) {
  if (!params || !spot) return nullptr;
  for (;;) {
    bool out_of_memory = false;
    TbxHandle record = build_at_angle(*params, spot, &out_of_memory);
    if (record || !out_of_memory || !simpler_angle(&params->angle)) return record;
  }
}

void make_paper() {
  const int16_t volume = paper_library_volume();
  if (volume_free_bytes(volume) == 0 || volume_is_locked(volume)) {
    error_alert(kVolumeFullMessage);
    return;
  }
  unsigned char name[256] = {};
  if (!get_indexed_pstring(name, kMessageList, kDefaultNameItem)) name[0] = 0;
  MakePaperSettings& s = make_paper_settings();
  if (!make_paper_dialog(name, &s.spacing, &s.angle, &s.spot_type)) return;
  // A copy, so that a fallback angle does not replace the one chosen in the dialog.
  ScreenParams params{s.spot_type, s.angle, s.spacing};
  SpotFunction spot = spot_function(params.spot_type);
  if (!spot) return;
  TbxHandle grain = build_paper_grain(&params, spot);
  if (!grain) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  // The library takes the record; a paper of the same name is replaced only after asking.
  add_paper_to_library(grain, name, true, true);
  refresh_paper_selector();
  rebuild_paper_catalog();
}
