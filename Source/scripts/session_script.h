// Sessions: the record streams that recorded scripts, looks and compiled texts live in. Every
// value is stored big-endian and converted by type on the way in and out, so a session reads the
// same on every machine. A stream lives in resource chunks of a library file, or in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ShortRect.h"
#include "TbxFileParamBlock.h"

struct ScriptLibrary;

// The record header that starts every record; length counts the header's own 8 bytes and is
// always even, at least 8 and below 16 MB.
struct ScriptRecordHeader {
  int16_t opcode = 0;
  int16_t sub_code = 0;
  int32_t length = 0;
};

constexpr int32_t kRecordHeaderBytes = 8;
constexpr int16_t kScriptOpcodeLimit = 348;           // opcodes 0 to 347
constexpr int32_t kRecordLengthLimit = 16777216;

// How session_put_bytes and session_get_bytes convert their data.
enum ScriptConversion : int16_t {
  kScriptRaw = 0,       // bytes as they stand
  kScriptWords = 1,     // 16-bit values
  kScriptColours = 2,   // 32-bit values: 2, 3 and 4 convert alike
  kScriptLongs = 3,
  kScriptFloats = 4,
  kScriptExtended = 5,  // one double, stored as a 12-byte extended real
  kScriptHeader = 6,    // a ScriptRecordHeader
  kScriptQuadBlock = 7, // a 32-bit field (stored as 0), padding, 33 doubles: 400 bytes stored
};

constexpr int32_t kExtendedBytes = 12;
constexpr int32_t kQuadBlockDoubles = 33;
constexpr int32_t kQuadBlockStoredBytes = 4 + kQuadBlockDoubles * kExtendedBytes;  // 400
// The caller's form of a type-7 block: the field, four bytes of padding, then the doubles.
struct ScriptQuadBlock {
  int32_t field = 0;
  int32_t padding = 0;
  double values[kQuadBlockDoubles] = {};
};

// Session flags.
constexpr uint16_t kSessionStopped = 0x0001;         // no further bytes are written
constexpr uint16_t kSessionOpen = 0x0002;
constexpr uint16_t kSessionFirstChunkPending = 0x0004;
constexpr uint16_t kSessionLastChunkLoaded = 0x0008;
constexpr uint16_t kSessionBufferCurrent = 0x0010;
constexpr uint16_t kSessionOutOfMemory = 0x0020;
constexpr uint16_t kSessionRecording = 0x0040;
constexpr uint16_t kSessionBufferChanged = 0x0080;  // kind 1: the buffer holds bytes not in the file
constexpr uint16_t kSessionCompact = 0x0100;
constexpr uint16_t kSessionBackground = 0x0400;

// Storage kinds.
constexpr int16_t kSessionInChunks = 0;   // 64 KB resource chunks in a library's resource file
constexpr int16_t kSessionInLibrary = 1;  // an entry of a script library data file
constexpr int16_t kSessionInMemory = 2;
// Stream kinds.
constexpr int16_t kScriptStream = 1;
constexpr int16_t kLookStream = 2;

constexpr int32_t kSessionChunkBytes = 65536;

// Results of session_get_bytes.
constexpr int16_t kSessionDelivered = 0;
constexpr int16_t kSessionEnded = 1;
constexpr int16_t kSessionBadHeader = -1;

struct ScriptSession {
  // Kind 2: the whole stream. Kind 0: the chunk being written, or the chunk being read.
  std::vector<uint8_t> bytes;
  size_t read_position = 0;  // the read cursor inside bytes
  uint16_t flags = 0;
  int16_t storage_kind = kSessionInMemory;
  int16_t resource_file = -1;     // kind 0: the file that holds the chunks
  int16_t chunk_number = 0;       // kind 0: id of the next chunk to store or to load
  int16_t first_chunk_id = 0;     // kind 0: identifies the stream in its file
  uint32_t first_chunk_type = 0;  // 'RECS' or 'BLKS'
  uint32_t next_chunk_type = 0;   // 'RECC' or 'BLKC'
  int64_t bytes_read = 0;         // kind 0: stream bytes of the chunks before the loaded one

