// Paths and names in session records: a path is kept as a colon path (a length-prefixed string
// whose separators are colons), stored as its length byte and characters followed by one zero
// byte when the length is even, so that it fills an even number of bytes; in text it is written
// between double quotes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "TbxFileLocation.h"
#include "TbxFileRef.h"
#include "tbx_basics.h"

constexpr char kColonPathSeparator = ':';

// The stored size of a length-prefixed string: its length byte and characters, even.
int32_t session_pstring_size(const unsigned char* pstr);
// Separators become colons, in place.
void pstr_backslash_to_colon(unsigned char* pstr);
// The file of a recorded colon path (which need not exist yet; its folder must); 0 or the
// layer's error.
TbxResult recorded_path_to_file_spec(const unsigned char* colon_path, FileLocation* out);
// The file of that name in the user's content folder, where a recorded clone source is reopened
// from. The name comes from a script, so one that is not a plain file name (a path, "." or "..")
// is refused, as a name the folder cannot hold; otherwise 0 or the layer's error.
TbxResult file_ref_in_user_folder(FileRef* out, const unsigned char* name);
// The colon path of a full path, as a length-prefixed string. A path longer than the string holds
// is not cut into the path of another file: out is left empty and the result is false.
bool colon_path_of(const std::string& path, unsigned char* out);
// Whether a record can hold the path. When it cannot and the person records a script, they are told
// that the step is left out of the script, rather than have it replayed on a wrong file; the
// background session leaves it out without a word.
bool recordable_path(const std::string& path);
// The same for a document's name, which a record holds in the system code page.
bool recordable_document_name(const std::string& name);
// The full path of a recorded colon path: its colons become separators but where another colon
// or a separator follows them, and a bare name lies in the user's content folder.
std::string path_of_colon_path(const unsigned char* colon_path);
// The text form of a record line that holds a recorded path. A path whose quoted form would take
// the line past the script line limit (a long path, or one whose quotes are doubled) cannot be
// read back from one line: the line then names it "path_bytes <length>" where the quoted path
// would stand, and the path follows, quoted, in "path_data" lines of at most kPrintedPathPiece
// bytes each, right after the line, as data bytes follow the line of their record.
constexpr int kPrintedPathPiece = 64;
// Prints the line that line_with makes around the path's text form (the whole line, its line
// break included), then the path's data lines when the line names it by its length.
void script_print_path_line(const unsigned char* colon_path,
                            const std::function<std::string(const std::string& path_text)>& line_with);
// The same for a record line that holds several such texts (a library's name and an item's):
// all stand quoted when the line keeps within the limit; otherwise each is named by its length
// there and written out in path_data lines after the line, one text after the other, in their
// order. A name is written as a path is: a record holds both alike.
void script_print_paths_line(const std::vector<const unsigned char*>& colon_paths,
                             const std::function<std::string(const std::vector<std::string>& path_texts)>& line_with);
// Reads back a line that such a printer wrote with its texts first, in their order: each text
// (quoted, or by its length), then what rest reads of the line (when given), the end of the line
// and the path_data lines of the texts named by their lengths. False on a parse error.
bool script_parse_paths_line(ScriptTextCursor* cursor, const std::vector<unsigned char*>& colon_paths,
                             const std::function<bool()>& rest = {});
// The same for a record whose one name is kept as text (at most its first 255 bytes print).
bool script_parse_paths_line(ScriptTextCursor* cursor, std::string* text, const std::function<bool()>& rest = {});
void script_print_path_line(const std::string& text,
                            const std::function<std::string(const std::string& path_text)>& line_with);
// The path of a record line: quoted (*data_bytes 0), or "path_bytes <length>", whose path is read
// by script_read_path_lines once the rest of the line is (*data_bytes the length, 1 to 255).
bool script_parse_path_arg(ScriptTextCursor* cursor, unsigned char* out, int32_t* data_bytes);
// The path_data lines of a path named by its length into out; nothing to read for 0. A path that
// the lines make longer than its length is error 12.
bool script_read_path_lines(ScriptTextCursor* cursor, unsigned char* out, int32_t data_bytes);
// Writes / reads a length-prefixed string in its stored form; bytes_left bounds the read.
void session_put_pstring(ScriptSession* session, const unsigned char* pstr);
void record_pstring_field(const unsigned char* pstr);
bool session_get_pstring(ScriptSession* session, unsigned char* out, int32_t bytes_left);
