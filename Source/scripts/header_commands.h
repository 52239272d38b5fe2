// The commands that describe a script rather than change a picture: the recording program's
// version, the start and end times, the artist, the random seeds, the reference rectangle, an
// instruction text, the view rotation, a marker and a nested playback of another stored script.
#pragma once

#include "scripts/script_registry.h"

constexpr int16_t kStartTimeCommandOpcode = 11;
constexpr int16_t kEndTimeCommandOpcode = 12;
constexpr int16_t kArtistNameCommandOpcode = 13;
constexpr int16_t kPlaybackSessionOpcode = 47;
constexpr int16_t kReferenceRectangleCommandOpcode = 54;
constexpr int16_t kViewRotationOpcode = 80;
constexpr int16_t kInstructionStringOpcode = 81;
constexpr int16_t kStartRandomOpcode = 105;
constexpr int16_t kIsBrisal3Opcode = 132;
constexpr int16_t kScriptVersionNumberOpcode = 263;

bool script_version_number_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool view_rot_angle_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool instruction_string_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool is_brisal_3_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool start_random_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool playback_session_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool playback_reference_rectangle_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                          void* argument);
bool artist_name_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool end_time_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool start_time_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// The seeds a start_random record carries: the program's generator's (random_seed_value), and
// the brush controls' dab generator's (dab_random_seed, set_brush_random_seed). Setting one
// outside its range gives the generator its seed for a start without ticks. The watercolour
// spreading's prepared values restart from the program seed with it.
void set_script_program_random_seed(int32_t seed);
