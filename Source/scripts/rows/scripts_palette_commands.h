// The commands of the scripts palette, which edit stored scripts in the library directly: the
// shown script is created, opened and closed; its rows are selected and deselected; whole
// records are cut, copied, pasted and cleared through the palette's own clipboard. A paused
// playback shows where it stands by the row it selects.
#pragma once

#include <cstdint>
#include <vector>

#include "scripts/rows/script_param_description.h"
#include "tbx_basics.h"

constexpr int16_t kScriptsPaletteNumber = 32;
constexpr int16_t kScriptsPaletteResource = 32;
constexpr int16_t kRunsNotConsecutive = 25;

// Whole records in their stored form, copied from one script to be pasted into any.
struct ScriptPaletteClipboard {
  TbxHandle clip_handle = nullptr;  // none while empty
  int32_t clip_length = 0;          // the bytes it holds
  // While a copy runs: the block's allocated size and where the next byte goes.
  int32_t clip_capacity = 0;
  uint8_t* clip_write = nullptr;
  uint8_t copy_failed = 0;
  uint8_t copy_first = 1;  // until the first row is copied
  int32_t copy_next_position = 0;  // where the next copied row must begin
};
ScriptPaletteClipboard& script_palette_clipboard();
// The block the copy grows by whenever the next piece would not fit.
constexpr int32_t kClipGrowth = 512;
// Frees the block: nothing to paste.
void empty_script_palette_clipboard();
// Appends a piece while a copy runs, growing the block first when the room left is not larger
// than the piece; a block that cannot grow fails the copy and drops the piece.
void append_to_script_palette_clipboard(const uint8_t* piece, int32_t n);
// Whether Paste has anything to insert.
bool script_palette_clipboard_holds_records();

struct SelectedRun {
  uint8_t run_found = 0;
  int32_t run_start = 0;
  int32_t run_end = 0;
};
SelectedRun& selected_run();

void scripts_palette_new_script();
void scripts_palette_open_script();
// Shows the stored script (what Open Script does once one is chosen); false when it cannot be read.
bool show_stored_script(int16_t id);
void scripts_palette_close_script();
void scripts_palette_cut();
void scripts_palette_copy();
void scripts_palette_paste();
void scripts_palette_clear();
void scripts_palette_select_all();
void scripts_palette_deselect();
// The list redrawn (when redraw is set), the selection and the menus brought up to date.
void refresh_scripts_palette(bool redraw);
void show_paused_playback_row();
// A playback ended: the row marking where it paused is unselected.
void clear_paused_playback_row();
// A script being written moved its chunks (another one grew into its ids): the list follows it.
void script_chunks_moved(int16_t from, int16_t to);

void find_selected_run(ScriptParamDescription* row, int16_t row_number);
void copy_selected_row(ScriptParamDescription* row, int16_t row_number);
void select_row(ScriptParamDescription* row, int16_t row_number);
void mark_playback_row(ScriptParamDescription* row, int16_t row_number);

// The palette window: made hidden at start-up, shown by the Window menu.
bool open_scripts_palette();
void close_scripts_palette();
