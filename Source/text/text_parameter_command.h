// The text_parameter_change command (314): a text layer's whole attribute set in one 172-byte
// record, written whenever an attribute changes and put back whole on play-back.
#pragma once

#include <cstdint>

class TQZFont;
class text_cruiser;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kTextParameterChangeOpcode = 314;
constexpr int32_t kTextParameterChangeLength = 172;

void record_text_parameter_change(text_cruiser* text_layer);
bool text_parameter_change_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// The first TrueType or Type 1 font of that name; the default font when none has it.
TQZFont* find_font_by_name(const char* name);
