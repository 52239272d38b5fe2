// Row-by-row routines over a rectangle of one or two picture planes that the effects, the brush
// creator and the colour sets share: exchanging a rectangle, the cyclic shift of a whole plane
// that keeps a brick-tiled pattern seamless, a checkerboard, an n-colour palette by median cut,
// and the conversions between colour pixels and float fields (normalising, luminance to float,
// float to grey, and the anti-aliased contours by marching squares). Each plane is handed over
// as a member holding one use of its database for the routine's run. A routine that takes a
// progress reports (row - top) / height after each row written. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "document/tree/picture_database.h"

class picture;

using FractionProgressProc = void (*)(float fraction);

void swap_database_rects(picture_database a, picture_database b, const ShortRect& rect, FractionProgressProc progress);
constexpr int16_t kColourPlaneSelector = 0;
constexpr int16_t kDepthPlaneSelector = 4;
// Selector 4 shifts the depth plane, any other value the colour pixels; dx and dy are brought
// into half the width and height. The rows or columns crossing the edge take the tiling offset.
void shift_picture_plane(picture* p, int16_t plane, int16_t dx, int16_t dy);
// Colour b where (x + 1) / cell and (y + 1) / cell differ in parity, else colour a.
void fill_checkerboard(picture* p, int16_t plane, uint32_t a, uint32_t b, int16_t cell);
// n colours (0xRRGGBB) of the rectangle by median cut of its 5-bit histogram; the array is left
// as it was when memory is short.
void median_cut_rect_colors(picture_database db, const ShortRect& rect, int16_t n, uint32_t* out,
                            FractionProgressProc progress);
// Each float becomes (v - lo) / (hi - lo), limited to 0 .. 1 (a NaN stays).
void normalize_float_rect(picture_database db, const ShortRect& rect, float lo, float hi, FractionProgressProc progress);
// Each pixel becomes the float 0.3 R / 255 + 0.59 G / 255 + 0.11 B / 255.
void luminance_rect_to_float(picture_database db, const ShortRect& rect, FractionProgressProc progress);
// Each float f becomes the grey of round(255 f); nothing without a plane or a rectangle.
void float_rect_to_grey(const picture_database* db, const ShortRect* rect, FractionProgressProc progress);
// The part of each pixel's square (with its right and lower neighbours; the last row and column
// repeat themselves) where the field exceeds the level: as the top byte over the colour's low 24
// bits, or as a grey.
void contour_to_alpha_rect(picture_database db, const ShortRect& rect, float level, uint32_t colour,
                           FractionProgressProc progress);
void contour_to_grey_rect(picture_database db, const ShortRect& rect, float level, FractionProgressProc progress);
// The coverage of one square of the marching squares by the corners above 0: a top left, b top
// right, c bottom left, d bottom right.
float contour_square_coverage(float a, float b, float c, float d);
