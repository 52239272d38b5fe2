#include "paint/paint_automation.h"

#include "paint/auto_clone.h"

#include <cstddef>
#include <new>

namespace {

struct WatercolourBuffer {
  float* values = nullptr;
  int32_t count = 0;
};

WatercolourBuffer& buffer() {
  static WatercolourBuffer b;
  return b;
}

// The watercolour diffusion only needs well spread values, and the same ones every run so that a
// recorded session replays alike: a fixed-seed minimal standard generator.
uint32_t next_value(uint32_t& state) {
  state = static_cast<uint32_t>((static_cast<uint64_t>(state) * 48271u) % 2147483647u);
  return state;
}

}  // namespace

// The automatic cloning loop keeps its own run flag; this is the name the shell knows it by.
uint8_t& automatic_cloning_flag() { return auto_clone_running; }

bool fill_watercolour_random_buffer(int32_t count) {
  WatercolourBuffer& b = buffer();
  if (b.values) return true;
  if (count <= 0) return false;
  b.values = new (std::nothrow) float[static_cast<size_t>(count)];
  if (!b.values) return false;
  b.count = count;
  uint32_t state = 1;
  for (int32_t i = 0; i < count; ++i)
    b.values[i] = static_cast<float>(next_value(state) >> 7) * (1.0f / 16777216.0f);
  return true;
}

void free_watercolour_random_buffer() {
  WatercolourBuffer& b = buffer();
  delete[] b.values;
  b.values = nullptr;
  b.count = 0;
}

const float* watercolour_random_buffer() { return buffer().values; }
int32_t watercolour_random_count() { return buffer().count; }
