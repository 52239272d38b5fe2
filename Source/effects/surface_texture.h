// The surface texture effect: lights the picture as if it were a relief. A height field from a
// relief source (the paper grain, the clone source, the picture's own luminance or a mask
// channel) becomes surface normals row by row, and the effect's own lighting map shades every
// pixel from its normal. The settings are program-wide for the run and not kept with the
// preferences; the dialog, the passes and play-back share them. Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "emap_light.h"
#include "photvecent.h"
#include "ShortRect.h"

class CEmap;
class canvas;
class picture;

// One light of the effect's map, as the map's light table holds it.
using SurfaceLight = emap_light;

struct SurfaceTextureSettings {
  // 1 paper grain, 2 difference from the clone source, 3 luminance of the picture, 4 luminance
  // of the clone source, 6 and up the channel-list entry using - 5 (5 names no source).
  int16_t using_source = 1;
  int16_t amount = 100;   // relief strength in percent, 0 to 200
  int16_t picture = 1638;  // 4.12 weights of the shading, 0 to 4096
  int16_t shine = 4096;
  int16_t refl = 0;
  int32_t soften = 0;  // 16.16, 0 to 50; 0 takes the unsoftened pass
  uint8_t inv = 0;
  float zscale = 0.0f;  // the relief's mean gradient; 0 measures it
  int16_t direction_preset = 7;  // the dialog's direction button, 0 to 7, -1 none
  float relief_scale = 0.006f;    // the factor on relief differences, set before every shading
  int16_t sphere_display_scale = 4096;
  uint8_t show_indicators = 1;
  uint8_t sphere_needs_rendering = 1;
};
constexpr int16_t kReliefPaperGrain = 1;
constexpr int16_t kReliefCloneDifference = 2;
constexpr int16_t kReliefLuminance = 3;
constexpr int16_t kReliefCloneLuminance = 4;
constexpr int16_t kReliefNoSource = 5;  // channel entry n is source n + 5
constexpr int16_t kSurfaceTextureUndoKind = 16;
// String list 1: the progress titles of the measuring, shading and softening passes.
constexpr int16_t kMeasuringReliefTitle = 94;
constexpr int16_t kShadingReliefTitle = 95;
constexpr int16_t kSofteningReliefTitle = 101;
SurfaceTextureSettings& surface_texture_settings();

// The effect's own lighting map, made on first use and kept for the run.
CEmap* surface_texture_map();
// init_lightvec on the map (made first when there is none), then compute_map; false without
// memory for the map.
bool prepare_surface_texture_map();
// The settings and the map's lights as a new process has them: both are kept for the rest of the
// process once a run changed them.
void forget_surface_texture_memory();

// A relief source the current canvas cannot give (a channel entry it lacks) becomes the grain.
int16_t validated_relief_source(int16_t using_source);

// The shared rows of one pass: the colour row, the second row (the clone source's pixels, mask
// values or the untouched pixels for merging) and the grain bytes, all count entries. Sampling
// does nothing while they are missing.
bool allocate_relief_rows(int32_t count);
void free_relief_rows();
uint32_t* relief_colour_row();
uint32_t* relief_second_row();

// Reads count values of a row through read(row, column, count, out) with the edge rules of the
// relief rows below; returns the row read.
int16_t read_edged_row(picture* target, int16_t row, int16_t column, int16_t count, uint32_t* out,
                       const std::function<void(int16_t, int16_t, int16_t, uint32_t*)>& read);
// One row of relief values (count of them, signed) and the target's pixels into the colour
// row: the row at (row, column) of the target, the sources read in canvas coordinates. A row
// above the picture repeats its first row (its last one when the picture tiles); a column past
// its right edge repeats the last one (column 0 when it tiles).
void sample_relief_row(picture* target, int16_t row, int16_t column, int16_t count, int16_t using_source,
                       int32_t* relief, bool inv);

// Begins a pass's progress titled with the item of string list 1.
void begin_relief_progress(int16_t title_item);
// Progress of row k of n in a pass, with the abort check; true when the user aborted.
bool report_relief_progress(int32_t k, int32_t n);
// The material the shading is handed, filled from the settings.
photvecent surface_texture_material();
// Shades count pixels in place from the current and upper relief rows (32-bit values, so the
// softened relief keeps its full width) with the current relief scale.
void shade_relief_row(const int32_t* current, const int32_t* upper, uint32_t* pixels, int32_t count);

// The sum of the gradient magnitudes of count columns: dx to the right neighbour, dy from the
// row above.
float sum_gradient_magnitudes(const int32_t* current, const int32_t* upper, int32_t count);
// The shared rows and two relief rows of count values each; false (after alert 11) without
// memory.
bool allocate_pass_rows(int32_t count, std::vector<int32_t>& current, std::vector<int32_t>& upper);
// Reads the relief row at y (the area's width + 1 values) and the target's pixels into the
// shared colour row.
using ReliefRowReader = std::function<void(int16_t y, int32_t* relief)>;
// The measuring (unless zscale gives the value) and shading steps both passes share, over rows
// that read gives. The normalisation used, or 0 when the user aborted.
float measure_and_shade_relief(picture* target, const ShortRect& area, int16_t amount, bool merge, bool preview,
                               const float* zscale, bool quiet, const ReliefRowReader& read,
                               std::vector<int32_t>& current, std::vector<int32_t>& upper);
// The shading pass over the area (the target's own coordinates). With merge each shaded row is
// merged with the untouched one through the selection; with preview the rows go into the
// effect preview's pixmap instead of the picture; quiet leaves the cursor alone. The
// normalisation used (given in zscale when not 0, else measured), or 0 when memory was lacking
// (after alert 11) or the user aborted.
float render_surface_texture(picture* target, const ShortRect& area, int16_t amount, int16_t using_source, bool merge,
                             bool preview, const float* zscale, bool inv, bool quiet);
// The unsoftened or, with soften above 0, the softened pass with the current settings.
float render_surface_texture_pass(picture* target, const ShortRect& area, bool merge, bool preview, const float* zscale,
                                  bool quiet);
// The dialog's preview: the previewed part measured anew, its value kept in zscale.
void render_surface_texture_preview();
// The effect on the current document: the dialog first unless played back, one undo step,
// recorded when it completes.
void run_surface_texture(bool play_back);
// The current settings over the whole picture, with no undo, recording or dialog (the paper
// previews). False for null.
bool apply_surface_texture_to_picture(picture* target);
// The same for a canvas: its window (if any) repaints it and it is marked changed; null does
// nothing.
void apply_surface_texture_to_canvas(canvas* target);