  // Kind 1: an item of a script library file, read and written one 64 KB block at a time.
  ScriptLibrary* library = nullptr;
  int16_t item_index = -1;     // the item's directory row
  int32_t item_position = 0;   // byte position in the item
  int16_t chain_index = 0;     // ordinal of the loaded block in the item's chain
  uint16_t block = 0;          // the loaded block
  uint16_t link = 0;           // directory offset of the loaded block's link
  uint16_t next_link = 0;      // the link after it, 0 at the chain's end
  std::vector<uint8_t> buffer_a, buffer_b;
  uint8_t buffer_b_in_use = 0;  // which of the two the session fills or reads
  int32_t cursor = 0;          // offset in the buffer
  int32_t bytes_left = 0;      // readable from the cursor in the loaded block
  int32_t room_left = 0;       // from the cursor to the block's end
  TbxFileParamBlock write_block, spare_block;
  ScriptSession* live_reader = nullptr;  // on a writing session: the session following it
  ScriptSession* live_writer = nullptr;  // on a live reader: the session it follows
};

// --- The session list: every open session, in the order it was created or added ---------------

// create_session and open_session add their sessions; a caller's own memory session is added
// with attach_recording_session. A session leaves the list when it is closed or finished.
void attach_recording_session(ScriptSession* session);
void detach_recording_session(ScriptSession* session);
const std::vector<ScriptSession*>& script_sessions();

// --- Writing ------------------------------------------------------------------------------------

// A new session open for writing (storage kind 0 or 2; stream kind 1 script, 2 look), on the list;
// null when it cannot be had. Kind 0 stores into the script or look library's resource file.
ScriptSession* create_session(int16_t storage_kind, int16_t stream_kind);
// Appends a converted piece; false for a count that the conversion cannot take (nothing written).
// A session that is stopped, or that ran out of memory, takes nothing more.
bool session_put_bytes(ScriptSession* session, const void* data, int32_t count, int16_t conversion);
// The stored form of a piece, as session_put_bytes writes it; false as there.
bool encode_session_bytes(const void* data, int32_t count, int16_t conversion, std::vector<uint8_t>* encoded);
// Writes the converted piece over the bytes at the session's position: a library item may be
// extended, a stream of chunks or in memory only written over, and only when opened for changes
// (kSessionOpen; a chunk goes back to its resource when the session leaves it). Always 0.
int16_t session_overwrite_bytes(ScriptSession* session, const void* data, int32_t count, int16_t conversion);
// Stores the last chunk (kind 0) or trims the block (kind 2) and takes the session off the list;
// the record stays the caller's.
void close_session(ScriptSession* session);
// Deletes the chunks a closed kind-0 session stored.
void discard_session_storage(ScriptSession* session);
// Writes the end-time record, closes the session, names the stored script (asking the user
// unless it is a background session; Cancel discards it) and frees the session. stored_name,
// when given, receives the name the script was stored under, or stays empty when it was not.
void finish_session(ScriptSession* session, std::string* stored_name = nullptr);
// The naming dialog on its own: true with the name when the user gave one. The field starts
// with preset, or with the program's untitled name when preset is empty.
bool ask_script_name(std::string* name, const std::string& preset = std::string());
void double_to_extended(const double* value, uint8_t out[kExtendedBytes]);
double extended_to_double(const uint8_t in[kExtendedBytes]);

void session_put_opcode(ScriptSession* session, int16_t opcode);
void session_put_opcode_sub(ScriptSession* session, int16_t opcode, int16_t sub_code);
// {opcode, 0, 8 + n}: the length byte and characters, and a zero when the length byte is even.
void session_put_pstring_record(ScriptSession* session, int16_t opcode, const std::string& text);
// {opcode, 0, 8 + n}: the characters, their NUL and a second NUL when the count is odd.
void session_put_text_record(ScriptSession* session, int16_t opcode, const std::string& text);
// A length-prefixed string (at most 255 characters) with its pad byte, inside a record.
void session_put_pstring(ScriptSession* session, const std::string& text);
// The stored size of session_put_pstring's piece.
int32_t pstring_stored_bytes(const std::string& text);
// The same for a length-prefixed string (PStr255) of the caller.
void session_put_pstring_record(ScriptSession* session, int16_t opcode, const unsigned char* text);
// The bytes of a length-prefixed string padded to an even size, as records carry names.
std::vector<uint8_t> padded_pstring(const unsigned char* text);
void session_put_short_setting(ScriptSession* session, int16_t control_index, int16_t value);
void session_put_long_setting(ScriptSession* session, int16_t control_index, int32_t value);
// A 16.16 value travels as a 32-bit setting.
void session_put_fixed_setting(ScriptSession* session, int16_t control_index, int32_t value);

