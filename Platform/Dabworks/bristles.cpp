/*
 * Computes the angle of each bristle from the brush and the current stroke direction, into one
 * static array that the next call overwrites.
 */
#include "bristles.h"

#include <algorithm>
#include <cmath>

#include "dabworks.h"
#include "engine.h"

const BristleRecord* GetBristles() {
  static BristleRecord bristles[kBristleCount];
  dabworks::Engine& engine = dabworks::Engine::instance();
  engine.take_brush();
  const BrushVariantRecord& brush = engine.brush();
  const int32_t count = std::clamp<int32_t>(brush.njitter, 0, kBristleCount);
  const int32_t direction = GetCurrentDirection();
  const double spread = std::isfinite(brush.contact_angle) ? brush.contact_angle : 0.0;
  for (int32_t i = 0; i < kBristleCount; ++i) {
    // Three bristles and a spread of 0.5 give -0.5, 0 and 0.5. A single bristle stays at 0, which
    // avoids dividing by count - 1 = 0.
    const double place = count > 1 && i < count ? (2.0 * i / (count - 1) - 1.0) * spread : 0.0;
    bristles[i].angle = direction + static_cast<int32_t>(std::lround(place * 65536.0));
  }
  return bristles;
}
