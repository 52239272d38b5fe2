/*
 * Changes the current colour set in place and keeps the palette, the window, the bound controls
 * and the session script in step with it. Edits copy a record out of the relocatable block, alter
 * the copy and write it back, while additions, deletions and renames also resize the block.
 * Because the names lie behind the records, inserting or removing a record moves the whole name
 * pool and shifts the stored offsets by one record. Interactive edits generally check the lock
 * first, then change the data, then redraw.
 */
#include "color/sets/color_set_editing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/dialogs/alerts.h"
#include "brushes/brush_controls.h"
#include "brushes/controls/brush_control_values.h"
#include "brushes/controls/brush_members.h"
#include "color/color_commands.h"
#include "color/edited_colour.h"
#include "color/current_colours.h"
#include "color/packed_hls.h"
#include "color/sets/CColorSetBuddy.h"
#include "color/sets/color_set_files.h"
#include "color/sets/color_set_scripts.h"
#include "color/sets/color_set_window.h"
#include "color/working_colours.h"
#include "commands/control_binding.h"
#include "scripts/script_controls.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tbx_event.h"
#include "tbx_memory.h"

namespace {

constexpr int16_t kRemoveSwatchAlert = 183;
constexpr int16_t kColumnsControl = 115, kGridControl = 116, kTextControl = 117, kLockControl = 118;
constexpr int16_t kRowsControl = 120, kSortControl = 121, kHeightControl = 122, kWidthControl = 123;

bool playing_back() { return script_playback_flag != 0; }

// Refused while locked (unless a script plays back): error alert 287.
bool refused_while_locked() {
  // Playback passes even when the set is locked, so a script's additions and deletions are not
  // stopped by an alert.
  if (!color_set_is_locked() || playing_back()) return false;
  error_alert(kColorSetLockedAlert);
  return true;
}

// The pointer holds only while the block stays where it is. Fetch it again after a resize, which
// may move the block.
uint8_t* bytes() {
  TbxHandle block = current_color_set();
  return block && *block ? reinterpret_cast<uint8_t*>(*block) : nullptr;
}

int32_t block_size() {
  TbxHandle block = current_color_set();
  return block ? tbx_get_handle_size(block) : 0;
}

void enable_size_controls(bool on) {
  // The lock's own control is left out of this list, so it stays usable for unlocking while the
  // others are disabled.
  for (int16_t control : {kColumnsControl, kGridControl, kTextControl, kRowsControl, kSortControl, kHeightControl, kWidthControl})
    enable_bound_controls(on, control, false);
}

// A brightness weighted 30, 59 and 11, left undivided so that it stays an integer: black gives 0,
// pure red 7650 and white 25500. The masks drop the top byte of the colour.
int32_t channel_sum_y(uint32_t c) { return 30 * static_cast<int32_t>(c >> 16 & 0xFF) + 59 * static_cast<int32_t>(c >> 8 & 0xFF) + 11 * static_cast<int32_t>(c & 0xFF); }

// The current brush's colour variability, as the swatches keep it.
void current_variability(ColorSetSwatch& s) {
  s.hue_variability = brush_control_value(kHueVariabilityControl);
  s.saturation_variability = brush_control_value(kSaturationVariabilityControl);
  s.value_variability = brush_control_value(kValueVariabilityControl);
}

uint32_t current_colour() { return current_colours().current & 0x00FFFFFFu; }

}  // namespace

