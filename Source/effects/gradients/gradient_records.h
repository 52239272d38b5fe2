// The "gradation" session command: the gradient that became current and the library it came
// from. The gradients this program has are the two-point gradient of the working colours, held by
// the default gradient library; no other gradient library files are read yet, so a script that
// names another library fails, and one that names another gradient asks whether to go on
// without it. Interface thread only.
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kGradationOpcode = 107;
constexpr uint32_t kPendingGradientChanged = 0x8;
constexpr int16_t kGradientLibraryPrompt = 6;

// The open gradient library's file name (length-prefixed).
const unsigned char* gradient_library_name();
// The library's name as scripts carry it (the default library by its script name) and back.
void gradient_library_name_to_script(const unsigned char* name, unsigned char* out);
void gradient_library_name_from_script(const unsigned char* name, unsigned char* out);

// A "gradation" record naming the library and the gradient, to one session or to every
// recording session; both mark the gradient changed for the plug-ins.
void write_gradation_record(ScriptSession* session, const unsigned char* library, const unsigned char* gradient);
void record_gradation(const unsigned char* library, const unsigned char* gradient);

bool gradation_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
