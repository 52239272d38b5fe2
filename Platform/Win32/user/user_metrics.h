// The system metrics table. Values are fixed (the screen and monitor entries come from the
// backend); tests may override any entry.
#pragma once

#include "win32_types.h"

namespace plat {

// Overrides one GetSystemMetrics entry; false for an index outside the table.
bool set_system_metric(int index, int value);
// Puts every entry back to the built-in value, and takes back an announced end of the session.
void reset_system_metrics();
// The program was told to end (as a system shutdown tells it) while its display stays: from now
// on GetSystemMetrics(SM_SHUTTINGDOWN) answers 1, as it does once the display is gone, so that
// every modal loop ends as though nobody could answer it. Any thread; it does not wake the
// interface thread, which the caller does with a posted message.
void announce_session_end();
// Takes back an announced end of the session, leaving the overridden entries as they are.
void take_back_session_end();

}  // namespace plat