// Opens a gap for one record between the records and the names, then puts the new name at the very
// end. With 2 records and 10 bytes of names (66 bytes), adding "Red" grows the block to 98: the
// names move from 56 to 84, the record goes in at 56 and its name at 94. The block must exist; if
// it cannot grow, the set is left as it was and false is returned.
bool append_color_set_swatch(ColorSetSwatch swatch, const std::string& name) {
  CurrentColorSet& set = current_color_set_state();
  TbxHandle block = set.block;
  const int32_t old_size = block_size();
  const int32_t grown = old_size + kColorSetEntryBytes + static_cast<int32_t>(name.size()) + 1;
  tbx_set_handle_size(block, grown);
  if (tbx_get_handle_size(block) < grown || !*block) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  // Taken after the resize, since growing may have moved the block.
  uint8_t* b = bytes();
  const int32_t records = set.count * kColorSetEntryBytes;
  std::memmove(b + records + kColorSetEntryBytes, b + records, static_cast<size_t>(old_size - records));
  // The count is still the old one here, so just the existing records are shifted; the new one
  // gets its final offset below.
  for (int32_t i = 0; i < set.count; ++i) {
    ColorSetSwatch s;
    read_color_set_swatch(i, &s);
    s.name_offset += kColorSetEntryBytes;
    write_color_set_swatch(i, s);
  }
  swatch.name_offset = static_cast<uint32_t>(old_size + kColorSetEntryBytes);
  std::memcpy(b + swatch.name_offset, name.c_str(), name.size() + 1);
  std::memcpy(b + records, &swatch, sizeof swatch);
  ++set.count;
  return true;
}

namespace {

void push_grid_controls() {
  const CurrentColorSet& set = current_color_set_state();
  set_bound_controls_short(kRowsControl, set.rows, false);
  set_bound_controls_short(kColumnsControl, set.columns, false);
}

// Shared by the plain and the named additions. Only a plain one respects the lock, rejects a
// colour already present with a beep, takes over the brush's variability and is recorded; a named
// one may therefore repeat a colour.
void add_swatch(uint32_t colour, const std::string& name, bool named) {
  CurrentColorSet& set = current_color_set_state();
  if (!set.block) return;
  if (!named && refused_while_locked()) return;
  colour &= 0x00FFFFFFu;
  if (!named)
    for (int32_t i = 0; i < set.count; ++i) {
      ColorSetSwatch s;
      if (read_color_set_swatch(i, &s) && (s.colour & 0x00FFFFFFu) == colour) {
        tbx_beep(1);
        return;
      }
    }
  ColorSetSwatch swatch;
  swatch.colour = colour;
  swatch.alternate = 0xFFFFFFFFu;
  if (!named) current_variability(swatch);
  append_color_set_swatch(swatch, name);
  // Runs after the count has grown, so the grid is fitted to include the new swatch before the
  // controls and views show it.
  fit_color_set_grid(set.count);
  push_grid_controls();
  set.selected = set.count - 1;
  set.modified = true;
  refresh_color_set_views();
  select_color_set_window_cell(set.count - 1);
  if (!named) record_added_colours(&colour, 1);
}

}  // namespace

bool read_color_set_swatch(int32_t index, ColorSetSwatch* out) {
  const CurrentColorSet& set = current_color_set_state();
  const uint8_t* b = bytes();
  // Two limits apply: the index must be below the count, and the whole record must lie inside the
  // block. On false the caller's record is untouched.
  if (!b || index < 0 || index >= set.count || (index + 1) * kColorSetEntryBytes > block_size()) return false;
  std::memcpy(out, b + index * kColorSetEntryBytes, sizeof *out);
  return true;
}

void write_color_set_swatch(int32_t index, const ColorSetSwatch& swatch) {
  uint8_t* b = bytes();
  // Unlike reading, writing is not limited by the count, only by the block's size. The empty set
  // relies on this to fill record 0 while its count is 0.
  if (!b || index < 0 || (index + 1) * kColorSetEntryBytes > block_size()) return;
  std::memcpy(b + index * kColorSetEntryBytes, &swatch, sizeof swatch);
}

std::string color_set_swatch_name(int32_t index) {
  ColorSetSwatch s;
  const int32_t size = block_size();
  if (!read_color_set_swatch(index, &s) || s.name_offset >= static_cast<uint32_t>(size)) return std::string();
  const auto* at = reinterpret_cast<const char*>(bytes() + s.name_offset);
  return std::string(at, strnlen(at, static_cast<size_t>(size) - s.name_offset));
}

