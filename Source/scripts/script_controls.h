// The scripts palette's playback and recording controls: the playing, paused and single-step
// states, the recording toggle, the chosen script, and the thumbnail every stored script carries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scripts/script_library_file.h"
#include "scripts/session_script.h"
#include "TbxEventRecord.h"

// Palette control ids.
constexpr int16_t kCurrentScriptControl = 146;
constexpr int16_t kScriptPausedControl = 287;
constexpr int16_t kScriptPlayingControl = 288;
constexpr int16_t kScriptRecordingControl = 289;
constexpr int16_t kScriptSingleStepControl = 290;

struct ScriptControlState {
  uint8_t script_playing = 0;      // a playback runs and is not paused
  uint8_t script_paused = 0;
  uint8_t script_single_step = 0;  // the running playback stops after each step
  std::string current_script_name;  // the script chosen in the selector
};
ScriptControlState& script_controls();
// A playback has started and is not paused: its records take the events' turns. A paused one
// leaves the menus, the keys and the windows to the person until it is resumed or stopped.
bool playback_running();

void script_play_button(bool on);
void script_single_step_button(bool on);
void script_pause_button(bool on);
void script_stop_button(bool on);
void show_playback_started();
void pause_script_playback();
void reset_playback_controls();
// Ends every playback, running or paused, as the Stop button does: the stroke it was replaying is
// finished and the controls are released.
void stop_script_playback();
void select_current_script(const std::string& name);
// A click while a script plays goes only to the content of a window with a handler record, as
// its click; true when a window took it.
bool route_playback_mouse_down(const TbxEventRecord* event);

// What the dispatcher does on an idle event while a script plays: nothing while paused; one
// record otherwise, then the stop when the step says so, the pause after a whole step in single
// steps, and the released controls once the last playback ended.
void advance_script_playback();

// The script selector rebuilt from the library (after scripts were stored, deleted, imported or
// another library opened); the chosen script's cell stays chosen while there is one.
void refresh_script_selector();
// The selector rebuilt with the named script chosen and made current, as after a recording was
// stored under that name; an unknown name keeps the choice as refresh_script_selector does.
void refresh_script_selector_choosing(const std::string& name);
// The "Current Script" area: a click opens the script selector under it, drawing shows its cell.
struct quickdraw_rect_object;
int32_t current_script_click(quickdraw_rect_object* area, const TbxEventRecord* event);
int32_t current_script_draw(quickdraw_rect_object* area);
void register_current_script_area();

// The stored script's thumbnail with 32-bit pixels, or empty when it has none.
std::vector<uint8_t> stored_script_thumbnail(int16_t id);

// Thumbnails have the slot form of the library data file, also as 'SESP' resources.
void store_blank_script_thumbnail(ScriptSession* session, const std::string& name);
// The thumbnail drawn from the current document (white without one): the document's composite
// reduced so that its longer side fills 64 pixels, at the top left of a white square.
void store_document_script_thumbnail(ScriptSession* session, const std::string& name);
std::vector<uint8_t> document_script_thumbnail(class canvas* c);
// After a playback: a script of the library data file whose thumbnail is missing or all white
// gets one drawn from the document the playback made.
void refresh_played_script_thumbnail(ScriptSession* session);
// Stores the block (in memory order) as the thumbnail of the session's stored script.
void store_script_thumbnail(ScriptSession* session, const std::string& name, const std::vector<uint8_t>& block);
// A thumbnail block with 32-bit pixels: older ones with 16-bit pixels are widened. Empty when
// the block is too short for its own rectangle.
std::vector<uint8_t> widen_script_thumbnail(const std::vector<uint8_t>& block);
