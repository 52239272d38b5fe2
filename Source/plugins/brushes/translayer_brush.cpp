#include "plugins/brushes/translayer_brush.h"

namespace TransLayerBrush {

namespace {

int32_t entry_proc(const char* selector, void* message) { return translayer_brush_main(selector, message); }

// The rows of Confusion (variant 2: its Lock allocates the three row buffers with
// allocate_confusion_rows before installing confusion_dab, its Unlock is free_confusion_rows)
// and Scratch Remover (variant 3: installs scratch_remover_dab) are added with their dab
// procedures; until then the plug-in registers nothing and the host forgets it at start-up.
constexpr VariantTable kVariants{nullptr, 0};

const BrushPluginTraits& traits() {
  static const BrushPluginTraits t{true, sizeof(TransLayerGlobals), translayer_variants().rows,
                                   translayer_variants().count, nullptr, nullptr, true};
  return t;
}

}  // namespace

Plugin::Plugin() : AI_Integrated_Plugin(entry_proc) {}
Plugin::~Plugin() = default;

VariantTable translayer_variants() { return kVariants; }

BrushPluginFrame& frame() {
  static BrushPluginFrame f(traits());
  return f;
}

TransLayerGlobals* translayer_globals() { return static_cast<TransLayerGlobals*>(frame().globals); }

int32_t translayer_brush_main(const char* selector, void* message) { return frame().entry(selector, message); }
int32_t register_translayer_brushes(PluginMessage* message) { return frame().register_variants(message); }
int32_t lock_translayer_brush(PluginMessage* message) { return frame().lock(message); }
int32_t unlock_translayer_brush(PluginMessage* message) { return frame().unlock(message); }

int32_t allocate_confusion_rows(BrushPluginFrame& f) {
  auto* g = static_cast<TransLayerGlobals*>(f.globals);
  for (uint32_t** row : {&g->row_above, &g->row_centre, &g->row_below})
    if (const int32_t r = f.allocate(kConfusionRowBytes, reinterpret_cast<void**>(row))) return r;
  return 0;
}

int32_t free_confusion_rows(BrushPluginFrame& f) {
  auto* g = static_cast<TransLayerGlobals*>(f.globals);
  for (uint32_t* row : {g->row_above, g->row_centre, g->row_below})
    if (const int32_t r = f.free(row)) return r;
  return 0;
}

}  // namespace TransLayerBrush

namespace {
TransLayerBrush::Plugin translayer_brush_plugin;
}
