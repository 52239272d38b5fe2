// Every test starts with the layer's event state of a new process: no button or key held, no
// event queued. A test that ends with a press whose release it never took (a click on a disabled
// icon, a hold the test stops watching) would otherwise hand the next test a held button, and
// that test's first move would come as a release it never made.
#include <gtest/gtest.h>

#include "tbx_event.h"

namespace {

class EventStateReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { tbx_reset_event_state(); }
};

const bool g_event_state_reset = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new EventStateReset);
  return true;
}();

}  // namespace
