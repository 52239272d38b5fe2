// The two ways the image pyramid reduces a two-by-two block of pixels to one (pixels are three
// colour bytes with a coverage byte on top).
#pragma once

#include <cstdint>

// Each of the four bytes the floor of the mean, computed on all four bytes at once without
// carries between them.
uint32_t average_plain(const uint32_t block[4]);
// Colour bytes weighted by coverage: with the sense set a pixel's weight is its top byte,
// otherwise 255 minus it. The stored top byte is the mean weight (or 255 minus it).
uint32_t average_weighted(const uint32_t block[4], bool coverage_sense);
