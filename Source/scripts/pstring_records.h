// Records whose payload is one length-prefixed name (written with session_put_pstring_record and
// record_pstring): read back, and the quoted name of their text form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tbx_basics.h"

#include "scripts/session_script.h"

struct ScriptRecordHeader;
struct ScriptSession;
struct ScriptTextCursor;

// A length-prefixed name padded to body bytes, read at the session's position; false when the
// bytes cannot hold it (or it is empty and an empty name is not allowed).
bool session_get_padded_pstring(ScriptSession* session, int32_t body, unsigned char* name, bool empty_allowed);
// The name the record behind the header holds; false when the record is not a name record.
bool session_get_pstring_payload(ScriptSession* session, const ScriptRecordHeader* header, unsigned char* name);
// A name as script_print_path_line prints it (double-quoted, or by its length with its path_data
// lines after the line) and then nothing but the end of the line; an empty name is refused, the
// keyword naming the command in the parse error.
bool script_parse_quoted_pstring(ScriptTextCursor* cursor, unsigned char* name, const char* keyword);

// The records that carry a library item's data in a script (a path's, a layer's pixels) start
// with the 16-bit size of two padded names, then the names: read here, with the data's length
// (what the record holds after them). False when the names do not fit the record.
bool session_get_name_pair(ScriptSession* session, const ScriptRecordHeader& header, unsigned char* first,
                           unsigned char* second, int32_t* data_length);
// Reads count bytes in pieces of at most 32000, each converted; false when the session ends first.
bool session_get_pieces(ScriptSession* session, uint8_t* data, int32_t count, int16_t conversion);
// Such a record's text: two names (quoted, or by their lengths with their path_data lines after
// the line), "size" and a byte count up to largest, the end of the line, then the bytes in hex
// data lines. False on a parse error, or (after alert 11) when the
// bytes cannot be held. With in_use, the word "current" may follow the count: it is set when it
// does.
bool script_parse_name_pair_body(ScriptTextCursor* cursor, unsigned char* first, unsigned char* second, int32_t largest,
                                 std::vector<uint8_t>& data, bool* in_use = nullptr);
// The first line of such a record's text: the keyword, the two quoted names, "size" and the
// length. Names that would take the line past the script line limit are named there by their
// lengths and written out in path_data lines after it (before the data lines), as a long path is.
void script_print_name_pair_line(const char* keyword, const unsigned char* first, const unsigned char* second,
                                 size_t size);
// The same line with what follows the names given (rest, from its leading blank, without the
// line break): a record that names a library's item and carries no data ends after the names.
void script_print_name_pair_line(const char* keyword, const unsigned char* first, const unsigned char* second,
                                 const std::string& rest = std::string());
// Writes such a record of the opcode: the names padded, then the data in pieces of 32000, into
// the session or, with none, into every recording session.
void session_put_name_pair_body(ScriptSession* session, int16_t opcode, const unsigned char* first,
                                const unsigned char* second, const uint8_t* data, int32_t count, int16_t sub_code = 0);
// The sub-code of a body record that carries the item in use as it was changed there, stored in
// no library: its text line ends in "current", and playback puts it in use instead of into a
// library.
constexpr int16_t kItemBodyInUse = 1;
// Reads such a record in the print, play and describe modes: the names and the data's length (at
// most largest; in describe mode the names reported under their labels), then the data into a
// new handle the caller frees. In print mode its text is printed: the keyword, the two quoted
// names, "size" and the length, and the hex data lines. False on a read failure, or (after alert
// 11) when the data cannot be held.
bool session_get_name_pair_body(ScriptSession* session, int16_t mode, const ScriptRecordHeader& header, int32_t largest,
                                const char* keyword, int16_t first_label, int16_t second_label, unsigned char* first,
                                unsigned char* second, TbxHandle* data, int32_t* count);

// One command that carries a library item's data (paper_body, weave_body, gradation_body,
// pattern_body, nozzle_body): what tells it from the others.
struct ItemBodyCommand {
  int16_t opcode;
  const char* keyword;
  int16_t library_label, item_label;
  int32_t largest;
  // The library's name as a script records it (in, out); null records it as typed.
  void (*library_to_script)(const unsigned char* name, unsigned char* recorded);
  // The data is 32-bit words: big-endian in the record, printed as they lie in memory here.
  bool words;
  // Playback with the names as recorded and the data (words in host order); the block stays
  // the command's, which frees it afterwards.
  void (*play)(const unsigned char* library, unsigned char* item, TbxHandle body, int32_t size);
  // Playback of a record of the item in use (kItemBodyInUse), the same way; null for a command
  // that has none, whose text then takes no "current".
  void (*play_in_use)(const unsigned char* library, unsigned char* item, TbxHandle body, int32_t size);
};
// The command in each mode but registration: its text parsed into its record, the record
// printed, played back or described.
bool item_body_command(const ItemBodyCommand& command, int16_t mode, ScriptSession* session,
                       ScriptRecordHeader* header, void* argument);
