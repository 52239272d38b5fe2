#include "commands/clone_source_records.h"

#include <string>
#include <vector>

#include "document/tree/canvas.h"
#include "scripts/session_script.h"

void record_set_clone_source(canvas* source) {
  if (!source || !any_session_recording()) return;
  // The name as a length-prefixed string in the system code page, padded to an even length.
  const std::string& name = source->file_name;
  const size_t length = name.size() < 255 ? name.size() : 255;
  std::vector<uint8_t> payload;
  payload.push_back(static_cast<uint8_t>(length));
  payload.insert(payload.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length));
  if (payload.size() % 2) payload.push_back(0);
  const ScriptRecordHeader header{kSetCloneSourceOpcode, 0, static_cast<int32_t>(8 + payload.size())};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(payload.data(), static_cast<int32_t>(payload.size()), kScriptRaw);
}
