// The Custom Tile command: the area (grown by the preview margin) under one undo step, the
// dialog with its live preview, the rendering and the session record that replays it.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kCustomTileOpcode = 276;
constexpr int32_t kCustomTileRecordLength = 36;
constexpr int16_t kCustomTileDialog = 156;
constexpr int16_t kCustomTileSourceMenu = 527;
// The area the command changes reaches this far past the operation rectangle.
constexpr int16_t kCustomTileAreaMargin = 20;

// Appends a record of the current settings to every recording session.
void record_custom_tile();
bool custom_tile_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// The dialog over the area of the target; true on OK with the settings it shows, false on
// Cancel (the settings it opened with are back) or when it could not open.
bool custom_tile_dialog(picture* target, const ShortRect& area);
// The slider set a tile source shows: 1 bricks, 2 tilings in tenths, 3 squares, 4 channels,
// 5 clone luminance, 6 paper grain.
int16_t custom_tile_slider_set(int16_t using_source);
// While the dialog is open: the sliders of a set in place of those shown (0 removes them);
// false when one could not be made.
bool show_custom_tile_sliders(int16_t set);
