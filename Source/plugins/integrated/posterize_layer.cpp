#include "plugins/integrated/posterize_layer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/text/string_lists.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "document/tree/document_globals.h"
#include "effects/posterize/posterize.h"
#include "plugins/integrated/floater_host_calls.h"
#include "QZStringUTF8.h"
#include "tbx_memory.h"

namespace Posterize {

namespace {

int32_t entry_proc(const char* selector, void* message) { return frame().entry(selector, message); }

// Per-call suites that are also put back on reload and cleared once released; no busy cursor.
const FloaterPluginTraits kTraits{kIdentifier, -1, kUiKey, kResourceId, true, false, true, true,
                              OnMenuHit,   OnOptions, OnRender, OnUpdateRect};

int16_t* levels_of(TbxHandle h) { return h && *h ? reinterpret_cast<int16_t*>(*h) : nullptr; }

TbxHandle default_levels() {
  TbxHandle h = tbx_alloc_handle(kParameterBytes);
  if (h) *levels_of(h) = swapped16(kDefaultLevels);
  return h;
}

// The dialog works on a copy: the layer's block stays as it was unless the dialog accepts.
TbxHandle copy_of_layer_levels(cruiser_plugin* layer) {
  TbxHandle copy = default_levels();
  TbxHandle own = nullptr;
  frame().suites.floater->kmwGetFloaterData(layer, &own);
  if (copy && own && *own) std::memcpy(*copy, *own, kParameterBytes);
  return copy;
}

std::string layer_name() { return indexed_string(kResourceId, kLayerNameItem); }

// The fill with the count of a stored-order block, which is left in stored order.
void fill_from_block(cruiser_plugin* layer, TbxHandle h) {
  int16_t* stored = levels_of(h);
  PosterizeFill(layer, stored ? swapped16(*stored) : kDefaultLevels);
}

// The options dialog over a copy of the layer's count; true when the copy became the layer's.
bool edit_layer_levels(cruiser_plugin* layer, const char* undo_name, int32_t* status) {
  layer_in_dialog() = layer;
  const bool changed = edit_layer_record_copy(frame().suites, layer, dialog_open(), copy_of_layer_levels, undo_name,
                                              [&](TbxHandle copy) { return RunOptionsDialog(layer, copy, status); });
  layer_in_dialog() = nullptr;
  return changed;
}

}  // namespace

Plugin::Plugin() : AI_Integrated_Plugin(entry_proc) {}
Plugin::~Plugin() = default;

FloaterPluginFrame& frame() {
  static FloaterPluginFrame f(kTraits);
  return f;
}

bool& dialog_open() {
  static bool open = false;
  return open;
}

cruiser_plugin*& layer_in_dialog() {
  static cruiser_plugin* layer = nullptr;
  return layer;
}

void PosterizeFill(cruiser_plugin* layer, int16_t levels) {
  uint8_t table[256];
  build_posterize_table(std::clamp(levels, kPosterizeFewestLevels, kPosterizeMostLevels), table);
  render_through_tables(frame().suites, layer, table, table, table);
}

int32_t OnRender(PluginMessage* message) {
  auto* m = reinterpret_cast<FloaterSelectorMessage*>(message);
  if (dialog_open() && m->layer == layer_in_dialog()) return 0;
  TbxHandle h = nullptr;
  frame().suites.floater->kmwGetFloaterData(m->layer, &h);
  fill_from_block(m->layer, h);
  return 0;
}

int32_t OnUpdateRect(PluginMessage* message) {
  return answer_changed_part(frame().suites, reinterpret_cast<FloaterSelectorMessage*>(message));
}

int32_t OnMenuHit(PluginMessage* message) {
  auto* m = reinterpret_cast<FloaterSelectorMessage*>(message);
  void* checkpoint = newest_undo_record_or_canvas();
  TbxHandle handle = default_levels();
  if (!handle) return kPluginErrorCannot;
  const TQZStringUTF8 name(layer_name());
  const int32_t result =
      kmwCreatePluginFloater(frame().suites.floater, m->head.plugin_value, &m->layer, &name, kFloaterLive, 0, 0, handle);
  if (result != 0 || !m->layer) {
    undo_to_record(checkpoint);
    // A layer that was made owns its block and went with it.
    if (!m->layer) tbx_free_handle(handle);
    return result;
  }
  fill_from_block(m->layer, handle);
  int32_t status = 0;
  edit_layer_levels(m->layer, nullptr, &status);
  if (status == kPluginStopped) undo_to_record(checkpoint);
  return status;
}

int32_t OnOptions(PluginMessage* message) {
  auto* m = reinterpret_cast<FloaterSelectorMessage*>(message);
  if (!m->layer) return kPluginErrorParameter;
  int32_t status = 0;
  edit_layer_levels(m->layer, layer_name().c_str(), &status);
  return 0;
}

}  // namespace Posterize

namespace {
Posterize::Plugin posterize_plugin;
}
