#include "scripts/script_files.h"

#include <cstdio>
#include <string>

#include "scripts/session_script.h"

bool save_session_script(const char* path) {
  const ScriptSession* session = current_recording_session();
  if (!path || !*path || !session) return false;
  const std::string final_path(path);
  const std::string temporary = final_path + ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  const size_t size = session->bytes.size();
  const bool written = (size == 0 || std::fwrite(session->bytes.data(), 1, size, file) == size);
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), final_path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
