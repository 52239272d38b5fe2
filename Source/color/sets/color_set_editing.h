// Changes of the current colour set: a new empty set, swatches added (with the grid fitted to
// them), removed, overwritten and picked, sorting, and the display switches the set carries.
// Every edit is refused with error alert 287 while the set is locked and marks the set modified.
// Interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "color/sets/color_set.h"

// One swatch record as the storage holds it (28 bytes, little-endian).
struct ColorSetSwatch {
  int16_t saved_position = 0;
  uint16_t reserved = 0;
  uint32_t colour = 0;     // 0x00RRGGBB
  uint32_t alternate = 0;  // 0xFFFFFFFF for swatches the program adds
  uint32_t name_offset = 0;
  int32_t hue_variability = 0, saturation_variability = 0, value_variability = 0;  // 16.16
};
static_assert(sizeof(ColorSetSwatch) == kColorSetEntryBytes);

constexpr int16_t kColorSetListControl = 112;
constexpr int16_t kColorSetLockedAlert = 287;

// The set replaced by an empty one, with no save of the old set first (new_empty_color_set saves
// a changed set before it calls this). With no memory for the new set there is none, after
// error alert 11.
void replace_with_empty_color_set();

bool read_color_set_swatch(int32_t index, ColorSetSwatch* out);
void write_color_set_swatch(int32_t index, const ColorSetSwatch& swatch);
std::string color_set_swatch_name(int32_t index);
bool color_set_is_locked();

// The palette and window that show the set are redrawn.
void refresh_color_set_views();
// The grid grows to hold n swatches: a single row or column along itself, else by rows.
void fit_color_set_grid(int16_t n);
// The rows and columns a grid of the given size grows to for n swatches, by the same rule,
// without changing the set (a file is checked with it before it is let in).
struct ColorSetGrid {
  int32_t rows = 0;
  int32_t columns = 0;
};
ColorSetGrid fitted_color_set_grid(int32_t rows, int32_t columns, int32_t n);
// The most swatches a set holds: its count is 16-bit.
constexpr int32_t kColorSetSwatchLimit = 32767;

// One record appended with its name (the name pool moves up by one record); false, after error
// alert 11, when the storage cannot grow.
bool append_color_set_swatch(ColorSetSwatch swatch, const std::string& name);
void add_color_to_color_set(uint32_t colour);
// Swatches of the given colours added to the set, recorded as adds that a replay makes again:
// "add_color" plays back as an add of the current colour, so each colour that is not the current
// one is recorded as the current colour before its add, and the current colour is given back
// after the last.
void record_added_colours(const uint32_t* colours, int32_t count);
void add_named_color_to_color_set(uint32_t colour, const unsigned char* name);
void delete_selected_swatch();
void store_current_color_in_swatch(int32_t index);
// Both views of the set draw swatch index again, for a change that came from neither of them.
void redraw_color_set_swatch(int32_t index);
void pick_swatch(int32_t index);
// The name dialog of a swatch (a double-click on it); refused while locked.
void rename_swatch(int32_t index);
// The swatch's name replaced (at most 255 bytes); false, after error alert 11, without memory.
bool set_swatch_name(int32_t index, const std::string& name);
// Whether swatch a comes after swatch b in the order (0 saved, 1 HLS, 2 LHS, 3 SHL).
bool color_set_swatch_after(const ColorSetSwatch& a, const ColorSetSwatch& b, int16_t order);
