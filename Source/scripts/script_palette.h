// The scripts palette and its script list as the commands and menus reach them: recording and
// playing scripts, their playback state, and the script editor.
#pragma once

#include <cstdint>
#include <string>
#include "TbxEventRecord.h"

class palette_obj;

constexpr int16_t kRecordScriptCondition = 58;
constexpr int16_t kScriptRecordingControl = 289;
constexpr int16_t kScriptPlayingControl = 288;
constexpr int16_t kScriptPausedControl = 287;
constexpr int16_t kScriptSingleStepControl = 290;

struct ScriptPaletteState {
  uint8_t recording_active = 0;
  uint8_t playing = 0;
  uint8_t single_step = 0;
  uint8_t paused = 0;
  uint8_t description_walk = 0;
  int16_t open_script = -1;
  uint8_t line_selected = 0;
  uint8_t clipboard_holds_lines = 0;
  uint8_t abort = 0;
  uint8_t record_continues_step = 0;
  void* current_item = nullptr;
};
ScriptPaletteState& script_palette_state();

uint8_t& script_recording_active();
// The playback flag: a session script is being played back.
uint8_t& script_playing();
uint8_t& description_walk_flag();
int16_t script_list_open_script();
uint8_t script_list_line_selected();
uint8_t script_list_clipboard_holds_lines();
// Starts a recording when none runs, else finishes it.
void toggle_script_recording();
void set_script_paused(palette_obj* control, bool on);
void set_script_playing(palette_obj* control, bool on);
void set_script_single_step(palette_obj* control, bool on);
void set_script_stopped(palette_obj* control, bool on);
// The palette leaves its playing state and the menus come back up to date.
void finish_playback_state();
// The palette's paused state after a single step; the menus are given back.
void pause_playback_state();
// Plays the next record of the innermost playback; false when it could not.
bool playback_step(bool flag);
void stop_playback(bool every);
bool playback_stack_empty();
// A click during playback reaches only a window's content.
bool playback_click(const TbxEventRecord* event);
void* current_script_item();
void playback_script_command();
void script_options_dialog();
void play_script_by_key();
void new_script();
void open_script_library();
void script_editor_clear();
void script_editor_close();
void script_editor_copy();
void script_editor_cut();
void script_editor_deselect();
void script_editor_open();
void script_editor_paste();
void script_editor_select_all();
