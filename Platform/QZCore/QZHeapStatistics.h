// Live blocks and bytes of the core heap, for leak checks in tests and diagnostics.
#pragma once

#include <cstddef>

struct QZHeapStatistics {
  size_t live_blocks = 0;
  size_t live_bytes = 0;
};
