/*
 * Registers two brush variants and routes plug-in messages to one shared BrushPluginFrame, which
 * holds the globals and the variant table. Locking a variant installs its dab procedure; Confusion
 * first gets three row buffers, which its free hook gives back. The plug-in object at the end
 * passes entry_proc to its base class, and messages then run through translayer_brush_main into
 * the frame.
 */
#include "plugins/brushes/translayer_brush.h"

#include <iterator>

#include "plugins/brushes/trans_layer_filters.h"

namespace TransLayerBrush {

namespace {

int32_t entry_proc(const char* selector, void* message) { return translayer_brush_main(selector, message); }

int32_t lock_confusion(BrushPluginFrame& f) {
  // The rows come first, so the dab procedure is not installed when one of them cannot be had.
  if (const int32_t r = allocate_confusion_rows(f)) return r;
  return f.install_dab_proc(confusion_dab);
}

int32_t lock_scratch_remover(BrushPluginFrame& f) { return f.install_dab_proc(scratch_remover_dab); }

const BrushVariant kVariantRows[] = {
    {kConfusionVariant, "Plugins|Confusion_Brush", "KMW TWQ Confusion Brush", lock_confusion, free_confusion_rows},
    {kScratchRemoverVariant, "Plugins|Scratch_Remover_Brush", "KMW TWQ Scratch Remover Brush", lock_scratch_remover,
     nullptr},
};
constexpr VariantTable kVariants{kVariantRows, std::size(kVariantRows)};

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
  // Built on the first call, so it does not depend on the order in which static objects are
  // constructed.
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

// Stops at the first failure, which leaves the later rows allocated.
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
