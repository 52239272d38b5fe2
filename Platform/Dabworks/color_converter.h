// The subtractive colour model shared by buildup painting, wet paint and the host's watercolour
// layer: absorptions of channel bytes, and densities (channel bytes) of absorption sums.
#pragma once

#include <cstdint>

class ColorConverter {
 public:
  static constexpr int32_t kDensityEntries = 8192;   // every sum the callers' formulas reach

  // Builds the tables once; later calls do nothing.
  static void Initialize();

  // A(v) = round(1023 ln(255 / max(v, 0.5)) / ln 510): 0 for white, 1023 for black.
  static int16_t m_atab[256];
  // D(s) = round(255 exp(-s ln 510 / 1023)), so D(A(v)) is v within one step.
  static uint8_t m_dtab[kDensityEntries];

 private:
  static bool initialised_;
};
