// Spot-colour separation: the pixels of a source close to colour 1 (a weighted distance in CIE
// L*a*b*), with the distance field smoothed and cut at a level, become an anti-aliased new layer
// of colour 2 on top of the stack. The same passes fill the Serigraphy dialog's preview.
#pragma once

#include <cstdint>
#include <string>

#include "ShortRect.h"
#include "color/serigraphy/SpotColorParams.h"

class layer;
class picture;
class IPictureDatabase;

constexpr int16_t kSpotColorOpcode = 306;
constexpr int32_t kSpotColorRecordLength = 40;

SpotColorParams& spot_color_params();
// Set by the command: the area is only the bounds of a selection that is not a rectangle.
extern uint8_t spot_merge_by_mask;

struct LabHueChroma {
  float l = 0, a = 0, b = 0;
  float hue = 0;  // 0 ... 1 for one turn
  float chroma = 0;
};
LabHueChroma color_to_lab_hue_chroma(uint32_t colour);
// The reference the distances are measured from, taken from colour 1.
void set_spot_reference(uint32_t colour);
float spot_color_distance(uint32_t pixel);
float spot_cut_level();

// True when the user stopped the progress; the layer then keeps what was written.
bool separate_spot_color(picture* source, const ShortRect& rect);
layer* create_spot_color_layer(int16_t name_item, uint32_t fill);
// The name item of string list 1 for an ink colour: 613 to 620 by hue and lightness, 621 for a
// grey.
constexpr int16_t kGreyInkNameItem = 621;
int16_t spot_layer_name_item(uint32_t colour);
void spot_color_pipeline(picture* source, layer* target, const ShortRect& rect, bool merge, bool preview);
void fill_distance_plane(IPictureDatabase* plane, const ShortRect& rect, void (*progress)(float));
bool color_in_list(uint32_t colour, const uint32_t* list, int32_t count);
// The command line of the settings, as the script printer writes it.
std::string spot_color_text(const SpotColorParams& p);
void set_spot_layer_text(layer* l);
void record_spot_color();
