// The scripts palette and its script list as the commands and menus reach them: recording and
// playing scripts, their playback state, and the script editor.
#pragma once

#include <cstdint>
#include <string>

// current_script_item, which the commands reach through this header.
#include "scripts/script_library.h"
#include "scripts/script_controls.h"
#include "scripts/script_dialogs.h"
#include "scripts/script_player.h"
#include "scripts/script_startup.h"
#include "TbxEventRecord.h"

class palette_obj;

constexpr int16_t kRecordScriptCondition = 58;

struct ScriptPaletteState {
  uint8_t recording_active = 0;
  uint8_t description_walk = 0;
  uint8_t abort = 0;
  uint8_t record_continues_step = 0;
};
ScriptPaletteState& script_palette_state();

uint8_t& description_walk_flag();
// What the menu conditions of the Script List read: the shown script (-1 none), whether a row of
// it is selected, whether the palette's clipboard holds records.
int16_t script_list_open_script();
uint8_t script_list_line_selected();
uint8_t script_list_clipboard_holds_lines();
void set_script_paused(palette_obj* control, bool on);
void set_script_playing(palette_obj* control, bool on);
void set_script_single_step(palette_obj* control, bool on);
void set_script_stopped(palette_obj* control, bool on);
// The open script library data file (null while the library is a resource file).
void open_script_library();
