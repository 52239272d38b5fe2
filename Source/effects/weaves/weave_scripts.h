// The weaves in session scripts: the choice of a weave ("weaving", by library and weave name),
// the weave's draft ("weaving_draft": its four texts and its tie-up), the stored data of a weave
// so that playing it back can put the weave into a library that lacks it ("weave_body"), and the
// settings of the weave controls. Interface thread only.
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;
struct WeaveDraft;

constexpr int16_t kWeavingOpcode = 108;
constexpr int16_t kWeavingDraftOpcode = 123;
constexpr int16_t kWeaveBodyOpcode = 168;
constexpr int32_t kLargestWeaveBody = 1000000;

// A pattern text's stored size: the text, its NUL and a second NUL when the length is even.
int16_t weave_text_field_size(const char* text);

// A "weaving" record of the choice to every recording session (with the weave's data first when
// recordings carry library items), and to one session.
void record_weaving_selection(const unsigned char* library, const unsigned char* weave);
void record_weaving_selection_to_session(ScriptSession* session, const unsigned char* library,
                                         const unsigned char* weave);
// A custom palette's button of the weave, recorded; true, as recording has no failure to tell.
bool record_weave_choice(const unsigned char* library, const unsigned char* weave);
// The weave's "weaving_draft" record into the session, or into every recording session.
void put_weaving_draft(ScriptSession* session, const WeaveDraft* weave);
// After the current weave's texts or tie-up changed: evaluated again, redrawn, its draft recorded.
void apply_weaving_draft();

bool weaving_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool weaving_draft_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool weave_body_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// Settings 67 to 73: the scales and thicknesses, the fibre type and the two colour-set commands.
bool weave_setting_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
