// What the main dispatcher and the run loop share of the waits: filled by the dispatcher, which
// chooses the sleep of the next wait, and by the run loop, which records each wait.
#pragma once

#include <cstdint>

struct EventLoopIdleState {
  uint8_t idle = 0;               // the background idle work is due; the next real event clears it
  uint8_t lastEventReal = 0;      // the previous event was a real one (not null, not a mouse move)
  uint32_t lastActivityTicks = 0; // the tick of the latest real event
  uint32_t reserved = 0;
  uint32_t sleepTicks = 0;        // for the next wait
  uint32_t lastSleepTicks = 0;    // the requested sleep of the wait in progress
  uint32_t waitStartTicks = 0;    // when that wait began
};

using IdleState = EventLoopIdleState;
