// The session commands of the selection's settings: the draw mode ("frisket_draw_mode"), the
// colour the mask is shown in ("mask_color", control 64) and "transparent_mask" (control 63).
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "scripts/script_registry.h"
#include "tbx_memory.h"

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
// The picture of the mask-colour swatch (control 221): asked to draw (request 2), every pixel of
// the swatch's small pixmap takes the mask colour; other requests leave it alone.
constexpr int16_t kSwatchDrawRequest = 2;
void fill_mask_color_swatch(TbxHandle pixmap, const ShortRect& rect, int16_t request);
// The swatch's drawing and the colour picker's click (control 419) for the palettes that show them.
void register_mask_colour_areas();

bool frisket_draw_mode_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool mask_color_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool transparent_mask_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
