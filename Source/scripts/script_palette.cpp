#include "scripts/script_palette.h"

#include "Framework/StringTable.h"
#include "app/dialogs/feature_availability.h"
#include "commands/control_binding.h"
#include "commands/menu_conditions.h"
#include "commands/menu_state.h"
#include "scripts/session_script.h"
#include "tools/toolbox/tool_selection.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"

ScriptPaletteState& script_palette_state() {
  static ScriptPaletteState state;
  return state;
}

uint8_t& script_recording_active() { return script_palette_state().recording_active; }

uint8_t& script_playing() { return script_palette_state().playing; }

uint8_t& description_walk_flag() { return script_palette_state().description_walk; }

int16_t script_list_open_script() { return script_palette_state().open_script; }

uint8_t script_list_line_selected() { return script_palette_state().line_selected; }

uint8_t script_list_clipboard_holds_lines() { return script_palette_state().clipboard_holds_lines; }

void toggle_script_recording() {
  auto& s = script_palette_state();
  static ScriptSession session;
  if (!s.recording_active) {
    session = ScriptSession{};
    session.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&session);
    s.recording_active = 1;
  } else {
    detach_recording_session(&session);
    session.flags = 0;
    s.recording_active = 0;
  }
  set_menu_condition(kRecordScriptCondition, s.recording_active);
  set_bound_controls_bool(kScriptRecordingControl, s.recording_active != 0, false);
}

void set_script_paused(palette_obj*, bool on) {
  GuardedToolOperation operation(Vantyr::Brisal::Tools::kDocumentOperationCommand);
  if (!operation.may_proceed()) return;
  auto& s = script_palette_state();
  s.paused = on ? 1 : 0;
}

void set_script_playing(palette_obj*, bool on) {
  GuardedToolOperation operation(Vantyr::Brisal::Tools::kDocumentOperationCommand);
  if (!operation.may_proceed()) return;
  auto& s = script_palette_state();
  if (!on) return;
  s.paused = 0;
  report_feature_unavailable("Play Script");
}

void set_script_single_step(palette_obj*, bool on) {
  GuardedToolOperation operation(Vantyr::Brisal::Tools::kDocumentOperationCommand);
  if (!operation.may_proceed()) return;
  auto& s = script_palette_state();
  s.single_step = on ? 1 : 0;
}

void set_script_stopped(palette_obj*, bool on) {
  GuardedToolOperation operation(Vantyr::Brisal::Tools::kDocumentOperationCommand);
  if (!operation.may_proceed()) return;
  auto& s = script_palette_state();
  if (on) s.playing = 0;
}

void finish_playback_state() {
  auto& s = script_palette_state();
  s.playing = 0;
  s.single_step = 0;
  s.paused = 0;
  set_bound_controls_bool(kScriptPlayingControl, false, false);
  set_bound_controls_bool(kScriptPausedControl, false, false);
  set_bound_controls_bool(kScriptSingleStepControl, false, false);
  update_menu_state();
}

void pause_playback_state() {
  auto& s = script_palette_state();
  s.paused = 1;
  s.playing = 0;
  s.single_step = 0;
  set_bound_controls_bool(kScriptPlayingControl, false, false);
  set_bound_controls_bool(kScriptSingleStepControl, false, false);
  set_bound_controls_bool(kScriptPausedControl, true, false);
  disable_main_menus(false);
}

bool playback_step(bool) { return false; }

void stop_playback(bool) { script_palette_state().playing = 0; }

bool playback_stack_empty() { return !script_palette_state().playing; }

bool playback_click(const TbxEventRecord*) { return false; }

void* current_script_item() { return script_palette_state().current_item; }

void playback_script_command() {
  report_feature_unavailable("Play Script");
}

void script_options_dialog() {
  report_feature_unavailable("Script Options");
}

void play_script_by_key() {
  report_feature_unavailable("Play Script");
}

void new_script() {
  report_feature_unavailable("New Script");
}

void open_script_library() {
  report_feature_unavailable("Script Library");
}

void script_editor_clear() {
  report_feature_unavailable("Clear Script Lines");
}

void script_editor_close() {
  report_feature_unavailable("Close Script");
}

void script_editor_copy() {
  report_feature_unavailable("Copy Script Lines");
}

void script_editor_cut() {
  report_feature_unavailable("Cut Script Lines");
}

void script_editor_deselect() {
  report_feature_unavailable("Deselect Script Lines");
}

void script_editor_open() {
  report_feature_unavailable("Open Script");
}

void script_editor_paste() {
  report_feature_unavailable("Paste Script Lines");
}

void script_editor_select_all() {
  report_feature_unavailable("Select All Script Lines");
}
