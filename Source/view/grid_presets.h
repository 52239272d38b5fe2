// The grids' named presets, in the user's preset file and listed by their palettes' preset
// pop-ups. A golden-grid preset is a 'GGPS' resource of 56 bytes, a layout-grid preset an 'LGPS'
// resource of 62 bytes, each the grid's record without its shown flag: applying one keeps the
// grid shown or hidden as it was. A perspective-grid preset is a 'PGPS' resource of nine 32-bit
// fields: the perspective geometry, the two line switches, the spacing and the two line colours.
#pragma once

#include <cstdint>

#include "document/tree/GoldenGridParam.h"
#include "document/tree/LayoutGridParam.h"
#include "tbx_basics.h"
#include "view/GridSettings.h"

constexpr uint32_t kGoldenPresetType = fourcc("GGPS");
constexpr uint32_t kLayoutPresetType = fourcc("LGPS");
constexpr int32_t kGoldenPresetBytes = 56;
constexpr int32_t kLayoutPresetBytes = 62;
constexpr uint32_t kPerspectivePresetType = fourcc("PGPS");
constexpr int32_t kPerspectivePresetBytes = 36;
// The perspective-grid palette's preset pop-up, its delete button and its colour buttons.
constexpr int16_t kPerspectivePresetsPopup = 386;
constexpr int16_t kPerspectiveDeletePresetControl = 390;
constexpr int16_t kPerspectiveVerticalColourControl = 384;
constexpr int16_t kPerspectiveHorizontalColourControl = 385;

// The records' packed layouts in memory order; the resource layer stores their fields big-endian.
void pack_golden_preset(const GoldenGridParam& grid, uint8_t* out);
void unpack_golden_preset(const uint8_t* in, GoldenGridParam& grid);  // the shown flag stays
void pack_layout_preset(const LayoutGridParam& grid, uint8_t* out);
void unpack_layout_preset(const uint8_t* in, LayoutGridParam& grid);  // the shown flag stays
void pack_perspective_preset(const GridSettings& grid, uint8_t* out);
// Each 16-bit value from the low half of its field, each switch 1 for a field other than 0.
void unpack_perspective_preset(const uint8_t* in, GridSettings& grid);

// "Golden Add Preset" and "Layout Grid Add Preset": the current record saved under a name the
// user gives.
void add_golden_preset();
void add_layout_preset();
// "Golden Delete Preset" and "Layout Grid Delete Preset": the preset the pop-up shows removed,
// the pop-up then showing none.
void delete_golden_preset();
void delete_layout_preset();
// The pop-ups' choice (its index and text): the preset becomes the current record, the palette
// shows it and the pop-up keeps the item; the document is marked changed when the record changed.
void apply_golden_preset(int16_t index, const unsigned char* name);
void apply_layout_preset(int16_t index, const unsigned char* name);
// The pop-ups filled from the preset file and left showing none (once the palettes exist).
void refill_golden_presets();
void refill_layout_presets();

// "Grid Add Preset", "Grid Delete Preset" and the "Grid Presets Popup" choice of the perspective
// grid. Applying a preset sets the palette's switches and spacing and redraws the grid; it marks
// no document changed.
void add_perspective_preset();
void delete_perspective_preset();
void apply_perspective_preset(const unsigned char* name);
// The pop-up filled from the preset file (when the perspective-grid tool is chosen).
void refill_perspective_presets();

// The "Perspective Grid Spacing" slider's storage: the spacing percent as 16.16.
int32_t& perspective_spacing_storage();
// Links the spacing slider to its storage (once, at start-up).
void init_perspective_grid_palette_objects();
