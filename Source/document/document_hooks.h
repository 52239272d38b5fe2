// What the document tree asks of the subsystems around it when items are made and destroyed:
// palette refreshes, the layer-mask, channel, selection-path, wet-paint, text, transform and
// plug-in records those subsystems own. Each subsystem installs its own entry as it starts; an
// entry left empty means that subsystem is not part of the program, so nothing of its kind can
// exist to be freed or refreshed.
#pragma once

#include <cstdint>

#include "ListNode.h"

class cruiser;
class picture;
class DirezazIda;
struct MaskChannel;
struct TextRecord;
struct ChannelEntry;
struct PluginEntry;
struct ReferenceRecord;
class canvas;
class ThumbnailCache;
class CMDocument;
class BrslWinDocWindow;
struct RulerState;
struct GuideRecord;

struct DocumentHooks {
  // Command binding: repaint the palette controls bound to a control identifier.
  void (*redraw_bound_controls)(int16_t control_id) = nullptr;
  // Layers palette: refresh the item's row and thumbnail.
  void (*queue_layer_item)(cruiser* item) = nullptr;
  // Masks and channels: forget the mask's thumbnails, free its database and record.
  void (*free_layer_mask)(cruiser* item, MaskChannel* mask) = nullptr;
  void (*free_mask_channels)(picture* owner) = nullptr;
  void (*free_frisket_list)(ListHead* friskets) = nullptr;
  // Canvas edits: delete a wet-paint layer of the brush engine.
  void (*delete_digital_wet)(DirezazIda* wet) = nullptr;
  // Content libraries: the current nozzle picture and making it current again.
  picture* (*current_nozzle_picture)() = nullptr;
  void (*set_current_nozzle)(picture* nozzle) = nullptr;
  // Transform: free a placed reference image's record.
  void (*free_reference_record)(ReferenceRecord* record) = nullptr;
  // Text: destroy a text record.
  void (*delete_text_record)(TextRecord* record) = nullptr;
  // Plug-in hosts: give back one use of a plug-in, unlocking it when none is left.
  void (*release_plugin_use)(PluginEntry* plugin) = nullptr;

  // What a canvas owns of other subsystems, made and freed by them.
  CMDocument* (*new_colour_document)() = nullptr;
  void (*delete_colour_document)(CMDocument* document) = nullptr;
  void (*delete_thumbnail_cache)(ThumbnailCache* cache) = nullptr;
  void (*free_undo_record)(canvas* owner, ListNode* record) = nullptr;
  void (*free_mosaic_lists)(ListHead* tiles, ListHead* grout) = nullptr;
  void (*free_colour_statistics)(ListHead lists[3]) = nullptr;
  void (*free_magic_wand_state)() = nullptr;
  void (*free_rulers)(RulerState* rulers) = nullptr;
  void (*free_guides)(GuideRecord* guides) = nullptr;
  // Document windows: close without asking.
  void (*close_document)(BrslWinDocWindow* window) = nullptr;
  // Grids: redraw an overlay after its geometry changed.
  void (*redraw_overlays)(canvas* owner) = nullptr;
  // Thumbnails: drop the document's composite thumbnails, or those of one layer or mask.
  void (*thumbnails_forget_composite)(ThumbnailCache* cache) = nullptr;
  void (*thumbnails_forget_layer)(ThumbnailCache* cache, const void* key) = nullptr;
  // Channels: the mask record a channel-list row names when it is a mask row (a canvas or layer
  // mask channel, or a layer mask), else null.
  const void* (*channel_mask_record)(const ChannelEntry* row) = nullptr;
  // Preferences: the unit code new documents show sizes in.
  int16_t (*default_unit_code)() = nullptr;
};

DocumentHooks& document_hooks();

// Control identifier of the clone-source ("Source Image") controls.
constexpr int16_t kCloneSourceControls = 471;
