/*
 * Moves names and library item data between session records and script text. An item record is an
 * 8-byte header, a 2-byte word with the size of both names, the two padded names, then the data;
 * the readers expect the session to stand just behind the header. item_body_command ties the parts
 * together: parsing turns text into a record, while the other modes it handles load the record
 * into a handle and then print, play or describe it. Byte order of word data is changed only
 * there, so the helpers below it pass those bytes on as they lie.
 */
#include "scripts/pstring_records.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_scanner.h"
#include "scripts/script_text.h"
#include "scripts/session_paths.h"
#include "scripts/session_script.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int32_t kNameRecordHeaderBytes = 8;

}  // namespace

// The body size counts the length byte, the text and any padding, so 256 just fits the longest
// name of 255 letters. The caller's name is written only once all checks have passed, and must
// have room for the length byte and the text.
bool session_get_padded_pstring(ScriptSession* session, int32_t body, unsigned char* name, bool empty_allowed) {
  if (!session || body < 2 || body > 256) return false;
  uint8_t bytes[256] = {};
  if (session_get_bytes(session, bytes, body, kScriptRaw) != kSessionDelivered) return false;
  // The length byte counts only the text: in a body of 6 it may be at most 5.
  if ((bytes[0] == 0 && !empty_allowed) || bytes[0] + 1 > body) return false;
  std::memcpy(name, bytes, static_cast<size_t>(bytes[0]) + 1);
  return true;
}

bool session_get_pstring_payload(ScriptSession* session, const ScriptRecordHeader* header, unsigned char* name) {
  if (!session || !header) return false;
  // The header's length includes the header itself, so a record of length 14 leaves 6 bytes of
  // name and padding.
  return session_get_padded_pstring(session, header->length - kNameRecordHeaderBytes, name, false);
}

bool script_parse_quoted_pstring(ScriptTextCursor* cursor, unsigned char* name, const char* keyword) {
  // A name too long for its line stands there by its length and follows in path_data lines, as
  // script_print_path_line writes it; a doubled quote is one quote of the name.
  if (!script_parse_paths_line(cursor, {name})) return false;
  // The name has already been written at this point; the caller must go by the result, not by the
  // buffer.
  if (name[0] == 0) {
    set_script_error(kScriptErrorNoValue, keyword);
    return false;
  }
  return true;
}

bool session_get_name_pair(ScriptSession* session, const ScriptRecordHeader& header, unsigned char* first,
                           unsigned char* second, int32_t* data_length) {
  int16_t names = 0;
  if (session_get_bytes(session, &names, 2, kScriptWords) != kSessionDelivered) return false;
  // Two empty names take 2 bytes each, hence at least 4, and two full ones 256 each, hence at most
  // 512. The 10 is the header plus this size word; checking it here keeps the data length from
  // going negative.
  if (names < 4 || names > 512 || header.length < 10 + names) return false;
  std::vector<uint8_t> block(static_cast<size_t>(names));
  if (session_get_bytes(session, block.data(), names, kScriptRaw) != kSessionDelivered) return false;
  // Rounds length byte plus text up to even: 0 letters give 2, 4 or 5 letters give 6. The second
  // name starts at this offset.
  const int32_t padded = (block[0] + 2) & ~1;  // the padded size of the first name
  // The first test must come first, since the second one reads the second name's length byte from
  // the block. With names 12 and padded 6, the second name may have up to 5 letters, as 6 + 1 + 5
  // is 12.
  if (padded + 1 > names || padded + 1 + block[static_cast<size_t>(padded)] > names) return false;
  std::memcpy(first, block.data(), static_cast<size_t>(block[0]) + 1);
  std::memcpy(second, block.data() + padded, static_cast<size_t>(block[static_cast<size_t>(padded)]) + 1);
  *data_length = header.length - names - 10;
  return true;
}

