#include "dye_tables.h"

#include <cmath>

using namespace surfacer;

namespace {

// Optical density on a logarithmic scale, with a small offset so that black stays finite.
constexpr double kBlackOffset = 16.0;

struct DyeTables {
  int16_t absorption[kAbsorptionEntries];
  uint8_t density[kDensityEntries];

  DyeTables() {
    const double full = std::log((255.0 + kBlackOffset) / kBlackOffset);
    for (int c = 0; c < kAbsorptionEntries; ++c) {
      double d = std::log((255.0 + kBlackOffset) / (c + kBlackOffset)) / full;
      absorption[c] = static_cast<int16_t>(std::lround(d * kMaxAbsorption));
    }
    for (int32_t i = 0; i < kDensityEntries; ++i) {
      if (i >= kMaxAbsorption) {
        density[i] = 0;
        continue;
      }
      double c = (255.0 + kBlackOffset) * std::exp(-full * i / kMaxAbsorption) - kBlackOffset;
      long v = std::lround(c);
      density[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
    // Round trips are exact whatever the rounding above did.
    for (int c = 0; c < kAbsorptionEntries; ++c) density[absorption[c]] = static_cast<uint8_t>(c);
  }
};

const DyeTables& tables() {
  static const DyeTables t;
  return t;
}

}  // namespace

const int16_t* getAbsorptionTable() { return tables().absorption; }
const uint8_t* getDensityTable() { return tables().density; }
