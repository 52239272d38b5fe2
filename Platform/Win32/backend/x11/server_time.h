// The X server stamps every input event with its own millisecond clock. The program reads times
// in the one clock's ticks, so each stamp is carried over: the offset between the two clocks is
// the smallest delay seen (an event is never read before it happened), so events read late after
// a hold keep the times they really happened at, not the moment they were read.
#pragma once

#include <cstdint>

namespace plat {

class ServerTimeBase {
 public:
  // server: the event's stamp (0 when the event has none); now: the program's clock on reading.
  // The result never goes past now and never goes back, across the server clock's wrap too.
  uint64_t to_ticks(uint32_t server, uint64_t now);

 private:
  bool anchored_ = false;
  uint32_t last_server_ = 0;
  uint64_t last_server_ticks_ = 0;  // last_server_ on the program's clock, before clamping
  uint64_t last_ticks_ = 0;         // last time handed out
};

}  // namespace plat
