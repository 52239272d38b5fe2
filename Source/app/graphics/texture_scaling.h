// Resamples an 8-bit tiling texture (a paper grain) by a 16.16 factor with a separable
// four-by-four cubic filter that wraps around the edges, so that the scaled grain still tiles
// without seams. Integers only: 16.16 positions, 256-step weights, 16-bit filtered rows.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

// Where the scaler finds the fields of a texture record (the paper library owns the rest).
constexpr int32_t kTextureWidthOffset = 2;
constexpr int32_t kTextureHeightOffset = 4;
constexpr int32_t kTextureRowsOffset = 18;
// A scaled copy: a header with only those three fields set, its rows right behind it.
constexpr int32_t kScaledTextureHeaderBytes = 22;

// A new texture handle scaled by the factor, or null: when the size would not change, when
// the tile engine cannot make room (after error alert 11), when memory runs out, and for a record that is not a
// texture (empty, or shorter than its rows).
TbxHandle scale_paper_texture(TbxHandle texture, Fixed factor);
