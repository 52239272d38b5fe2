#pragma once

#include <cstdint>
#include <optional>

#include "scripts/recording.h"
#include "scripts/script_library.h"
#include "scripts/session_script.h"

// Begins the recording since start-up and has it store its first chunk at once, so that it holds
// its number in the library it began in; the number, or nothing when no recording began.
inline std::optional<int16_t> begin_startup_recording_stored() {
  begin_background_recording();
  const ScriptSession* recording = startup_recording_session();
  if (!recording) return std::nullopt;
  while (recording->storage_kind == kSessionInChunks && (recording->flags & kSessionFirstChunkPending))
    record_opcode(35);
  return stored_script_id(recording);
}
