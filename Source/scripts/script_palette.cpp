/*
 * Gives the commands and menu conditions plain functions for the scripts palette, most of which
 * pass straight on to the script list state, the playback buttons or the library command. The only
 * state kept here is one ScriptPaletteState, handed out by reference.
 */
#include "scripts/script_palette.h"

#include "scripts/script_library.h"

#include "scripts/rows/script_list_state.h"
#include "scripts/rows/scripts_palette_commands.h"

#include "Framework/StringTable.h"
#include "commands/control_binding.h"
#include "commands/menu_conditions.h"
#include "commands/menu_state.h"
#include "palettes/palette_obj.h"
#include "scripts/session_script.h"
#include "tools/toolbox/tool_selection.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"

ScriptPaletteState& script_palette_state() {
  static ScriptPaletteState state;
  return state;
}

// Refers into the shared state, so assigning through it changes description_walk there.
uint8_t& description_walk_flag() { return script_palette_state().description_walk; }

int16_t script_list_open_script() { return script_list_state().shown_script; }

uint8_t script_list_line_selected() { return script_list_state().selection_present; }

uint8_t script_list_clipboard_holds_lines() { return script_palette_clipboard_holds_records() ? 1 : 0; }

void set_script_paused(palette_obj*, bool on) { script_pause_button(on); }

void set_script_playing(palette_obj*, bool on) { script_play_button(on); }

void set_script_single_step(palette_obj*, bool on) { script_single_step_button(on); }

// The stop itself is passed on even when control is null; only the release of the button
// afterwards needs one.
void set_script_stopped(palette_obj* control, bool on) {
  script_stop_button(on);
  // The stop control only acts: it shows released again at once.
  if (control && control->QueryC() && control->GetBoolValue()) control->SetBoolValue(false, true);
}


void open_script_library() { open_script_library_command(); }

