// The session commands of the selection's settings: the draw mode ("frisket_draw_mode"), the
// colour the mask is shown in ("mask_color", control 64) and "transparent_mask" (control 63).
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

constexpr int16_t kMaskColourSetting = 64;
constexpr int16_t kTransparentMaskSetting = 63;
constexpr uint32_t kDefaultMaskColour = 0xFF0000;

// The colour (0x00RRGGBB) the selection mask is shown in, for the run of the program.
uint32_t& selection_mask_colour();
// Asks for the mask colour (list 1 item 187 as the prompt); a confirmed colour is kept, shown and
// recorded.
void pick_mask_color();
// Keeps, shows and records the mask colour.
void set_mask_colour(uint32_t colour);

bool frisket_draw_mode_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool mask_color_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool transparent_mask_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
