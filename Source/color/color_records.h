// The current and background colours in session scripts: the "color" and "background_color"
// record (opcode 7, sub-code 1 for the current colour, 0 for the background), written when a
// recording starts and played back into the working colours.
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kColorOpcode = 7;

bool color_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// Writes the colour record (0x00RRGGBB) to the one session.
void record_color_to_session(ScriptSession* session, bool is_main, uint32_t colour);
