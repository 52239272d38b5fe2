// The composition grids' named presets: a golden-grid preset is a 'GGPS' resource of 56 bytes,
// a layout-grid preset an 'LGPS' resource of 62 bytes, each the grid's record without its shown
// flag, in the user's preset file and listed by the grid palette's preset pop-up. Applying a
// preset keeps the grid shown or hidden as it was.
#pragma once

#include <cstdint>

#include "document/tree/GoldenGridParam.h"
#include "document/tree/LayoutGridParam.h"
#include "tbx_basics.h"

constexpr uint32_t kGoldenPresetType = fourcc("GGPS");
constexpr uint32_t kLayoutPresetType = fourcc("LGPS");
constexpr int32_t kGoldenPresetBytes = 56;
constexpr int32_t kLayoutPresetBytes = 62;

// The records' packed layouts in memory order; the resource layer stores their fields big-endian.
void pack_golden_preset(const GoldenGridParam& grid, uint8_t* out);
void unpack_golden_preset(const uint8_t* in, GoldenGridParam& grid);  // the shown flag stays
void pack_layout_preset(const LayoutGridParam& grid, uint8_t* out);
void unpack_layout_preset(const uint8_t* in, LayoutGridParam& grid);  // the shown flag stays

// "Golden Add Preset" and "Layout Grid Add Preset": the current record saved under a name the
// user gives.
void golden_add_preset();
void layout_grid_add_preset();
// "Golden Delete Preset" and "Layout Grid Delete Preset": the preset the pop-up shows removed,
// the pop-up then showing none.
void golden_delete_preset();
void layout_grid_delete_preset();
// The pop-ups' choice (its index and text): the preset becomes the current record, the palette
// shows it and the pop-up keeps the item; the document is marked changed when the record changed.
void select_golden_preset(int16_t index, const unsigned char* name);
void select_layout_grid_preset(int16_t index, const unsigned char* name);
// The pop-ups filled from the preset file and left showing none (once the palettes exist).
void refill_golden_presets();
void refill_layout_presets();
