/*
 * Passes the current recording session's bytes to the safe file writer in one block, in binary
 * mode so that no byte is translated.
 */
#include "scripts/script_files.h"

#include <cstdio>
#include <string>

#include "files/safe_file_write.h"
#include "scripts/session_script.h"

// A session that holds no bytes yet skips fwrite and counts as written; a short write makes the
// callback report failure.
bool save_session_script(const char* path) {
  const ScriptSession* session = current_recording_session();
  if (!path || !*path || !session) return false;
  const size_t size = session->bytes.size();
  return write_stdio_file_safely(path, "wb", [&](std::FILE* file) {
           return size == 0 || std::fwrite(session->bytes.data(), 1, size, file) == size;
         }) == SafeWriteResult::kWritten;
}
