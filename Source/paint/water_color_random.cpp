/*
 * Serves random values from one process-wide buffer, with a cursor that both ways of drawing
 * share. Serial callers take next_water_color_random; a caller that draws in bulk reads a run by
 * position and then reports its draws through skip_water_color_randoms, which leaves the cursor
 * where the serial calls would have.
 */
#include "paint/water_color_random.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "shapes/uniform_random.h"

namespace {

struct RandomBuffer {
  float* values = nullptr;
  int32_t count = 0;
  int32_t cursor = 0;
  std::vector<float> run;  // the values as one period and its lookahead; empty when stale
};

RandomBuffer& buffer() {
  static RandomBuffer b;
  return b;
}

bool fill(int32_t n) {
  RandomBuffer& b = buffer();
  // The new array is had before the old one is deleted, so a failed allocation leaves the old
  // values and cursor in use.
  float* values = new (std::nothrow) float[static_cast<size_t>(n)];
  if (!values) return false;
  for (int32_t i = 0; i < n; ++i) values[i] = uniform_random();
  delete[] b.values;
  b.values = values;
  b.count = n;
  b.cursor = 0;
  b.run.clear();
  return true;
}

}  // namespace

WaterColorRandomBufferReseter water_color_random_reseter;

bool create_water_color_random_buffer(int32_t n) {
  if (buffer().values) return true;
  if (n <= 0) return false;
  return fill(n);
}

void free_water_color_random_buffer() {
  RandomBuffer& b = buffer();
  delete[] b.values;
  b.values = nullptr;
  b.count = 0;
  b.cursor = 0;
  b.run.clear();
}

float next_water_color_random() {
  RandomBuffer& b = buffer();
  if (!b.values || b.count <= 0) return 0.5f;
  if (b.cursor >= b.count) {
    // With 3 values the calls give v0 v1 v2 v0, v0 v1 v2 v0: the state at the end makes the period
    // 4, which the run and the skip both count on.
    b.cursor = 0;
    return b.values[0];
  }
  return b.values[b.cursor++];
}

WaterColorRandomRun water_color_random_run(int32_t lookahead) {
  RandomBuffer& b = buffer();
  const int32_t period = b.values && b.count > 0 ? b.count + 1 : 1;
  const size_t size = static_cast<size_t>(period) + static_cast<size_t>(std::max(lookahead, 0));
  // A longer request may move the values, so a run's pointer holds only until the next request,
  // refill or release.
  if (b.run.size() < size) {
    // The cursor's states 0 .. count - 1 give their values; the state at the end gives the
    // first value again and goes back to the start.
    b.run.resize(size);
    for (size_t i = 0; i < size; ++i) {
      const int32_t state = static_cast<int32_t>(i % static_cast<size_t>(period));
      b.run[i] = period == 1 ? 0.5f : b.values[state < b.count ? state : 0];
    }
  }
  return WaterColorRandomRun{b.run.data(), period, period == 1 ? 0 : b.cursor};
}

void skip_water_color_randoms(int64_t calls) {
  RandomBuffer& b = buffer();
  if (!b.values || b.count <= 0 || calls <= 0) return;
  const int64_t period = static_cast<int64_t>(b.count) + 1;
  // With 3 values and the cursor at 3, one call gives (3 + 1) % 4 = 0, as the wrap above does.
  b.cursor = static_cast<int32_t>((b.cursor + calls % period) % period);
}

int32_t water_color_random_count() { return buffer().count; }
int32_t water_color_random_cursor() { return buffer().cursor; }

void WaterColorRandomBufferReseter::reset(int32_t seed) {
  RandomBuffer& b = buffer();
  if (b.count <= 0) return;
  seed_uniform_random(seed);
  if (!fill(b.count)) return;
  // Filling drew count values, so the generator is seeded again to let later direct draws start
  // from the seed.
  seed_uniform_random(seed);
  int32_t at = seed % b.count;
  if (at < 0) at += b.count;
  b.cursor = at;
}
