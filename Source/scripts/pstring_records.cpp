#include "scripts/pstring_records.h"

#include <cstring>

#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int32_t kNameRecordHeaderBytes = 8;

}  // namespace

bool session_get_padded_pstring(ScriptSession* session, int32_t body, unsigned char* name, bool empty_allowed) {
  if (!session || body < 2 || body > 256) return false;
  uint8_t bytes[256] = {};
  if (session_get_bytes(session, bytes, body, kScriptRaw) != kSessionDelivered) return false;
  if ((bytes[0] == 0 && !empty_allowed) || bytes[0] + 1 > body) return false;
  std::memcpy(name, bytes, static_cast<size_t>(bytes[0]) + 1);
  return true;
}

bool session_get_pstring_payload(ScriptSession* session, const ScriptRecordHeader* header, unsigned char* name) {
  if (!session || !header) return false;
  return session_get_padded_pstring(session, header->length - kNameRecordHeaderBytes, name, false);
}

bool script_parse_quoted_pstring(ScriptTextCursor* cursor, unsigned char* name, const char* keyword) {
  script_skip_blanks(cursor);
  if (cursor->position >= cursor->end || *cursor->position != '"') {
    set_script_error(kScriptErrorNoValue, keyword);
    return false;
  }
  const char* start = ++cursor->position;
  while (cursor->position < cursor->end && *cursor->position != '"') ++cursor->position;
  if (cursor->position >= cursor->end) {
    set_script_error(kScriptErrorNoValue, keyword);
    return false;
  }
  const size_t length = static_cast<size_t>(cursor->position - start);
  ++cursor->position;
  // A name longer than a length-prefixed string holds names no document of the program.
  if (length == 0 || length > 255) {
    set_script_error(kScriptErrorNoValue, keyword);
    return false;
  }
  name[0] = static_cast<unsigned char>(length);
  std::memcpy(name + 1, start, length);
  return script_expect_end_of_line(cursor);
}
