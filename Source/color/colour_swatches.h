// The swatches of the colour palettes and the readout square: "Current Color" (framed twice
// while the main colour is active, split into the new and the old colour while the main colour is
// dragged on the wheel, speckled with the brush's colour variability), "Background Color",
// "Flat Color", "Variable Color" and "Current Color 2", which prints three components of the
// active colour. Each draw procedure paints the area's picture in the offscreen pass and leaves
// the program's random sequence as it found it. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "TbxEventRecord.h"
#include "tbx_basics.h"

class rect_program_object;

constexpr int16_t kFlatColorControl = 182;
constexpr int16_t kVariableColorControl = 327;
constexpr int16_t kToggleSquareModeCommand = 559;

void draw_current_color_swatch(TbxHandle picture, const ShortRect* rect, int16_t mode, bool* flag);
void draw_background_color_swatch(TbxHandle picture, const ShortRect* rect, int16_t mode, bool* flag);
void draw_flat_color_swatch(TbxHandle picture, const ShortRect* rect, int16_t mode, bool* flag);
void draw_variable_color_swatch(TbxHandle picture, const ShortRect* rect, int16_t mode, bool* flag);
void draw_color_info_square(TbxHandle picture, const ShortRect* rect, int16_t mode, bool* flag);

// A mask or a channel of the current document is being edited: the working-colour swatches
// show the greys that paint into it.
bool mask_grey_on();
// Redraws the swatches that show those greys, for when the edited channel changes.
void redraw_mask_grey_swatches();

// The main colour as the swatches show it: through the variability preview, then the
// clone-colour grey, then the mask grey.
uint32_t displayed_main_color();
// The colour an effect paints an item with: the colour the brush paints, varied once by its
// colour variability, then the clone-colour grey.
uint32_t current_paint_colour();

// Steps the square's readout mode: 0 -> 1 -> 0, with Shift to 2 (and 2 back to 0). Returns 1.
int32_t cycle_color_info_square_mode(const TbxEventRecord* event);
int16_t color_info_square_mode();

// The draw procedures by control and the square's click.
void register_colour_swatch_procedures();
