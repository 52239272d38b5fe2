// The relief brush plug-in: Add Grain, and four neighbourhood filters (Blur, Comb, Relief,
// Sharpen) that filter the picture under each dab and lay the result back by coverage.
#pragma once

#include <cstdint>

#include "plugins/brushes/brush_frame.h"
#include "plugins/brushes/relief_rows.h"

namespace ReliefBrush {

class Plugin : public AI_Integrated_Plugin {
 public:
  Plugin();
  ~Plugin() override;
};

constexpr uint32_t kAddGrainVariant = 1;
constexpr uint32_t kBlurVariant = 2;
constexpr uint32_t kCombVariant = 3;
constexpr uint32_t kReliefVariant = 4;
constexpr uint32_t kSharpenVariant = 5;
constexpr int32_t kReliefRowPixels = 1000;
constexpr int32_t kReliefRowBytes = kReliefRowPixels * 4;

// The filters' rolling three-row cache exists from the Lock of a filter to its Unlock.
struct ReliefGlobals : BrushPluginGlobals {
  uint32_t* row_above = nullptr;
  uint32_t* row_centre = nullptr;
  uint32_t* row_below = nullptr;
};

BrushPluginFrame& frame();
ReliefGlobals* relief_globals();

int32_t relief_brush_main(const char* selector, void* message);
int32_t register_relief_brushes(PluginMessage* message);
int32_t lock_relief_brush(PluginMessage* message);
int32_t unlock_relief_brush(PluginMessage* message);

void blur_dab(void* a1, void* a2, int32_t* centre, picture* target, DabState* state);
void comb_dab(void* a1, void* a2, int32_t* centre, picture* target, DabState* state);
void relief_dab(void* a1, void* a2, int32_t* centre, picture* target, DabState* state);
void sharpen_dab(void* a1, void* a2, int32_t* centre, picture* target, DabState* state);

void* start_relief_dab_row(int16_t row, void* context);
void apply_relief_dab_row(const uint8_t* coverage, int16_t count, int16_t x, int32_t ignored, void* context);

}  // namespace ReliefBrush
