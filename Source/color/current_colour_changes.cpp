/*
 * Stores both colours without their top byte and passes them to the brush engine;
 * painting_colour[1] is left as it was.
 */
#include "color/current_colour_changes.h"

#include "color/current_colours.h"
#include "paint/brush_host.h"

void set_current_colors(uint32_t main_colour, uint32_t additional_colour) {
  CurrentColours& colours = current_colours();
  colours.current = main_colour & 0x00FFFFFF;
  colours.background = additional_colour & 0x00FFFFFF;
  brush_host_globals.painting_colour[0] = colours.current;
  brush_host_globals.primary_rgb = colours.current;
  brush_host_globals.secondary_rgb = colours.background;
}
