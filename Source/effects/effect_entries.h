// The entries of the image effects: each takes the playback flag first, 0 when a command runs
// the effect with its dialog, 1 when the effect's own script handler replays a recorded one.
#pragma once

#include <cstdint>
#include <string>


void run_custom_tile(int16_t playback);
