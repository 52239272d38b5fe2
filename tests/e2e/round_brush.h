// The brush of the document windows' whole-program runs: a round dab painting with opacity in
// one colour (or another round dab, method and profile: a hard eraser's), built and made the
// current brush as a variant choice would make it.
#pragma once

#include <cstdint>
#include <cstring>

#include "brush_parameters.h"
#include "dabworks.h"
#include "paint/brush_host.h"

namespace e2e {

inline bool build_round_brush(float radius, uint32_t colour, int32_t dab_type = brush::kDabCircular,
                              int16_t method = brush::kMethodOpacity, int32_t profile = brush::kProfileCubic) {
  current_brush_variant = default_brush_record();
  current_brush_variant.dab_type = dab_type;
  current_brush_variant.pen_type = method;
  current_brush_variant.radius = radius;
  current_brush_variant.profile = profile;
  current_brush_variant.advance = 0.2f;
  current_brush_variant.min_advance = 0.1f;
  brush_host_globals.painting_colour[0] = colour;
  if (build_brush(nullptr, nullptr) != kBuildOk) return false;
  std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
  return true;
}

}  // namespace e2e
