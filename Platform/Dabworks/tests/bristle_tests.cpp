// The bristle records the rake ghost lays out.
#include "bristles.h"
#include "host_harness.h"

namespace {

using harness::EngineHarness;

class Bristles : public EngineHarness {};

TEST_F(Bristles, TheRakesBristlesSpreadEvenlyAcrossTheContactAngle) {
  host_->current.njitter = 5;
  host_->current.contact_angle = 0.5f;
  const BristleRecord* b = GetBristles();
  const int32_t direction = GetCurrentDirection();
  // In 16.16, the contact angle of 0.5 is 32768 to either side of the direction; five bristles
  // leave four gaps of 16384.
  const int32_t expected[5] = {-32768, -16384, 0, 16384, 32768};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b[i].angle - direction, expected[i]) << i;
  // Records past the bristles in use hold the plain direction, with no stale angles.
  for (int i = 5; i < kBristleCount; ++i) EXPECT_EQ(b[i].angle, direction) << i;
}

TEST_F(Bristles, MoreThanThirtyBristlesKeepTheRecordCountAndOneSitsOnTheDirection) {
  host_->current.njitter = 40;
  host_->current.contact_angle = 1.0f;
  const BristleRecord* b = GetBristles();
  // However many bristles are asked for, the first and last records still mark the full contact
  // angle, 1.0 being 65536.
  EXPECT_EQ(b[0].angle - GetCurrentDirection(), -65536);
  EXPECT_EQ(b[kBristleCount - 1].angle - GetCurrentDirection(), 65536);
  // A single bristle has no spread to divide, so it must sit on the direction itself.
  host_->current.njitter = 1;
  EXPECT_EQ(GetBristles()[0].angle, GetCurrentDirection());
}

}  // namespace
