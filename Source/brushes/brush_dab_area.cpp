/*
 * Estimates a dab's area as an ellipse whose radius is reduced according to the current variant's
 * profile.
 */
#include "brushes/brush_dab_area.h"

#include <numbers>

#include "brush_variant_record.h"
#include "paint/brush_host.h"

float brush_dab_area() {
  const BrushVariantRecord& b = current_brush_variant;
  float f = 1.0f;
  switch (b.profile) {
    case brush::kProfileCusp: f = 0.25f; break;
    case brush::kProfileCubic:
    case brush::kProfileLinear: f = 0.5f; break;
    case brush::kProfileRounded: f = 0.75f; break;
    default: break;
  }
  // A radius of 10 with the cubic profile gives r = 5; at thinness 0.5 the area is about 39.3.
  const float r = b.radius * f;
  return static_cast<float>(std::numbers::pi) * r * r * b.thinness;
}
