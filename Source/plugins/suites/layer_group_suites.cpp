#include "plugins/suites/layer_group_suites.h"

#include <cstring>

#include "document/tree/LayerTreeIterator.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_globals.h"
#include "plugins/plugin_selectors.h"
#include "plugins/suites/art_suite.h"
#include "plugins/suites/not_provided.h"
#include "tbx_memory.h"

namespace {

int32_t store_dummy_layer(KmwLayerHandle* layer) {
  if (layer) *layer = kDummyLayer;
  return 0;
}

int32_t no_next_layer(KmwLayerHandle, KmwLayerHandle* next) {
  if (next) *next = nullptr;
  return 0;
}

// Nothing is created: the document keeps its one layer.
int32_t insert_no_layer(KmwLayerHandle, int16_t, KmwLayerHandle* made) {
  if (made) *made = nullptr;
  return 0;
}

int32_t group_never_clips(KmwArtHandle, uint8_t* clipped) {
  if (clipped) *clipped = 0;
  return 0;
}

int32_t accept_group_attribute(KmwArtHandle, uint8_t) { return 0; }

// The document's shapes in walk order (groups entered), only the selected ones when asked.
template <typename Visit>
void walk_shapes(bool selected_only, Visit visit) {
  canvas* c = current_canvas;
  if (!c) return;
  LayerWalker walk;
  walk.Init(&c->children, true, true);
  while (cruiser* item = walk.Next())
    if (item->kind == kind_shape && (!selected_only || item->selected)) visit(item);
}

int32_t collect_shapes(bool selected_only, TbxHandle* matches, int32_t* count) {
  if (matches) *matches = nullptr;
  if (count) *count = 0;
  int32_t n = 0;
  walk_shapes(selected_only, [&](cruiser*) { ++n; });
  if (n == 0) return 0;
  TbxHandle h = tbx_alloc_handle(n * static_cast<int32_t>(sizeof(cruiser*)));
  if (!h) return kPluginStopped;
  auto* out = reinterpret_cast<cruiser**>(*h);
  int32_t at = 0;
  walk_shapes(selected_only, [&](cruiser* item) {
    if (at < n) out[at++] = item;
  });
  if (matches) {
    *matches = h;
  } else {
    tbx_free_handle(h);
  }
  if (count) *count = at;
  return 0;
}

}  // namespace

int32_t kmwGetSelectedArt(TbxHandle* matches, int32_t* count) { return collect_shapes(true, matches, count); }

int32_t kmwGetMatchingArt(const KmwMatchingArtSpec*, int16_t, TbxHandle* matches, int32_t* count) {
  return collect_shapes(false, matches, count);
}

void fill_layer_suite(LayerSuite& s) {
  s.kmwCountLayers = not_provided<"kmwCountLayers", int32_t*>;
  s.kmwGetNthLayer = not_provided<"kmwGetNthLayer", int32_t, KmwLayerHandle*>;
  s.kmwGetCurrentLayer = store_dummy_layer;
  s.kmwSetCurrentLayer = not_provided<"kmwSetCurrentLayer", KmwLayerHandle>;
  s.kmwGetFirstLayer = store_dummy_layer;
  s.kmwGetNextLayer = no_next_layer;
  s.kmwInsertLayer = insert_no_layer;
  s.kmwDeleteLayer = not_provided<"kmwDeleteLayer", KmwLayerHandle>;
  s.kmwGetLayerTitle = not_provided<"kmwGetLayerTitle", KmwLayerHandle, unsigned char*>;
  s.kmwSetLayerTitle = not_provided<"kmwSetLayerTitle", KmwLayerHandle, const unsigned char*>;
  s.kmwGetLayerColor = not_provided<"kmwGetLayerColor", KmwLayerHandle, void*>;
  s.kmwSetLayerColor = not_provided<"kmwSetLayerColor", KmwLayerHandle, const void*>;
  s.kmwGetLayerVisible = not_provided<"kmwGetLayerVisible", KmwLayerHandle, uint8_t*>;
  s.kmwSetLayerVisible = not_provided<"kmwSetLayerVisible", KmwLayerHandle, uint8_t>;
  s.kmwGetLayerPreview = not_provided<"kmwGetLayerPreview", KmwLayerHandle, uint8_t*>;
  s.kmwSetLayerPreview = not_provided<"kmwSetLayerPreview", KmwLayerHandle, uint8_t>;
  // Slots 16 and 17 have no meaning; a plug-in that calls them still hears of it.
  s.unused16 = not_provided<"AI Layer Suite entry 16">;
  s.unused17 = not_provided<"AI Layer Suite entry 17">;
  s.kmwGetLayerPrinted = not_provided<"kmwGetLayerPrinted", KmwLayerHandle, uint8_t*>;
  s.kmwSetLayerPrinted = not_provided<"kmwSetLayerPrinted", KmwLayerHandle, uint8_t>;
  s.kmwGetLayerDimPlacedImages = not_provided<"kmwGetLayerDimPlacedImages", KmwLayerHandle, uint8_t*>;
  s.kmwSetLayerDimPlacedImages = not_provided<"kmwSetLayerDimPlacedImages", KmwLayerHandle, uint8_t>;
}

void fill_group_suite(GroupSuite& s) {
  s.kmwGetGroupAttribute = group_never_clips;
  s.kmwSetGroupAttribute = accept_group_attribute;
}

void fill_matching_art_suite(MatchingArtSuite& s) {
  s.kmwGetSelectedArt = kmwGetSelectedArt;
  s.kmwGetMatchingArt = kmwGetMatchingArt;
}
