// Every kernel test runs under the virtual clock: nothing times out unless a test moves time.
#include <gtest/gtest.h>

#include "clock.h"

namespace {

class VirtualTime : public ::testing::Environment {
 public:
  void SetUp() override { plat::Clock::instance().set_virtual(true, 1000); }
};

const auto* const g_virtual_time = ::testing::AddGlobalTestEnvironment(new VirtualTime);

}  // namespace
