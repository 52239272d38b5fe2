// The session commands that carry brush choices: "variant" names a library, a category and a
// variant, and playing it back makes that variant current; "variant_body" carries a whole
// variant record, so that a script can bring along a variant its library lacks.
#pragma once

#include <cstdint>

struct PlaybackNode;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kVariantCommandOpcode = 4;
// What playback needs before it plays a brush choice: nothing, so that a script may choose its
// brush before it makes or opens its picture.
constexpr uint16_t kVariantCommandFlags = 0;
constexpr int16_t kVariantBodyOpcode = 164;
constexpr int16_t kScriptCloneBrushWithoutSourceAlert = 114;
constexpr int32_t kVariantBodyPiece = 32000;
constexpr int32_t kVariantBodyLimit = 1000000;

bool variant_command_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool variant_body_command_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// Puts a carried variant (a legacy record in native order) into the library when it lacks it.
bool store_variant_body(const unsigned char* library, const unsigned char* category, const unsigned char* variant,
                        const uint8_t* body, int32_t size);
// True while the settings a playback plays are the differences that came with the brush choice
// it played last (they describe the user's brush, whatever tool paints meanwhile).
bool playing_variant_differences(const PlaybackNode* playback);
// When a recording starts: the current variant, then what the user changed in it.
bool record_current_variant_state(ScriptSession* session);
void write_variant_record(ScriptSession* session, const unsigned char* library, const unsigned char* category,
                          const unsigned char* variant);
