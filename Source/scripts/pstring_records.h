// Records whose payload is one length-prefixed name (written with session_put_pstring_record and
// record_pstring): read back, and the quoted name of their text form.
#pragma once

#include <cstdint>

#include "scripts/session_script.h"

struct ScriptRecordHeader;
struct ScriptSession;
struct ScriptTextCursor;

// A length-prefixed name padded to body bytes, read at the session's position; false when the
// bytes cannot hold it (or it is empty and an empty name is not allowed).
bool session_get_padded_pstring(ScriptSession* session, int32_t body, unsigned char* name, bool empty_allowed);
// The name the record behind the header holds; false when the record is not a name record.
bool session_get_pstring_payload(ScriptSession* session, const ScriptRecordHeader* header, unsigned char* name);
// A double-quoted name (blanks allowed; neither a quote nor a line end) and then nothing but the
// end of the line; the keyword names the command in the parse error.
bool script_parse_quoted_pstring(ScriptTextCursor* cursor, unsigned char* name, const char* keyword);