bool color_set_is_locked() { return color_commands_state().color_set_locked != 0; }

void refresh_color_set_views() {
  refresh_color_set_window();
  redraw_bound_controls(kColorSetListControl, false);
}

// A single row or column follows the number of swatches as long as it is at most one short, so a 1
// by 1 grid with 2 swatches becomes one row of 2. A row of 3 for 6 swatches stays as chosen. Other
// grids keep their columns and only gain rows.
ColorSetGrid fitted_color_set_grid(int32_t rows, int32_t columns, int32_t n) {
  ColorSetGrid grid{rows, columns};
  if (rows == 1) {
    if (columns >= n - 1) grid.columns = n;
  } else if (columns == 1) {
    if (rows >= n - 1) grid.rows = n;
  } else if (rows * columns < n && columns > 0) {
    // Division rounded up: a 4 by 5 grid holds 20, so 21 swatches give (21 + 4) / 5 = 5 rows.
    grid.rows = (n + columns - 1) / columns;
  }
  return grid;
}

void fit_color_set_grid(int16_t n) {
  CurrentColorSet& set = current_color_set_state();
  const ColorSetGrid grid = fitted_color_set_grid(set.rows, set.columns, n);
  set.rows = static_cast<int16_t>(grid.rows);
  set.columns = static_cast<int16_t>(grid.columns);
}

// A changed set is saved in its file before the new one takes its place; one that cannot be saved
// stays, so that its changes are not lost. A running replay makes the set without saving; a paused
// one is the person at the controls and is asked as ever.
void new_empty_color_set() {
  if (!playback_running() && !save_color_set_if_modified()) return;
  replace_with_empty_color_set();
}

void replace_with_empty_color_set() {
  CurrentColorSet& set = current_color_set_state();
  set.count = 0;
  TbxHandle block = tbx_alloc_handle_clear(61);
  // This frees the old set even if the allocation failed, so after the alert the set is empty and
  // has no block, and the display settings below keep their values.
  use_color_set(block, 0);
  if (!block) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  ColorSetSwatch first;
  // The offset points just behind the blank record, at a cleared byte, so its name reads as empty.
  first.name_offset = kColorSetEntryBytes;
  write_color_set_swatch(0, first);
  ColorCommandsState& display = color_commands_state();
  set.rows = set.columns = 1;
  display.swatch_width = display.swatch_height = 32;
  set.text_height = 0;
  set.spacing = 1;
  display.color_set_grid_shown = 1;
  display.color_set_names_shown = 0;
  set.modified = true;
  display.color_set_locked = 0;
  set.selected = -1;
  set_bound_controls_short(kHeightControl, display.swatch_height, false);
  set_bound_controls_short(kWidthControl, display.swatch_width, false);
  push_grid_controls();
  set_bound_controls_short(kSortControl, display.sort_order, false);
  set_bound_controls_bool(kLockControl, false, false);
  set.first_visible_row = 0;
  refresh_color_set_views();
  record_opcode(kNewColorSetOpcode);
  enable_size_controls(true);
}

void add_current_color_to_color_set() { add_swatch(current_colour(), std::string(), false); }

void add_color_to_color_set(uint32_t colour) { add_swatch(colour, std::string(), false); }

// Adding is replayed as "add the current colour", so the current colour is recorded only where it
// has to change and is put back at the end. With current C and colours A, A, B the script gets A,
// add, add, B, add, C; adding C itself records one add and nothing else.
void record_added_colours(const uint32_t* colours, int32_t count) {
  const uint32_t current = current_colour();
  uint32_t replayed = current;  // the current colour of a replay at this point
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t colour = colours[i] & 0x00FFFFFFu;
    if (colour != replayed) record_main_color_value(replayed = colour);
    record_opcode(kAddColorOpcode);
  }
  if (replayed != current) record_main_color_value(current);
}

