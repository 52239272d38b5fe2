#include "x11/server_time.h"

#include <algorithm>

namespace plat {

uint64_t ServerTimeBase::to_ticks(uint32_t server, uint64_t now) {
  if (server == 0) {  // a synthetic event without a stamp
    last_ticks_ = std::max(last_ticks_, now);
    return last_ticks_;
  }
  uint64_t ticks = now;
  if (anchored_) {
    // Differences on the server's 32-bit clock hold across its wrap.
    int64_t step = static_cast<int32_t>(server - last_server_);
    int64_t mapped = static_cast<int64_t>(last_server_ticks_) + step;
    ticks = mapped < 0 ? 0 : static_cast<uint64_t>(mapped);
  }
  // Read before it happened cannot be: the two clocks are closer than thought.
  if (!anchored_ || ticks > now) ticks = now;
  anchored_ = true;
  last_server_ = server;
  last_server_ticks_ = ticks;
  last_ticks_ = std::max(last_ticks_, ticks);
  return last_ticks_;
}

}  // namespace plat
