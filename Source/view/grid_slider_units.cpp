/*
 * Converts 16.16 slider values into grid units by plain arithmetic, and redraws the front
 * document's view if there is one.
 */
#include "view/grid_slider_units.h"

#include <numbers>

#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

int32_t count_from_slider(int32_t value) { return static_cast<int32_t>((static_cast<int64_t>(value) + 32768) >> 16); }

// The unsigned product wraps rather than overflowing; 32768 gives 3276800 and so 50.0.
double percent_from_slider(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) * 100u) / 65536.0; }

int16_t rounded_percent_from_slider(int32_t value) {
  return static_cast<int16_t>((static_cast<int64_t>(value) * 100 + 32768) >> 16);
}

double angle_from_slider(int32_t value) {
  constexpr double two_pi = 2 * std::numbers::pi;
  // A slider at -102944 is minus half pi, which one added turn makes 1.5 pi.
  double angle = value * std::numbers::pi / kSliderPi;
  while (angle > two_pi) angle -= two_pi;
  while (angle < 0) angle += two_pi;
  return angle;
}

void invalidate_front_grid_view() {
  if (BrslEditArea* area = current_edit_area()) area->Invalidate();
}
