// The colour set's session-script commands: "color_set_square_store index N", "add_color",
// "new_color_set" and "open_color_set \"name\"" (a file of the colour-set folder).
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kNewColorSetOpcode = 118;
constexpr int16_t kAddColorOpcode = 119;
constexpr int16_t kOpenColorSetOpcode = 122;
constexpr int16_t kColorSetSquareStoreOpcode = 133;

bool color_set_square_store_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool add_color_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool new_color_set_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool posterize_using_color_set_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool open_color_set_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// The records the colour-set edits leave in every recording session.
void record_color_set_square_store(int16_t index);
void record_open_color_set(const unsigned char* name);
