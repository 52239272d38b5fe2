// The hue brush plug-in: six variants that change the hue, saturation or value of the pixels
// under the brush without laying paint, each pixel taken to an 8-bit hue, saturation and value
// triple, one or two components moved by the dab's weight, and taken back.
#pragma once

#include <cstdint>

#include "plugins/brushes/brush_frame.h"

namespace HueBrush {

class Plugin : public AI_Integrated_Plugin {
 public:
  Plugin();
  ~Plugin() override;
};

enum HueVariant : uint32_t {
  kHueVariant = 1,
  kHueAddVariant = 2,
  kHueSatVariant = 3,
  kSatAddVariant = 4,
  kValAddVariant = 5,
  kValAddSatSubVariant = 6,
};

struct HueGlobals : BrushPluginGlobals {};

struct HsvBytes {
  uint8_t h = 0, s = 0, v = 0;
};
struct RgbBytes {
  uint8_t r = 0, g = 0, b = 0;
};

BrushPluginFrame& frame();

int32_t hue_brush_main(const char* selector, void* message);
int32_t register_hue_brushes(PluginMessage* message);
int32_t lock_hue_brush(PluginMessage* message);

// The hue circle is 0 ... 255 (red 0, green 85, blue 170).
HsvBytes rgb_to_hsv_bytes(uint8_t r, uint8_t g, uint8_t b);
RgbBytes hsv_bytes_to_rgb(uint8_t h, uint8_t s, uint8_t v);

void hue_pixel_proc(PixelRun* run, DabState* state);
void hue_add_pixel_proc(PixelRun* run, DabState* state);
void hue_sat_pixel_proc(PixelRun* run, DabState* state);
void sat_add_pixel_proc(PixelRun* run, DabState* state);
void val_add_pixel_proc(PixelRun* run, DabState* state);
void val_add_sat_sub_pixel_proc(PixelRun* run, DabState* state);

}  // namespace HueBrush
