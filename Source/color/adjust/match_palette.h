// Effects > Tonal Control > Match Palette: the operation area takes on the colour character of
// another open document, its brightness and colour-difference statistics moved toward those of
// the source by the dialog's weights. Undoable; not recorded in session scripts.
#pragma once

#include <cstdint>

#include "color/adjust/MatchPaletteSettings.h"
#include "tbx_dialog.h"

constexpr int16_t kMatchPaletteDialog = 550;
constexpr int16_t kMatchPaletteSourceMenu = 211;
constexpr int16_t kMatchPaletteUndoKind = 342;

MatchPaletteSettings& match_palette_settings();

// playback 0 asks before converting a layer that is not plain pixels.
void run_match_palette(int16_t playback);
void match_palette_item_proc(TbxDialogPtr dialog, int16_t item);