// --- Reading ------------------------------------------------------------------------------------

// Opens a stored stream for reading: kind 0 the chunks from the identifier on (stream kind 2
// reads looks, any other scripts), the first chunk's name into name when given. Null when the
// chunk is missing. Kind 2 gives an empty memory session.
ScriptSession* open_session(int16_t storage_kind, int16_t identifier, int16_t stream_kind, std::string* name);
// Reads count bytes of the conversion's stored form (12 for a double, 400 for a type-7 block,
// 8 or 4 for a header); a null destination skips the bytes. kSessionDelivered, kSessionEnded
// (the bytes that were left have been delivered) or kSessionBadHeader (a header with an opcode
// of 348 or more, or an odd or too large length, which is also shown to the user).
int16_t session_get_bytes(ScriptSession* session, void* out, int32_t count, int16_t conversion);
// Reads the rest of the current record, at most 32767 bytes.
int16_t session_get_record_payload(ScriptSession* session, const ScriptRecordHeader& header, void* out);
// Skips the rest of the current record; always 1.
int16_t session_skip_record(ScriptSession* session, const ScriptRecordHeader& header);
// A length byte, its characters and the pad byte of an even length; the text without them.
int16_t session_get_pstring(ScriptSession* session, std::string* text);
// Kind 0: the chunk id in the high half, the offset in it in the low half; kind 2: the offset.
int32_t session_tell(const ScriptSession* session);
// The stream bytes read or skipped so far, from the start of the stream.
int64_t stream_bytes_read(const ScriptSession* session);
bool session_seek(ScriptSession* session, int32_t position);
// Positions as byte offsets from the stream's start, for every storage kind (a stream of chunks
// tells chunk and offset, which do not add up across chunks).
int32_t session_stream_offset(const ScriptSession* session, int32_t position);
int32_t session_stream_position(const ScriptSession* session);
bool session_seek_stream(ScriptSession* session, int32_t offset);
// Makes room for n bytes at the stream position and writes them there, or removes n bytes there
// (a run past the end is cut at the end); the stream's later bytes move. A library item moves
// them through one 32000-byte buffer, a stream of chunks is stored again. False when the
// position lies outside the stream or a move fails (the stream may then be partly moved).
bool session_insert_bytes(ScriptSession* session, int32_t position, const uint8_t* bytes, int32_t n);
bool session_remove_bytes(ScriptSession* session, int32_t position, int32_t n);
// Drops what the session holds in memory and takes it off the list; the record is the caller's.
void release_session_storage(ScriptSession* session);
// Releases and frees every session on the list that this area created (at the end of the run).
void release_all_sessions();
// Frees a session that create_session or open_session made.
void free_session(ScriptSession* session);

// --- Recording into every open recording session ------------------------------------------------

// Set while a command must not leave records (its own summary, a replay); see suspend_recording.
extern uint8_t recording_suspended;
uint8_t suspend_recording();
uint8_t set_recording_suspended(uint8_t flag);
bool any_session_recording();
// Whether a session the person started records: the background session of every run does not count.
bool user_session_recording();
// The first session on the list that is open and recording, or null.
const ScriptSession* current_recording_session();
void record_to_all_sessions(const void* data, int32_t count, int16_t conversion);
// Into the session when there is one (a compiled line), else into every recording session.
void put_or_record(ScriptSession* session, const void* data, int32_t count, int16_t conversion);
void record_opcode(int16_t opcode);
void record_opcode_sub(int16_t opcode, int16_t sub_code);
void record_pstring(int16_t opcode, const std::string& text);
void record_pstring(int16_t opcode, const unsigned char* text);
void record_text(int16_t opcode, const std::string& text);
void record_short_setting(int16_t control_index, int16_t value);
void record_long_setting(int16_t control_index, int32_t value);
// With a session, to that session only.
void record_reference_rectangle(ScriptSession* session, const ShortRect& rect);
