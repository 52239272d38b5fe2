// Sessions: the byte streams that recorded scripts live in. Every value is stored big-endian and
// converted by type on the way in and out, so a session reads the same on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The record header that starts every record; length counts the header's own 8 bytes.
struct ScriptRecordHeader {
  int16_t opcode = 0;
  int16_t sub_code = 0;
  int32_t length = 0;
};

// How session_put_bytes and session_get_bytes convert their data.
enum ScriptConversion : int16_t {
  kScriptRaw = 0,       // bytes as they stand
  kScriptWords = 1,     // 16-bit values
  kScriptLongs = 3,     // 32-bit values
  kScriptExtended = 5,  // one double, stored as a 12-byte extended real
  kScriptHeader = 6,    // a ScriptRecordHeader
};

// Session flags: open, and recording (both must be set for the recorders to write).
constexpr uint16_t kSessionOpen = 0x2;
constexpr uint16_t kSessionRecording = 0x40;

// Errors of the session reader.
constexpr int16_t kSessionReadPastEnd = 39;
constexpr int16_t kSessionBadConversion = 50;

struct ScriptSession {
  std::vector<uint8_t> bytes;
  size_t read_position = 0;
  uint16_t flags = 0;
};

// Writes into one session; false for a count that the conversion cannot split.
bool session_put_bytes(ScriptSession* session, const void* data, int32_t count, int16_t conversion);
// Reads count bytes of the conversion's stored form (12 for a double, 8 for a header); 0 on
// success, else an error code, with nothing consumed.
int16_t session_get_bytes(ScriptSession* session, void* out, int32_t count, int16_t conversion);
void session_put_opcode(ScriptSession* session, int16_t opcode);
void session_put_short_setting(ScriptSession* session, int16_t control_index, int16_t value);
void session_put_fixed_setting(ScriptSession* session, int16_t control_index, int32_t value);
// {opcode, 0, length} and the length-prefixed text, padded with a zero byte to an even size.
void session_put_pstring_record(ScriptSession* session, int16_t opcode, const unsigned char* text);
// The bytes of a length-prefixed text padded to an even size, as records carry names.
std::vector<uint8_t> padded_pstring(const unsigned char* text);
size_t session_tell(const ScriptSession* session);

// The recorders write into every attached session that is open and recording.
void attach_recording_session(ScriptSession* session);
void detach_recording_session(ScriptSession* session);
// Set while a command must not leave records (its own replay, for instance).
extern uint8_t recording_suspended;
bool any_session_recording();
// The first attached session that is open and recording, or null.
const ScriptSession* current_recording_session();
void record_to_all_sessions(const void* data, int32_t count, int16_t conversion);
void record_opcode(int16_t opcode);
void record_short_setting(int16_t control_index, int16_t value);
void record_long_setting(int16_t control_index, int32_t value);
void record_pstring(int16_t opcode, const unsigned char* text);
