/*
 * Writes, reads, parses, prints and describes script records whose body is two Pascal strings, a
 * library and an item. Each string is padded to an even length, and reader and describer find the
 * second one from the first one's length byte.
 */
#include "content/name_pair_records.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "scripts/pstring_records.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_paths.h"
#include "scripts/session_script.h"
#include "tbx_text.h"

void put_name_pair_record(ScriptSession* session, int16_t opcode, const unsigned char* library,
                          const unsigned char* item) {
  const std::vector<uint8_t> first = padded_pstring(library), second = padded_pstring(item);
  // The length covers the header too: names of 2 and 4 characters take 4 and 6 bytes, so the
  // record is 8 + 4 + 6 = 18 long.
  const ScriptRecordHeader header{opcode, 0, static_cast<int32_t>(8 + first.size() + second.size())};
  put_or_record(session, &header, kRecordHeaderBytes, kScriptHeader);
  put_or_record(session, first.data(), static_cast<int32_t>(first.size()), kScriptRaw);
  put_or_record(session, second.data(), static_cast<int32_t>(second.size()), kScriptRaw);
}

// Both buffers must have room for 256 bytes. They are written only after all checks have passed.
bool read_name_pair_record(ScriptSession* session, const ScriptRecordHeader& header, unsigned char* library,
                           unsigned char* item) {
  const int32_t body = header.length - kRecordHeaderBytes;
  // Two empty names take 2 + 2 = 4 bytes and two of 255 characters take 256 + 256 = 512.
  if (body < 4 || body > 512) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(body));
  if (session_get_bytes(session, bytes.data(), body, kScriptRaw) != kSessionDelivered) return false;
  const int32_t padded = (bytes[0] + 2) & ~1;
  // The order matters: the second length byte is read only once it is known to lie inside the
  // body.
  if (bytes[0] + 1 > body || padded + 1 > body || padded + 1 + bytes[static_cast<size_t>(padded)] > body) return false;
  std::memcpy(library, bytes.data(), static_cast<size_t>(bytes[0]) + 1);
  std::memcpy(item, bytes.data() + padded, static_cast<size_t>(bytes[static_cast<size_t>(padded)]) + 1);
  return true;
}

bool parse_name_pair_line(ScriptTextCursor* cursor, const char* keyword, unsigned char* library, unsigned char* item) {
  unsigned char portable[256] = {};
  if (!cursor || !script_parse_paths_line(cursor, {library, portable})) return false;
  // A choice names an item: an empty name chooses none.
  if (portable[0] == 0) {
    set_script_error(kScriptErrorNoValue, keyword);
    return false;
  }
  // Only the item is converted from the portable character set; the library is used as parsed.
  item[0] = static_cast<unsigned char>(tbx_text_from_portable_charset(portable + 1, item + 1, portable[0]));
  return true;
}

bool print_name_pair_record(ScriptSession* session, const ScriptRecordHeader& header, const char* keyword) {
  unsigned char library[256] = {}, item[256] = {}, portable[256] = {};
  if (!read_name_pair_record(session, header, library, item)) return false;
  // The conversion keeps the length: one byte for each.
  const int32_t n = tbx_text_to_portable_charset(item + 1, portable + 1, item[0], 0);
  portable[0] = static_cast<unsigned char>(std::clamp<int32_t>(n, 0, 255));
  script_print_name_pair_line(keyword, library, portable);
  return true;
}

bool describe_name_pair_record(ScriptSession* session, const ScriptRecordHeader& header, int16_t library_label,
                               int16_t item_label) {
  // The position is taken before the length byte is read, because reading moves it. With a library
  // name of 5 characters and a record length of 20, the library block is 6 bytes at this position
  // and the item block the 20 - 8 - 6 = 6 bytes after it.
  const int32_t at = session_tell(session);
  unsigned char first = 0;
  if (session_get_bytes(session, &first, 1, kScriptRaw) != kSessionDelivered) return false;
  const int32_t padded = (first + 2) & ~1;
  describe_script_data_block(library_label, at, padded);
  describe_script_data_block(item_label, at + padded, header.length - kRecordHeaderBytes - padded);
  return true;
}
