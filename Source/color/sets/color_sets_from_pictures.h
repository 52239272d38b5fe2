// Colour sets made from pictures: the colours of the whole image, the selection rectangle or the
// current layer reduced to at most 256 by median cut, which become the current set.
#pragma once

#include <cstdint>

constexpr int16_t kWholeImagePalette = 1;
constexpr int16_t kSelectionPalette = 2;
constexpr int16_t kCurrentLayerPalette = 3;

// Fills the 256 entries (0x00RRGGBB; those the reduction leaves are 0) from the current document.
// False without a document or a target.
bool compute_picture_palette(int16_t source, uint32_t* palette);
// The palette's distinct colours become a new set (the old one saved in place first when changed;
// when that fails they are added to the old set), 8-pixel squares, 32 to a row. The palette is a
// median cut's: black after the first entry is an entry the cut never reached and adds nothing.
void color_set_from_palette(const uint32_t* palette);
