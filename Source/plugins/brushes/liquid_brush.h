// The liquid brush plug-in: eleven variants that move the picture's own pixels instead of
// depositing paint (bulges, wells, creases, twirls, pinches, diffusion and the smearing Liquid).
#pragma once

#include <cstdint>

#include "plugins/brushes/brush_frame.h"
#include "plugins/brushes/liquid_rows.h"

namespace LiquidBrush {

class Plugin : public AI_Integrated_Plugin {
 public:
  Plugin();
  ~Plugin() override;
};

// Nothing of its own: the suites and the random generator's state at start-up.
struct LiquidGlobals : BrushPluginGlobals {};

BrushPluginFrame& frame();

int32_t liquid_brush_main(const char* selector, void* message);

// The dab procedure of a variant (kLiquidBulge .. kLiquidVerticalCrease), null for another.
BrushDabProc liquid_dab_proc(int32_t variant);

void* start_liquid_dab_row(int16_t row, void* context);
void write_back_dab_row(const uint8_t* coverage, int16_t count, int16_t column, int32_t ignored, void* context);

}  // namespace LiquidBrush