void add_named_color_to_color_set(uint32_t colour, const unsigned char* name) {
  // The first byte is the length and the text follows it; a null pointer gives an empty name.
  add_swatch(colour, name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string(), true);
}

void delete_selected_swatch() {
  CurrentColorSet& set = current_color_set_state();
  if (!set.block || set.count < 1) return;
  if (refused_while_locked()) return;
  const int32_t index = set.selected;
  if (index < 0 || index >= set.count) return;
  if (show_alert_style2(kRemoveSwatchAlert) == 2) return;
  uint8_t* b = bytes();
  const int32_t size = block_size();
  const int32_t from = (index + 1) * kColorSetEntryBytes;
  // Closes the gap by moving the later records and all names down 28 bytes. With 3 records and 20
  // bytes of names, deleting index 1 moves 48 bytes from 56 to 28, and the names then start at 56
  // instead of 84. The deleted swatch's own name stays in the pool.
  std::memmove(b + index * kColorSetEntryBytes, b + from, static_cast<size_t>(size - from));
  --set.count;
  for (int32_t i = 0; i < set.count; ++i) {
    ColorSetSwatch s;
    read_color_set_swatch(i, &s);
    s.name_offset -= kColorSetEntryBytes;
    write_color_set_swatch(i, s);
  }
  // Shrinking must follow the move, or the last 28 bytes of the names would be cut off before they
  // were copied down.
  tbx_set_handle_size(set.block, size - kColorSetEntryBytes);
  refresh_color_set_window();
  scroll_color_set_palette_to(std::max(0, index - 1));
  set.selected = -1;
  set.modified = true;
  redraw_bound_controls(kColorSetListControl, false);
}

void delete_color_from_color_set() { delete_selected_swatch(); }

void store_current_color_in_swatch(int32_t index) {
  // The record is read whole and written back, so the swatch keeps its name and its other fields;
  // only the colour and the three variabilities change.
  ColorSetSwatch s;
  if (!read_color_set_swatch(index, &s)) return;
  s.colour = current_colour();
  current_variability(s);
  write_color_set_swatch(index, s);
  // The palette and the window both show the swatch; the one clicked in is only one of them.
  redraw_color_set_swatch(index);
  record_color_set_square_store(static_cast<int16_t>(index));
}

void redraw_color_set_swatch(int32_t index) {
  redraw_color_set_window_cell(index);
  redraw_bound_controls(kColorSetListControl, false);
}

void pick_swatch(int32_t index) {
  // Working from a copy means the calls below do not depend on the block staying in place.
  ColorSetSwatch s;
  if (!read_color_set_swatch(index, &s)) return;
  set_color_variability_hue(s.hue_variability);
  set_color_variability_saturation(s.saturation_variability);
  set_color_variability_value(s.value_variability);
  set_active_color(s.colour & 0x00FFFFFFu, false);
  set_bound_controls_long(kHueVariabilityControl, s.hue_variability, false);
  set_bound_controls_long(kSaturationVariabilityControl, s.saturation_variability, false);
  set_bound_controls_long(kValueVariabilityControl, s.value_variability, false);
  // The colour records itself; the amounts are recorded here so that a replay paints with the
  // swatch's variability rather than whatever the brush holds when it starts.
  record_long_setting(kHueVariabilitySetting, s.hue_variability);
  record_long_setting(kSaturationVariabilitySetting, s.saturation_variability);
  record_long_setting(kValueVariabilitySetting, s.value_variability);
}

