#include "app/frame/user_activity.h"

#include "app/frame/run_loop.h"
#include "tbx_event.h"

void note_user_activity() {
  IdleState& idle = event_loop_idle_state();
  idle.idle = 0;
  idle.lastActivityTicks = tbx_ticks_since_start();
}
