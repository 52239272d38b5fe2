// Keeping the live dynamic layers of a document in step with what changes below them: the
// update walk after a change, and the render walk before the compositor draws.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class canvas;
class cruiser;
class cruiser_group;
class cruiser_plugin;
struct PluginEntry;

// The head words the plug-in host fills, then the selector's own data.
struct PluginFloaterRenderMessage {
  uint32_t head[3] = {0, 0, 0};
  cruiser_plugin* layer = nullptr;
  const ShortRect* rect = nullptr;
};

struct PluginFloaterUpdateRectMessage {
  uint32_t head[3] = {0, 0, 0};
  cruiser_plugin* layer = nullptr;
  const ShortRect* changed = nullptr;
  ShortRect* answer = nullptr;
};

struct DynamicLayerServices {
  // Plug-in host: send a selector with its message block to a plug-in; the plug-in the host
  // names as current (each send here keeps it as it was).
  void (*send_plugin_selector)(PluginEntry* plugin, const char* selector, void* message,
                               int32_t bytes) = nullptr;
  PluginEntry** current_plugin = nullptr;
  // Selections: the layer drag offset while layers are dragged.
  void (*drag_offset)(int16_t& dv, int16_t& dh) = nullptr;
  // Shapes: a shape's outline rectangle in the window, grown by 4; false when it has none.
  bool (*shape_window_bounds)(cruiser* shape, ShortRect& out) = nullptr;
};
DynamicLayerServices& dynamic_layer_services();

// A rectangle of the canvas (null: the current one) changed: the live dynamic layers above
// `from` (all without it; `from` itself with include) hear of it and may widen it; with redraw
// the window area is invalidated. A null rect: from's bounds, else the whole canvas.
void update_canvas_rect(canvas* c, cruiser* from, const ShortRect* rect, bool redraw, bool include);
// Lets every live dynamic layer of the list with a pending dirty rectangle render; out grows by
// what they rendered.
void update_dynamic_layers_in_rect(cruiser_group* owner, ShortRect* out, bool force);
void render_dynamic_layer_rect(cruiser* item, const ShortRect& rect);
