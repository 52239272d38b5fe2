// The session commands that carry the choice of a pattern or a nozzle: pattern_change (opcode
// 163) and nozzle_change (162), each naming the library (by its script form) and the item.
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kNozzleChangeOpcode = 162;
constexpr int16_t kPatternChangeOpcode = 163;
constexpr uint32_t kPendingPatternChanged = 0x10;

// To every recording session; the pattern's also tells the plug-ins the pattern changed.
void record_pattern_change(const unsigned char* library, const unsigned char* item);
void record_nozzle_change(const unsigned char* library, const unsigned char* item);
// The same for a custom palette's button of the item; true, as recording has no failure to tell.
bool record_pattern_choice(const unsigned char* library, const unsigned char* item);
bool record_nozzle_choice(const unsigned char* library, const unsigned char* item);
// To one session (a recording that starts).
void write_pattern_change_record(ScriptSession* session, const unsigned char* library, const unsigned char* item);
void write_nozzle_change_record(ScriptSession* session, const unsigned char* library, const unsigned char* item);

// Library names as scripts know them and back (the pairs of string list 3, items 39 and 40 for
// patterns, 41 and 42 for nozzles), in place.
void pattern_library_name_to_script(unsigned char* name);
void pattern_library_name_from_script(unsigned char* name);
void nozzle_library_name_to_script(unsigned char* name);
void nozzle_library_name_from_script(unsigned char* name);

constexpr int16_t kPatternBodyOpcode = 167;
constexpr int16_t kNozzleBodyOpcode = 169;

// Whether the named library has the item afterwards: the current library's two files, or the
// named file in the user's library folder. Items missing under their own name are looked for
// under their marker (lists 17001 and 17000), which then replaces the name. Unless check_only,
// a missing library file is made and a missing item is made from the body: an item-body record's
// data with its words in host order (a pattern's 88-byte header or a nozzle's 112-byte one, then
// the pixels); a body too short for what its header says makes nothing.
bool ensure_pattern_item(bool check_only, const unsigned char* library, unsigned char* item, const uint8_t* body,
                         int32_t body_size);
bool ensure_nozzle_item(bool check_only, const unsigned char* library, unsigned char* item, const uint8_t* body,
                        int32_t body_size);

bool pattern_change_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool nozzle_change_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// A whole pattern or nozzle in a script, so that playing it back on a machine without the item
// adds it to its library; the change record that follows chooses it.
bool pattern_body_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool nozzle_body_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
