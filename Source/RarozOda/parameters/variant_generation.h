// New brush variants made from existing ones by walking the brush parameter table: a random
// change of some parameters within their ranges, and a blend of two variants. Both write into a
// destination that starts as a whole copy of a source, so every field outside the table is
// inherited unchanged.
#pragma once

#include <cstdint>

#include "brush_variant_record.h"

class CRandom;

struct RandomizeSpec {
  // A count of 0 draws 5 to 16 parameters; an amount of exactly 0 draws one in [0.1, 0.5); the
  // count is drawn first.
  RandomizeSpec(const BrushVariantRecord& source, int32_t count, float amount);

  const BrushVariantRecord& source;
  int32_t count;
  float amount;  // the fraction of a parameter's range by which it may move
};

struct VariantPair {
  VariantPair(const BrushVariantRecord& a, const BrushVariantRecord& b) : first(a), second(b) {}
  const BrushVariantRecord& first;
  const BrushVariantRecord& second;
};

// The brush creator's one generator; every draw of these operations continues its sequence.
CRandom& variant_random_source();

void RandomizeVariant(const RandomizeSpec& spec, BrushVariantRecord& destination);
// position 0 gives the first variant, 1 the second; switch-like rows take the second from 0.5.
void InterpolateVariants(const VariantPair& pair, float position, BrushVariantRecord& destination);
