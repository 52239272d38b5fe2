#include "color/printable_colours.h"

#include "color/separation_tables.h"

uint8_t printable_colors_only_switch = 0;

void clamp_to_printable_color(uint32_t* colour) {
  // Without tables (no separations file) there is no printable colour to move to.
  if (!colour || !printable_colors_only_switch || !separations_loaded()) return;
  uint32_t printed = *colour & 0x00FFFFFFu;
  separate_row_to_inks(&printed, &printed, 1);
  inks_to_rgb_row(&printed, &printed, 1);
  *colour = printed;
}
