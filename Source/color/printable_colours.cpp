#include "color/printable_colours.h"

uint8_t printable_colors_only_switch = 0;

void clamp_to_printable_color(uint32_t* colour) {
  if (!colour || !printable_colors_only_switch) return;
  // The separation tables that map a colour to inks and back come with the ink setups of the
  // separations content; the switch cannot be turned on without them, and a colour that reaches
  // here meanwhile keeps its value.
}