bool session_get_pieces(ScriptSession* session, uint8_t* data, int32_t count, int16_t conversion) {
  constexpr int32_t kPiece = 32000;
  // A count of 70000 is read as 32000, 32000 and 6000; a count of 0 reads nothing and succeeds. On
  // failure the pieces already read stay in data.
  for (int32_t at = 0; at < count; at += kPiece)
    if (session_get_bytes(session, data + at, std::min(kPiece, count - at), conversion) != kSessionDelivered) return false;
  return true;
}

bool script_parse_name_pair_body(ScriptTextCursor* cursor, unsigned char* first, unsigned char* second, int32_t largest,
                                 std::vector<uint8_t>& data, bool* in_use) {
  int32_t size = 0;
  if (in_use) *in_use = false;
  // The size and the optional word stand on the same line as the names, but the path_data lines of
  // long names come after it. They are therefore parsed in this callback rather than after the
  // call.
  if (!script_parse_paths_line(cursor, {first, second}, [&] {
        if (!script_parse_long_arg(cursor, "size", &size, 0, largest)) return false;
        if (in_use && script_match_keyword(cursor, "current")) *in_use = true;
        return true;
      }))
    return false;
  try {
    // The size has been held to 0 through largest by now, which bounds what a script can make this
    // allocate.
    data.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  return script_read_hex_lines(cursor, data.data(), data.size()) && script_expect_end_of_line(cursor);
}

void script_print_name_pair_line(const char* keyword, const unsigned char* first, const unsigned char* second,
                                 const std::string& rest) {
  script_print_paths_line({first, second}, [&](const std::vector<std::string>& names) {
    return std::string(keyword) + " " + names[0] + " " + names[1] + rest + "\n";
  });
}

void script_print_name_pair_line(const char* keyword, const unsigned char* first, const unsigned char* second,
                                 size_t size) {
  script_print_name_pair_line(keyword, first, second, " size " + std::to_string(size));
}

void session_put_name_pair_body(ScriptSession* session, int16_t opcode, const unsigned char* first,
                                const unsigned char* second, const uint8_t* data, int32_t count, int16_t sub_code) {
  const std::vector<uint8_t> a = padded_pstring(first), b = padded_pstring(second);
  const auto names = static_cast<int16_t>(a.size() + b.size());
  // The reader takes records of even length only: an odd body gets one zero byte, and reads
  // back one byte longer.
  const int32_t pad = count & 1;
  // The header goes out first, so the full length must be known before any data is written. Names
  // of 4 and 5 letters take 6 bytes each; with 5 data bytes and 1 of padding the length is 10 + 12
  // + 5 + 1 = 28.
  const ScriptRecordHeader record{opcode, sub_code, static_cast<int32_t>(10 + names + count + pad)};
  put_or_record(session, &record, kRecordHeaderBytes, kScriptHeader);
  put_or_record(session, &names, 2, kScriptWords);
  put_or_record(session, a.data(), static_cast<int32_t>(a.size()), kScriptRaw);
  put_or_record(session, b.data(), static_cast<int32_t>(b.size()), kScriptRaw);
  constexpr int32_t kPiece = 32000;
  for (int32_t at = 0; at < count; at += kPiece) put_or_record(session, data + at, std::min(kPiece, count - at), kScriptRaw);
  if (pad) {
    const uint8_t zero = 0;
    put_or_record(session, &zero, 1, kScriptRaw);
  }
}

namespace {

// Tests one bit, so other bits in the sub-code do not affect the answer.
bool holds_item_in_use(const ScriptRecordHeader& header) { return (header.sub_code & kItemBodyInUse) != 0; }

// What follows the names on a body record's line.
std::string body_line_rest(const ScriptRecordHeader& header, int32_t size) {
  return " size " + std::to_string(size) + (holds_item_in_use(header) ? " current" : "");
}

}  // namespace

bool session_get_name_pair_body(ScriptSession* session, int16_t mode, const ScriptRecordHeader& header, int32_t largest,
                                const char* keyword, int16_t first_label, int16_t second_label, unsigned char* first,
                                unsigned char* second, TbxHandle* data, int32_t* count) {
  // Taken before the read moves the session on: the names begin 2 bytes further, behind their size
  // word.
  const int32_t names_at = session_tell(session) + 2;
  int32_t size = 0;
  if (!session_get_name_pair(session, header, first, second, &size) || size < 0 || size > largest) return false;
  if (mode == kScriptDescribe) {
    const int32_t padded = (first[0] + 2) & ~1;
    describe_script_data_block(first_label, names_at, padded);
    describe_script_data_block(second_label, names_at + padded, static_cast<int32_t>((second[0] + 2) & ~1));
  }
  ITileManager::instance().memory_prep(static_cast<uint64_t>(size));
  // An empty body still gets a block of one byte, so success always hands back a real handle,
  // while the count stays 0.
  TbxHandle body = tbx_alloc_handle(std::max<int32_t>(size, 1));
  if (!body) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  auto* bytes = reinterpret_cast<uint8_t*>(*body);
  if (!session_get_pieces(session, bytes, size, kScriptRaw)) {
    // The caller gets the handle only on success, so it has to be freed here.
    tbx_free_handle(body);
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  if (mode == kScriptPrint) {
    script_print_name_pair_line(keyword, first, second, body_line_rest(header, size));
    script_print_hex_lines(bytes, static_cast<size_t>(size));
  }
  *data = body;
  *count = size;
  return true;
}

bool item_body_command(const ItemBodyCommand& command, int16_t mode, ScriptSession* session,
                       ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      unsigned char library[256] = {}, item[256] = {}, recorded[256] = {};
      std::vector<uint8_t> body;
      bool in_use = false;
      if (!cursor ||
          !script_parse_name_pair_body(cursor, library, item, command.largest, body, command.play_in_use ? &in_use : nullptr))
        return false;
      if (command.library_to_script) command.library_to_script(library, recorded);
      else std::memcpy(recorded, library, sizeof recorded);
      // Text holds words in host order and the record big-endian ones. Only whole words are
      // swapped: of 10 bytes the first 8 are, and the last 2 stay as they are.
      if (command.words) tbx_swap32_buffer(body.data(), static_cast<int32_t>(body.size() & ~size_t{3}));
      session_put_name_pair_body(cursor->session ? cursor->session : session, command.opcode, recorded, item,
                                 body.data(), static_cast<int32_t>(body.size()), in_use ? kItemBodyInUse : 0);
      return true;
    }
    case kScriptPrint:
    case kScriptPlay:
    case kScriptDescribe: {
      if (!header) return false;
      unsigned char library[256] = {}, item[256] = {};
      TbxHandle body = nullptr;
      int32_t size = 0;
      // Words are printed here, once they are in host order.
      const int16_t reading = mode == kScriptPrint && command.words ? int16_t{kScriptPlay} : mode;
      // In play mode the reader prints nothing, which holds the text back until the words have
      // been swapped below.
      if (!session_get_name_pair_body(session, reading, *header, command.largest, command.keyword,
                                      command.library_label, command.item_label, library, item, &body, &size))
        return false;
      auto* bytes = reinterpret_cast<uint8_t*>(*body);
      if (command.words) tbx_swap32_buffer(bytes, size & ~3);
      if (mode == kScriptPrint && command.words) {
        script_print_name_pair_line(command.keyword, library, item, body_line_rest(*header, size));
        script_print_hex_lines(bytes, static_cast<size_t>(size));
      } else if (mode == kScriptPlay) {
        // A record with the in-use bit goes to play_in_use alone, without falling back to play. If
        // the chosen function is null, the record is read past and still counts as done.
        const auto play = holds_item_in_use(*header) ? command.play_in_use : command.play;
        if (play) play(library, item, body, size);
      }
      // Reached after printing, playing and describing alike. A play function must neither free
      // the block nor keep the handle past its return.
      tbx_free_handle(body);
      return true;
    }
    default:
      return true;
  }
}
