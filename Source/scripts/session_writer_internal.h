// What the session writer, reader and recorders share inside this area.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scripts/session_script.h"

constexpr int16_t kStartTimeOpcode = 11;
constexpr int16_t kEndTimeOpcode = 12;
constexpr int16_t kArtistNameOpcode = 13;

// Big-endian fields of the stored forms.
inline uint32_t get_be(const uint8_t* in, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | in[i];
  return v;
}
inline void put_be(uint8_t* out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) *out++ = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<ScriptSession*>& mutable_script_sessions();
// Sessions that create_session and open_session made are freed by release_all_sessions.
void mark_session_created(ScriptSession* session);
// The current date and time as the seven words of a time record.
void put_script_date_time(ScriptSession* session);
std::vector<uint8_t> padded_text(const std::string& text);
// Writes over the stream's bytes from the read position on (memory sessions and chunks opened
// for changes); false past the end.
bool overwrite_session_stream(ScriptSession* session, const uint8_t* data, size_t count);
