/*
 * Keeps one flag, false until set, behind a setter and getter.
 */
#include "Framework/timer_switch.h"

namespace {

bool g_timers_refused = false;

}  // namespace

void set_timers_refused(bool refused) { g_timers_refused = refused; }

bool timers_refused() { return g_timers_refused; }
