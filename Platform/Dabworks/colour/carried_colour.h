// A colour a brush carries from dab to dab (its well, each of its hairs): channels kept in
// double precision, so that many small mixes do not wear it down step by step.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "color_converter.h"

namespace dabworks {

struct CarriedColour {
  double r = 0, g = 0, b = 0;

  static CarriedColour of(uint32_t c) {
    return CarriedColour{static_cast<double>((c >> 16) & 0xFF), static_cast<double>((c >> 8) & 0xFF),
                         static_cast<double>(c & 0xFF)};
  }
  // 0x00RRGGBB.
  uint32_t packed() const {
    auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(static_cast<int32_t>(std::lround(v)), 0, 255)); };
    return (byte(r) << 16) | (byte(g) << 8) | byte(b);
  }
  // A share k of another colour mixed in: as light mixes, or with subtractive in density space
  // (paints that darken each other, as oils do).
  void mix(uint32_t with, double k, bool subtractive = false) {
    if (!subtractive) {
      r += (((with >> 16) & 0xFF) - r) * k;
      g += (((with >> 8) & 0xFF) - g) * k;
      b += ((with & 0xFF) - b) * k;
      return;
    }
    const int16_t* A = ColorConverter::m_atab;
    const uint8_t* D = ColorConverter::m_dtab;
    auto one = [&](double& c, uint32_t w) {
      const double a = A[std::clamp(static_cast<int32_t>(std::lround(c)), 0, 255)];
      c = D[std::clamp(static_cast<int32_t>(std::lround(a + (A[w] - a) * k)), 0, ColorConverter::kDensityEntries - 1)];
    };
    one(r, (with >> 16) & 0xFF);
    one(g, (with >> 8) & 0xFF);
    one(b, with & 0xFF);
  }
};

}  // namespace dabworks
