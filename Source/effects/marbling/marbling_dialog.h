// The Apply Marbling dialog: the passes of a working copy of the recipe edited with four
// direction buttons and seven sliders, stepped through and stored pass by pass, and a preview of
// the target with the tines of the edited pass drawn over it, marching at every redraw.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/marbling/MarblingRecipe.h"
#include "ShortRect.h"
#include "TbxPixMap.h"
#include "tbx_dialog.h"

class canvas;
class picture;

constexpr int16_t kMarblingDialog = 80;

// True on OK with passes and quality replaced by the dialog's.
bool marbling_dialog(picture* target, canvas* owner, const ShortRect& area, std::vector<MarblingPass>& passes,
                     int16_t* quality);
void draw_marbling_item(TbxDialogPtr dialog, int16_t item);
void draw_marbling_tines(TbxDialogPtr dialog, int16_t pattern_phase);
// The target's area reduced to the pixel map: the first sample its top-left pixel, the last its
// bottom-right one.
void fill_marbling_preview(picture* target, const ShortRect& area, TbxPixMapHandle map);
void invalidate_marbling_preview();

// The named recipes of the content library: save asks for a name, load lists them to load or
// delete one; true when a recipe was loaded.
void save_marbling_recipe(const std::vector<MarblingPass>& passes, int16_t quality);
bool load_marbling_recipe(std::vector<MarblingPass>& passes, int16_t* quality);
// The recipe list of the loading dialog: its frame and rows.
void draw_marbling_recipe_list(TbxDialogPtr dialog, int16_t item);
