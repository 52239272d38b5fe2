// The surface texture effect: lights the picture as if it were a relief. A height field from a
// relief source (the paper grain or the picture's own luminance) becomes surface normals row by
// row, and the effect's own lighting map shades every pixel from its normal. The settings are
// program-wide for the run. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class CEmap;
class canvas;
class picture;

struct SurfaceTextureSettings {
  int16_t using_source = 1;  // 1 paper grain, 3 luminance of the picture (others: see below)
  int16_t amount = 100;      // relief strength in percent, 0 to 200
  int16_t picture = 1638;    // 4.12 weights of the shading
  int16_t shine = 4096;
  int16_t refl = 0;
  int32_t soften = 0;  // 16.16
  uint8_t inv = 0;
  float zscale = 0.0f;  // the relief's mean gradient; 0 measures it
  float relief_scale = 0.0f;
};
constexpr int16_t kReliefPaperGrain = 1;
constexpr int16_t kReliefLuminance = 3;
SurfaceTextureSettings& surface_texture_settings();

// The effect's own lighting map, made on first use and kept for the run.
CEmap* surface_texture_map();

// One row of relief values (count of them, signed) and the target's pixels into colour: the
// row at (row, column) of the target, read in canvas coordinates for the grain. A row above
// the picture repeats its first row (its last one when the picture tiles); a column past its
// right edge repeats the last one (column 0 when it tiles).
void sample_relief_row(picture* target, int16_t row, int16_t column, int16_t count, int16_t using_source,
                       int16_t* relief, uint32_t* colour, bool inv);
// The shading pass over the area (the target's own coordinates); with merge each shaded row is
// merged with the untouched one through the selection. The normalisation used (given in
// zscale when not 0, else measured), or 0 when memory was lacking (after alert 11).
float render_surface_texture(picture* target, const ShortRect& area, int16_t amount, int16_t using_source, bool merge,
                             const float* zscale, bool inv);
// The current settings over the whole picture, with no undo, recording or dialog (the paper
// previews). False for null.
bool apply_surface_texture_to_picture(picture* target);
// The same for a canvas: its window (if any) repaints it and it is marked changed; null does
// nothing.
void apply_surface_texture_to_canvas(canvas* target);
