// Keeping the live dynamic layers of a document in step with what changes below them: the
// update walk after a change, and the render walk before the compositor draws.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/plugin_selectors.h"
#include "ShortRect.h"
#include "tbx_basics.h"

class canvas;
class cruiser;
class cruiser_group;
class cruiser_plugin;
class layer;
class picture;
struct PluginEntry;

// The head words the plug-in host fills, then the selector's own data.
struct PluginFloaterRenderMessage {
  PluginMessage head;
  cruiser_plugin* layer = nullptr;
  const ShortRect* rect = nullptr;
};

struct PluginFloaterUpdateRectMessage {
  PluginMessage head;
  cruiser_plugin* layer = nullptr;
  const ShortRect* changed = nullptr;
  ShortRect* answer = nullptr;
};

// Sends a selector to a dynamic layer's plug-in; the plug-in host's current target stays what
// it was, since the document code sends from inside other plug-ins' calls. 0 without a plug-in.
int32_t send_keeping_current_plugin(PluginEntry* plugin, const char* selector, void* message);

// A rectangle of the canvas (null: the current one) changed: the live dynamic layers above
// `from` (all without it; `from` itself with include) hear of it and may widen it; with redraw
// the window area is invalidated. A null rect: from's bounds, else the whole canvas.
void update_canvas_rect(canvas* c, cruiser* from, const ShortRect* rect, bool redraw, bool include);
// Lets every live dynamic layer of the list with a pending dirty rectangle render; out grows by
// what they rendered.
void update_dynamic_layers_in_rect(cruiser_group* owner, ShortRect* out, bool force);
void render_dynamic_layer_rect(cruiser* item, const ShortRect& rect);

// The undo and redo message of a dynamic layer's saved plug-in state.
struct PluginFloaterUndoMessage {
  PluginMessage head;
  cruiser_plugin* layer = nullptr;
  TbxHandle* saved_data = nullptr;  // the plug-in may replace the handle
  int16_t rect[4] = {0, 0, 0, 0};
  uint8_t has_data = 0;
};

struct PluginFloaterResizeMessage {
  PluginMessage head;
  cruiser_plugin* layer = nullptr;
  int16_t values[4] = {0, 0, 0, 0};
};

struct PluginFloaterLayerMessage {  // Options, Lock and Unlock
  PluginMessage head;
  cruiser_plugin* layer = nullptr;
};

// Tells the layer's plug-in that its saved state (the handle, which it may replace, and the
// rectangle, in place) is being undone or redone.
void notify_plugin_layer_undo(cruiser_plugin* layer, TbxHandle* saved_data, ShortRect& rect,
                              bool redo);
cruiser_plugin* new_dynamic_layer();
// Zero-fills a message block and puts the layer after its head words; true.
bool init_dynamic_layer_message(cruiser_plugin* layer, const char* selector,
                                PluginFloaterLayerMessage& message);
// The record's caller bytes and the plug-in name, flags, input area and data (n + 51 bytes).
constexpr int32_t kDynamicLayerRecordHead = 50;
TbxHandle dynamic_layer_record_size(const cruiser_plugin* layer);
void write_dynamic_layer_record(const cruiser_plugin* layer, TbxHandle record, uint8_t first,
                                uint8_t second);
bool read_dynamic_layer_record(TbxHandle record, cruiser_plugin* layer, uint8_t* first,
                               uint8_t* second, uint8_t* legacy_text);
bool resize_dynamic_layer(cruiser_plugin* layer, int16_t a, int16_t b, int16_t c, int16_t d);
void show_dynamic_layer_options(cruiser* item);
// The send's result (0 without a plug-in host).
int32_t lock_layer_plugin(cruiser_plugin* layer);
int32_t unlock_layer_plugin(cruiser_plugin* layer);

// ---- Duplicating, brush-variant data, menu entry points and the plug-in list lookups -------

struct BrushVariantRecord;

// The copy the layer-duplicate command makes of a dynamic layer (null when it cannot be made or
// the user stopped it); it renders once over its whole bounds.
cruiser_plugin* duplicate_dynamic_layer(cruiser_plugin* layer);

// A variant that carries dynamic-layer plug-in data (pen-control flag 0x200) hands it to that
// plug-in when it becomes current.
constexpr uint32_t kVariantCarriesFloaterData = 0x200;
struct PluginFloaterUnpackMessage {
  PluginMessage head;
  unsigned char data[45] = {};  // length-prefixed, at most 44 characters
};
void unpack_variant_floater_data(const BrushVariantRecord& variant);

// Menu entry points, for commands given by their menu text.
void apply_composite_method_by_menu(int16_t method);
void apply_opacity_by_menu(int16_t opacity);
void bring_layer_to_front_by_menu();

// Lookups of the plug-in list by the wide name this file keeps (empty unless set): bit 0 of the
// flags of the first registered entry of that name (false when none); the 0-based position of
// the first entry of that name, or -1.
std::wstring& dynamic_layer_wide_name();
bool plugin_flag_by_wide_name();
int16_t plugin_index_by_wide_name();


// Tells a dynamic layer's plug-in that its layer was scaled with the canvas (the resize message
// with every value zero, so the plug-in works from the layer's new size); 1.
int32_t notify_plugin_layer_resize(cruiser* item);
