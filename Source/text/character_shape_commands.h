// The session commands that carry typed characters as shape layers: type_text_character keeps
// the serialised shapes of one character and makes them layers again on play-back;
// delete_text_character takes the shape layers of the last character off the top of the stack.
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kDeleteTextCharacterOpcode = 177;
constexpr int16_t kTypeTextCharacterOpcode = 178;
// Data bytes a type_text_character record may carry.
constexpr int32_t kCharacterShapeDataLimit = 100000000;

bool delete_text_character_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool type_text_character_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
