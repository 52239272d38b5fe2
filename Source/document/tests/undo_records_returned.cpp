// Every test gives back the undo records it took. A record left on the list of a canvas that is
// gone stays in circulation: when it is recycled as the oldest, unlinking it writes through the
// dead list head into whatever lies there now, and a later document's lists end up crossed or
// in a ring. The check names the test that left the records instead of a teardown that hangs.
#include <gtest/gtest.h>

#include <string>

#include "document/undo/undo_pool.h"

namespace {

class UndoRecordsReturned : public ::testing::EmptyTestEventListener {
  // Runs before the result is printed, so a failure here is the finished test's own.
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (!undo_pool_record(0)) return;  // no test has made the pool yet
    int32_t circulating = 0;
    std::string held;
    for (int16_t i = 0; i < kUndoPoolSize; ++i) {
      const UndoRecord* r = undo_pool_record(i);
      circulating += r->in_pool;
      if (r->in_pool && r->owner) held += " " + std::to_string(i);
    }
    const int32_t free = undo_free_count();
    if (free != circulating)
      ADD_FAILURE() << circulating - free << " undo records were not given back; held by a canvas:"
                    << held;
  }
};

[[maybe_unused]] const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new UndoRecordsReturned);
  return true;
}();

}  // namespace
