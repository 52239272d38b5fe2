/*
 * Fills two lookup tables, one of floats and one of scaled integers, so that four weights can be
 * had by index instead of evaluating cubics. Each pointer is set only once its table is full, and
 * a failed allocation leaves it null for a later call to try again.
 */
#include "effects/cubic_weights.h"

#include "tbx_memory.h"

float (*cubic_weights_float)[4] = nullptr;
int16_t (*cubic_weights_fixed)[4] = nullptr;

bool build_cubic_weight_tables() {
  if (!cubic_weights_float) {
    auto* table = reinterpret_cast<float (*)[4]>(tbx_alloc_block(4096 * 4 * sizeof(float)));
    if (table) {
      for (int i = 0; i < 4096; ++i) {
        // Single precision, each product in the order the weights are written.
        const float t = static_cast<float>(i) / 4096.0f;
        // Each weight is 1 at its own tap and 0 at the other three; t = 0.5 gives -0.0625, 0.5625,
        // 0.5625, -0.0625.
        table[i][0] = t * (-1.0f / 6.0f) * (t - 1.0f) * (t - 2.0f);
        table[i][1] = (t + 1.0f) * 0.5f * (t - 1.0f) * (t - 2.0f);
        table[i][2] = (t + 1.0f) * -0.5f * t * (t - 2.0f);
        table[i][3] = (t + 1.0f) * (1.0f / 6.0f) * t * (t - 1.0f);
      }
      cubic_weights_float = table;
    }
  }
  if (!cubic_weights_fixed) {
    auto* table = reinterpret_cast<int16_t (*)[4]>(tbx_alloc_block(256 * 4 * sizeof(int16_t)));
    if (table) {
      for (int i = 0; i < 256; ++i) {
        const double t = i / 256.0;
        // The casts cut toward zero. At t = 0.5 the four are -512, 4608, 4608 and -512.
        const auto w0 = static_cast<int16_t>(-t * (t - 1) * (t - 2) / 6 * 8192);
        const auto w1 = static_cast<int16_t>((t + 1) * (t - 1) * (t - 2) / 2 * 8192);
        const auto w2 = static_cast<int16_t>(-(t + 1) * t * (t - 2) / 2 * 8192);
        table[i][0] = w0;
        table[i][1] = w1;
        table[i][2] = w2;
        // The fourth takes the rounding, so that a flat signal stays flat.
        table[i][3] = static_cast<int16_t>(8192 - w0 - w1 - w2);
      }
      cubic_weights_fixed = table;
    }
  }
  return cubic_weights_float && cubic_weights_fixed;
}
