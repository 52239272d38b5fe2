// The scripts' dialogs: the script library dialog (choosing a script to play, or managing the
// library: delete, export and import as text), the Script Options dialog, the Playback Script
// command and playing a script by its key.
#pragma once

#include <cstdint>
#include <string>

#include "TbxDateTimeRecord.h"

constexpr int16_t kScriptLibraryDialog = 57;
constexpr int16_t kScriptOptionsDialog = 135;
constexpr int16_t kScriptInfoDialog = 84;
constexpr int16_t kManagingForm = -1;
// Titles of the dialog: items of string list 400.
constexpr int16_t kTitleList = 400;
constexpr int16_t kOpenScriptTitle = 157;
constexpr int16_t kPlaybackScriptTitle = 158;
// The choosing button's text: an item of string list 1; the palette's Open Script opens the
// chosen script to edit it, the other choosers play it.
constexpr int16_t kOpenButtonText = 468;
constexpr int16_t kPlayButtonText = 471;

// The dialog: with a button title (an item of string list 1) it is in its choosing form, with
// kManagingForm in its managing form; window_title is 157, 158 or 0. The chosen script's first
// chunk id, or -1.
int16_t script_library_dialog(int16_t button_title, int16_t window_title);
// The stored names in the dialog's order: bytes compared as signed values, a prefix first.
bool script_name_before(const std::string& a, const std::string& b);

// Writes the stored script as text into the file under a progress display; false when it cannot
// be read or written, or the user cancelled (nothing is written then).
bool export_session_as_text(int16_t id, const std::string& path);
// Compiles the text file into a new stored script of that name; false (nothing stored) when the
// file cannot be read or a line fails, which the parse error alert reports. The stored script
// replaced (when not -1) is deleted only once the text has compiled, so a failed import keeps it.
bool import_script_text(const std::string& path, const std::string& name, int16_t replaced = -1);

// Asks for another library file (a script library data file, or a resource file of scripts)
// and makes it the script library; playback stops first. True when one was opened.
bool open_script_library_command();

// What the first records of a stored script tell of it.
struct ScriptInfo {
  bool has_artist = false;
  bool has_start = false;
  std::string artist;
  TbxDateTimeRecord start{};
  int32_t size = 0;
};
ScriptInfo read_script_info(int16_t id);
// The Info dialog of a stored script; a beep when its artist or start time is not recorded.
void script_info_dialog(int16_t id);

bool playback_script_command();
void script_options_dialog();
// Waits up to two seconds for a key and plays the stored script whose name ends in "\" and it.
void play_script_by_key();
constexpr uint32_t kPlayByKeyTicks = 120;
