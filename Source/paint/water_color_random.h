// The prepared random values of the watercolour diffusion: one buffer of uniform values for the
// whole run, read in turn by every diffusion step of every layer, so that a step does not call
// the generator for each direction it weighs.
#pragma once

#include <cstdint>

// Something that can put a random sequence back to a known start.
class IRandomInitializer {
 public:
  virtual void reset(int32_t seed) = 0;
  virtual ~IRandomInitializer() = default;
};
// Fills a buffer of n values from the shared uniform generator, once: a buffer that exists is
// kept. False when n is not positive or the buffer cannot be had.
bool create_water_color_random_buffer(int32_t n);
void free_water_color_random_buffer();
// The next value. At the end the cursor goes back to the start and the first value is given
// without advancing, so after a full pass the first value comes twice. 0.5 without a buffer.
float next_water_color_random();
int32_t water_color_random_count();
int32_t water_color_random_cursor();

// The values that the coming calls give, for a step that draws many at once from several
// threads: call k from now gives values[(next + k) % period]. The run of values holds the
// period (the buffer and its first value once more, the wrap's repeat) and `lookahead` more,
// continuing round, so that a draw of up to `lookahead` values never needs the modulo.
struct WaterColorRandomRun {
  const float* values = nullptr;
  int32_t period = 1;
  int32_t next = 0;
};
WaterColorRandomRun water_color_random_run(int32_t lookahead);
// Moves the cursor on as if `calls` values had been taken in turn.
void skip_water_color_randoms(int64_t calls);

// Makes the buffer (and the generator) repeat from a seed: the buffer is refilled from the seed
// and the cursor placed at the seed modulo the buffer's length.
class WaterColorRandomBufferReseter : public IRandomInitializer {
 public:
  void reset(int32_t seed) override;
  ~WaterColorRandomBufferReseter() override = default;
};
extern WaterColorRandomBufferReseter water_color_random_reseter;
