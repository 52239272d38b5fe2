// The paint absorption and density tables: subtractive mixing of colours as pigments.
//
// absorption[c] is the dye density of an 8-bit channel value c: 0 for white (255), rising to
// kMaxAbsorption for black, strictly falling with c. density[i] turns a density back into a
// channel value, so that density[absorption[c]] == c, and anything denser than black is black.
// The density table covers every index its users form: a density plus a weighted density of at
// most eight times the largest (the ×8 dye mixes), including one past the largest entry.
#pragma once

#include <cstdint>

namespace surfacer {

constexpr int32_t kAbsorptionEntries = 256;
constexpr int16_t kMaxAbsorption = 1023;
constexpr int32_t kDensityEntries = kMaxAbsorption + ((0xFFFF * kMaxAbsorption) >> 13) + 1;

}  // namespace surfacer

const int16_t* getAbsorptionTable();
const uint8_t* getDensityTable();
