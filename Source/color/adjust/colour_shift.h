// The shared engine of Adjust Colors, Adjust Selected Colors and the colour-range selection: the
// colour-range weight tables (how strongly each 12-bit hue, saturation and lightness belongs to
// a range about a picked colour), the saturation and lightness shift curves, and the pass that
// turns the hue and shifts saturation and lightness of a rectangle row by row, scaled per pixel
// by a source byte and, for the selected colours, weighted by the range.
#pragma once

#include <cstdint>
#include <functional>

#include "ShortRect.h"

class picture;

constexpr int32_t kHls12Steps = 4096;
constexpr int32_t kShiftLimit = 90832;  // the saturation and lightness sliders' ends

// What scales the shift per pixel: 1 uniform, 2 paper grain, 3 the image's luminance, 4 the
// clone source's luminance, 6 and up channel-list entry n - 5 (5 separates them in the menus).
enum : int16_t {
  kShiftUniform = 1,
  kShiftPaperGrain = 2,
  kShiftImageLuminance = 3,
  kShiftCloneLuminance = 4,
  kShiftFirstChannel = 6,
};
using ShiftSource = int16_t;

// 16.16 weights, 0x10000 full membership; null while no command uses them.
extern int32_t* hue_weight_table;
extern int32_t* saturation_weight_table;
extern int32_t* lightness_weight_table;
// The shift curves; null while no command uses them.
extern int16_t* saturation_curve;
extern int16_t* lightness_curve;
// 16.16, within +-kShiftLimit; shared by Adjust Colors and Adjust Selected Colors.
extern int32_t saturation_shift;
extern int32_t lightness_shift;

bool alloc_range_weight_tables();
void free_range_weight_tables();
// Extents and feathers in 12-bit units; the feather is at most the extent.
void build_range_weight_tables(uint32_t centre, int16_t hue_extent, int16_t hue_feather, int16_t saturation_extent,
                               int16_t saturation_feather, int16_t lightness_extent, int16_t lightness_feather);

bool alloc_shift_curves();
void free_shift_curves();
void build_saturation_curve();
void build_lightness_curve();
// Both curves the identity.
void reset_shift_curves();

// A pass over a rectangle whose change of each pixel is scaled by a per-pixel source byte.
struct SourcedPass {
  picture* target = nullptr;
  ShortRect rect{};       // in the target's coordinates
  ShiftSource source = kShiftUniform;
  bool masked = false;    // blended back by the selection
  bool preview = false;   // into the effect preview, nothing written
  bool undoable = true;   // a cancel undoes the rows written
  bool progress = true;
};
// The new pixel from the old one and the source byte (-1 for the uniform source, and for a
// source that names nothing).
using SourcedPixelChange = std::function<uint32_t(uint32_t pixel, int32_t source)>;
// Runs the pass with a progress of the title (an item of string list 1) that Escape stops; false
// after message 11 or when the user cancelled (abort flag set then).
bool run_sourced_pass(const SourcedPass& pass, int16_t progress_title, const SourcedPixelChange& change);

// What one shift pass does besides the source.
struct ShiftPass : SourcedPass {
  double hue = 0;         // turns, -0.5 ... 0.5
  bool weighted = false;  // by the colour-range tables, blended with the unchanged pixel
};
// Runs the pass; false after message 11 or when the user cancelled (abort flag set then).
bool run_shift_pass(const ShiftPass& pass);

class canvas;
// What a shift command works on: the current layer or the canvas, the area in its coordinates,
// and whether the selection weights the change.
struct ShiftTarget {
  canvas* owner = nullptr;
  picture* target = nullptr;
  ShortRect rect{};
  bool masked = false;
};
// The start of a shift command on the canvas: a source that cannot be had now falls back to
// uniform (the clone luminance without a clone source, the separator's position without a
// selection), then the operation area is worked out (a layer converted without asking in
// playback). False when the command cannot run.
bool start_shift_command(canvas* c, bool playback, ShiftSource* source, ShiftTarget* out);

// One pixel's shift (bits 24-31 kept): w is the source byte, or -1 for the full shift.
uint32_t shift_pixel(uint32_t pixel, int32_t hue_shift, int32_t w, bool weighted);
// The hue setting as the pass uses it: trunc(h * 65536 + 0.5), at most 65535.
int32_t hue_shift_of(double turns);
