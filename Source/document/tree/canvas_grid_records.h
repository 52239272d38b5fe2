// The two composition grids of a canvas as native files keep them, in memory order (the native
// writer and reader convert the fields themselves). 'GGIO', 68 bytes, the golden grid: shown and
// orientation (32-bit), size and angle (64-bit reals), the three lines' shown and colour (32-bit
// each), the centre (two 64-bit reals), opacity and the second value (16-bit). 'LGIO', 74 bytes,
// the layout grid: shown (32-bit), the column and row counts (16-bit), the rows-follow-columns
// flag (32-bit at 8), the width-follows-height flag (32-bit at 12, left in memory order), height,
// width, centre and angle (64-bit reals from 16, left in memory order), the two lines' shown and
// colour (32-bit from 56), opacity (16-bit at 72).
#pragma once

#include <cstdint>

class canvas;

constexpr int32_t kGoldenGridRecordBytes = 68;
constexpr int32_t kLayoutGridRecordBytes = 74;

// False when the canvas shows no such grid (nothing to keep).
bool get_golden_grid_record(const canvas& c, uint8_t* record);
bool get_layout_grid_record(const canvas& c, uint8_t* record);
void set_golden_grid_settings(canvas* c, const uint8_t* record);
void set_layout_grid_settings(canvas* c, const uint8_t* record);

// An angle brought into [0, 2 pi).
double normalised_angle(double a);
