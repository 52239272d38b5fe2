// What the session writer, reader and recorders share inside this area.
#pragma once

#include <string>
#include <vector>

#include "scripts/session_script.h"

constexpr int16_t kStartTimeOpcode = 11;
constexpr int16_t kEndTimeOpcode = 12;
constexpr int16_t kArtistNameOpcode = 13;

std::vector<ScriptSession*>& mutable_script_sessions();
// Sessions that create_session and open_session made are freed by release_all_sessions.
void mark_session_created(ScriptSession* session);
// The current date and time as the seven words of a time record.
void put_script_date_time(ScriptSession* session);
std::vector<uint8_t> padded_text(const std::string& text);
