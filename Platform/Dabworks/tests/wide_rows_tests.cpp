// The wide cover mix against the tile engine's colour mix, pixel by pixel, over runs that mix
// every weight, colour and top byte; whole blocks only, as the engine hands it the rest.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "wide_rows.h"
#include "pixel_routines.h"

namespace {

uint32_t next(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state;
}

TEST(WideCover, MixesEveryPixelOfTheWholeBlocksAsTheColourMixDoes) {
  if (!dabworks::wide_rows_usable()) GTEST_SKIP() << "no 256-bit lanes on this processor or build";
  uint32_t state = 12345;
  for (const bool per_pixel_colours : {false, true}) {
    for (const int32_t n : {0, 7, 8, 13, 64, 203}) {
      std::vector<uint32_t> line(static_cast<size_t>(n) + 1), colours(static_cast<size_t>(n) + 1);
      std::vector<uint16_t> weights(static_cast<size_t>(n) + 1);
      for (int32_t i = 0; i < n; ++i) {
        line[i] = next(state);
        colours[i] = next(state);
        // Both ends of the weight range and the values between.
        const uint32_t pick = next(state) >> 29;
        weights[i] = static_cast<uint16_t>(pick == 0 ? 0 : pick == 1 ? 65535 : next(state) >> 16);
      }
      const uint32_t paint = next(state) & 0x00FFFFFFu;
      std::vector<uint32_t> painted = line;
      const int32_t done = dabworks::wide_cover_canvas_run(painted.data(), weights.data(),
                                                           per_pixel_colours ? colours.data() : nullptr, paint, n);
      EXPECT_EQ(done, n / 8 * 8);
      for (int32_t i = 0; i < n; ++i) {
        const uint32_t c = per_pixel_colours ? colours[i] : paint;
        const uint32_t expected = i >= done ? line[i] : (line[i] & 0xFF000000u) | RIP::mix_rgb(line[i], c, weights[i]);
        ASSERT_EQ(painted[i], expected) << "pixel " << i << " of " << n << " weight " << weights[i];
      }
    }
  }
}

}  // namespace
