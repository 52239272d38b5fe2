// The transparent-layer brush plug-in: Confusion and Scratch Remover, dab procedures that read a
// fully transparent pixel as transparent white. Confusion works through a rolling cache of
// three row buffers that exists while it is locked.
#pragma once

#include <cstdint>

#include "plugins/brushes/brush_frame.h"

namespace TransLayerBrush {

class Plugin : public AI_Integrated_Plugin {
 public:
  Plugin();
  ~Plugin() override;
};

constexpr uint32_t kConfusionVariant = 2;
constexpr uint32_t kScratchRemoverVariant = 3;
constexpr int32_t kConfusionRowPixels = 1000;
constexpr int32_t kConfusionRowBytes = kConfusionRowPixels * 4;

struct TransLayerGlobals : BrushPluginGlobals {
  uint32_t* row_above = nullptr;
  uint32_t* row_centre = nullptr;
  uint32_t* row_below = nullptr;
};

// The row context both dab procedures walk with.
struct TransLayerRowContext {
  DabRowHead head;
  int32_t row_y = 0;  // the current row's centre, 16.16
  uint32_t* dab_row = nullptr;
  uint32_t* mask_row = nullptr;
  picture* target = nullptr;
  int32_t dx = 0, dy = 0;  // 16.16
  uint32_t* dab_buffer = nullptr;
  DabState* state = nullptr;
  uint32_t* row_buffer = nullptr;
  uint32_t* mask_buffer = nullptr;
};

BrushPluginFrame& frame();
TransLayerGlobals* translayer_globals();

int32_t translayer_brush_main(const char* selector, void* message);
int32_t register_translayer_brushes(PluginMessage* message);
int32_t lock_translayer_brush(PluginMessage* message);
int32_t unlock_translayer_brush(PluginMessage* message);

// Confusion's three row buffers, allocated in this order; the first failure is returned and
// the buffers allocated before it stay for the next Unlock.
int32_t allocate_confusion_rows(BrushPluginFrame& frame);
int32_t free_confusion_rows(BrushPluginFrame& frame);

// The variants in registration order (number 2, then 3).
struct VariantTable {
  const BrushVariant* rows;
  size_t count;
};
VariantTable translayer_variants();

}  // namespace TransLayerBrush
