/*
 * Fills the two lookup tables that turn channel bytes into absorptions and absorption sums back
 * into bytes; both hold zeros until Initialize has run.
 */
#include "color_converter.h"

#include <cmath>

int16_t ColorConverter::m_atab[256];
uint8_t ColorConverter::m_dtab[ColorConverter::kDensityEntries];
bool ColorConverter::initialised_ = false;

void ColorConverter::Initialize() {
  if (initialised_) return;
  const double ln510 = std::log(510.0);
  for (int32_t v = 0; v < 256; ++v) {
    // Zero would make the logarithm infinite.
    const double x = v < 1 ? 0.5 : static_cast<double>(v);
    m_atab[v] = static_cast<int16_t>(std::lround(1023.0 * std::log(255.0 / x) / ln510));
  }
  for (int32_t s = 0; s < kDensityEntries; ++s)
    m_dtab[s] = static_cast<uint8_t>(std::lround(255.0 * std::exp(-s * ln510 / 1023.0)));
  initialised_ = true;
}
