/*
 * Fills the colour-to-cell tables and reads them; until init_wand_quantize_tables has run they
 * hold zeros, so every colour lands in cell 0.
 */
#include "tools/wand_quantize_tables.h"

uint8_t wand_red_cells[256];
uint8_t wand_blue_green_cells[512];

void init_wand_quantize_tables() {
  for (int v = 0; v < 256; ++v) {
    wand_red_cells[v] = static_cast<uint8_t>(v >> 2);
    wand_blue_green_cells[v] = static_cast<uint8_t>(v >> 3);
    wand_blue_green_cells[256 + v] = static_cast<uint8_t>(v >> 2);
  }
}

int32_t wand_colour_cell(uint8_t red, uint8_t green, uint8_t blue) {
  // White gives 63 + 64 x 31 + 2048 x 63 = 131071, the last cell.
  return wand_red_cells[red] + 64 * wand_blue_green_cells[blue] +
         2048 * wand_blue_green_cells[256 + green];
}
