#include "shapes/uniform_random.h"

#include "app/values/random_numbers.h"
#include "shapes/raster/numeric_routines.h"

void seed_uniform_random(int32_t seed) {
  g_random_state = seed;
  g_random_seeded = 1;
}

float uniform_random() {
  // The largest states round up to 1 in single precision; they stay just below it.
  const float value = static_cast<float>(random_unit());
  return value < 1.0f ? value : 0.99999994f;
}
