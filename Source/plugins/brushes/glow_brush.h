// The glow brush plug-in: Glow adds the paint colour to the pixels brighter than a threshold and
// lets channels that overflow spill into the other two; Overlay raises contrast by moving each
// channel towards its overlay with itself; Graphic Print blurs and posterises under the dab.
#pragma once

#include <cstdint>

#include "plugins/brushes/brush_frame.h"

namespace GlowBrush {

class Plugin : public AI_Integrated_Plugin {
 public:
  Plugin();
  ~Plugin() override;
};

constexpr uint32_t kGlowVariant = 1;
constexpr uint32_t kGraphicPrintVariant = 2;
constexpr uint32_t kOverlayVariant = 3;
constexpr int32_t kGraphicPrintRowPixels = 1000;
constexpr int32_t kGraphicPrintRowBytes = kGraphicPrintRowPixels * 4;
constexpr int32_t kToneCurveBytes = 256;

struct GlowGlobals : BrushPluginGlobals {
  int32_t row_capacity = 0;
  uint32_t* row_above = nullptr;
  uint32_t* row_centre = nullptr;
  uint32_t* row_below = nullptr;
  uint8_t* tone_curve_red = nullptr;
  uint8_t* tone_curve_green = nullptr;
  uint8_t* tone_curve_blue = nullptr;
};

BrushPluginFrame& frame();
GlowGlobals* glow_globals();
// The static copies of the tone tables that Reload and the Lock of Graphic Print restore.
struct ToneTables {
  uint8_t* red = nullptr;
  uint8_t* green = nullptr;
  uint8_t* blue = nullptr;
};
ToneTables& tone_tables();

int32_t glow_brush_main(const char* selector, void* message);
int32_t register_glow_brushes(PluginMessage* message);
int32_t lock_glow_brush(PluginMessage* message);
int32_t unlock_glow_brush(PluginMessage* message);

// The row buffers and tone tables Graphic Print works with, allocated in this order; the first
// failure is returned and what was allocated stays for the next Unlock to free.
int32_t allocate_graphic_print_buffers(BrushPluginFrame& frame);
int32_t free_graphic_print_buffers(BrushPluginFrame& frame);

void glow_pixel_proc(PixelRun* run, DabState* state);
void glow_pixel_proc_transparent(PixelRun* run, DabState* state);
void overlay_pixel_proc(PixelRun* run, DabState* state);

}  // namespace GlowBrush
