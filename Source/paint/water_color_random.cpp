#include "paint/water_color_random.h"

#include <cstddef>
#include <new>

#include "shapes/uniform_random.h"

namespace {

struct RandomBuffer {
  float* values = nullptr;
  int32_t count = 0;
  int32_t cursor = 0;
};

RandomBuffer& buffer() {
  static RandomBuffer b;
  return b;
}

bool fill(int32_t n) {
  RandomBuffer& b = buffer();
  float* values = new (std::nothrow) float[static_cast<size_t>(n)];
  if (!values) return false;
  for (int32_t i = 0; i < n; ++i) values[i] = uniform_random();
  delete[] b.values;
  b.values = values;
  b.count = n;
  b.cursor = 0;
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
  b = RandomBuffer{};
}

float next_water_color_random() {
  RandomBuffer& b = buffer();
  if (!b.values || b.count <= 0) return 0.5f;
  if (b.cursor >= b.count) {
    b.cursor = 0;
    return b.values[0];
  }
  return b.values[b.cursor++];
}

int32_t water_color_random_count() { return buffer().count; }
int32_t water_color_random_cursor() { return buffer().cursor; }

void WaterColorRandomBufferReseter::reset(int32_t seed) {
  RandomBuffer& b = buffer();
  if (b.count <= 0) return;
  seed_uniform_random(seed);
  if (!fill(b.count)) return;
  seed_uniform_random(seed);
  int32_t at = seed % b.count;
  if (at < 0) at += b.count;
  b.cursor = at;
}
