#include <gtest/gtest.h>

#include "tools/wand_quantize_tables.h"

namespace {

TEST(WandQuantizeTables, PutEveryColourInOneOfTheCubesCells) {
  init_wand_quantize_tables();
  EXPECT_EQ(wand_red_cells[255], 63);
  EXPECT_EQ(wand_blue_green_cells[255], 31);        // blue keeps 5 bits
  EXPECT_EQ(wand_blue_green_cells[256 + 255], 63);  // green 6
  EXPECT_EQ(wand_colour_cell(0, 0, 0), 0);
  EXPECT_EQ(wand_colour_cell(255, 255, 255), 131071);  // the last of 131072 cells
  // Red varies fastest, then blue, then green.
  EXPECT_EQ(wand_colour_cell(4, 0, 0), 1);
  EXPECT_EQ(wand_colour_cell(0, 0, 8), 64);
  EXPECT_EQ(wand_colour_cell(0, 4, 0), 2048);
  EXPECT_EQ(wand_colour_cell(3, 3, 7), 0);  // the low bits fall within the cell
}

}  // namespace
