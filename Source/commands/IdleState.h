// What the main dispatcher knows of the waits of the run loop: filled by the dispatcher, which
// chooses the sleep of the next wait, and by the run loop, which records each wait.
#pragma once

#include <cstdint>

struct IdleState {
  uint8_t idle = 0;               // cleared by user activity
  uint8_t reserved1 = 0;
  uint32_t lastActivityTicks = 0;
  uint32_t reserved2 = 0;
  uint32_t reserved3 = 0;
  uint32_t sleepTicks = 0;        // for the next wait
  uint32_t lastSleepTicks = 0;    // the sleep the last wait used
  uint32_t waitStartTicks = 0;    // when the last wait began
};
