// Negative: every colour byte v of the operation area becomes 255 - v; with the image's own
// channel row selected the mask byte flips instead, with a mask channel selected its values.
// No dialog; the script command "negative" carries no parameters.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;
struct ColourTarget;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kNegativeOpcode = 24;

void run_negative();
// Inverts the target's area row by row; false after message 11 (no row buffers) or when the
// user stopped it (the partial change undone and discarded, the abort flag cleared).
bool invert_rows(ColourTarget& target);
bool negative_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
