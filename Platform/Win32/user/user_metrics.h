// The system metrics table. Values are fixed (the screen and monitor entries come from the
// backend); tests may override any entry.
#pragma once

#include "win32_types.h"

namespace plat {

// Overrides one GetSystemMetrics entry; false for an index outside the table.
bool set_system_metric(int index, int value);
// Puts every entry back to the built-in value.
void reset_system_metrics();

}  // namespace plat
