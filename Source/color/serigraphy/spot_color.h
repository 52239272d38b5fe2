// Spot-colour separation: every pixel whose colour lies close enough (a weighted distance in CIE
// L*a*b*) to colour 1 is reproduced in colour 2 on a new image layer at the top of the stack. The
// distance field is smoothed, cut at a level and the cut anti-aliased, so the layer holds colour
// 2 with soft edges. The same passes fill the live preview of the Serigraphy dialog.
#pragma once

#include <cstdint>
#include <string>

#include "ShortRect.h"

class IPictureDatabase;
class layer;
class picture;

// Kept for the run (not saved); the dialog, its sliders and playback write it.
struct SpotColorParams {
  float edge = 1.0f;            // smoothing radius of the distance field, pixels
  float threshold = 0.28f;      // cut level per unit of total weight
  float dist_weighting = 1.0f;  // the L*a*b* distance
  float hue_weighting = 0.0f;
  float sat_weighting = 0.0f;   // chroma
  float lum_weighting = 0.0f;
  uint32_t color1 = 0;          // the colour to separate
  uint32_t color2 = 0;          // the ink the new layer is filled with
};
SpotColorParams& spot_color_params();
// Set by the command: the area is only the bounds of a selection that is not a rectangle.
uint8_t& spot_color_merge_by_mask();

struct LabHueChroma {
  float L = 0, a = 0, b = 0;
  float hue = 0;  // 0 ... 1
  float chroma = 0;
};

constexpr int16_t kSpotColorOpcode = 306;
constexpr int32_t kSpotColorRecordLength = 40;
constexpr int16_t kSpotProgressTitle = 611;
constexpr int16_t kSpotLayerCreateFailed = 590;

LabHueChroma color_to_lab_hue_chroma(uint32_t colour);
// The reference the distances are measured from: colour 1 of the parameters.
void set_spot_color_reference(uint32_t colour1);
float spot_color_distance(uint32_t pixel);
float spot_color_level();
bool color_in_list(uint32_t colour, const uint32_t* list, int32_t count);
// The item of string list 1 whose pattern names the layer, by colour 2's hue, lightness and
// saturation.
int16_t spot_layer_name_item(uint32_t colour2);

// The record's text, exactly as the script printer writes it.
std::string spot_color_text(const SpotColorParams& p);

// True only when the user aborted the progress (the layer keeps what was written).
bool separate_spot_color(picture* source, const ShortRect& rect);
layer* create_spot_color_layer(int16_t name_item, uint32_t fill);
// A preview composes only the shown part of the rectangle when one is given.
void spot_color_pipeline(picture* source, layer* target, const ShortRect& rect, bool merge_by_mask, bool preview,
                         const ShortRect* shown = nullptr);
// How far a pixel of the separation reads the picture around it: the smoothing's reach and the
// contour's right and lower neighbours.
int32_t spot_color_reach(const SpotColorParams& p);
void fill_distance_plane(IPictureDatabase* plane, const ShortRect& rect, void (*progress)(float));
void set_spot_layer_text(layer* l);
void record_spot_color();
