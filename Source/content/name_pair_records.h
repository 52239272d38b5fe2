// Session records that name a library item: the record header, then the library's name and the
// item's name, each length-prefixed and padded to an even count of bytes (the paper, pattern
// and nozzle choices).
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;
struct ScriptTextCursor;

// Into the session, or into every recording session without one.
void put_name_pair_record(ScriptSession* session, int16_t opcode, const unsigned char* library,
                          const unsigned char* item);
// The two names that fill what follows the header; false when they do not fit it.
bool read_name_pair_record(ScriptSession* session, const ScriptRecordHeader& header, unsigned char* library,
                           unsigned char* item);

// The text form: keyword "library" "item", the item in the portable character set; names that
// would take the line past the script line limit stand there by their lengths and follow in
// path_data lines. Parsing gives the item in the system's; false on a parse error or an empty
// item name.
bool parse_name_pair_line(ScriptTextCursor* cursor, const char* keyword, unsigned char* library, unsigned char* item);
bool print_name_pair_record(ScriptSession* session, const ScriptRecordHeader& header, const char* keyword);
// The two names as the script list's data blocks of the labels.
bool describe_name_pair_record(ScriptSession* session, const ScriptRecordHeader& header, int16_t library_label,
                               int16_t item_label);
