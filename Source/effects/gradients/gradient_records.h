// The session commands that carry gradients: "gradation" names the gradient that became current
// and the library it came from; "gradation_body" carries a whole gradient (the record in file
// order) so that a script plays back on a machine whose library lacks it. The recorder of
// gradient choices writes both (the body only while recordings store library items).
// Interface thread only.
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kGradationOpcode = 107;
constexpr int16_t kGradationBodyOpcode = 166;
constexpr uint32_t kPendingGradientChanged = 0x8;
constexpr int16_t kGradientLibraryPrompt = 6;
constexpr int32_t kLargestGradientBody = 1000000;
constexpr int16_t kPlaybackGradientLibraryError = 340;
constexpr int16_t kPlaybackGradientMissingError = 341;

// The open gradient library's file name (length-prefixed).
const unsigned char* gradient_library_name();
// The library's name as scripts carry it (the default library by its older script name) and back.
void gradient_library_name_to_script(const unsigned char* name, unsigned char* out);
void gradient_library_name_from_script(const unsigned char* name, unsigned char* out);

// A "gradation" record naming the library and the gradient to one session; marks the gradient
// changed for the plug-ins.
void write_gradation_record(ScriptSession* session, const unsigned char* library, const unsigned char* gradient);
// To every recording session: the gradient's body first while recordings store library items,
// then the "gradation" record.
void record_gradation(const unsigned char* library, const unsigned char* gradient);
// To every recording session: the current gradient as it is now, changed in use and perhaps in no
// library ("gradation_body" with the word "current"), which a played script makes current as it
// stands.
void record_gradient_in_use();
// A custom palette's button of the gradient, recorded; true, as recording has no failure to tell.
bool record_gradient_choice(const unsigned char* library, const unsigned char* gradient);

bool gradation_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool gradation_body_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
