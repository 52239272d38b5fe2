// The middle of three pen samples smoothed with its neighbours, also on a document wide enough
// that four times a position no longer fits 32 bits.
#include <gtest/gtest.h>

#include "effects/pen/pen_samples.h"

namespace {

constexpr int32_t kOne = 0x10000;

TEST(SmoothedPenPoint, AveragesNearPointsKeepsCornersAndFitsWideDocuments) {
  struct Case {
    int32_t base;  // whole pixels added to every coordinate
    int32_t middle_off;  // the middle sample's distance off the chord, pixels
    int32_t want_v;      // its smoothed vertical, pixels past base
  };
  for (const Case c : {Case{0, 4, 2}, Case{0, 5, 5}, Case{9000, 4, 2}, Case{20000, 4, 2}}) {
    SCOPED_TRACE(c.base);
    SCOPED_TRACE(c.middle_off);
    const PenSample o{c.base * kOne, c.base * kOne, 0x4000, 0};
    const PenSample m{(c.base + 10) * kOne, (c.base + c.middle_off) * kOne, 0x8000, 1};
    const PenSample n{(c.base + 20) * kOne, c.base * kOne, 0xC000, 2};
    const PenSample s = smoothed_pen_point(o, m, n);
    EXPECT_EQ(s.x, (c.base + 10) * kOne);
    EXPECT_EQ(s.y, (c.base + c.want_v) * kOne);
    EXPECT_EQ(s.pressure, 0x8000);  // averaged at a corner too
    EXPECT_EQ(s.time, 1);
  }
}

}  // namespace
