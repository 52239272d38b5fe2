// The walk that turns a stored script into the rows of the Script List: one row per command or
// control-setting record, a stroke as one row or (opened) as a header row with its records one
// level deeper, and under every opened record one row per parameter, which the record's handler
// reports in describe mode. Every operation of the list (counting, drawing, hit testing,
// selecting, editing) is a walk with its own row callback.
#pragma once

#include <cstdint>

#include "scripts/rows/script_param_description.h"
#include "scripts/session_script.h"

// Display bits of a stored record header's sub-code (opcodes 5 and 6 keep the setting index in
// the low byte; other records use bit 0 to pick the alternate label list).
constexpr uint16_t row_expanded = 0x8000;
constexpr uint16_t row_selected = 0x4000;

constexpr int kRowWalkDepths = 8;

// The header as the record's command reads it: the list's display bits are not the command's.
inline ScriptRecordHeader without_row_bits(ScriptRecordHeader header) {
  header.sub_code = static_cast<int16_t>(static_cast<uint16_t>(header.sub_code) & ~(row_expanded | row_selected));
  return header;
}

using ScriptRowCallback = void (*)(ScriptParamDescription* row, int16_t row_number);

struct ScriptRowWalk {
  // During a walk the session walked; between walks the palette commands' own working session.
  ScriptSession* session = nullptr;
  uint8_t stop = 0;
  int16_t depth = 0;
  uint8_t expanded[kRowWalkDepths] = {};
  int16_t row_count = 0;
  ScriptRowCallback row_callback = nullptr;
  // A walk of the script being recorded from start-up ends here.
  int32_t recorded_limit = 0;
};
ScriptRowWalk& script_row_walk();

// Walk messages of the script message list.
constexpr int16_t kWalkNoLongSettingHandler = 17;
constexpr int16_t kWalkNoShortSettingHandler = 18;
constexpr int16_t kWalkNoOpcodeHandler = 19;
constexpr int16_t kWalkDescribeFailed = 20;

// Walks the stored script of the library index: the rows reported, -1 when the walk was
// stopped (invalid data or a callback), 0 when the script cannot be opened. A writable walk
// opens the script for changes: callbacks may rewrite bytes in place.
int32_t walk_session_parameters(int16_t index, ScriptRowCallback callback, int16_t base_depth, bool writable);
