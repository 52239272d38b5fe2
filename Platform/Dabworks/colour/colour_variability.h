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
// colours and its colour set's entries (28 bytes each, the colour in the second word).
struct ColourSources {
  const uint32_t* ramp = nullptr;
  const uint8_t* set_entries = nullptr;
  int32_t set_count = 0;
};

inline constexpr int32_t kGradientRampEntries = 8192;

// Whether the record's variability changes colours at all.
bool colour_varies(const BrushVariantRecord& brush, const ColourSources& sources);
// Whether it could with some sources: false lets a dab skip looking its sources up.
bool colour_may_vary(const BrushVariantRecord& brush);

// Varies the colour (0x00RRGGBB in the low 24 bits; the top byte is kept) in place, drawing from
// the generator; false when the brush does not vary colour.
bool vary_colour(uint32_t* colour, const BrushVariantRecord& brush, const ColourSources& sources,
                 DabRandom& random);

}  // namespace dabworks
