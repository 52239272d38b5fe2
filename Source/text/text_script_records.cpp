#include "text/text_script_records.h"

#include "scripts/session_script.h"

void record_text_char(int32_t selection_start, int32_t selection_end, uint32_t code) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{kTextCharOpcode, 0, 16};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  const int16_t range[2] = {static_cast<int16_t>(selection_start), static_cast<int16_t>(selection_end)};
  record_to_all_sessions(range, sizeof range, kScriptWords);
  const auto character = static_cast<int32_t>(code);
  record_to_all_sessions(&character, sizeof character, kScriptLongs);
}

void record_text_delete(int32_t selection_start, int32_t selection_end) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{kTextDeleteOpcode, 0, 12};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  const int16_t range[2] = {static_cast<int16_t>(selection_start), static_cast<int16_t>(selection_end)};
  record_to_all_sessions(range, sizeof range, kScriptWords);
}
