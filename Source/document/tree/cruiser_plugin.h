// A dynamic layer: a layer whose pixels a plug-in renders from its source layer.
#pragma once

#include <cstdint>

#include "document/tree/layer.h"
#include "ShortRect.h"
#include "tbx_basics.h"

class canvas;
struct PluginEntry;

constexpr uint32_t kPluginLayerLive = 0x04;
constexpr uint32_t kPluginLayerHoldsUse = 0x80;

class cruiser_plugin : public layer {
 public:
  cruiser_plugin() = default;
  ~cruiser_plugin() override;

  PluginEntry* plugin = nullptr;
  TbxHandle plugin_data = nullptr;   // owned
  TbxHandle plugin_data2 = nullptr;  // owned
  uint32_t plugin_flags = 0;
  layer* source_layer = nullptr;     // held
  canvas* owner_canvas = nullptr;
  ShortRect input_area;
  ShortRect dirty_rect;
};

// Dynamic layers whose plug-in renders live, across every open document.
int32_t live_dynamic_layer_count();
void count_live_dynamic_layer(int32_t change);
