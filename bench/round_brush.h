// The round brush the document-window benchmarks paint with: a circular opacity dab of the given
// radius with a cubic profile, laid every fifth of its size, built into the engine. False when it
// cannot be built.
#pragma once

#include <cstring>

#include "brush_parameters.h"
#include "dabworks.h"
#include "paint/brush_host.h"

namespace bench {

inline bool build_round_brush(float radius) {
  current_brush_variant = default_brush_record();
  current_brush_variant.dab_type = brush::kDabCircular;
  current_brush_variant.pen_type = brush::kMethodOpacity;
  current_brush_variant.radius = radius;
  current_brush_variant.profile = brush::kProfileCubic;
  current_brush_variant.advance = 0.2f;
  current_brush_variant.min_advance = 0.1f;
  if (build_brush(nullptr, nullptr) != kBuildOk) return false;
  std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
  return true;
}

}  // namespace bench
