/*
 * Keeps two tick stamps: artist input updates both, while other activity, such as a repaint, moves
 * only the idle state's.
 */
#include "app/frame/user_activity.h"

#include "app/frame/run_loop.h"
#include "tbx_event.h"

void note_user_activity() {
  IdleState& idle = event_loop_idle_state();
  idle.idle = 0;
  idle.lastActivityTicks = tbx_ticks_since_start();
}

void note_artist_input() {
  note_user_activity();
  last_artist_input_ticks() = event_loop_idle_state().lastActivityTicks;
}

uint32_t& last_artist_input_ticks() {
  static uint32_t ticks = 0;
  return ticks;
}
