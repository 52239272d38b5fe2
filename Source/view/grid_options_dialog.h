// The grid options dialog: the kind of grid, its horizontal and vertical spacing and its line
// thickness, each in a unit the user picks, and its line and background colours. It edits the
// document grid's settings, or the grid-paper effect's own copy of them. Lengths are kept in
// pixels and shown in their unit at the current document's resolution.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"

struct GridSettings;

constexpr int16_t kGridOptionsDialog = 102;
// Its items.
constexpr int16_t kGridOptionsOk = 1;
constexpr int16_t kGridOptionsCancel = 2;
constexpr int16_t kGridKindPopup = 3;
constexpr int16_t kGridSpacingXField = 4;
constexpr int16_t kGridSpacingYField = 5;
constexpr int16_t kGridThicknessField = 6;
constexpr int16_t kGridSpacingXUnit = 7;
constexpr int16_t kGridSpacingYUnit = 8;
constexpr int16_t kGridThicknessUnit = 9;
constexpr int16_t kGridLineSwatch = 10;
constexpr int16_t kGridBackgroundSwatch = 11;
constexpr int16_t kGridSpacingXLabel = 12;
constexpr int16_t kGridSpacingYLabel = 13;
constexpr int16_t kGridThicknessLabel = 14;
constexpr int16_t kGridSizeFrame = 15;
constexpr int16_t kGridSizeTitle = 16;
constexpr int16_t kGridColourFrame = 17;
constexpr int16_t kGridColourTitle = 18;
// The pop-ups' menus: the kinds in their code order, and the length units.
constexpr int16_t kGridKindMenu = 92;
constexpr int16_t kGridSpacingXUnitMenu = 59;
constexpr int16_t kGridSpacingYUnitMenu = 90;
constexpr int16_t kGridThicknessUnitMenu = 91;
// The colour pickers' prompts in the message list.
constexpr int16_t kGridLineColourPrompt = 396;
constexpr int16_t kGridBackgroundColourPrompt = 397;

// True when the user confirmed and the record took the dialog's values (its transparent flag
// cleared); false on Cancel, without the template, or when the main dispatcher ends the dialog.
bool run_grid_options_dialog(GridSettings* settings);
// Items 10 and 11: the colour swatches; 15 and 17: the group frames titled by the next item.
void grid_options_user_item(TbxDialogPtr dialog, int16_t item);
