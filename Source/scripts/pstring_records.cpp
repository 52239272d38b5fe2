#include "scripts/pstring_records.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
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

bool session_get_name_pair(ScriptSession* session, const ScriptRecordHeader& header, unsigned char* first,
                           unsigned char* second, int32_t* data_length) {
  int16_t names = 0;
  if (session_get_bytes(session, &names, 2, kScriptWords) != kSessionDelivered) return false;
  if (names < 4 || names > 512 || header.length < 10 + names) return false;
  std::vector<uint8_t> block(static_cast<size_t>(names));
  if (session_get_bytes(session, block.data(), names, kScriptRaw) != kSessionDelivered) return false;
  const int32_t padded = (block[0] + 2) & ~1;  // the padded size of the first name
  if (padded + 1 > names || padded + 1 + block[static_cast<size_t>(padded)] > names) return false;
  std::memcpy(first, block.data(), static_cast<size_t>(block[0]) + 1);
  std::memcpy(second, block.data() + padded, static_cast<size_t>(block[static_cast<size_t>(padded)]) + 1);
  *data_length = header.length - names - 10;
  return true;
}

bool session_get_pieces(ScriptSession* session, uint8_t* data, int32_t count, int16_t conversion) {
  constexpr int32_t kPiece = 32000;
  for (int32_t at = 0; at < count; at += kPiece)
    if (session_get_bytes(session, data + at, std::min(kPiece, count - at), conversion) != kSessionDelivered) return false;
  return true;
}

bool script_parse_name_pair_body(ScriptTextCursor* cursor, unsigned char* first, unsigned char* second, int32_t largest,
                                 std::vector<uint8_t>& data) {
  constexpr int16_t kNoMemoryAlert = 11;
  int32_t size = 0;
  if (!script_parse_quoted_pstring(cursor, first) || !script_parse_quoted_pstring(cursor, second) ||
      !script_parse_long_arg(cursor, "size", &size, 0, largest) || !script_expect_end_of_line(cursor))
    return false;
  try {
    data.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    error_alert(kNoMemoryAlert);
    return false;
  }
  return script_read_hex_lines(cursor, data.data(), data.size()) && script_expect_end_of_line(cursor);
}