// Tells whether a belongs strictly after b. The keys are compared in turn and the first difference
// decides, so under order 2 white (25500) comes after black (0), and hue counts only between equal
// brightnesses.
bool color_set_swatch_after(const ColorSetSwatch& a, const ColorSetSwatch& b, int16_t order) {
  const uint32_t ha = rgb_to_hls(a.colour & 0xFFFFFF), hb = rgb_to_hls(b.colour & 0xFFFFFF);
  const auto H = [](uint32_t hls) { return static_cast<int32_t>(hls >> 24); };
  const auto S = [](uint32_t hls) { return static_cast<int32_t>(hls >> 16 & 0xFF); };
  const auto L = [](uint32_t hls) { return static_cast<int32_t>(hls >> 8 & 0xFF); };
  const int32_t ya = channel_sum_y(a.colour), yb = channel_sum_y(b.colour);
  std::vector<std::pair<int32_t, int32_t>> keys;
  switch (order) {
    case 0: keys = {{a.saved_position, b.saved_position}}; break;
    case 1: keys = {{H(ha), H(hb)}, {ya, yb}, {L(ha), L(hb)}}; break;
    case 2: keys = {{ya, yb}, {H(ha), H(hb)}, {S(ha), S(hb)}}; break;
    case 3: keys = {{S(ha), S(hb)}, {H(ha), H(hb)}, {ya, yb}}; break;
    // An unknown order makes all swatches equal, which leaves a stable sort's sequence unchanged.
    default: return false;
  }
  for (const auto& [x, y] : keys)
    if (x != y) return x > y;
  return false;
}

void sort_color_set(int16_t order) {
  CurrentColorSet& set = current_color_set_state();
  ColorCommandsState& display = color_commands_state();
  if (!set.block) return;
  if (color_set_is_locked()) {
    // The control may already show the order just asked for, so it is set back to the one in
    // force.
    set_bound_controls_short(kSortControl, display.sort_order, false);
    error_alert(kColorSetLockedAlert);
    return;
  }
  display.sort_order = order;
  set_bound_controls_short(kSortControl, order, false);
  std::vector<ColorSetSwatch> swatches(static_cast<size_t>(set.count));
  for (int32_t i = 0; i < set.count; ++i) read_color_set_swatch(i, &swatches[static_cast<size_t>(i)]);
  // The arguments are swapped: a goes before b when b belongs after a, which gives ascending keys.
  // Ties keep their present sequence. Whole records move, name offsets included, so the name pool
  // needs no change.
  std::stable_sort(swatches.begin(), swatches.end(),
                   [order](const ColorSetSwatch& a, const ColorSetSwatch& b) { return color_set_swatch_after(b, a, order); });
  for (int32_t i = 0; i < set.count; ++i) write_color_set_swatch(i, swatches[static_cast<size_t>(i)]);
  refresh_color_set_views();
  set.modified = true;
}

void toggle_color_set_lock() {
  ColorCommandsState& display = color_commands_state();
  display.color_set_locked = display.color_set_locked ? 0 : 1;
  set_bound_controls_bool(kLockControl, display.color_set_locked != 0, false);
  enable_size_controls(display.color_set_locked == 0);
}

bool set_swatch_name(int32_t index, const std::string& name) {
  CurrentColorSet& set = current_color_set_state();
  if (!set.block || index < 0 || index >= set.count) return false;
  ColorSetSwatch s;
  if (!read_color_set_swatch(index, &s)) return false;
  // At most 255 bytes are kept, the most that a length-prefixed string can hold.
  const std::string kept = name.substr(0, 255);
  const int32_t at = block_size();
  const int32_t grown = at + static_cast<int32_t>(kept.size()) + 1;
  tbx_set_handle_size(set.block, grown);
  if (block_size() < grown) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  // The old name stays behind in the pool: other offsets need not move.
  std::memcpy(bytes() + at, kept.c_str(), kept.size() + 1);
  // The record is pointed at the new name only after the block has grown and the text is in place.
  // In a block of 98 bytes, "Sky" goes to offset 98 and the block ends at 102; if growing fails,
  // the swatch keeps its old name.
  s.name_offset = static_cast<uint32_t>(at);
  write_color_set_swatch(index, s);
  set.modified = true;
  redraw_color_set_swatch(index);
  return true;
}
