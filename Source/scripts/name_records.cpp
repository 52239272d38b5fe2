/*
 * Sends a length-prefixed name to the recording sessions as two writes, the header first and then
 * the padded name.
 */
#include "scripts/name_records.h"

#include <vector>

#include "scripts/session_script.h"

void record_pstring(int16_t opcode, const unsigned char* name) {
  if (!name || !any_session_recording()) return;
  std::vector<uint8_t> body(name, name + 1 + name[0]);
  // A 4-letter name takes 5 bytes and is padded to 6, so the header's length is 14.
  if (body.size() % 2) body.push_back(0);
  const ScriptRecordHeader header{opcode, 0, static_cast<int32_t>(8 + body.size())};
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(body.data(), static_cast<int32_t>(body.size()), kScriptRaw);
}
