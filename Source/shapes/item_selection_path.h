// "item_selection_path": which layer items are selected and which is current, recorded after an
// operation changed them and made again on playback. The text names items by their positions in
// the layer tree, "*" on the way to selected items, "#" on the current one: "(0,2*(1#))~~".
// With all_cpts every point of each selected shape is selected too.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kItemSelectionPathOpcode = 218;

// The text of the current canvas, or null when it cannot be had.
TbxHandle build_item_selection_path();
void record_item_selection_path(uint8_t all_cpts);
// Deselects every item (and with all_cpts every point) of the current canvas, then selects what
// the text names; false after alert 551 or 552.
bool apply_item_selection_path(const char* text, int32_t size, uint8_t all_cpts);
bool item_selection_path_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
