// The Mixer palette's links to the rest of the program: its brush-size slider and the recorded
// setting "mixer_brush_size_slider" (control setting 165, the size in whole percent).
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptRecordHeader;

// The slider procedures of "Set Mixer Brush Size"; called once at start-up.
void init_mixer_palette_objects();
bool mixer_brush_size_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
