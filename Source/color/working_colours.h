// The operations that change the two working colours as the user sees them: setting the active
// colour and recording it, setting both at once, swapping them, the Color Info sliders, the clicks
// on the two swatch buttons and the copy into the preference record at quit. Each recorded change
// writes one colour record to every recording session and marks the event's change flags.
// Interface thread only.
#pragma once

#include <cstdint>

#include "TbxEventRecord.h"

class rect_program_object;

constexpr uint32_t kMainColourChangedFlag = 0x1;
constexpr uint32_t kBackgroundColourChangedFlag = 0x2;

// The colour records of the main, the background and the active colour to every recording
// session, each with its change flag.
void record_main_color();
void record_background_color();
void record_active_color();
// A main-colour record of the given colour (0x00RRGGBB), whatever the main colour holds.
void record_main_color_value(uint32_t colour);

// The active colour becomes rgb (0x00RRGGBB): the brush engine, swatches, sliders and readouts
// follow, the colour is recorded and the working-colours gradient takes it.
void set_active_color(uint32_t rgb, bool now);
// Both colours, the background first; the active choice is left as it was.
void set_both_colors(uint32_t main_colour, uint32_t background);
// Exchanges the two colours (the active role stays with its slot); records both. Returns 1.
int32_t swap_colors();

// The Color Info sliders' values (16.16) as the sliders keep them.
int32_t* bind_red_slider_value();
int32_t* bind_green_slider_value();
int32_t* bind_blue_slider_value();
// A value typed for one slider: stored and pushed to its controls; color_info_slider_changed then
// applies it.
void set_red_slider_value(int32_t value);
void set_green_slider_value(int32_t value);
void set_blue_slider_value(int32_t value);
// The three values, rounded to whole components, become the active colour (hue, saturation and
// lightness in HSV display mode).
void color_info_slider_changed();

// The swatch buttons "Set Current Color" and "Set Background Color": a click makes that colour
// the active one, a double click asks for a new colour with the system picker (0 when
// cancelled).
int32_t activate_main_color(rect_program_object* area, const TbxEventRecord* event);
int32_t activate_background_color(rect_program_object* area, const TbxEventRecord* event);
int32_t pick_main_color_dialog();
int32_t pick_background_color_dialog();

// The palette procedures of the swatch buttons and of "Swap Colors".
void register_working_colour_procedures();
