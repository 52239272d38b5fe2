// The session-script commands of tool choices: "new_tool" makes a tool current, "sub_tool"
// chooses a member of the current tool's sub-tool group.
//
//   new_tool 8
//   sub_tool tool 4 subindex 2
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

constexpr int16_t kNewToolOpcode = 42;
constexpr int32_t kNewToolLength = 10;
constexpr int16_t kSubToolOpcode = 237;
constexpr int32_t kSubToolLength = 12;
constexpr uint16_t kToolScriptFlags = 0;
// The menu resource whose items name the tools in a described script, and the label of the
// sub-tool index.
constexpr int16_t kToolMenuResource = 9;
constexpr int16_t kSubIndexLabel = 250;
// Version 7 inserted the perspective grid at 25: older scripts number the later tools one lower.
constexpr int16_t kPerspectiveGridScriptVersion = 7;

// The number of sub-tools the recorded "tool" value has (0: none), for parsing and describing.
int16_t sub_tool_group_size(int16_t tool);

// A "new_tool" record appended to every recording session / written into one session.
void record_new_tool(int16_t id);
void write_new_tool_record(ScriptSession* session, int16_t id);

bool new_tool_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool sub_tool_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// Start-up: the tools' script commands (tool choices, stroke playback and the magic wand's)
// registered with the script player; false when one could not be.
bool register_tool_script_commands();
