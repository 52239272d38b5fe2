// What the document tree asks of the subsystems around it when items are made and destroyed:
// palette refreshes, the layer-mask, channel, selection-path, wet-paint, text, transform and
// plug-in records those subsystems own. Each subsystem installs its own entry as it starts; an
// entry left empty means that subsystem is not part of the program, so nothing of its kind can
// exist to be freed or refreshed.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"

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
class Win_CMTransform;
class Win_CMProfile;
class BrslWinDocWindow;
struct RulerState;
struct GuideRecord;
struct FrameStack;
struct FixedPoint;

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
  // Undo: a copy of a picture's wet-paint object (null when it cannot be had).
  DirezazIda* (*copy_digital_wet)(const DirezazIda* wet) = nullptr;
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
  // Document windows: close without asking; repaint all or a rectangle (left, top, right,
  // bottom); recompute the title.
  void (*close_document)(BrslWinDocWindow* window) = nullptr;
  int32_t (*invalidate_window)(BrslWinDocWindow* window) = nullptr;
  void (*invalidate_window_rect)(BrslWinDocWindow* window, const int32_t rect[4]) = nullptr;
  void (*update_window_title)(BrslWinDocWindow* window) = nullptr;
  // Movies: the three steps that give a frame-stack document its onion skins, window and frames.
  void (*frame_stack_make_onion_pictures)(FrameStack* stack) = nullptr;
  void (*open_frame_stack_window)() = nullptr;
  void (*frame_stack_load_frames)(FrameStack* stack, canvas* frame) = nullptr;
  // Grids: redraw an overlay after its geometry changed; snap a 16.16 document point to the
  // active grid.
  void (*redraw_overlays)(canvas* owner) = nullptr;
  void (*snap_point_to_grid)(FixedPoint* point) = nullptr;
  // Thumbnails: drop the document's composite thumbnails, or those of one layer or mask.
  void (*thumbnails_forget_composite)(ThumbnailCache* cache) = nullptr;
  void (*thumbnails_forget_layer)(ThumbnailCache* cache, const void* key) = nullptr;
  // Channels: the mask record a channel-list row names when it is a mask row (a canvas or layer
  // mask channel, or a layer mask), else null.
  const void* (*channel_mask_record)(const ChannelEntry* row) = nullptr;
  // Colour management: a transform from the document's profile to another (null when it cannot
  // be built), rows converted in place through it, and its release; the document's profile name;
  // the colour-matching module of the chosen engine, selected again after each conversion.
  Win_CMTransform* (*build_colour_transform)(CMDocument* document, Win_CMProfile* target,
                                             int32_t intent, int32_t flags) = nullptr;
  bool (*transform_rows)(Win_CMTransform* transform, uint32_t* pixels, int32_t row_bytes,
                         int32_t rows) = nullptr;
  void (*release_colour_transform)(Win_CMTransform* transform) = nullptr;
  void (*assign_profile_name)(CMDocument* document, Win_CMProfile* profile) = nullptr;
  void (*select_engine_module)() = nullptr;
  // Selections: drop the selected floating layers (flag as the caller gives it).
  void (*drop_selected_layers)(canvas* owner, int16_t flag) = nullptr;
  // Effects: dry a picture's wet paint into its pixels without asking.
  void (*dry_digital_wet_layer)(picture* target) = nullptr;
  // Text: the record's text and background colours, two values in a row.
  uint32_t* (*text_record_colours)(TextRecord* record) = nullptr;
  // Preferences: the unit code new documents show sizes in.
  int16_t (*default_unit_code)() = nullptr;
};

DocumentHooks& document_hooks();

// Control identifier of the clone-source ("Source Image") controls.
constexpr int16_t kCloneSourceControls = 471;
