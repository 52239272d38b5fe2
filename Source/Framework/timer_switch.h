// The switch with which new high-resolution timers refuse to start: set while a menu is being
// tracked or a modal activity holds the menus, so no timer fires into the half-finished state.
#pragma once

void set_timers_refused(bool refused);
bool timers_refused();
