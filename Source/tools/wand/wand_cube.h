// The magic wand's colour cubes: 64 red x 32 blue x 64 green cells (red cell = red >> 2, blue
// cell = blue >> 3, green cell = green >> 2; cell number red + 64 x blue + 2048 x green). The
// colour set holds one bit per cell (bit i in byte i >> 3 under 0x80 >> (i & 7)); the membership
// cube one byte per cell (0 no member, 255 a full member). The set is widened by the tolerance,
// written into the cube and given a soft border by the feather.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kWandRedCells = 64;
constexpr int32_t kWandBlueCells = 32;
constexpr int32_t kWandGreenCells = 64;
constexpr int32_t kWandCellCount = kWandRedCells * kWandBlueCells * kWandGreenCells;
constexpr int32_t kWandColourSetBytes = kWandCellCount / 8;
constexpr int32_t kWandCubeBytes = kWandCellCount;
// The cell count of the longest axis, by which the radii of the shorter axes are scaled.
constexpr int32_t kWandCubeDivisor = 64;

struct ColorCube {
  uint8_t* cells = nullptr;
  int32_t reference_h = 0, reference_v = 0;  // the click that began a colour set
  int32_t bits_per_cell = 0;
  int32_t radius_red = 0, radius_green = 0, radius_blue = 0;  // colour set only
  int32_t bits_red = 6, bits_green = 6, bits_blue = 5;
  int32_t values_red = 4, values_green = 4, values_blue = 8;
  int32_t cells_red = kWandRedCells, cells_green = kWandGreenCells, cells_blue = kWandBlueCells;
  int32_t green_stride = 0, blue_stride = 0;  // bytes
  int32_t cell_count = kWandCellCount;
  int32_t storage_bytes = 0;
};

// The header of a colour set (1 bit a cell) or of a membership cube (8 bits a cell).
ColorCube colour_set_header();
ColorCube membership_cube_header();

int32_t wand_cell_of(uint32_t pixel);
bool colour_set_bit(const uint8_t* set, int32_t cell);
void set_colour_set_bit(uint8_t* set, int32_t cell);

// Widens the set by radius cells along red (circularly), green and blue (stopping at the ends),
// one axis after another; an axis with radius 0 is left alone.
void dilate_color_set(uint8_t* set, int32_t red_radius, int32_t green_radius, int32_t blue_radius);
// The forward and backward running maximum less the decay per cell along one axis (0 red,
// 1 green, 2 blue); a decay of 255 or more changes nothing.
void falloff_cube_axis(uint8_t* cube, int axis, int32_t decay);
// A 7-cell box blur along one axis, each line extended by three copies of its end cells.
void blur_cube_axis(uint8_t* cube, int axis);
// The membership of a pixel's colour: the cell's value, or with a feather (any decay below 255)
// the trilinear interpolation of the cell and its upper neighbours by the colour's low bits.
int32_t wand_cube_membership(const uint8_t* cube, uint32_t pixel, const int32_t decay[3]);

// The row operations the seed fills share with the wand's bit sets.
void or_bytes(const uint8_t* source, uint8_t* destination, int32_t length);
void and_bytes(const uint8_t* source, uint8_t* destination, int32_t length);
// The bit row (length bytes, most significant bit first) moved by shift bits (|shift| taken
// modulo 8 x length): positive toward higher bit positions, vacated bits 0. scratch holds length
// bytes.
void shift_bit_row(const uint8_t* source, uint8_t* destination, uint8_t* scratch, int32_t length, int32_t shift);
