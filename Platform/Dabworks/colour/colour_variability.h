// Colour variability: how a brush varies its colour from dab to dab, by its variability type:
// 0 random offsets of hue, saturation and value; 1 random offsets of red, green and blue; 2 a
// random colour of the current gradient; 3 a random colour of the current colour set (2 and 3
// then take the hue, saturation and value offsets on top).
#pragma once

#include <cstdint>

#include "brush_variant_record.h"
#include "dab_random.h"

namespace dabworks {

// Where the gradient and colour-set types take their colours: the host's ramp of 8192 packed
// colours (entries 0 to 4096 run from the gradient's start to its end, the rest repeat the end)
// and its colour set's entries (28 bytes each, the colour in the second word).
struct ColourSources {
  const uint32_t* ramp = nullptr;
  const uint8_t* set_entries = nullptr;
  int32_t set_count = 0;
};

inline constexpr int32_t kGradientRampEntries = 8192;
inline constexpr int32_t kGradientRampEnd = 4096;

// The ramp's colour at a position along the gradient (0 its start, 1 its end).
inline uint32_t gradient_colour_at(const uint32_t* ramp, double position) {
  const double at = position > 0.0 ? (position < 1.0 ? position : 1.0) : 0.0;
  return ramp[static_cast<int32_t>(at * kGradientRampEnd + 0.5)] & 0x00FFFFFFu;
}

// Whether the record's variability changes colours at all.
bool colour_varies(const BrushVariantRecord& brush, const ColourSources& sources);
// Whether it could with some sources: false lets a dab skip looking its sources up.
bool colour_may_vary(const BrushVariantRecord& brush);

// Varies the colour (0x00RRGGBB in the low 24 bits; the top byte is kept) in place, drawing from
// the generator; false when the brush does not vary colour.
bool vary_colour(uint32_t* colour, const BrushVariantRecord& brush, const ColourSources& sources,
                 DabRandom& random);

}  // namespace dabworks
