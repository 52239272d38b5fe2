// Naming a recorded script when its recording ends: the naming dialog, the question before a
// stored script of the same name is replaced, and the names of background sessions.
#pragma once

#include <cstdint>
#include <string>

#include "scripts/session_script.h"

constexpr int16_t kScriptNameDialog = 58;
constexpr int16_t kReplaceScriptAlert = 83;
constexpr int16_t kScriptNameDefaultList = 6;
constexpr int16_t kScriptNameTooLongMessage = 335;
constexpr int16_t kPlayingScriptNameMessage = 583;
constexpr size_t kScriptNameLimit = 31;

// Asks for a name until the user gives a free one, agrees to replace the script of that name
// (which is deleted then) or cancels; false on Cancel. The stream's own first chunk (own_id) is
// never taken for the script to replace, nor is a script that a playback is reading (message 583).
// With replaced given, the script to replace is left in place and its id goes there (-1 for
// none), for a caller that has still to make the script that takes its place.
bool ask_stored_script_name(std::string* name, int16_t own_id, const std::string& preset = std::string(),
                            int16_t* replaced = nullptr);
// Names the first chunk of a closed kind-0 session and stores its thumbnail under the same id.
void name_stored_script(ScriptSession* session, const std::string& name);
// The date text of the time, a blank, and its time text without seconds.
std::string make_date_time_name(uint32_t seconds);
// The name a background session is stored under: the date and time it started.
std::string background_session_name();
void set_background_session_start(uint32_t seconds);
